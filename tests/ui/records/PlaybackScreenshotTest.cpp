// A screenshot of the study room part way through a small record, written only when
// VOREL_ROOM_SHOTS names a folder, for a person to look at.
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include "tests/ui/rooms/RoomFixture.h"
#include "ui/records/CPlaybackPage.h"

namespace {

class PlaybackScreenshot : public ClientWindowFixture {};

TEST_F(PlaybackScreenshot, StudyRoomPlaying) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(dir);
    std::string bytes;
    for (const char* line :
         {"<20:15:03>[300]000000", "<20:15:10>[202]000HH{老师}(教师)",
          "<20:15:12>[202]001II{老师}(教师)", "<20:15:14>[202]000IH{老师}(教师)",
          "<20:15:20>[212]00003GGA{老师}(教师)", "<20:15:31>[100]00{老师}(教师)<4>看这里，",
          "这是第二行。", "<20:15:40>[202]001JJ{老师}(教师)", "<20:15:45>[203]00{老师}(教师)",
          "<20:15:50>[316]小明 小红"}) {
        bytes += Gbk(line) + "\r\n";
    }
    const QString path = m_folder.filePath("shot.lcr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();

    m_app.settings.bitmapBoard = true;
    m_app.settings.showNumber = true;
    m_frame->resize(1024, 720);
    m_app.playbackPath = path;
    ASSERT_TRUE(Tabs().AddStudyRoomPage(true));
    CPlaybackPage& page = *View().FindStudyRoomPage();
    page.Play();
    for (int i = 0; i < 8; ++i) page.OnTimerTick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    QCoreApplication::processEvents();
    const QString shot = dir + QStringLiteral("/study_room.png");
    EXPECT_TRUE(m_frame->grab().save(shot)) << shot.toStdString();
    // At full HD the column grows with the page.
    m_frame->resize(1920, 1040);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_frame->grab().save(dir + QStringLiteral("/study_room_fullhd.png")));
}

}  // namespace
