#include "online/state.h"

namespace online {

LinkState Link;

void IPLinkDisconnect(bool announce)
{
    Q_UNUSED(announce);
    Link.OnlineConnected = 0;
}

} // namespace online
