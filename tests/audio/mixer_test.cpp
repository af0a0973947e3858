// The speakers' mute and volume on a stand-in mixer: what silences the game, what a change
// notice does, a read that fails, and setting or toggling the mute. Then the same through ALSA's
// own mixer, on a sound server of the test's own, so the card's reads, writes and change notices
// run as they do on a person's machine.
#include "tests/audio/audio_fixture.h"
#include "tests/support/home.h"

#include "audio/mixer.h"
#include "audio/sounds.h"
#include "audio/state.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <alsa/asoundlib.h>

namespace {

using audio::Audio;

class MixerTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        platform::UseMixerStandIn(&mixer_);
    }
    void TearDown() override
    {
        audio::CloseMuteCheck();
        platform::UseMixerStandIn(nullptr);
    }
    platform::MixerStandIn mixer_;
};

TEST_F(MixerTest, TheGameIsQuietOnlyWhileTheSpeakersAreMutedOrAtZero)
{
    struct Row {
        const char* name;
        platform::MixerStandIn mixer;
        bool off;
    };
    const Row rows[] = {
        {"on at half volume", {true, true, 0, 50, false}, false},
        {"muted", {true, true, 1, 50, false}, true},
        {"volume at zero", {true, true, 0, 0, false}, true},
        {"muted at zero", {true, true, 1, 0, false}, true},
        {"only a mute switch, on", {true, false, 0, 0, false}, false},
        {"only a mute switch, muted", {true, false, 1, 0, false}, true},
        // A volume without a mute switch counts as no mixer: sound on.
        {"only a volume, at zero", {false, true, 0, 0, false}, false},
        {"no answer at all", {true, true, 1, 0, true}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        audio::CloseMuteCheck();
        Audio.Mixer = audio::MixerState{};
        mixer_ = r.mixer;
        audio::InitMuteCheck();
        EXPECT_EQ(audio::SoundIsOff(), r.off);
        EXPECT_EQ(Audio.Music.MuteWatched, -1);
    }
}

TEST_F(MixerTest, AChangeNoticeIsReadAndAFailedReadKeepsWhatWasRead)
{
    mixer_ = {true, true, 0, 40, false};
    audio::InitMuteCheck();
    ASSERT_FALSE(audio::SoundIsOff());

    mixer_.muted = 1;
    platform::MixerStandInChanged();
    EXPECT_TRUE(audio::SoundIsOff());

    // The mixer stops answering for a while: the game keeps the state it last read, in both
    // directions.
    mixer_.failing = true;
    mixer_.muted = 0;
    platform::MixerStandInChanged();
    EXPECT_TRUE(audio::SoundIsOff());
    mixer_.failing = false;
    platform::MixerStandInChanged();
    EXPECT_FALSE(audio::SoundIsOff());
    mixer_.failing = true;
    mixer_.volume = 0;
    platform::MixerStandInChanged();
    EXPECT_FALSE(audio::SoundIsOff());

    // Once closed, notices change nothing.
    mixer_.failing = false;
    audio::CloseMuteCheck();
    platform::MixerStandInChanged();
    EXPECT_FALSE(audio::SoundIsOff());
}

TEST_F(MixerTest, TheMuteIsReadSetAndToggled)
{
    mixer_ = {true, true, 0, 40, false};
    audio::InitMuteCheck();
    struct Step {
        qint32 value;     // -1 read, 0 or 1 set, 2 toggle
        bool answer;
        qint32 after;     // the stand-in's mute afterwards
    };
    const Step steps[] = {
        {-1, true, 0}, {1, true, 1}, {1, false, 1}, // setting what is already set changes nothing
        {2, true, 0}, {2, true, 1}, {0, true, 0}, {5, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        qint32 value = s.value;
        EXPECT_EQ(audio::GetSetSpeakerMute(value), s.answer);
        EXPECT_EQ(mixer_.muted, s.after);
        if (s.value == -1)
            EXPECT_EQ(value, 0);
    }
    qint32 volume = -1;
    ASSERT_TRUE(audio::GetSetSpeakerVolume(volume));
    EXPECT_EQ(volume, 40);
    volume = 25;
    EXPECT_TRUE(audio::GetSetSpeakerVolume(volume));
    EXPECT_EQ(mixer_.volume, 25);
}

// ALSA's mixer without a sound card: the sound server's control plugin gives the mixer a
// "Master" element with a playback switch and volume that stand for the server's sink, and reports
// their changes as a card does. The server is the test's own, so muting it disturbs no other
// test, and the home's ALSA configuration names it as the default mixer only while the test runs.
class RealMixerTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        const QString run = Home() + "/mixer-server";
        QDir(run).removeRecursively();
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        server_ = "unix:" + run + "/pulse/native";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", run);
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ASSERT_FALSE(QStandardPaths::findExecutable("pulseaudio").isEmpty()) << "scripts/install-deps installs it";
        server.start("pulseaudio", {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes", "--log-level=error",
                                    "--load=module-null-sink sink_name=speakers",
                                    "--load=module-native-protocol-unix auth-anonymous=1"});
        ASSERT_TRUE(server.waitForStarted(testsupport::kHungAfterMs));
        ASSERT_TRUE(testsupport::WaitWhileRunning(server, [&] { return Pactl({"info"}); }))
            << "the sound server answers";
        asoundrc_ = testsupport::TempHome() + "/.asoundrc";
        kept_ = testsupport::ReadAll(asoundrc_);
        WriteAsoundrc(kept_ + "\nctl.!default {\n    type pulse\n    server \"" + server_.toLocal8Bit() + "\"\n}\n");
    }
    // ALSA keeps the configuration it read first for the rest of the process, and looks again only
    // at its own files, never at the home's: an earlier test of this process may have read it
    // before this one named the server. It reads it afresh after the new text.
    void WriteAsoundrc(const QByteArray& text)
    {
        testsupport::WriteAll(asoundrc_, text);
        snd_config_update_free_global();
    }
    void TearDown() override
    {
        audio::CloseMuteCheck();
        if (!asoundrc_.isEmpty())
            WriteAsoundrc(kept_);
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(testsupport::kHungAfterMs))
                server.kill();
            server.waitForFinished();
        }
    }
    // Runs pactl on the test's server: the person's own mixer, outside the game.
    bool Pactl(const QStringList& args, QString* out = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C"); // its answers in the words this test reads
        p.setProcessEnvironment(env);
        p.start("pactl", QStringList {"--server=" + server_} + args);
        if (!p.waitForFinished(testsupport::kHungAfterMs))
            return false;
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString SinkMute()
    {
        QString out;
        EXPECT_TRUE(Pactl({"get-sink-mute", "speakers"}, &out));
        return out;
    }
    QProcess server;
    QString server_;
    QString asoundrc_;
    QByteArray kept_;
};

TEST_F(RealMixerTest, TheSpeakersMuteAndVolumeSilenceTheGameAsTheMixerChanges)
{
    ASSERT_TRUE(Pactl({"set-sink-volume", "speakers", "32768"}));
    ASSERT_TRUE(Pactl({"set-sink-mute", "speakers", "0"}));
    audio::InitMuteCheck();
    ASSERT_EQ(Audio.Mixer.MixerOpen, -1) << "ALSA opens the server's mixer";
    ASSERT_NE(Audio.Mixer.MixerMuteControl, 0);
    ASSERT_NE(Audio.Mixer.MixerVolumeControl, 0);
    EXPECT_EQ(Audio.Music.MuteWatched, -1);
    ASSERT_FALSE(audio::SoundIsOff()) << "on at half volume";
    qint32 volume = -1;
    ASSERT_TRUE(audio::GetSetSpeakerVolume(volume));
    EXPECT_EQ(volume, 32768);

    const QString effect = Program("Sounds/card.wav");
    auto effectHeard = [&] {
        audio::PlaySoundEffect(effect, false, false);
        const bool played = !platform::WaveFilePlaying().isEmpty();
        EXPECT_TRUE(testsupport::PumpUntilDone([] { return !platform::SoundPlaying(); }));
        return played;
    };
    EXPECT_TRUE(effectHeard());

    // Each change made in the mixer reaches the game as a notice. The notice comes as the mixer
    // takes the change in, which is when the game's own read first shows it: from then on the game
    // must be quiet or not.
    struct Step {
        QStringList change;
        qint32 muted;    // the switch and the volume as the game reads them then
        qint32 volume;
        bool off;
    };
    const Step steps[] = {
        {{"set-sink-mute", "speakers", "1"}, 1, 32768, true},
        {{"set-sink-mute", "speakers", "0"}, 0, 32768, false},
        {{"set-sink-volume", "speakers", "0"}, 0, 0, true},
        {{"set-sink-volume", "speakers", "655"}, 0, 655, false},   // one per cent: still sound
        {{"set-sink-mute", "speakers", "1"}, 1, 655, true},
        {{"set-sink-volume", "speakers", "65536"}, 1, 65536, true}, // muted at full volume
        {{"set-sink-mute", "speakers", "0"}, 0, 65536, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.change.join(' ').toStdString());
        ASSERT_TRUE(Pactl(s.change));
        ASSERT_TRUE(testsupport::PumpUntilDone([&] {
            qint32 muted = -1, level = -1;
            return audio::GetSetSpeakerMute(muted) && audio::GetSetSpeakerVolume(level) && muted == s.muted
                   && level == s.volume;
        })) << "the mixer takes the change in";
        EXPECT_EQ(audio::SoundIsOff(), s.off);
        EXPECT_EQ(effectHeard(), !s.off);
    }
}

TEST_F(RealMixerTest, TheGameReadsSetsAndTogglesTheSpeakersThroughTheMixer)
{
    ASSERT_TRUE(Pactl({"set-sink-volume", "speakers", "40000"}));
    ASSERT_TRUE(Pactl({"set-sink-mute", "speakers", "0"}));
    audio::InitMuteCheck();
    ASSERT_EQ(Audio.Mixer.MixerOpen, -1);
    struct Step {
        qint32 value;       // -1 read, 0 or 1 set, 2 toggle
        bool answer;
        const char* after;  // the server's sink afterwards
    };
    const Step steps[] = {
        {-1, true, "Mute: no"}, {1, true, "Mute: yes"}, {1, false, "Mute: yes"}, // already set: nothing
        {2, true, "Mute: no"}, {2, true, "Mute: yes"}, {0, true, "Mute: no"}, {5, false, "Mute: no"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        qint32 value = s.value;
        EXPECT_EQ(audio::GetSetSpeakerMute(value), s.answer);
        EXPECT_EQ(SinkMute(), s.after);
        if (s.value == -1)
            EXPECT_EQ(value, 0);
    }
    // What the game set, it reads back.
    qint32 mute = 1;
    ASSERT_TRUE(audio::GetSetSpeakerMute(mute));
    mute = -1;
    ASSERT_TRUE(audio::GetSetSpeakerMute(mute));
    EXPECT_EQ(mute, 1);
    mute = 0;
    ASSERT_TRUE(audio::GetSetSpeakerMute(mute));
    mute = -1;
    ASSERT_TRUE(audio::GetSetSpeakerMute(mute));
    EXPECT_EQ(mute, 0);

    qint32 volume = -1;
    ASSERT_TRUE(audio::GetSetSpeakerVolume(volume));
    EXPECT_EQ(volume, 40000);
    volume = 40000;
    EXPECT_FALSE(audio::GetSetSpeakerVolume(volume)) << "the volume it already has";
    volume = 16384;
    EXPECT_TRUE(audio::GetSetSpeakerVolume(volume));
    QString out;
    ASSERT_TRUE(Pactl({"get-sink-volume", "speakers"}, &out));
    EXPECT_TRUE(out.contains("16384 /")) << out.toStdString();
    volume = -1;
    ASSERT_TRUE(audio::GetSetSpeakerVolume(volume));
    EXPECT_EQ(volume, 16384);
}

} // namespace
