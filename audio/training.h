#pragma once
// The speech engine's recognition training with the person's word list.

namespace audio {

void SAPI5Train();

} // namespace audio
