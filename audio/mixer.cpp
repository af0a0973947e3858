/*
 * Keeps two flags, muted and volume at zero, in step with the system mixer, so that SoundIsOff can
 * answer without touching the device. InitMuteCheck opens the mixer, stores the ids of its
 * controls, takes a first reading and asks for change notices. Each notice goes to
 * MixerControlChange, which matches the id against the stored ones and has the matching control
 * read again. Flags here are -1 for true and 0 for false.
 */
#include "audio/mixer.h"

#include "audio/state.h"
#include "platform/mixer.h"
#include "shell/error.h"

namespace audio {

void InitMuteCheck()
{
    shell::Trap("Mixer:InitMuteCheck", [] {
        auto& m = Audio.Mixer;
        m.MixerOpen = platform::MixerOpen() ? -1 : 0;
        if (m.MixerOpen && platform::MixerFindSpeakers()) {
            // A volume without a mute control counts as no mixer at all.
            if (const qint32 mute = platform::MixerFindControl(platform::kMixerMuteControl)) {
                // The id is stored before the sync, because GetSetSpeakerMute reads the device
                // through this field.
                m.MixerMuteControl = mute;
                SyncCheckboxMuteValue();
                if (const qint32 volume = platform::MixerFindControl(platform::kMixerVolumeControl)) {
                    m.MixerVolumeControl = volume;
                    SyncSliderVolumeValue();
                }
            }
        }
        Audio.Music.MuteWatched = platform::MixerWatch([](qint32 control) { MixerControlChange(control); }) ? -1 : 0;
    });
}

void CloseMuteCheck()
{
    shell::Trap("Mixer:CloseMuteCheck", [] {
        platform::MixerClose();
        Audio.Mixer.MixerOpen = 0;
        Audio.Music.MuteWatched = 0;
    });
}

void MixerControlChange(qint32 control)
{
    try {
        const auto& m = Audio.Mixer;
        // InitMuteCheck takes 0 as "no such control", so a notice for 0 must not match an id field
        // that holds 0.
        if (control == 0)
            return;
        if (control == m.MixerMuteControl)
            SyncCheckboxMuteValue();
        else if (control == m.MixerVolumeControl)
            SyncSliderVolumeValue();
    } catch (...) {
        shell::ReportCaught(shell::Location("Mixer:WndProc", control));
    }
}

void SyncCheckboxMuteValue()
{
    shell::Trap("Mixer:SyncCheckboxMuteValue", [] {
        // A failed read keeps the state last read: a mixer that cannot answer for a moment must
        // not silence the game.
        qint32 value = -1;
        // The -1 passed in asks for a read. Any nonzero answer is stored as -1, the one value
        // SoundIsOff tests for.
        if (GetSetSpeakerMute(value))
            Audio.Mixer.MixerMuted = value != 0 ? -1 : 0;
    });
}

void SyncSliderVolumeValue()
{
    shell::Trap("Mixer:SyncSliderVolumeValue", [] {
        // A failed read keeps the volume state last read.
        qint32 value = -1;
        if (GetSetSpeakerVolume(value))
            Audio.Mixer.MixerVolumeZero = value == 0 ? -1 : 0;
    });
}

bool SoundIsOff()
{
    return Audio.Mixer.MixerMuted == -1 || Audio.Mixer.MixerVolumeZero == -1;
}

bool GetSetSpeakerMute(qint32& value)
{
    return shell::Trap("Mixer:GetSetSpeakerMute", [&] {
        qint32 current = 0;
        if (!platform::MixerRead(Audio.Mixer.MixerMuteControl, &current))
            return false;
        if (value == -1) {
            value = current;
            return true;
        }
        qint32 wanted = value;
        if (value == 2)
            wanted = current == 0 ? 1 : 0;
        // A toggle has become 0 or 1 by now, so a value such as 3 is refused. False also means
        // that nothing needed changing: asking for 1 while the state is 1 writes nothing.
        if ((wanted != 0 && wanted != 1) || wanted == current)
            return false;
        return platform::MixerWrite(Audio.Mixer.MixerMuteControl, wanted);
    }, value);
}

bool GetSetSpeakerVolume(qint32& value)
{
    return shell::Trap("Mixer:GetSetSpeakerVolume", [&] {
        qint32 current = 0;
        if (!platform::MixerRead(Audio.Mixer.MixerVolumeControl, &current))
            return false;
        if (value == -1) {
            value = current;
            return true;
        }
        // As with the mute, setting the volume it already has gives false without a write.
        if (value == current)
            return false;
        return platform::MixerWrite(Audio.Mixer.MixerVolumeControl, value);
    }, value);
}

} // namespace audio
