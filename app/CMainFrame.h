// The main window: caption, menus, accelerators, drop target; holds the one view.
#pragma once

#include <QMainWindow>

struct AppState;
class CLectornDoc;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Sets PlaybackPath and adds or reloads the study room; false when the file cannot be opened.
    bool OpenCourseRecord(const QString& path);

private:
    CLectornDoc& m_doc;
    AppState& m_app;
};
