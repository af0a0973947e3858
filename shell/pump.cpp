#include "shell/pump.h"

#include <QCoreApplication>

namespace shell {

void PumpEventsUnmarked()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace shell
