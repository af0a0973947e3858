#include "tests/audio/audio_fixture.h"

#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace testsupport {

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

bool PumpUntilDone(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kHungAfterMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
