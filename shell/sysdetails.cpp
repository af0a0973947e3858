#include "shell/sysdetails.h"

#include "audio/state.h"
#include "platform/sound.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/state.h"

namespace shell {

void GetSysDetails()
{
    Trap("General:GetSysDetails", [] {
        if (platform::WaveOutDeviceCount() > 0) {
            App.SoundAvailable = -1;
            SaveOrigVolume();
        } else {
            App.SoundAvailable = 0;
        }
        audio::Audio.Devices.MidiDevicePresent = platform::MidiOutDeviceCount() > 0 ? -1 : 0;
        // The screen's twips per pixel are not asked yet: they stay at 15.
    });
}

} // namespace shell
