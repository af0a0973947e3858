#include "audio/sounds.h"

#include "audio/mixer.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "commands/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/log.h"
#include "shell/pump.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "window/state.h"

#include <QFile>
#include <QFileInfo>

namespace audio {
namespace {
bool QuietAutoPlayRunning()
{
    return Audio.Sounds.QuietAutoPlay && strategy::Auto.AutoPlayActive;
}
} // namespace

void PlaySoundEffect(const QString& file, bool stopFirst, bool untilEnd)
{
    shell::Trap("Sounds:PlaySoundEffect", [&] {
        // An effect with no file set has nothing to play, and nothing to wait for either.
        if (file.isEmpty())
            return;
        const bool silent = window::Main.StartHiddenMode || commands::Menus.Mutes.SoundMuted || SoundIsOff()
                            || !prefs::Prefs.SoundEnabled || !shell::App.SoundAvailable || QuietAutoPlayRunning();
        if (silent)
            return;
        Audio.Sounds.EffectWait = untilEnd ? -1 : 0;
        SoundPlay(kWavePlaying, 0, file);
    }, file, stopFirst, untilEnd);
}

void PlayEffect(const QString& file)
{
    shell::Trap("Sounds:PlayEffect", [&] {
        if (!shell::App.SoundAvailable || !prefs::Prefs.SoundEnabled || QuietAutoPlayRunning())
            return;
        Audio.Sounds.LastEffect = file;
        // A file that cannot be played plays nothing; no other sound stands in for it.
        const bool played = platform::PlayWaveFile(file, Audio.Sounds.EffectWait != 0);
        qCDebug(lcAudio) << "effect" << shell::PathFile(file) << (played ? "played" : "not played");
        shell::PumpEventsUnmarked();
    }, file);
}

bool SilenceExists()
{
    auto& s = Audio.Sounds;
    if (s.SilenceState == 2 || !shell::App.SoundAvailable)
        return false;
    try {
        if (s.SilenceState == 0) {
            s.SilenceImage = PrepareSilence();
            s.SilenceState = 1;
        }
        return platform::PlayWaveImageIfQuiet(s.SilenceImage);
    } catch (...) {
        s.SilenceState = 2;
        return true;
    }
}

QByteArray PrepareSilence()
{
    try {
        QFile file(shell::App.ProgramFolder + "/Sounds/Silent.wav");
        // Only a regular file is read: a pipe under its name would keep the game waiting for a
        // writer for ever.
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
            return QByteArray();
        // The bytes exactly as stored: trimming blanks off a wave image would cut samples.
        return file.readAll();
    } catch (...) {
        return QByteArray();
    }
}

} // namespace audio
