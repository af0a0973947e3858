#pragma once
// Sound effects of the game flow. No sound output exists yet, so nothing is heard; the last
// effect asked for is kept so the flow's choice of effect can be seen.
#include <QString>
#include <QtGlobal>

namespace audio {

struct SoundsState {
    qint16 QuietAutoPlay = 0;    // automatic play runs "Quietly": no effects, no speech
    qint16 SpeechEngine = 0;     // 0 none, 1 the word library, 2 and 3 the two speech interfaces
    QString LastEffect;          // the last effect asked for
    qint32 EffectCount = 0;
};

extern SoundsState Sounds;

// Plays a sound file; untilEnd plays it to its end before returning.
void PlaySoundEffect(const QString& file, bool stopFirst, bool untilEnd);

} // namespace audio
