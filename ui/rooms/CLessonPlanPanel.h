// A teacher's lesson plan: a prepared SGF file opened into a panel of the room page. Choosing a
// node shows its position on the shared board (one load request, so the students see nothing
// but the board), its comment goes to the room's chat as the teacher's own line with one click,
// and "上一个" / "下一个" walk the plan in the order of the file. The place in each plan is kept
// in the settings, so a plan opened again starts where the teacher left it.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "core/board/GameTree.h"

class CGameTreeView;
class Prompter;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SettingsStore;

class CLessonPlanPanel : public QWidget {
    Q_OBJECT
public:
    // The caption of its tab, and the settings key of the places kept (one "path<TAB>0.1.0"
    // a plan, the child numbers from the start, the latest first).
    static const QString kTabCaption;
    static const QString kPlacesKey;
    static constexpr int kPlacesKept = 20;

    // What the panel does through its page.
    struct Room {
        std::function<bool()> mayShow;                      // the shared board takes a load now
        std::function<void(const std::string& load)> show;  // "%03d" + codes onto it
        std::function<bool()> maySay;                       // the chat can send now
        std::function<void(const QString& text)> say;       // one of the user's own lines
    };

    CLessonPlanPanel(Room room, Prompter* prompter, SettingsStore* settings, QString folder,
                     QWidget* parent = nullptr);

    // "打开教案": a file chosen with the open dialog; the plan shows the place kept for it.
    void Open();
    // Shows `id` in the panel and, when the board takes it, on the shared board.
    void Choose(TreeNodeId id);
    void Next();
    void Previous();
    void SendComment();
    // The permission or the link changed.
    void Sync();

    // "教案", or with the plan's file name once one is open.
    QString Title() const;
    bool HasPlan() const { return !m_path.isEmpty(); }
    const GameTree& Plan() const { return m_plan; }
    const QString& PlanPath() const { return m_path; }
    CGameTreeView* View() const { return m_view; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* PreviousButton() const { return m_previous; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* SendButton() const { return m_send; }
    QPlainTextEdit* CommentView() const { return m_comment; }
    QLabel* Note() const { return m_note; }

signals:
    void TitleChanged(const QString& title);

private:
    // The node `step` places away in the order of the file, or -1.
    TreeNodeId Neighbour(int step) const;
    void ShowCurrent();
    void KeepPlace();
    TreeNodeId KeptPlace() const;

    Room m_room;
    Prompter* m_prompter;
    SettingsStore* m_settings;
    QString m_folder;
    GameTree m_plan;
    QString m_path;
    QPushButton* m_open;
    QLabel* m_note;
    CGameTreeView* m_view;
    QPlainTextEdit* m_comment;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_send;
};
