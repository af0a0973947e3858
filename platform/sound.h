#pragma once
// Sound output: the audio and music devices, the default warning sound, the plain beep and the
// wave-output volume. The volume is kept in memory.
#include <QStringList>
#include <QtGlobal>

namespace platform {

// Audio output devices the sound driver lists; 0 when no driver could start.
int WaveOutDeviceCount();
// 1 when music can be played: an audio output, the mixer's MIDI decoder and a soundfont for it;
// otherwise 0. Asked of the mixer once per process.
int MidiOutDeviceCount();

// How the driver's answers become those counts.
int WaveOutCountFrom(bool driverStarted, int listedDevices);
int MidiOutCountFrom(const QStringList& musicDecoders, bool soundFontFound);

void PlayDefaultSound();   // asynchronous; returns at once
void PlainBeep();
// How many warning sounds (default sound or plain beep) this process has given; the offscreen
// platform makes no sound, so this is the one trace a ring leaves there.
int WarningSoundsGiven();
bool SoundPlaying();       // a sound started here still plays
quint32 GetWaveVolume();   // left channel low 16 bits, right channel high 16 bits
void SetWaveVolume(quint32 volume);

} // namespace platform
