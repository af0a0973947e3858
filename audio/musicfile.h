#pragma once
// Where a default music file is found.
#include <QString>

namespace audio {

QString FindAMidi();               // the first music file found, or empty

} // namespace audio
