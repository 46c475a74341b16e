// The recording room: a lesson given without the server. Every board action and chat line while
// recording becomes one time-stamped course-record line, appended to the file and applied at once.
#pragma once

#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>

#include "ui/board/BoardInteraction.h"
#include "ui/records/CRecordRoomPage.h"

struct AppState;
class CLectornDoc;
class ChatView;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class CRecordingPage : public CRecordRoomPage, public SharedBoardTarget {
    Q_OBJECT
public:
    CRecordingPage(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);

    // "录制 >>": asks for creator and path, starts a new file from an empty board.
    void StartRecording();
    // "停止 ■".
    void StopRecording();
    // "发送" or Enter in the chat input.
    void SendChat();
    // Appends `message` with the present time stamp to the file and applies it; false when
    // the file failed (the user has been told, nothing changed).
    bool RecordLine(const std::string& message);

    // The time field's tick while recording: the time since the start.
    static constexpr int kElapsedPeriod = 1000;
    // The log's line after "停止 ■"; %1: the record's path.
    static const QString kSavedText;
    void ShowElapsed();

    bool IsRecording() const { return m_recording; }
    const QString& Creator() const { return m_creator; }
    const QString& RecordPath() const { return m_recordPath; }

    ChatView* Log() const { return m_chat; }
    QPushButton* RecordButton() const { return m_recordButton; }
    QPushButton* StopButton() const { return m_stopButton; }
    QLabel* TimeLabel() const { return m_timeLabel; }
    QPlainTextEdit* ChatInput() const { return m_chatInput; }
    QPushButton* SendButton() const { return m_sendButton; }
    QPushButton* LeaveButton() const { return m_leaveButton; }

    void RefreshControls() override;
    // SharedBoardTarget: the board's actions while recording with analysis off.
    void PlaceStone(const std::string& moveCode) override;
    void PutMark(const std::string& markRecord) override;
    void Navigate(BoardButton button, int jumpTo) override;
    // "打开" while recording: one load line.
    void LoadGame(const std::string& loadString) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ApplyLayout();
    // The creator's name as written into every line.
    std::string CreatorBytes() const;

    QPushButton* m_recordButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QLabel* m_timeLabel = nullptr;
    QFrame* m_separator = nullptr;
    QPlainTextEdit* m_chatInput = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_leaveButton = nullptr;

    bool m_recording = false;
    QDateTime m_startedAt;
    QTimer* m_elapsedTimer = nullptr;
    QString m_creator;
    QString m_recordPath;
};
