// Board clicks and board buttons of the classroom, study room and recording room: which of them
// act, on the private analysis copy or on the shared game, and which buttons are enabled.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/protocol/UserLevel.h"

class BoardHost;
class BoardPanel;
class BoardTools;
class CBoardWidget;
class CTreePanel;
class Clock;
class Prompter;
class QCheckBox;
class QDialog;
class QPushButton;
class QSpinBox;
class QWidget;

enum class BoardPageKind { Classroom, StudyRoom, RecordingRoom };

// The state of the page and the document an action depends on, read at each action.
struct BoardActor {
    bool loggedIn = false;
    bool mayUseBoard = false;  // the page's board permission
    UserLevel level;           // the document's user level
    bool recording = false;    // recording room only
};

enum class BoardButton { First, Back, Forward, Last, Jump, Clear, Refresh };

struct BoardButtonStates {
    bool first = false, back = false, forward = false, last = false, jump = false;
    bool clear = false, open = false, save = false, moveControl = false;
    bool refresh = false;  // classroom only
    bool operator==(const BoardButtonStates&) const = default;
};

// The enabled state of the board buttons on a page of `kind`.
BoardButtonStates ComputeBoardButtons(const BoardPanel& panel, BoardPageKind kind,
                                      const BoardActor& actor);

// What the jump field shows after the user typed `value`, given the active list's move count:
// never above the count, and at least 1 once there are moves.
int ClampJumpValue(int value, int total);

// Where shared-board actions go while analysis is off: the classroom sends requests to the
// server, the recording room writes course-record lines.
class SharedBoardTarget {
public:
    virtual ~SharedBoardTarget() = default;
    virtual void PlaceStone(const std::string& moveCode) = 0;  // "0HH"
    virtual void PutMark(const std::string& markRecord) = 0;   // "005HHA", blank letter removes
    // `jumpTo` is used by BoardButton::Jump only.
    virtual void Navigate(BoardButton button, int jumpTo) = 0;
    // A game read from a file: a load string ("002" + codes).
    virtual void LoadGame(const std::string& loadString) = 0;
};

// The classroom's target: one request per action, handed to `send` (the document's SendText).
class ServerBoardTarget : public SharedBoardTarget {
public:
    using Sender = std::function<void(std::string)>;
    ServerBoardTarget(int room, std::function<std::string()> userName, Sender send)
        : m_room(room), m_userName(std::move(userName)), m_send(std::move(send)) {}
    void PlaceStone(const std::string& moveCode) override;
    void PutMark(const std::string& markRecord) override;
    void Navigate(BoardButton button, int jumpTo) override;
    void LoadGame(const std::string& loadString) override;

private:
    int m_room;
    std::function<std::string()> m_userName;
    Sender m_send;
};

// The board controls every room page has. The page creates them with its own parent, places
// them in its layout and hands them to BoardInteraction::Attach.
struct BoardControls {
    QCheckBox* sound = nullptr;
    QCheckBox* numbers = nullptr;
    QCheckBox* forbidden = nullptr;
    QCheckBox* bitmap = nullptr;
    QCheckBox* analysis = nullptr;
    QPushButton* moveControl = nullptr;
    QPushButton* first = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    QPushButton* last = nullptr;
    QPushButton* jump = nullptr;
    QSpinBox* jumpField = nullptr;   // 0..225
    QPushButton* refresh = nullptr;  // classroom only
    QPushButton* open = nullptr;
    QPushButton* save = nullptr;
    QPushButton* clear = nullptr;

    // All of them as children of `page`, with their captions; "刷新" only when asked for.
    static BoardControls Create(QWidget* page, bool withRefresh);
};

class BoardInteraction : public QObject {
    Q_OBJECT
public:
    using ActorSource = std::function<BoardActor()>;
    // Runs one of our modal dialogs and returns its result code (tests fill and accept it).
    using ModalRunner = std::function<int(QDialog&)>;

    // `target` may be null for the study room, whose shared board takes no actions.
    BoardInteraction(BoardPanel& panel, BoardPageKind kind, ActorSource actor,
                     SharedBoardTarget* target, QObject* parent = nullptr);

    // Connects the canvas clicks and the controls; sets the check boxes from the panel.
    void Attach(CBoardWidget* canvas, const BoardControls& controls);
    void SetModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }
    // The parent of the mark dialog and the file dialogs.
    void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }
    // The file dialogs and boxes of the board tools.
    void SetPrompter(Prompter* prompter);
    // The study tools of the attached canvas's page; null before Attach or without a canvas.
    BoardTools* Tools() const { return m_tools; }
    // The page's view of the analysis copy's tree, kept in step by ApplyButtonStates.
    void AttachTreePanel(CTreePanel* panel) { m_treePanel = panel; }
    // One line of the board's own in the page's chat (its BoardHost), not sent anywhere.
    void Say(const QString& text);
    // What "打开" and "保存" need besides: the dialogs and boxes (as SetPrompter), the folder they
    // start in (ending in a separator) and the clock that dates a saved file. Without a prompter
    // neither acts.
    void SetFiles(Prompter* prompter, const QString& folder, const Clock* clock);

    // The classroom rule for clicks and button presses on the shared board.
    bool MayActOnSharedBoard() const;

    // Left button released on point (x, y): a stone, or with Ctrl a mark.
    void LeftClick(int x, int y, bool ctrl);
    // Right button released on the board: the same as "<".
    void RightClick() { Press(BoardButton::Back); }
    void Press(BoardButton button);
    void PressMoveControl();
    // "打开": a game from an SGF file onto the analysis copy (its whole tree) or, where the page
    // lets the user, its main line onto the shared board (a load request, or a recorded load
    // line); the chat says what stayed in the file.
    void OpenSgf();
    // "保存": the analysis copy's whole tree, or the shared game up to its shown move, into an
    // SGF file.
    void SaveSgf();
    // Whether "打开" may put a game anywhere now.
    bool MayLoadGame() const;
    // Whether a game may go onto the shared board now, whatever the analysis mode: a load
    // request or a recorded load line.
    bool MayLoadSharedGame() const;
    // Switches analysis mode as the "打谱分析" box does, and keeps the box in step when the
    // switch comes from elsewhere (a whole-board message, the study room's play). No change
    // when the mode is already `on`.
    void SetAnalysis(bool on);
    // Reads the display boxes into the panel and redraws; the sound box only reads.
    void ReadDisplaySwitches(bool redraw);
    // Shows the panel's switches in the check boxes, after the page changed them directly.
    void ShowDisplaySwitches();
    // The personal settings' display switches, taken over by the board and its boxes; the
    // page's own sound box stays as the user set it.
    void ApplyDisplaySettings(bool numbers, bool forbidden, bool bitmap);
    // The jump field changed to `value`; returns what it must show.
    int JumpFieldChanged(int value);

    BoardButtonStates ButtonStates() const;
    // Applies ButtonStates to the attached controls; the page's RefreshControls calls it.
    void ApplyButtonStates();
    // Shows `number` in the jump field without treating it as typed; for the page's
    // BoardHost::ShowJumpNumber.
    void ShowJumpNumber(int number);

signals:
    // The analysis box changed the mode (the study room pauses its playback).
    void AnalysisToggled(bool on);

private:
    void PlaceStone(int x, int y);
    void PutMark(int x, int y);
    // Whether a shared-board action may go to the target now (analysis off).
    bool SharedActionAllowed() const;
    bool ListAllows(BoardButton button) const;
    void ReadJumpField();

    BoardPanel& m_panel;
    BoardPageKind m_kind;
    ActorSource m_actor;
    SharedBoardTarget* m_target;
    ModalRunner m_runModal;
    QWidget* m_dialogParent = nullptr;
    QString m_folder;
    const Clock* m_clock = nullptr;
    BoardControls m_controls;
    BoardTools* m_tools = nullptr;
    CTreePanel* m_treePanel = nullptr;
    BoardHost* m_host = nullptr;  // the canvas's page
    Prompter* m_prompter = nullptr;
};
