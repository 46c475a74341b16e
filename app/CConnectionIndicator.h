// The main window's small status area: connected (with the keep-alive's round trip), coming back
// (which attempt, the seconds to the next), or offline; "断开" stops the attempts; the last change
// of the user's own board permission. Never a box.
#pragma once

#include <QString>
#include <QWidget>

class CLectornDoc;
class QLabel;
class QPushButton;

class CConnectionIndicator : public QWidget {
    Q_OBJECT
public:
    static const QString kOfflineText;
    static const QString kConnectedText;
    static const QString kRoundTripText;  // %1: milliseconds
    static const QString kWaitingText;    // %1: attempt, %2: seconds
    static const QString kTryingText;     // %1: attempt
    static const QString kStopText;
    static const QString kBoardAllowedText;    // %1: room name
    static const QString kBoardForbiddenText;  // %1: room name

    explicit CConnectionIndicator(CLectornDoc& doc, QWidget* parent = nullptr);

    // Reads the state again; called on every change of the login or the attempts.
    void Refresh();
    // The user's own board permission in `room` changed.
    void ShowBoardPermission(int room, bool allowed);

    QLabel* StateLabel() const { return m_state; }
    QLabel* NoteLabel() const { return m_note; }
    QPushButton* StopButton() const { return m_stop; }

private:
    CLectornDoc& m_doc;
    QLabel* m_state;
    QLabel* m_note;
    QPushButton* m_stop;
};
