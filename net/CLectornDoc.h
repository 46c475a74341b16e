// The one document: server link, login state, room and lesson flags, and the dispatcher of
// server messages. Handlers are grouped by subject in their own files.
#pragma once

#include <QObject>
#include <string>

struct AppState;
class CLectornView;

class CLectornDoc : public QObject {
    Q_OBJECT
public:
    explicit CLectornDoc(AppState& app, QObject* parent = nullptr);
    ~CLectornDoc() override;

    AppState& App() { return m_app; }
    void SetView(CLectornView* view) { m_view = view; }
    CLectornView* View() const { return m_view; }

    // Login state read by most pages.
    bool m_loggedIn = false;
    std::string m_userName;  // GBK bytes
    int m_level = 0;
    bool m_lessonActive = false;
    bool m_rollCallActive = false;

private:
    AppState& m_app;
    CLectornView* m_view = nullptr;
};
