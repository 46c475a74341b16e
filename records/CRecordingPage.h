// The recording room, where a user records a lesson of their own. For now a plain page.
#pragma once

#include "app/CTabPage.h"

struct AppState;
class CLectornDoc;

class CRecordingPage : public CTabPage {
    Q_OBJECT
public:
    CRecordingPage(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);

private:
    CLectornDoc& m_doc;
    AppState& m_app;
};
