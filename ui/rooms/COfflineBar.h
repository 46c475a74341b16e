// The bar a room page shows while the link is down: it says so, and one click comes back (at once,
// or through the login dialog when this run's login cannot be used again).
#pragma once

#include <QPushButton>
#include <QString>

class CLectornDoc;

class COfflineBar : public QPushButton {
    Q_OBJECT
public:
    static const QString kOfflineText;
    static const QString kTryingText;

    COfflineBar(CLectornDoc& doc, QWidget* parent = nullptr);

    // Follows the login and the attempts to come back; visibleChanged tells the page to lay out.
    void Refresh();
    // Shown whenever the page is open and nobody is logged in.
    bool Offline() const { return m_offline; }

signals:
    void offlineChanged();

private:
    CLectornDoc& m_doc;
    bool m_offline = false;
};
