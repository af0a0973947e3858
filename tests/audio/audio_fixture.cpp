/*
 * Prepares a known sound state for the tests and cleans up what they leave on disk. Setup runs the
 * base fixture, marks sound as present and enabled, then waits for the mixer to fall silent. A
 * test can then fill in the speech detection results by hand, or name a sound server in the home's
 * client settings before the voice pair is created.
 */
#include "tests/audio/audio_fixture.h"

#include "audio/state.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "tests/support/home.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace testsupport {

TestSoundServer::TestSoundServer() : TestSoundServer(QString::fromLocal8Bit(qgetenv("CORVANE_TEST_SOUND_SERVER"))) {}

TestSoundServer::TestSoundServer(const QString& address)
    : settings_(QDir::homePath() + "/.config/pulse/client.conf"), address_(address)
{
}

TestSoundServer::~TestSoundServer()
{
    // Only a file written by VoicePair is removed; with an empty address nothing was written and
    // an existing settings file stays.
    if (named_)
        QFile::remove(settings_);
}

bool TestSoundServer::VoicePair()
{
    // The settings must be on disk before the pair is created below. An empty address skips this
    // and tries the pair with the settings as they are.
    if (!address_.isEmpty()) {
        QDir().mkpath(QFileInfo(settings_).absolutePath());
        WriteAll(settings_, "default-server = " + address_.toLocal8Bit() + "\nautospawn = no\n");
        named_ = true;
        QProcess::execute("pactl", {"set-sink-mute", "@DEFAULT_SINK@", "0"});
    }
    return platform::VoicePairCreate();
}

void AudioTest::SetUp()
{
    ProgramTest::SetUp();
    shell::App.SoundAvailable = -1;
    prefs::Prefs.SoundEnabled = -1;
    WaitUntilMixerQuiet();
}

QString AudioTest::Program(const QString& file)
{
    return shell::App.ProgramFolder + "/" + file;
}

QString AudioTest::Home()
{
    const QString folder = TempHome() + "/audio";
    QDir().mkpath(folder);
    return folder;
}

void AudioTest::Installed(std::initializer_list<int> engines)
{
    auto& s = audio::Audio.Speech;
    for (int e : engines) {
        s.SpeechEnginesPresent[e] = true;
        // Slot 0 is raised along with any engine, so Installed({2}) sets slots 0 and 2.
        s.SpeechEnginesPresent[0] = true;
        s.BestSpeechEngine = qint16(qMax<int>(s.BestSpeechEngine, e));
    }
    s.MS5VoiceCount = 3;
    const char* names[] = {"", "Alpha", "alpha", "beta"};
    const qint16 numbers[] = {0, 2, 0, 3};
    for (int i = 1; i <= 3; ++i) {
        s.MS5VoiceNames[i] = names[i];
        s.MS5VoiceNumbers[i] = numbers[i];
    }
    s.MS4VoiceCount = 1;
    s.MS4VoiceNames[1] = "MALE1";
    s.MS4VoiceModes[1] = 0;
    s.WSStartVolume = 127;
}

bool PumpUntilDone(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kHungAfterMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents alone does not deliver deferred deletions here, so objects released with
        // deleteLater are destroyed explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void AudioTest::WaitUntilMixerQuiet()
{
    // A sound left over from the test before would change what the next test hears.
    QElapsedTimer waited;
    waited.start();
    while (platform::SoundPlaying() && waited.elapsed() < kHungAfterMs)
        QThread::msleep(5);
    ASSERT_FALSE(platform::SoundPlaying()) << "a sound from before never ended";
}

} // namespace testsupport
