// The study room: plays a course record back on the board in the lesson's own time (the gaps
// between the record's stamps, faster or slower as the speed slider says), with play, pause,
// rewind, a progress slider to seek anywhere; writes the record's chat.
#pragma once

#include <QString>
#include <QTimer>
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
    // The speed slider: kDefaultSpeed plays in the lesson's own time; every kSpeedDoubling
    // steps up (down) play twice as fast (slow), from 1/16 to 16 times.
    static constexpr int kDefaultSpeed = 1000;
    static constexpr int kMaxSpeed = 2000;
    static constexpr int kSpeedDoubling = 250;
    // The wait between events the record stamps in the same second, at the lesson's own time.
    static constexpr int kSameSecondMs = 200;
    static const QString kSpeedValueText;  // "×%1"
    // "%1" as the clock shows a number of seconds: "00:00:12".
    static QString ClockText(int seconds);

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
    bool TimerRunning() const { return m_playTimer->isActive(); }
    int Speed() const { return m_speed; }
    // How many times faster than the lesson the record plays.
    double SpeedFactor() const;
    // The wait in milliseconds before the next tick: the record's time to the next event (or
    // back to the one before, while rewinding), divided by the speed factor.
    int TimerPeriod() const;
    const RecordPlayer& Player() const { return m_player; }

    ChatView* Chat() const { return m_chat; }
    QPushButton* PlayButton() const { return m_playButton; }
    QPushButton* PauseButton() const { return m_pauseButton; }
    QPushButton* RewindButton() const { return m_rewindButton; }
    QPushButton* LeaveButton() const { return m_leaveButton; }
    QSlider* ProgressSlider() const { return m_progress; }
    QSlider* SpeedSlider() const { return m_speedSlider; }
    // "×1", "×2", "×1/2" beside the speed slider.
    QLabel* SpeedValueLabel() const { return m_speedValueLabel; }
    // The time the lesson has reached, counted from its start.
    QLabel* ClockLabel() const { return m_clockLabel; }
    // The record's length, "/ 00:24:00", beside the clock.
    QLabel* TotalLabel() const { return m_totalLabel; }

    void RefreshControls() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void ApplyLayout();
    void StartTimer();
    void StopTimer();
    void ShowClock();
    void ShowSpeed();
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
    QLabel* m_speedValueLabel = nullptr;
    QLabel* m_clockLabel = nullptr;
    QLabel* m_totalLabel = nullptr;
    QFrame* m_separator = nullptr;
    QPushButton* m_leaveButton = nullptr;

    bool m_playing = false;
    bool m_rewinding = false;
    // Single-shot: each tick sets the wait to the next.
    QTimer* m_playTimer = nullptr;
    int m_speed = kDefaultSpeed;
    QString m_loadedPath;
    int m_loadCount = 0;
};
