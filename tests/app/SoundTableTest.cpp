// The table of sounds: each sound's file and the setting that switches it beside the page's box,
// and the shipped WAV file behind every name.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>

#include "platform/AppState.h"
#include "platform/SoundTable.h"
#include "tests/support/TestPlatform.h"

namespace {

// Checks which sounds a page may play and from which file. kSounds is the expected table, and the
// tests walk it against PlayPageSound, SoundFileName and the WAV files in the source tree. The
// fixture connects an AppState to a TestPlatform whose sound player records the paths it is given,
// so a test clears that list, plays a sound, and then reads the return value and the recorded
// path.
struct SoundCase {
    AppSound sound;
    const char* file;
    bool board;  // switched by "MoveSound"; the others by "InfoSound"
};
const SoundCase kSounds[] = {
    {AppSound::Move, "Move.wav", true},
    {AppSound::Back, "Back.wav", true},
    {AppSound::Next, "Next.wav", true},
    {AppSound::Start, "Start.wav", false},
    {AppSound::Attention, "Attention.wav", false},
    {AppSound::System, "System.wav", false},
    {AppSound::End, "End.wav", false},
    {AppSound::Warn, "Warn.wav", false},
    {AppSound::Boot, "Boot.wav", false},
};

class SoundTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.platform = m_platform.Get();
        // Ends in a separator, because the expected path is made by appending "Sound" straight to
        // it.
        m_app.appFolder = QDir::toNativeSeparators(QStringLiteral("/run/vorel/"));
    }
    TestPlatform m_platform;
    AppState m_app;
};

TEST_F(SoundTableTest, EachSoundPlaysItsFileOnlyWithThePageBoxAndItsSetting) {
    for (const SoundCase& c : kSounds) {
        // Three bits give all eight mixes of page box, moveSound and infoSound. With bits = 5 the
        // box and infoSound are on, so Start.wav plays and Move.wav does not.
        for (int bits = 0; bits < 8; ++bits) {
            const bool pageBox = bits & 1, moveSound = bits & 2, infoSound = bits & 4;
            SCOPED_TRACE(testing::Message() << c.file << " page " << pageBox << " move "
                                            << moveSound << " info " << infoSound);
            m_app.settings.moveSound = moveSound;
            m_app.settings.infoSound = infoSound;
            // "EnterSound" switches no sound of its own.
            m_app.settings.enterSound = true;
            // Paths pile up across plays; without this the check would also see those of earlier
            // rounds.
            m_platform.sound.played.clear();
            const bool expected = pageBox && (c.board ? moveSound : infoSound);
            EXPECT_EQ(PlayPageSound(m_app, c.sound, pageBox), expected);
            if (expected)
                EXPECT_EQ(m_platform.sound.played,
                          QStringList{m_app.appFolder + QStringLiteral("Sound") +
                                      QDir::separator() + QString::fromLatin1(c.file)});
            else
                EXPECT_TRUE(m_platform.sound.played.isEmpty());
        }
    }
}

TEST_F(SoundTableTest, ANewPagesSoundBoxIsOnWhenAnyOfTheThreeSettingsIs) {
    for (int bits = 0; bits < 8; ++bits) {
        m_app.settings.moveSound = bits & 1;
        m_app.settings.infoSound = bits & 2;
        m_app.settings.enterSound = bits & 4;
        // Only bits = 0 has all three settings off.
        EXPECT_EQ(PageSoundInitiallyOn(m_app.settings), bits != 0) << bits;
    }
    // With only "EnterSound" on the box starts checked, yet nothing plays.
    m_app.settings.enterSound = true;
    m_app.settings.moveSound = m_app.settings.infoSound = false;
    for (const SoundCase& c : kSounds) EXPECT_FALSE(PlayPageSound(m_app, c.sound, true));
    EXPECT_TRUE(m_platform.sound.played.isEmpty());
}

TEST_F(SoundTableTest, BoardSoundsMapToTheirFiles) {
    const struct {
        BoardSound board;
        AppSound app;
    } cases[] = {
        {BoardSound::Move, AppSound::Move},
        {BoardSound::Back, AppSound::Back},
        {BoardSound::Next, AppSound::Next},
    };
    // The settings stay as a fresh AppState has them, so this relies on moveSound being on by
    // default.
    for (const auto& c : cases) {
        m_platform.sound.played.clear();
        EXPECT_TRUE(PlayPageSound(m_app, c.board, true));
        EXPECT_EQ(m_platform.sound.played, QStringList{SoundPath(m_app, c.app)});
    }
}

TEST_F(SoundTableTest, AMissingFileIsStillHandedToThePlayer) {
    // The player puts the system's default sound in its place; the table does not skip it.
    m_app.appFolder = QStringLiteral("/no/such/folder/");
    EXPECT_TRUE(PlayPageSound(m_app, AppSound::Warn, true));
    // Must stop the test when nothing was played, since the next line indexes the list.
    ASSERT_EQ(m_platform.sound.played.size(), 1);
    EXPECT_FALSE(QFile::exists(m_platform.sound.played[0]));
}

TEST(ShippedSoundsTest, EveryNameOfTheTableIsAShortWaveFile) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(SoundFileName(c.sound), QString::fromLatin1(c.file));
        QFile wav(QStringLiteral(VOREL_SOURCE_DIR "/res/Sound/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
        // The RIFF header takes twelve bytes: the tag, a four-byte size, then the form type at
        // offset 8.
        const QByteArray head = wav.read(12);
        EXPECT_EQ(head.left(4), QByteArray("RIFF"));
        EXPECT_EQ(head.mid(8, 4), QByteArray("WAVE"));
        // Short effects: well under a second of 16-bit mono at 22 kHz.
        EXPECT_LT(wav.size(), 44100);
    }
}

}  // namespace
