#pragma once
// The sound card's mixer: the speakers' mute switch and volume, and notice of their changes.
// One element stands for the speakers: "Master", else "PCM", else "Speaker".
#include <QtGlobal>
#include <functional>

namespace platform {

inline constexpr qint32 kMixerMuteControl = 1;
inline constexpr qint32 kMixerVolumeControl = 2;

bool MixerOpen();                   // false when there is no mixer device
bool MixerFindSpeakers();           // the speakers' element exists
qint32 MixerFindControl(qint32 kind); // the control's identifier when the element has it, else 0
// Mute reads 1 when muted, 0 when not; volume reads the amount above the lowest setting.
bool MixerRead(qint32 control, qint32* value);
bool MixerWrite(qint32 control, qint32 value);
// changed runs on the UI thread with the control's identifier whenever the element changes.
bool MixerWatch(std::function<void(qint32 control)> changed);
void MixerClose();
bool MixerIsOpen();

// A stand-in for the sound card's mixer, for tests on machines without one: its speakers have
// the controls named here, with these values. A failing stand-in refuses every read and write.
struct MixerStandIn {
    bool hasMute = true;
    bool hasVolume = true;
    qint32 muted = 0;
    qint32 volume = 0;
    bool failing = false;
};
void UseMixerStandIn(MixerStandIn* standIn);   // nullptr goes back to the sound card
void MixerStandInChanged();                     // tells of a change, as the card does

} // namespace platform
