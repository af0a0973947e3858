#pragma once
// Sound effects and the silence probe that tells when a wave effect has ended.
#include <QByteArray>
#include <QString>

namespace audio {

// Plays an effect file, or nothing while sound is off for any reason. untilEnd returns only
// once the effect has played; the second flag is accepted and plays no part.
void PlaySoundEffect(const QString& file, bool stopFirst, bool untilEnd);
void PlayEffect(const QString& file);   // the wave branch of SoundPlay
bool SilenceExists();                   // no wave sound plays any more
QByteArray PrepareSilence();            // "Sounds/Silent.wav", or empty

} // namespace audio
