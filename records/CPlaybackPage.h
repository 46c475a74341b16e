// The study room, which plays course records back. For now a plain page that names the file it
// was given, so opening a record works end to end.
#pragma once

#include <QString>

#include "app/CTabPage.h"

struct AppState;
class CLectornDoc;
class QLabel;

class CPlaybackPage : public CTabPage {
    Q_OBJECT
public:
    // Loads the file named by PlaybackPath, if any.
    CPlaybackPage(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);

    // Loads (or reloads) the course record at `path`.
    void LoadCourseRecord(const QString& path);
    const QString& LoadedPath() const { return m_loadedPath; }
    int LoadCount() const { return m_loadCount; }

private:
    CLectornDoc& m_doc;
    AppState& m_app;
    QLabel* m_fileLabel;
    QString m_loadedPath;
    int m_loadCount = 0;
};
