// Sound effects through the silent sound driver: what reaches the mixer, what stays silent,
// the silence probe, the generated effect files, the mixer watch without a mixer, and the bell.
#include "tests/audio/audio_fixture.h"
#include "tests/support/pipe.h"

#include "audio/mixer.h"
#include "audio/sounds.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "commands/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/bell.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "window/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using audio::Audio;

TEST_F(AudioTest, AnEffectReachesTheMixerAndIsWaitedForBeforeTheNext)
{
    // Effects long enough to be seen playing on a busy machine.
    const QString win = Program("Sounds/plwngame.wav");
    audio::PlaySoundEffect(win, false, false);
    EXPECT_EQ(platform::WaveFilePlaying(), win);
    EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kWavePlaying);
    EXPECT_EQ(game::Deal.MustWait, 0) << "the busy flag is put back once the effect has started";

    // The next effect starts only once the first has ended.
    const QString shuffle = Program("Sounds/shuffle.wav");
    audio::PlaySoundEffect(shuffle, false, false);
    EXPECT_EQ(platform::WaveFilePlaying(), shuffle);
    audio::WaitForQuiet();
    EXPECT_FALSE(platform::SoundPlaying());
    EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kNothingPlaying);
}

TEST_F(AudioTest, AnEffectPlayedToItsEndHasEndedWhenTheCallReturns)
{
    audio::PlaySoundEffect(Program("Sounds/shuffle.wav"), false, true);
    EXPECT_EQ(Audio.Sounds.LastEffect, Program("Sounds/shuffle.wav"));
    EXPECT_TRUE(platform::WaveFilePlaying().isEmpty());
}

TEST_F(AudioTest, EachReasonForSilenceKeepsEveryEffectOff)
{
    struct Row {
        const char* name;
        std::function<void()> set;
    };
    const Row rows[] = {
        {"started hidden", [] { window::Main.StartHiddenMode = -1; }},
        {"toolbar sound mute", [] { commands::Menus.Mutes.SoundMuted = -1; }},
        {"speakers muted", [] { Audio.Mixer.MixerMuted = -1; }},
        {"speakers at zero", [] { Audio.Mixer.MixerVolumeZero = -1; }},
        {"effects disabled", [] { prefs::Prefs.SoundEnabled = 0; }},
        {"no sound device", [] { shell::App.SoundAvailable = 0; }},
        {"quiet automatic play", [] { Audio.Sounds.QuietAutoPlay = -1; strategy::Auto.AutoPlayActive = -1; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        r.set();
        audio::PlaySoundEffect(Program("Sounds/card.wav"), false, false);
        EXPECT_TRUE(Audio.Sounds.LastEffect.isEmpty());
        EXPECT_TRUE(platform::WaveFilePlaying().isEmpty());
    }
    // Automatic play that is not quiet keeps its effects.
    SetUp();
    strategy::Auto.AutoPlayActive = -1;
    audio::PlaySoundEffect(Program("Sounds/shuffle.wav"), false, false);
    EXPECT_EQ(platform::WaveFilePlaying(), Program("Sounds/shuffle.wav"));
}

// An effect that waits for the one before is looked at again when its turn comes: effects
// switched off meanwhile (the person's own click, handled during the wait) keep it silent.
TEST_F(AudioTest, AReasonForSilenceArisingWhileAnEffectWaitsKeepsItOff)
{
    struct Row {
        const char* name;
        std::function<void()> set;
    };
    const Row rows[] = {
        {"effects disabled", [] { prefs::Prefs.SoundEnabled = 0; }},
        {"no sound device", [] { shell::App.SoundAvailable = 0; }},
        {"quiet automatic play", [] { Audio.Sounds.QuietAutoPlay = -1; strategy::Auto.AutoPlayActive = -1; }},
    };
    const QString first = Program("Sounds/card.wav");
    const QString second = Program("Sounds/shuffle.wav");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        audio::PlaySoundEffect(first, false, false);
        ASSERT_EQ(Audio.Sounds.LastEffect, first);
        // Handled by the first pass of the wait for the first effect to end.
        QMetaObject::invokeMethod(qApp, r.set, Qt::QueuedConnection);
        audio::PlaySoundEffect(second, false, false);
        EXPECT_EQ(Audio.Sounds.LastEffect, first);
        EXPECT_NE(platform::WaveFilePlaying(), second);
        WaitUntilMixerQuiet();
    }
    // Nothing arising meanwhile: the second effect follows the first.
    SetUp();
    audio::PlaySoundEffect(first, false, false);
    audio::PlaySoundEffect(second, false, false);
    EXPECT_EQ(Audio.Sounds.LastEffect, second);
    EXPECT_EQ(platform::WaveFilePlaying(), second);
}

TEST_F(AudioTest, AFileThatCannotBePlayedPlaysNothing)
{
    const QString notWave = Home() + "/notes.wav";
    QFile f(notWave);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a wave file");
    f.close();
    for (const QString& file : {Home() + "/missing.wav", notWave}) {
        SCOPED_TRACE(file.toStdString());
        audio::PlaySoundEffect(file, false, false);
        EXPECT_FALSE(platform::SoundPlaying());
        // Nothing plays, so the probe answers at once and the next output may start.
        EXPECT_TRUE(audio::SilenceExists());
    }
}

TEST_F(AudioTest, TheSilenceProbeAnswersWhetherAnEffectStillPlays)
{
    EXPECT_TRUE(audio::SilenceExists());
    EXPECT_EQ(Audio.Sounds.SilenceState, 1);
    ASSERT_TRUE(platform::PlayWaveFile(Program("Sounds/shuffle.wav"), false));
    EXPECT_FALSE(audio::SilenceExists());

    // Without the silence file every probe says a sound still plays; the effects play on.
    SetUp();
    shell::App.ProgramFolder = Home() + "/empty";
    EXPECT_TRUE(audio::PrepareSilence().isEmpty());
    EXPECT_FALSE(audio::SilenceExists());
}

// A pipe under the silence file's name is no silence, and the game does not wait for a writer to
// come: every probe says a sound still plays, as without the file. Should the open still wait on
// the pipe, a writer opens it once the test is taken as hung: that open succeeds only while a
// reader waits, and the test fails instead of hanging.
TEST_F(AudioTest, APipeUnderTheSilenceFilesNameIsNoSilenceAndIsNotWaitedOn)
{
    shell::App.ProgramFolder = Home() + "/piped";
    ASSERT_TRUE(QDir().mkpath(shell::App.ProgramFolder + "/Sounds"));
    const QString pipe = shell::App.ProgramFolder + "/Sounds/Silent.wav";
    ASSERT_TRUE(testsupport::MakePipe(pipe));
    QByteArray silence;
    bool quiet = true;
    const bool waitedOn = testsupport::WaitedOnPipe(pipe, [&] {
        silence = audio::PrepareSilence();
        quiet = audio::SilenceExists();
    });
    QFile::remove(pipe);
    EXPECT_FALSE(waitedOn);
    EXPECT_TRUE(silence.isEmpty());
    EXPECT_FALSE(quiet);
}

// The effect files the build makes: wave files the mixer plays, and 50 ms of true silence.
TEST_F(AudioTest, TheBuiltEffectsAreWaveFilesAndTheSilenceIsSilent)
{
    for (const char* name : {"card", "shuffle", "knock", "plwnrnd", "pllsrnd", "plwngame", "pllsgame", "plenter",
                             "welcome", "plexit", "goodbye"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::PlayWaveFile(Program(QString("Sounds/%1.wav").arg(name)), false));
    }
    const QByteArray silence = audio::PrepareSilence();
    ASSERT_GT(silence.size(), 44);
    EXPECT_EQ(silence.left(4), "RIFF");
    const quint32 rate = qFromLittleEndian<quint32>(silence.constData() + 24);
    const quint32 bytes = qFromLittleEndian<quint32>(silence.constData() + 40);
    EXPECT_EQ(bytes / 2 * 1000 / rate, 50u);
    EXPECT_EQ(silence.mid(44).count('\0'), qsizetype(bytes));
}

TEST_F(AudioTest, WithoutAMixerTheSoundIsOnAndNoticesChangeNothing)
{
    // The test machine has no sound card, so the mixer cannot open.
    audio::InitMuteCheck();
    EXPECT_EQ(Audio.Mixer.MixerOpen, 0);
    EXPECT_EQ(Audio.Mixer.MixerMuteControl, 0);
    EXPECT_FALSE(audio::SoundIsOff());
    audio::MixerControlChange(7);
    EXPECT_FALSE(audio::SoundIsOff());
    qint32 value = 2;
    EXPECT_FALSE(audio::GetSetSpeakerMute(value));
    EXPECT_EQ(value, 2);
    audio::PlaySoundEffect(Program("Sounds/shuffle.wav"), false, false);
    EXPECT_EQ(platform::WaveFilePlaying(), Program("Sounds/shuffle.wav"));
    audio::CloseMuteCheck();
    audio::CloseMuteCheck(); // a second close finds nothing to close
}

TEST_F(AudioTest, TheBellRingsOnlyWithSpeechOffAndNoBellOff)
{
    struct Row {
        const char* name;
        qint16 mode;
        qint16 noBell;
        bool rings;
    };
    const Row rows[] = {
        {"speech not enabled", 0, 0, true},
        {"standard speech", 2, 0, false},
        {"speech set aside", -2, 0, false},
        {"no bell", 0, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        Audio.SpeechCurrent.Mode = r.mode;
        prefs::Prefs.NoBell = r.noBell;
        shell::SoundBell();
        EXPECT_EQ(platform::SoundPlaying(), r.rings);
        WaitUntilMixerQuiet();
    }
}

TEST_F(AudioTest, TheWaveVolumeKeptAtStartIsPutBack)
{
    platform::SetWaveVolume(0x80004000u);
    shell::SaveOrigVolume();
    platform::SetWaveVolume(0x10001000u);
    shell::RestoreOrigVolume();
    EXPECT_EQ(platform::GetWaveVolume(), 0x80004000u);
    platform::SetWaveVolume(0xFFFFFFFFu);
}

} // namespace
