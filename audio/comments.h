#pragma once
// The spoken comment lines: a situation code becomes a short sentence, varied in Standard mode.
#include <QString>

namespace audio {

QString GetRandomText(int situation);
int GetRandomSpeechCode(int slot, int count);
QString TimeOfDay(int kind);          // a greeting (kind 1) or a parting phrase by the clock's hour
QString TimeOfDayAt(int kind, int hour);

} // namespace audio
