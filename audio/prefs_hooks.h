#pragma once
// What the preference store asks of sound, music and speech before those land: the default music
// file, the music calls, and the speech settings' reader and writer.
#include <QString>
#include <QtGlobal>

namespace audio {

// Whether the machine has a music output (to join the audio state; set at start).
struct DeviceState {
    qint16 MidiDevicePresent = 0; // -1 when music can be played
};

extern DeviceState Devices;

QString FindAMidi();               // the first music file found, or empty
void StopMusic();
void StartMusic(const QString& file);
void SwitchMusic(int mode);
void CheckWSEngineClosed();
void ReadSpeechRegistry();
void WriteSpeechRegistry();
void InitListen(int mode);
void CloseMuteCheck();

} // namespace audio
