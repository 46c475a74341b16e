#include "app/CMainFrame.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>

#include "app/AppPictures.h"
#include "app/CConnectionIndicator.h"
#include "app/CLectornView.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"

// The pictures live in a static library, whose resource registration the linker would drop.
static void InitAppResources() { Q_INIT_RESOURCE(app); }

const QString CMainFrame::kRecordFilter = QStringLiteral("Vorel课程文件 (*.lcr)");
const QString CMainFrame::kCannotOpenText = QStringLiteral("无法打开课程记录文件：\n%1");

CMainFrame::CMainFrame(CLectornDoc& doc, AppState& app, QWidget* parent)
    : QMainWindow(parent),
      m_doc(doc),
      m_app(app),
      m_view((InitAppResources(), new CLectornView(doc, app, this))) {
    setWindowTitle(m_app.titleText);
    setWindowIcon(QIcon(QPixmap::fromImage(AppPictures::Icon())));
    setCentralWidget(m_view);
    // The link's state stays in sight without a box while the client comes back by itself.
    m_indicator = new CConnectionIndicator(doc, this);
    statusBar()->addWidget(m_indicator, 1);
    statusBar()->setSizeGripEnabled(false);
    setAcceptDrops(true);
    // Below this the board's buttons and the room column no longer show their captions whole.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1024, 768);
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, &CMainFrame::OnFileOpen);
    m_view->OnInitialUpdate();
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OpenCourseRecord(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        if (m_app.platform.prompter)
            m_app.platform.prompter->ShowMessage(
                this, kCannotOpenText.arg(QDir::toNativeSeparators(path)), kBoxCaption,
                PromptIcon::Warning, PromptButtons::Ok);
        return false;
    }
    m_app.playbackPath = info.absoluteFilePath();
    m_app.recentFiles.Add(m_app.playbackPath);
    // As when a document is opened: the view shows the file in the study room.
    m_view->OnInitialUpdate();
    return true;
}

void CMainFrame::OnFileOpen() {
    if (!m_app.platform.prompter) return;
    const QString path =
        m_app.platform.prompter->GetOpenFileName(this, QString(), m_app.appFolder, kRecordFilter);
    if (!path.isEmpty()) OpenCourseRecord(path);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        OpenCourseRecord(url.toLocalFile());
        return;
    }
}
