#include "platform/clock.h"

#include <QElapsedTimer>

namespace platform {
namespace {
std::function<qint64()>& TestClock()
{
    static std::function<qint64()> clock;
    return clock;
}
} // namespace

qint64 TickCount()
{
    if (TestClock())
        return TestClock()();
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Offset so that the first reading is not 0, which the stopwatch uses as "never restarted".
    return timer.elapsed() + 1;
}

bool ClockSetByTest()
{
    return bool(TestClock());
}

void SetClockForTests(std::function<qint64()> clock)
{
    TestClock() = std::move(clock);
}

} // namespace platform
