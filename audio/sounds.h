#pragma once
// Sound effects of the game flow. No sound output exists yet, so nothing is heard; the last
// effect asked for is kept so the flow's choice of effect can be seen.
#include <QString>
#include <QtGlobal>

namespace audio {

// Plays a sound file; untilEnd plays it to its end before returning.
void PlaySoundEffect(const QString& file, bool stopFirst, bool untilEnd);

} // namespace audio
