#pragma once
// The speakers' mute and volume in the sound card's mixer: the game stays quiet while they are
// muted or at zero. No mixer means sound on.
#include <QtGlobal>

namespace audio {

void InitMuteCheck();
void CloseMuteCheck();
void MixerControlChange(qint32 control);  // a change notice for one of the mixer's controls
void SyncCheckboxMuteValue();
void SyncSliderVolumeValue();
bool SoundIsOff();
// value -1 reads the state into value; 0 or 1 sets it; 2 toggles. True when read or set.
bool GetSetSpeakerMute(qint32& value);
// value -1 reads the volume into value; any other value is set. True when read or set.
bool GetSetSpeakerVolume(qint32& value);

} // namespace audio
