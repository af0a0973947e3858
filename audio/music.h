#pragma once
// Background music: one track at a time, and what follows it by the player's play method
// (0 single, 1 repeat, 2 cycle through the folder, 3 random from the folder).
#include "audio/mixer.h"

#include <QString>
#include <QtGlobal>

namespace audio {

inline constexpr char kMusicAlias[] = "movie0";
inline constexpr char kMusicPattern[] = "*.mid;*.mp3;*.wma";
inline constexpr int kMusicTimerLongest = 65000;
inline constexpr int kMusicTimerRetry = 150;   // a card is in flight: the next track waits for it

// The device level: each call gives "Success" or the reason it failed.
QString OpenMultimedia(int slot, const QString& file);
QString CloseMultimedia(const QString& alias);
QString PlayMultimedia(const QString& alias, qint32 from, qint32 to);
QString PauseMultimedia(const QString& alias);
QString StopMultimedia(const QString& alias);
qint32 GetTotalframes(const QString& alias);         // ms, -1 when unknown
qint32 GetCurrentMultimediaPos(const QString& alias); // ms, -1 when unknown

void StartMusic(const QString& file);
void StopMusic();
void PauseMusic();
void ResumeMusic();
void SwitchMusic(int method);
bool MusicIsPaused();
qint32 MusicPlayed();
QString GetShortName(const QString& path);   // the path when it names a file, else empty

// The music timer: armed with the time left in the track, it moves on when the track has ended.
void MusicTimer_Timer();
bool MusicTimerActive();
int MusicTimerInterval();

} // namespace audio
