#pragma once
// What the preference store asks of sound, music and speech before those land: the default music
// file, the music calls, and the speech settings' reader and writer.
#include <QString>
#include <QtGlobal>

namespace audio {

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
