// Board tools. The search runs on its own thread over a copy of the referee, so the window keeps
// answering; its answer comes back as a queued call and is dropped when a newer search started
// or the tools are gone. Nothing here touches the shared game.
#include "ui/board/BoardTools.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

#include "core/board/BoardPanel.h"
#include "platform/Prompter.h"
#include "ui/board/BoardInteraction.h"
#include "ui/board/BoardPicture.h"
#include "ui/board/CBoardWidget.h"

namespace {

// Connects the board page's keys and context menu to a background VCF search, to board symmetries
// and to picture export. StartVcf snapshots the active list and the referee and starts a worker;
// the worker posts its result to FinishVcf, which joins it and stores a found line in m_line. The
// canvas draws from that same m_line, PlayNextVcfMove steps along it, Transform turns it with the
// board, and pictures include it. The search number and the stop flag tie each answer to the
// search that produced it.
const QString kVcfStart = QStringLiteral("VCF 搜索\tF8");
const QString kVcfStop = QStringLiteral("停止 VCF 搜索\tF8");
// In these menu texts the part after the tab is only shown in the shortcut column; the working
// keys are the QShortcut objects made in the constructor.
const QString kVcfNext = QStringLiteral("走 VCF 下一步\tF9");
const QString kTurn = QStringLiteral("顺时针旋转 90 度");
const QString kMirrorLeftRight = QStringLiteral("左右镜像");
const QString kMirrorTopBottom = QStringLiteral("上下镜像");
const QString kSavePicture = QStringLiteral("保存棋盘图片");
const QString kCopyPicture = QStringLiteral("复制棋盘图片");
// One arg() call fills both places, so 600 gives "600 x 600".
const QString kSizeItem = QStringLiteral("%1 x %1");
const QString kSaveCaption = QStringLiteral("保存棋盘图片");
const QString kPictureFilter = QStringLiteral("PNG图片 (*.png);;SVG图片 (*.svg)");
const QString kNotSaved = QStringLiteral("无法保存棋盘图片：%1");
const QString kBlack = QStringLiteral("黑棋");
const QString kWhite = QStringLiteral("白棋");
const QString kSearching = QStringLiteral("VCF：正在为%1搜索（F8 停止）……");
const QString kFound = QStringLiteral("VCF：%1 %2 步冲四胜：%3（F9 逐步走出）");
const QString kFoundFive = QStringLiteral("VCF：%1可以直接连五：%2");
const QString kNone = QStringLiteral("VCF：%1在 %2 步冲四以内没有连续冲四胜");
const QString kOutOfTime = QStringLiteral("VCF：%1在 %2 秒内没有找到连续冲四胜");
const QString kStopped = QStringLiteral("VCF：搜索已停止");
constexpr int kPictureSizes[] = {400, 600, 900};

QString PointName(const BoardMove& m) {
    return QString(QChar(ColumnLetter(m.x))) + QString::number(RowNumber(m.y));
}

}  // namespace

const QString BoardTools::kKeysHelp = QStringLiteral(
    "棋盘按键：← 后退，→ 前进，Home 第一步，End 最后一步（按钮可用时）；"
    "打谱分析时 F8 搜索 VCF（再按停止），F9 走 VCF 下一步。"
    "在棋盘外单击右键：VCF、旋转、镜像、棋盘图片。");

// The interaction becomes the QObject parent and so deletes the tools with itself. Canvas and page
// may each be null: without a canvas nothing is drawn or right-clicked, without a page there are
// no shortcuts.
BoardTools::BoardTools(BoardPanel& panel, BoardInteraction& interaction, CBoardWidget* canvas,
                       QWidget* page)
    : QObject(&interaction),
      m_panel(panel),
      m_interaction(interaction),
      m_canvas(canvas),
      m_page(page) {
    if (m_canvas) {
        // The canvas holds a pointer to the member, so a later assignment to m_line changes what
        // it draws without another SetLine; the destructor has to take the pointer back.
        m_canvas->SetLine(&m_line);
        connect(m_canvas, &CBoardWidget::ContextMenuRequested, this, &BoardTools::ShowMenu);
    }
    if (!m_page) return;
    auto key = [&](QKeySequence sequence, auto slot) {
        auto* shortcut = new QShortcut(sequence, m_page);
        // The keys act only while the focus is on the page or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
        return shortcut;
    };
    // The four navigation shortcuts are kept because NavigationKey must switch them off for a
    // moment; F8 and F9 never need that.
    m_navigationKeys.push_back(key(Qt::Key_Left, [this] {
        NavigationKey(static_cast<int>(BoardButton::Back), Qt::Key_Left);
    }));
    m_navigationKeys.push_back(key(Qt::Key_Right, [this] {
        NavigationKey(static_cast<int>(BoardButton::Forward), Qt::Key_Right);
    }));
    m_navigationKeys.push_back(key(Qt::Key_Home, [this] {
        NavigationKey(static_cast<int>(BoardButton::First), Qt::Key_Home);
    }));
    m_navigationKeys.push_back(key(
        Qt::Key_End, [this] { NavigationKey(static_cast<int>(BoardButton::Last), Qt::Key_End); }));
    key(Qt::Key_F8, [this] { Searching() ? StopVcf() : StartVcf(); });
    key(Qt::Key_F9, [this] { PlayNextVcfMove(); });
}

BoardTools::~BoardTools() {
    if (m_canvas) m_canvas->SetLine(nullptr);
    if (m_worker) {
        // The flag is raised before the join so that the search can end early. The join is
        // required: the worker uses this object to post its result, and destroying a joinable
        // std::thread terminates the program.
        m_stop->store(true);
        m_worker->join();
    }
}

void BoardTools::NavigationKey(int button, int key) {
    // A list keeps its own Home and End: the key goes on to it, past these shortcuts.
    if (auto* view = qobject_cast<QAbstractItemView*>(QApplication::focusWidget())) {
        // With the shortcuts off during delivery, the press cannot fire them again and re-enter
        // this method. sendEvent returns only after the view has handled the key, so they can be
        // switched on again right after it.
        for (QShortcut* s : m_navigationKeys)
            if (s) s->setEnabled(false);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        for (QShortcut* s : m_navigationKeys)
            if (s) s->setEnabled(true);
        return;
    }
    // A key does no more than its button could: a disabled button makes the key do nothing.
    const BoardButtonStates s = m_interaction.ButtonStates();
    const auto b = static_cast<BoardButton>(button);
    const bool enabled = (b == BoardButton::Back && s.back) ||
                         (b == BoardButton::Forward && s.forward) ||
                         (b == BoardButton::First && s.first) || (b == BoardButton::Last && s.last);
    if (enabled) m_interaction.Press(b);
}

void BoardTools::Say(const QString& text) { m_interaction.Say(text); }

void BoardTools::StartVcf() {
    if (!m_panel.Analysis() || Searching()) return;
    // The attacker is 0 for black and 1 for white; every state other than the two white ones
    // searches for black.
    const int attacker =
        m_panel.MoveControlState() == kAlternateWhite || m_panel.MoveControlState() == kWhiteOnly
            ? 1
            : 0;
    // FinishVcf builds the line on this copy, so moves made on the board during the search do not
    // shift the position the line starts from.
    m_searchedList = m_panel.ActiveList();
    // Each search gets a fresh flag, so an earlier stop cannot end it. limits holds only a raw
    // pointer to it; the shared_ptr captured by the thread keeps the flag alive.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    const std::uint64_t search = ++m_search;
    VcfLimits limits;
    limits.timeLimit = kVcfTimeLimit;
    limits.shortestWithin = kInteractiveShortestWithin;
    limits.stop = m_stop.get();
    Say(kSearching.arg(attacker == 0 ? kBlack : kWhite));
    // The captures are evaluated here, on the calling thread, so the referee is copied before the
    // worker starts and the worker never reads the panel.
    m_worker = std::make_unique<std::thread>(
        [this, position = m_panel.Judge(), attacker, limits, stop = m_stop, search] {
            VcfResult result = SolveVcf(position, attacker, limits);
            QMetaObject::invokeMethod(
                this,
                [this, search, result = std::move(result), attacker, limits] {
                    FinishVcf(search, result, attacker, limits.maxFours);
                },
                Qt::QueuedConnection);
        });
}

// Only asks: the worker ends by itself, and the message and clean-up follow in FinishVcf. Before
// the first search there is no flag and nothing happens.
void BoardTools::StopVcf() {
    if (m_stop) m_stop->store(true);
}

void BoardTools::FinishVcf(std::uint64_t search, VcfResult result, int attacker, int maxFours) {
    if (search != m_search || !m_worker) return;
    // Posting this call was the worker's last step, so the join hardly waits. It must come before
    // the reset, which destroys the thread object.
    m_worker->join();
    m_worker.reset();
    const QString side = attacker == 0 ? kBlack : kWhite;
    // Only Found replaces m_line; after the other outcomes an earlier line stays.
    switch (result.outcome) {
        case VcfOutcome::Found: {
            m_line = VcfMarks(m_searchedList, result.moves);
            QStringList points;
            for (const BoardMove& m : m_line.Line()) points << PointName(m);
            // Zero fours means that the attacker can make five at once, which has its own message
            // without a count.
            Say(result.fours == 0 ? kFoundFive.arg(side, points.join(' '))
                                  : kFound.arg(side).arg(result.fours).arg(points.join(' ')));
            if (m_canvas) m_canvas->InvalidateBoard();
            break;
        }
        case VcfOutcome::None:
            Say(kNone.arg(side).arg(maxFours));
            break;
        case VcfOutcome::Stopped:
            // The solver reports Stopped both for a request and for running out of time; the flag,
            // set only by request, tells them apart.
            if (m_stop && m_stop->load())
                Say(kStopped);
            else
                Say(kOutOfTime.arg(side).arg(kVcfTimeLimit.count() / 1000));
            break;
    }
    emit VcfFinished();
}

bool BoardTools::CanPlayNextVcfMove() const {
    return m_panel.Analysis() && m_line.Next(m_panel.ActiveList()) != nullptr;
}

void BoardTools::PlayNextVcfMove() {
    // This check also guards the dereference below, since Next gives null when there is no move to
    // play.
    if (!CanPlayNextVcfMove()) return;
    m_panel.AddMove(MoveCodeOf(*m_line.Next(m_panel.ActiveList())));
    // The line itself is not shortened: the painter works out how much is played from the active
    // list. With two moves played it starts at index 2 and shows number 3.
    if (m_canvas) m_canvas->InvalidateBoard();
}

void BoardTools::Transform(const BoardSymmetry& symmetry) {
    if (!m_panel.Analysis()) return;
    // The line and the list must take the same symmetry; turning only one would put the line's
    // stones and its next move on the wrong points.
    m_line.Transform(symmetry);
    m_panel.TransformAnalysis(symmetry);
}

BoardPictureStyle BoardTools::ShownStyle() const {
    return {m_panel.BitmapBoard(), m_panel.ShowNumbers()};
}

// False covers a missing prompter, a cancelled dialog, a refused replacement and a failed write;
// only the last shows a message here.
bool BoardTools::SavePicture(const BoardPictureStyle& style, int size) {
    if (!m_prompter) return false;
    QString path = m_prompter->GetSaveFileName(m_page, kSaveCaption, QString(), kPictureFilter);
    if (path.isEmpty()) return false;
    // "board" becomes "board.png" and "board.txt" becomes "board.txt.png", while "Board.SVG"
    // stays, as BoardPicture::Save ignores case too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QStringLiteral("png") && suffix != QStringLiteral("svg")) {
        // The dialog asked about the name the user typed, not about this one.
        path += QStringLiteral(".png");
        if (!ConfirmReplace(*m_prompter, m_page, path)) return false;
    }
    if (BoardPicture::Save(path, m_panel, size, style, &m_line)) return true;
    m_prompter->ShowMessage(m_page, kNotSaved.arg(path), QString(), PromptIcon::Warning,
                            PromptButtons::Ok);
    return false;
}

void BoardTools::CopyPicture(const BoardPictureStyle& style, int size) {
    BoardPicture::CopyToClipboard(m_panel, size, style, &m_line);
}

QMenu* BoardTools::CreateMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const bool analysis = m_panel.Analysis();
    QAction* vcf = menu->addAction(Searching() ? kVcfStop : kVcfStart, this,
                                   [this] { Searching() ? StopVcf() : StartVcf(); });
    // Stays enabled during a search even outside analysis, so that a running search can still be
    // stopped.
    vcf->setEnabled(analysis || Searching());
    menu->addAction(kVcfNext, this, &BoardTools::PlayNextVcfMove)->setEnabled(CanPlayNextVcfMove());
    menu->addSeparator();
    const std::pair<QString, BoardSymmetry> symmetries[] = {
        {kTurn, BoardSymmetry::QuarterTurnClockwise()},
        {kMirrorLeftRight, BoardSymmetry::MirrorLeftRight()},
        {kMirrorTopBottom, BoardSymmetry::MirrorTopBottom()}};
    for (const auto& [text, symmetry] : symmetries) {
        // The symmetry is copied into the action because the array is gone when the menu is used.
        menu->addAction(text, this, [this, s = symmetry] { Transform(s); })->setEnabled(analysis);
    }
    menu->addSeparator();
    QMenu* save = menu->addMenu(kSavePicture);
    QMenu* copy = menu->addMenu(kCopyPicture);
    for (int size : kPictureSizes) {
        // The style is read at the click, not when the menu is built.
        save->addAction(kSizeItem.arg(size), this,
                        [this, size] { SavePicture(ShownStyle(), size); });
        copy->addAction(kSizeItem.arg(size), this,
                        [this, size] { CopyPicture(ShownStyle(), size); });
    }
    return menu;
}

void BoardTools::ShowMenu(QPoint global) {
    QMenu* menu = CreateMenu(m_page);
    // popup returns at once, so the menu lives on the heap and deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}
