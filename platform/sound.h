#pragma once
// Sound output: the default warning sound, the plain beep and the wave-output volume.
// Until a sound library is chosen there is no wave-output device: the volume is kept in memory.
#include <QtGlobal>

namespace platform {

int WaveOutDeviceCount();
void PlayDefaultSound();   // asynchronous; returns at once
void PlainBeep();
bool SoundPlaying();       // a sound started here still plays
quint32 GetWaveVolume();   // left channel low 16 bits, right channel high 16 bits
void SetWaveVolume(quint32 volume);

} // namespace platform
