#pragma once
// The tick count: milliseconds on a monotonic clock since the program started.
#include <QtGlobal>
#include <functional>

namespace platform {

qint64 TickCount();

// Tests step time by hand; an empty function puts the real clock back.
void SetClockForTests(std::function<qint64()> clock);
// Whether a test steps the clock (then a wait must not sleep on the real one).
bool ClockSetByTest();

} // namespace platform
