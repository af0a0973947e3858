#include "audio/training.h"

#include "shell/log.h"

namespace audio {

// Recognition training comes with spoken commands; until then there is nothing to train.
void SAPI5Train()
{
    qCInfo(lcAudio) << "recognition training not available";
}

} // namespace audio
