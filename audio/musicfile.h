#pragma once
// Where a default music file is found.
#include <QString>

namespace audio {

// The first music file found that the program can play, or empty.
QString FindAMidi();

} // namespace audio
