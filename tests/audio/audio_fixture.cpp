#include "tests/audio/audio_fixture.h"

#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/state.h"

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

void AudioTest::WaitUntilMixerQuiet()
{
    // A sound left over from the test before would change what the next test hears.
    QElapsedTimer waited;
    waited.start();
    while (platform::SoundPlaying() && waited.elapsed() < 10000)
        QThread::msleep(5);
}

} // namespace testsupport
