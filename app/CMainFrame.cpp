#include "app/CMainFrame.h"

#include "app/AppState.h"
#include "net/CLectornDoc.h"

CMainFrame::CMainFrame(CLectornDoc& doc, AppState& app, QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_app(app) {
    setWindowTitle(m_app.titleText);
    resize(1024, 768);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OpenCourseRecord(const QString& path) {
    m_app.playbackPath = path;
    return true;
}
