/*
 * Builds a tab page whose centred label names the course record last loaded, beginning with the
 * application's playback path when one is set.
 */
#include "records/CPlaybackPage.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "app/AppState.h"

CPlaybackPage::CPlaybackPage(CLectornDoc& doc, AppState& app, QWidget* parent)
    : CTabPage(PageKeys::kStudyRoom, parent), m_doc(doc), m_app(app) {
    auto* layout = new QVBoxLayout(this);
    m_fileLabel = new QLabel(this);
    m_fileLabel->setAlignment(Qt::AlignCenter);
    // Keeps a file name with markup characters from being drawn as rich text.
    m_fileLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_fileLabel);
    if (!m_app.playbackPath.isEmpty()) LoadCourseRecord(m_app.playbackPath);
}

void CPlaybackPage::LoadCourseRecord(const QString& path) {
    m_loadedPath = path;
    ++m_loadCount;
    m_fileLabel->setText(QFileInfo(path).fileName());
}
