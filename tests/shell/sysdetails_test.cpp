#include "audio/state.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "shell/state.h"
#include "shell/sysdetails.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include <QDir>
#include <QProcess>
#include <cmath>
#include <optional>

namespace {

using testsupport::ProgramTest;

// The screen's dots per inch become the twips per pixel every window is laid out with; a screen
// that gives no usable figure is laid out as an ordinary 96-dot one.
TEST(ScreenScale, DotsPerInchBecomeTwipsPerPixel)
{
    const struct { double dpi; int want; } rows[] = {
        {96, 15}, {120, 12}, {144, 10}, {192, 8}, {100, 14}, {1, 1440}, {0, 15}, {-96, 15}, {std::nan(""), 15},
    };
    for (const auto& r : rows)
        EXPECT_EQ(shell::TwipsPerPixelFor(r.dpi), r.want) << r.dpi;
}

TEST(SoundDevices, DriverAnswersBecomeAWaveDeviceCount)
{
    struct Row { bool started; int listed; int count; };
    const Row rows[] = {
        {true, 1, 1},
        {true, 3, 3},
        {true, 0, 0},    // a driver that found no card
        {true, -1, 0},   // the driver's error answer
        {false, 2, 0},   // no driver started: nothing it lists counts
        {false, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "started " << r.started << ", listed " << r.listed);
        EXPECT_EQ(platform::WaveOutCountFrom(r.started, r.listed), r.count);
    }
}

TEST(SoundDevices, MusicNeedsTheMidiDecoderAndASoundFont)
{
    struct Row { const char* name; QStringList decoders; bool soundFont; int count; };
    const Row rows[] = {
        {"decoder and soundfont", {"CMD", "WAVE", "FLUIDSYNTH", "MIDI"}, true, 1},
        {"decoder, no soundfont", {"CMD", "WAVE", "FLUIDSYNTH", "MIDI"}, false, 0},
        {"no MIDI decoder", {"WAVE", "OGG", "MP3"}, true, 0},
        {"no decoder at all", {}, true, 0},
        {"name in another case", {"midi"}, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(platform::MidiOutCountFrom(r.decoders, r.soundFont), r.count);
    }
}

// The test binaries run with the silent sound driver: one device, and music through the
// system's General MIDI soundfont.
TEST_F(ProgramTest, StartFindsTheSilentDriversDeviceAndMusic)
{
    EXPECT_EQ(qEnvironmentVariable("SDL_AUDIODRIVER").toStdString(), "dummy");
    EXPECT_EQ(platform::WaveOutDeviceCount(), 1);
    EXPECT_EQ(platform::MidiOutDeviceCount(), 1);
    platform::SetWaveVolume(0x40008000u);
    shell::GetSysDetails();
    EXPECT_EQ(shell::App.SoundAvailable, -1);
    EXPECT_EQ(audio::Audio.Devices.MidiDevicePresent, -1);
    EXPECT_EQ(shell::App.SavedWaveVolume, 0x40008000u); // the person's volume, kept to put back
}

// Points one environment variable elsewhere for a scope.
class EnvPointed {
public:
    EnvPointed(const char* name, const QString& value) : name_(name), old_(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
        platform::RegForgetCache();
    }
    ~EnvPointed()
    {
        qputenv(name_, old_);
        platform::RegForgetCache();
    }

private:
    const char* name_;
    QByteArray old_;
};

// The real program, started by a new player in a home of its own, with the sound environment a
// row gives; it is ended once it has finished starting.
class NewPlayerStart : public ProgramTest {
protected:
    void TearDown() override
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(testsupport::kHungMs);
        }
    }
    // Returns the player's stored SoundEnabled and MusicEnabled ("absent" for a value not stored),
    // or nothing when the program did not finish starting.
    std::optional<QPair<QString, QString>> StartAndRead(const QString& home,
                                                        const QList<QPair<QString, QString>>& sound)
    {
        for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
            QDir().mkpath(home + sub);
        testsupport::HearSpeechService(home, home + "/config");
        QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A new player: nothing stored for it. The copy's tips file holds no tip, so the first
        // start's tip of the day does not hold the start up.
        testsupport::SeedEarlierStart(home, false);
        const QString exe = testsupport::InstallCopy(home + "/program", false, {"PLGTips.txt"});
        QFile noTips(home + "/program/programfolder/PLGTips.txt");
        if (!noTips.open(QIODevice::WriteOnly))
            return std::nullopt;
        noTips.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_SOUNDFONTS", "SDL_FORCE_SOUNDFONTS"})
            env.remove(name);
        for (const auto& [name, value] : sound)
            env.insert(name, value);
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.setProcessEnvironment(env);
        proc_.start(exe, {});
        if (!proc_.waitForStarted(testsupport::kHungMs))
            return std::nullopt;
        // However long the start takes: its end is marked in the store.
        const bool started = testsupport::WaitForFinishedStart(proc_, home + "/config");
        proc_.terminate();
        proc_.waitForFinished(testsupport::kHungMs);
        if (!started)
            return std::nullopt;
        const EnvPointed config("XDG_CONFIG_HOME", home + "/config");
        const QString player = "HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Player";
        if (!platform::RegKeyExists(player))
            return std::nullopt;
        return QPair<QString, QString>(platform::RegGetValue(player, "SoundEnabled").value_or("absent"),
                                       platform::RegGetValue(player, "MusicEnabled").value_or("absent"));
    }
    QProcess proc_;
};

TEST_F(NewPlayerStart, FirstSaveKeepsSoundAndMusicOnWhereTheMachineCanPlayThem)
{
    // Absent values read back as on; "0" is sound off, "2" music off (with its play method).
    struct Row { const char* name; QList<QPair<QString, QString>> sound; const char* soundEnabled;
                 const char* musicEnabled; };
    const QString missingFont = testsupport::TempHome() + "/none.sf2";
    const Row rows[] = {
        {"silent driver", {{"SDL_AUDIODRIVER", "dummy"}}, "absent", "absent"},
        {"no sound driver", {{"SDL_AUDIODRIVER", "nosuchdriver"}}, "0", "2"},
        {"soundfont missing",
         {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_SOUNDFONTS", missingFont}, {"SDL_FORCE_SOUNDFONTS", "1"}},
         "absent", "2"},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto stored = StartAndRead(testsupport::TempHome() + "/newplayer-" + QString::number(n++), r.sound);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->first.toStdString(), r.soundEnabled);
        EXPECT_EQ(stored->second.toStdString(), r.musicEnabled);
    }
}

} // namespace
