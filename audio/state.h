#pragma once
// Program-wide values of sound, music and speech.
#include <QtGlobal>

namespace audio {

struct AudioState {
    qint16 SpeechMode = 0; // 0 off, 1 terse, 2 standard; negative while set aside
};

extern AudioState Audio;

} // namespace audio
