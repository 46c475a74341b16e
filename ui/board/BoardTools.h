// The study tools of a room page's board: the VCF search on the analysis copy (in the background,
// stoppable) with its line as numbered marks played move by move, rotating and mirroring the
// analysis copy, board pictures, and the navigation keys. Reached from the board's context menu
// and from keys on the page; messages go to the page's chat through the board interaction.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/board/VcfMarks.h"
#include "core/board/VcfSolver.h"
#include "ui/board/BoardPainter.h"

class BoardInteraction;
class BoardPanel;
class CBoardWidget;
class Prompter;
class QMenu;
class QShortcut;
class QWidget;

class BoardTools : public QObject {
    Q_OBJECT
public:
    // The keys, also named in the About box.
    static const QString kKeysHelp;
    static constexpr std::chrono::milliseconds kVcfTimeLimit{30000};

    // `page` is the canvas's page, whose keys these are.
    BoardTools(BoardPanel& panel, BoardInteraction& interaction, CBoardWidget* canvas,
               QWidget* page);
    ~BoardTools() override;

    void SetPrompter(Prompter* prompter) { m_prompter = prompter; }

    // Searches for the side to move on the analysis copy; analysis only, one search at a time.
    void StartVcf();
    void StopVcf();
    bool Searching() const { return m_worker != nullptr; }
    // The line's next move onto the analysis copy, while it shows the line's position.
    void PlayNextVcfMove();
    bool CanPlayNextVcfMove() const;
    const VcfMarks& Line() const { return m_line; }

    // Analysis only; the shared game never turns.
    void Transform(const BoardSymmetry& symmetry);

    // Asks for a PNG or SVG name and writes the shown board; false when cancelled or failed.
    bool SavePicture(const BoardPictureStyle& style, int size);
    void CopyPicture(const BoardPictureStyle& style, int size);

    // The board's context menu for the current state; the caller owns it.
    QMenu* CreateMenu(QWidget* parent);

signals:
    void VcfFinished();

private:
    void ShowMenu(QPoint global);
    void FinishVcf(std::uint64_t search, VcfResult result, int attacker, int maxFours);
    void Say(const QString& text);
    // Left, Right, Home and End do what the enabled buttons do.
    void NavigationKey(int button, int key);
    BoardPictureStyle ShownStyle() const;

    BoardPanel& m_panel;
    BoardInteraction& m_interaction;
    // Siblings of the interaction on the page, which may go first.
    QPointer<CBoardWidget> m_canvas;
    QPointer<QWidget> m_page;
    Prompter* m_prompter = nullptr;
    VcfMarks m_line;
    // The running search and its stop flag; the flag outlives the thread that reads it.
    std::unique_ptr<std::thread> m_worker;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::uint64_t m_search = 0;  // numbers the searches, so a late answer of an old one is dropped
    MoveList m_searchedList;     // the analysis copy as the running search saw it
    std::vector<QPointer<QShortcut>> m_navigationKeys;
};
