#include "shell/pump.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace shell {

void PumpEventsUnmarked()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void AwaitEventsUnmarked()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void AwaitEventsForUnmarked(int ms)
{
    if (ms <= 0 || platform::ClockSetByTest()) {
        PumpEventsUnmarked();
        return;
    }
    // The timer's own event ends the sleep when nothing else comes first.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    AwaitEventsUnmarked();
}

} // namespace shell
