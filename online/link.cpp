#include "online/link.h"

#include "online/state.h"

namespace online {

void IPLinkDisconnect(bool announce)
{
    Q_UNUSED(announce);
    Link.OnlineConnected = 0;
}

void IPClose()
{
    Link.OnlineConnected = 0;
}


void FTPClose()
{
    // No partner-finder helper runs yet: withdrawing is ending the wait as host.
    Link.GameLink.HostWaiting = 0;
}

} // namespace online
