// The study room: plays a course record back on the board, one event per timer tick, with play,
// pause, rewind, a progress slider to seek anywhere and a speed slider; writes the record's chat.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "core/records/RecordPlayer.h"
#include "ui/records/CRecordRoomPage.h"

struct AppState;
class CLectornDoc;
class ChatView;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;

class CPlaybackPage : public CRecordRoomPage {
    Q_OBJECT
public:
    static constexpr int kDefaultSpeed = 1800;
    static constexpr int kMaxSpeed = 2000;

    // Loads the file named by PlaybackPath, if any.
    CPlaybackPage(CLectornDoc& doc, AppState& app, QWidget* parent = nullptr);
    ~CPlaybackPage() override;

    // Loads the file named by PlaybackPath; false when it cannot be opened or is no record.
    bool LoadRecord();
    // Loads (or reloads) the course record at `path`. A file that cannot be opened changes
    // nothing; one that is no course record says so and stops playback.
    bool LoadCourseRecord(const QString& path);
    const QString& LoadedPath() const { return m_loadedPath; }
    int LoadCount() const { return m_loadCount; }

    void Play();
    void Pause();
    void Rewind();
    void StepForward();
    void StepBack();
    // Seeks to the progress slider's position.
    void SeekTo();
    // Reads the speed slider; a running timer restarts with the new period.
    void SpeedChanged();
    // One tick of the playback timer: one event forward or back, then the clock.
    void OnTimerTick();

    bool IsPlaying() const { return m_playing; }
    bool IsRewinding() const { return m_rewinding; }
    bool TimerRunning() const { return m_playTimer >= 0; }
    int Speed() const { return m_speed; }
    // The playback timer's period in milliseconds for the present speed.
    int TimerPeriod() const { return 2001 - m_speed; }
    const RecordPlayer& Player() const { return m_player; }

    ChatView* Chat() const { return m_chat; }
    QPushButton* PlayButton() const { return m_playButton; }
    QPushButton* PauseButton() const { return m_pauseButton; }
    QPushButton* RewindButton() const { return m_rewindButton; }
    QPushButton* LeaveButton() const { return m_leaveButton; }
    QSlider* ProgressSlider() const { return m_progress; }
    QSlider* SpeedSlider() const { return m_speedSlider; }
    QLabel* ClockLabel() const { return m_clockLabel; }
    // The record's last clock, "/ 13:30:00", beside the clock.
    QLabel* TotalLabel() const { return m_totalLabel; }

    void RefreshControls() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateControls();
    void ApplyLayout();
    void StartTimer();
    void StopTimer();
    void ShowClock();
    void SetProgress(std::size_t position);
    void OnAnalysisToggled(bool on);

    RecordPlayer m_player;

    QPushButton* m_playButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_rewindButton = nullptr;
    QLabel* m_progressLabel = nullptr;
    QSlider* m_progress = nullptr;
    QLabel* m_speedLabel = nullptr;
    QSlider* m_speedSlider = nullptr;
    QLabel* m_clockLabel = nullptr;
    QLabel* m_totalLabel = nullptr;
    QFrame* m_separator = nullptr;
    QPushButton* m_leaveButton = nullptr;

    bool m_playing = false;
    bool m_rewinding = false;
    int m_playTimer = -1;
    int m_speed = kDefaultSpeed;
    QString m_loadedPath;
    int m_loadCount = 0;
};
