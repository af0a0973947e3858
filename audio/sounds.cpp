#include "audio/sounds.h"

#include "audio/state.h"
#include "shell/error.h"
#include "strategy/state.h"

namespace audio {

void PlaySoundEffect(const QString& file, bool stopFirst, bool untilEnd)
{
    shell::Trap("Sounds:PlaySoundEffect", [&] {
        if (file.isEmpty())
            return;
        if (Audio.Sounds.QuietAutoPlay && strategy::Auto.AutoPlayActive)
            return;
        Audio.Sounds.LastEffect = file;
        ++Audio.Sounds.EffectCount;
    }, file, stopFirst, untilEnd);
}

} // namespace audio
