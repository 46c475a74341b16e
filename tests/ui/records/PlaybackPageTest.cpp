// The study room on real course-record files: timer ticks play the board and the chat, the
// progress slider seeks, the buttons follow the cursor, and a file that is no record says so.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <string>
#include <vector>

#include "tests/ui/rooms/RoomFixture.h"
#include "ui/board/CTreePanel.h"
#include "ui/records/CPlaybackPage.h"

namespace {

// Moves, current number and marks of the main list, as one comparable text.
std::string Position(const BoardPanel& board) {
    const MoveList& list = board.MainList();
    std::string s = std::to_string(list.m_total) + "/" + std::to_string(list.m_current) + ":";
    for (int k = 0; k < list.m_total; ++k) {
        const BoardMove& m = list.m_moves[static_cast<std::size_t>(k)];
        s += std::to_string(m.colour) + char('A' + m.x - 1) + char('A' + kBoardSize - m.y) + " ";
    }
    return s + "|" + list.m_marks;
}

class PlaybackPageTest : public ClientWindowFixture {
protected:
    // Writes `lines` (UTF-8, stored as GBK) with CR LF each and returns the path.
    QString WriteRecord(const QString& name, const std::vector<const char*>& lines) {
        std::string bytes;
        for (const char* line : lines) bytes += Gbk(line) + "\r\n";
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    CPlaybackPage& Open(const QString& path) {
        m_app.playbackPath = path;
        EXPECT_TRUE(Tabs().AddStudyRoomPage(true));
        CPlaybackPage* page = View().FindStudyRoomPage();
        EXPECT_NE(page, nullptr);
        return *page;
    }
    void TickUntilPaused(CPlaybackPage& page) {
        for (int i = 0; i < 100 && (page.IsPlaying() || page.IsRewinding()); ++i) {
            page.OnTimerTick();
        }
    }

    const std::vector<const char*> m_lesson = {
        "<20:15:03>[300]000000",
        "<20:15:10>[202]000HH{Author}(教师)",
        "<20:15:12>[202]001II{Author}(教师)",
        "<20:15:20>[212]00002GGA{Author}(教师)",
        "<20:15:31>[100]00{Author}(教师)<4>看这里",
        "下一行",
        "<20:15:40>[202]000JJ{Author}(教师)",
        "<20:15:45>[203]00{Author}(教师)",
        "<20:15:50>[209]00{Author}(教师)",
    };
};

TEST_F(PlaybackPageTest, OneStoneRecordPlaysSnapshotThenStoneAndPausesAtEnd) {
    CPlaybackPage& page = Open(
        WriteRecord("一手.lcr", {"<20:15:03>[300]000000", "<20:15:10>[202]000HH{Author}(教师)"}));
    EXPECT_TRUE(page.PlayButton()->isEnabled());
    EXPECT_FALSE(page.RewindButton()->isEnabled());
    EXPECT_TRUE(page.ProgressSlider()->isEnabled());
    // The lesson's time from its start, not the time of day of the stamps.
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:00");
    EXPECT_EQ(page.TotalLabel()->text(), "/ 00:00:07");

    page.PlayButton()->click();
    EXPECT_TRUE(page.TimerRunning());
    // The snapshot shares the first stamp: a short wait, then the lesson's own seven seconds.
    EXPECT_EQ(page.TimerPeriod(), CPlaybackPage::kSameSecondMs);
    EXPECT_FALSE(page.PlayButton()->isEnabled());
    EXPECT_TRUE(page.PauseButton()->isEnabled());

    page.OnTimerTick();  // the snapshot: empty board, no chat
    EXPECT_EQ(Position(page.Board()), "0/0:|");
    EXPECT_TRUE(ChatLines(page.Chat()).empty());
    EXPECT_TRUE(page.IsPlaying());
    EXPECT_EQ(page.ProgressSlider()->value(), 1);
    EXPECT_EQ(page.TimerPeriod(), 7000);

    page.OnTimerTick();  // the stone, its line, and the end
    EXPECT_EQ(Position(page.Board()), "1/1:0HH |");
    EXPECT_THAT(ChatLines(page.Chat()), testing::ElementsAre("[Author - 黑H8#c000c0 n]"));
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:07");
    EXPECT_FALSE(page.IsPlaying());
    EXPECT_FALSE(page.TimerRunning());
    EXPECT_FALSE(page.PlayButton()->isEnabled());
    EXPECT_FALSE(page.PauseButton()->isEnabled());
    EXPECT_TRUE(page.RewindButton()->isEnabled());
    EXPECT_EQ(page.ProgressSlider()->value(), 2);
}

TEST_F(PlaybackPageTest, ChatWithContinuationIsOneLineAndUnknownCodesAreSkipped) {
    CPlaybackPage& page = Open(WriteRecord("lesson.lcr", m_lesson));
    page.Play();
    TickUntilPaused(page);
    EXPECT_EQ(Position(page.Board()), "3/2:0HH 1II 0JJ |002GGA");
    const auto lines = ChatLines(page.Chat());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], "[<#0000ff n][Author#0000ff b][> #0000ff n][看这里#7f00ff n]");
    EXPECT_EQ(lines[4], "[下一行#7f00ff n]");
    EXPECT_EQ(lines[6], "[Author - 回退#c000c0 n]");
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:47");
}

TEST_F(PlaybackPageTest, SeekingMatchesForwardPlayAndBackToStartShowsSnapshot) {
    std::vector<const char*> lines = m_lesson;
    lines[0] = "<20:15:03>[300]0020020HH1GG002FFB";
    // A five on the way: its result line belongs to the chat as much as the chat lines do.
    lines.insert(lines.end() - 1, {"<20:16:00>[201]00{Author}(教师)0050AA0AB0AC0AD0AE"});
    CPlaybackPage& page = Open(WriteRecord("seek.lcr", lines));
    const std::string snapshot = Position(page.Board());
    EXPECT_EQ(snapshot, "2/2:0HH 1GG |002FFB");
    EXPECT_EQ(page.TotalLabel()->text(), "/ 00:00:47");

    // What forward play shows after each event, board and chat, by the cursor it leaves.
    struct Played {
        int cursor;
        std::string position;
        std::vector<std::string> chat;
    };
    std::vector<Played> played;
    page.Play();
    while (page.IsPlaying()) {
        page.OnTimerTick();
        played.push_back(
            {page.ProgressSlider()->value(), Position(page.Board()), ChatLines(page.Chat())});
    }
    ASSERT_THAT(played.back().chat, ::testing::Contains(::testing::HasSubstr("#ff0000 b")));

    for (const Played& p : played) {
        if (p.cursor >= static_cast<int>(lines.size())) continue;
        page.ProgressSlider()->setValue(0);  // from the start
        page.ProgressSlider()->setValue(p.cursor);
        EXPECT_EQ(Position(page.Board()), p.position) << "seek from start to " << p.cursor;
        EXPECT_EQ(ChatLines(page.Chat()), p.chat) << "seek from start to " << p.cursor;
    }
    // Forward from the present position gives the same as from the start.
    page.ProgressSlider()->setValue(1);
    page.ProgressSlider()->setValue(3);
    page.ProgressSlider()->setValue(6);
    EXPECT_EQ(Position(page.Board()), played[4].position);
    EXPECT_EQ(ChatLines(page.Chat()), played[4].chat);
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:28");
    // Inside the chat event: back to the event's own line, whose chat has not been played.
    page.ProgressSlider()->setValue(5);
    EXPECT_EQ(page.Player().Cursor(), 4u);
    EXPECT_EQ(ChatLines(page.Chat()), played[3].chat);

    page.ProgressSlider()->setValue(0);
    EXPECT_EQ(Position(page.Board()), snapshot);
    EXPECT_TRUE(ChatLines(page.Chat()).empty());
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:00");
    EXPECT_FALSE(page.IsPlaying());
}

TEST_F(PlaybackPageTest, RewindUndoesOneEventPerTickAndPausesAtStart) {
    CPlaybackPage& page = Open(WriteRecord("rewind.lcr", m_lesson));
    page.Play();
    TickUntilPaused(page);
    page.RewindButton()->click();
    EXPECT_TRUE(page.IsRewinding());
    page.OnTimerTick();  // before the 209
    EXPECT_TRUE(page.PlayButton()->isEnabled());
    EXPECT_EQ(page.Player().Cursor(), 8u);
    page.OnTimerTick();  // before the 203: the third stone is back
    EXPECT_EQ(page.Board().MainList().m_current, 3);
    TickUntilPaused(page);
    EXPECT_EQ(page.Player().Cursor(), 0u);
    EXPECT_EQ(page.ProgressSlider()->value(), 0);
    EXPECT_EQ(page.Board().MainList().m_current, 0);
    EXPECT_FALSE(page.TimerRunning());
    EXPECT_FALSE(page.RewindButton()->isEnabled());
}

// At the default speed a record plays in the lesson's own time: a 24-second lesson takes 24
// seconds (plus the short wait of the snapshot that shares the first stamp), and rewinding
// waits the same gaps back.
TEST_F(PlaybackPageTest, TheDefaultSpeedPlaysInTheLessonsOwnTime) {
    CPlaybackPage& page = Open(WriteRecord(
        "24s.lcr", {"<09:00:00>[300]000000", "<09:00:05>[202]000HH{A}(教师)",
                    "<09:00:06>[202]001II{A}(教师)", "<09:00:16>[202]000JJ{A}(教师)",
                    "<09:00:24>[204]00{A}(教师)"}));
    EXPECT_EQ(page.Speed(), CPlaybackPage::kDefaultSpeed);
    EXPECT_EQ(page.SpeedValueLabel()->text(), CPlaybackPage::kSpeedValueText.arg("1"));
    page.Play();
    std::vector<int> waits;
    while (page.IsPlaying()) {
        waits.push_back(page.TimerPeriod());
        page.OnTimerTick();
    }
    EXPECT_THAT(waits, testing::ElementsAre(CPlaybackPage::kSameSecondMs, 5000, 1000, 10000, 8000));
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:24");
    page.Rewind();
    waits.clear();
    while (page.IsRewinding()) {
        waits.push_back(page.TimerPeriod());
        page.OnTimerTick();
    }
    EXPECT_THAT(waits, testing::ElementsAre(8000, 10000, 1000, 5000, CPlaybackPage::kSameSecondMs));
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:00");
}

TEST_F(PlaybackPageTest, TheSpeedSliderScalesTheLessonsTimeAndSaysBy) {
    CPlaybackPage& page = Open(WriteRecord("speed.lcr", m_lesson));
    page.Play();
    page.OnTimerTick();  // the snapshot; seven seconds to the first stone
    struct Case {
        int value, period;
        const char* shown;
    };
    for (const Case& c : {Case{2000, 438, "16"}, Case{1250, 3500, "2"}, Case{750, 14000, "1/2"},
                          Case{0, 112000, "1/16"}, Case{1000, 7000, "1"}}) {
        SCOPED_TRACE(c.value);
        page.SpeedSlider()->setValue(c.value);
        EXPECT_EQ(page.TimerPeriod(), c.period);
        EXPECT_EQ(page.SpeedValueLabel()->text(), CPlaybackPage::kSpeedValueText.arg(c.shown));
        EXPECT_TRUE(page.TimerRunning());
    }
    page.Pause();
    page.SpeedSlider()->setValue(1500);
    EXPECT_FALSE(page.TimerRunning());  // paused: nothing starts
    // The real timer drives the ticks too, each after its own wait.
    CPlaybackPage& quick = *View().FindStudyRoomPage();
    EXPECT_TRUE(quick.LoadCourseRecord(WriteRecord(
        "quick.lcr", {"<09:00:00>[300]000000", "<09:00:01>[202]000HH{A}(教师)",
                      "<09:00:02>[202]001II{A}(教师)"})));
    quick.SpeedSlider()->setValue(CPlaybackPage::kMaxSpeed);
    quick.Play();
    QTRY_VERIFY_WITH_TIMEOUT(!quick.IsPlaying(), 5000);
    EXPECT_EQ(quick.Player().Cursor(), 3u);
}

// A click on the progress slider goes where it points, as a drag there would, not a page on.
TEST_F(PlaybackPageTest, AClickOnTheProgressSliderSeeksToThatPlace) {
    CPlaybackPage& page = Open(WriteRecord("click.lcr", m_lesson));
    m_frame->resize(1024, 720);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    QSlider* slider = page.ProgressSlider();
    EXPECT_GE(slider->width(), 250);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    // Line 6 of 9 is the event of line 6; about three quarters in, whatever the groove's ends.
    EXPECT_GE(page.Player().Cursor(), 6u);
    EXPECT_LE(page.Player().Cursor(), 7u);
    EXPECT_EQ(Position(page.Board()).substr(0, 3), "3/3");
}

TEST_F(PlaybackPageTest, FileThatIsNoRecordShowsBoxAndStops) {
    CPlaybackPage& page = Open(WriteRecord("good.lcr", m_lesson));
    page.Play();
    page.OnTimerTick();
    const QString bad = WriteRecord("bad.lcr", {"<20:15:03>[300]000000"});
    EXPECT_FALSE(page.LoadCourseRecord(bad));
    const auto boxes = m_platform.prompter.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("没有找到课程记录"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Vorel客户端"));
    EXPECT_EQ(boxes[0].buttons, PromptButtons::Ok);
    EXPECT_FALSE(page.IsPlaying());
    EXPECT_FALSE(page.TimerRunning());
    EXPECT_FALSE(page.PlayButton()->isEnabled());
    EXPECT_FALSE(page.RewindButton()->isEnabled());
    EXPECT_EQ(page.Player().LineCount(), 0u);
    // The old record's time goes with it.
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:00");
    EXPECT_TRUE(page.TotalLabel()->text().isEmpty());

    // A file that cannot be opened changes nothing and says nothing.
    EXPECT_FALSE(page.LoadCourseRecord(m_folder.filePath("missing.lcr")));
    EXPECT_FALSE(page.LoadCourseRecord(m_folder.path()));
    EXPECT_EQ(m_platform.prompter.Messages().size(), 1u);
}

TEST_F(PlaybackPageTest, LoadingIntoPlayingPageRestartsWithoutClearingChat) {
    CPlaybackPage& page = Open(WriteRecord("first.lcr", m_lesson));
    page.Play();
    page.OnTimerTick();
    page.OnTimerTick();
    ASSERT_EQ(ChatLines(page.Chat()).size(), 1u);
    EXPECT_TRUE(page.LoadCourseRecord(
        WriteRecord("second.lcr", {"<08:00:00>[300]0010010AA", "<08:00:01>[207]00{B}(教师)"})));
    EXPECT_TRUE(page.IsPlaying());
    EXPECT_EQ(page.Player().Cursor(), 0u);
    EXPECT_EQ(page.ClockLabel()->text(), "00:00:00");
    EXPECT_EQ(page.TotalLabel()->text(), "/ 00:00:01");
    EXPECT_EQ(Position(page.Board()), "1/1:0AA |");
    TickUntilPaused(page);
    EXPECT_EQ(ChatLines(page.Chat()).size(), 2u);
    EXPECT_EQ(Position(page.Board()), "0/0:|");
}

TEST_F(PlaybackPageTest, EndOfLessonLinesAndSounds) {
    m_app.settings.infoSound = true;
    CPlaybackPage& page = Open(WriteRecord(
        "end.lcr", {"<20:00:00>[300]000000", "<20:00:01>[306]", "<20:00:02>[316]甲 乙"}));
    page.Play();
    TickUntilPaused(page);
    EXPECT_THAT(ChatLines(page.Chat()),
                testing::ElementsAre("[没有人获得今天上课学分。#c00000 b]",
                                     "[点名结束，以下学生答到：#c00000 b][甲 乙#00007f n]"));
    // The snapshot's board clearing makes its own sound first.
    const QStringList& played = m_platform.sound.played;
    ASSERT_GE(played.size(), 2) << played.join(",").toStdString();
    EXPECT_TRUE(played[played.size() - 2].endsWith("Sound/End.wav"));
    EXPECT_TRUE(played.back().endsWith("Sound/System.wav"));

    // With the page's own box off, the record is silent.
    m_platform.sound.played.clear();
    page.Controls().sound->click();
    page.ProgressSlider()->setValue(0);
    page.Play();
    TickUntilPaused(page);
    EXPECT_TRUE(m_platform.sound.played.isEmpty()) << played.join(",").toStdString();
}

TEST_F(PlaybackPageTest, AnalysisWhilePlayingPausesAndDisablesProgress) {
    CPlaybackPage& page = Open(WriteRecord("analysis.lcr", m_lesson));
    page.Play();
    page.OnTimerTick();
    page.Controls().analysis->click();
    EXPECT_TRUE(page.Board().Analysis());
    EXPECT_FALSE(page.IsPlaying());
    EXPECT_FALSE(page.ProgressSlider()->isEnabled());
    EXPECT_TRUE(page.Controls().open->isEnabled());
    // The variations take the chat's place while the record waits.
    EXPECT_EQ(page.SideTabs()->currentWidget(), page.TreePanel());
    page.Play();  // leaves analysis
    EXPECT_FALSE(page.Board().Analysis());
    EXPECT_FALSE(page.Controls().analysis->isChecked());
    EXPECT_TRUE(page.ProgressSlider()->isEnabled());
    EXPECT_EQ(page.SideTabs()->currentWidget(), page.Chat());
}

}  // namespace
