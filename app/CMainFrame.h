// The main window: no menu or tool bar, a status bar with the connection indicator; holds the
// one view; opens course records by Ctrl+O or by dropping them on it. Its caption is written by the
// room tab control only.
#pragma once

#include <QMainWindow>
#include <QString>

struct AppState;
class CLectornDoc;
class CLectornView;
class CConnectionIndicator;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static const QString kRecordFilter;
    static const QString kCannotOpenText;
    static constexpr int kMinimumWidth = 860;
    static constexpr int kMinimumHeight = 620;

    CMainFrame(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Sets PlaybackPath and adds or reloads the study room; false, after a box, when the file
    // cannot be opened.
    bool OpenCourseRecord(const QString& path);
    // Ctrl+O: asks for a course-record file and opens it.
    void OnFileOpen();

    CLectornView& View() { return *m_view; }
    CConnectionIndicator& Indicator() { return *m_indicator; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CLectornDoc& m_doc;
    AppState& m_app;
    CLectornView* m_view;
    CConnectionIndicator* m_indicator;
};
