#pragma once
// Background music and the mixer's mute watch. Music is not played yet: the calls keep what is
// asked for (the file, the mode) so that the music player takes it over when it comes.
#include <QString>

namespace audio {

void StopMusic();
void StartMusic(const QString& file);
void SwitchMusic(int mode);
void PauseMusic();
void ResumeMusic();
bool MusicIsPaused();
// The full path of the file now playing; empty when none plays.
QString MusicNowPlaying();
// The position reached in the file now playing, in the unit of its length (ms).
qint32 MusicPlayed();
void CloseMuteCheck();     // stops watching the mixer's mute and volume
// Starts watching the speaker's mute and volume. No mixer is read yet: the watch is marked on
// while a sound output exists, and the mute box and volume slider keep the values they have.
void InitMuteCheck();
void SyncCheckboxMuteValue();
void SyncSliderVolumeValue();

} // namespace audio
