#include "audio/sounds.h"

#include "shell/error.h"
#include "strategy/state.h"

namespace audio {

SoundsState Sounds;

void PlaySoundEffect(const QString& file, bool stopFirst, bool untilEnd)
{
    shell::Trap("Sounds:PlaySoundEffect", [&] {
        if (file.isEmpty())
            return;
        if (Sounds.QuietAutoPlay && strategy::Auto.AutoPlayActive)
            return;
        Sounds.LastEffect = file;
        ++Sounds.EffectCount;
    }, file, stopFirst, untilEnd);
}

} // namespace audio
