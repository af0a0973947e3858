#include "shell/bell.h"

#include "audio/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/state.h"
#include "shell/waits.h"

namespace shell {

void SoundBell()
{
    Trap("General:SoundBell", [] {
        // Spoken comments replace the bell; a bell also stays silent while speech is set aside.
        if (audio::Audio.SpeechCurrent.Mode != 0 || prefs::Prefs.NoBell)
            return;
        WaitForSilence();
        if (App.SoundAvailable)
            platform::PlayDefaultSound();
        else
            platform::PlainBeep();
    });
}

void SaveOrigVolume()
{
    Trap("General:SaveOrigVolume", [] { App.SavedWaveVolume = platform::GetWaveVolume(); });
}

void RestoreOrigVolume()
{
    Trap("General:RestoreOrigVolume", [] {
        if (App.SoundAvailable)
            platform::SetWaveVolume(App.SavedWaveVolume);
    });
}

} // namespace shell
