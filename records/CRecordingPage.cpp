/*
 * Builds a tab page with one centred label, which Qt's parent link deletes along with the page.
 */
#include "records/CRecordingPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/CRoomTabCtrl.h"

CRecordingPage::CRecordingPage(CLectornDoc& doc, AppState& app, QWidget* parent)
    : CTabPage(PageKeys::kRecordingRoom, parent), m_doc(doc), m_app(app) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(CRoomTabCtrl::kRecordingRoomLabel, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
