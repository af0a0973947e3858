#include "shell/pump.h"

#include <QCoreApplication>

namespace shell {

void PumpEventsUnmarked()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void AwaitEventsUnmarked()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace shell
