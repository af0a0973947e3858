#include "online/commands.h"

#include "online/link.h"
#include "online/state.h"
#include "shell/log.h"

// The online windows (host, guest, partner finder, status, agreement) come with online play
// itself. Until they exist a command that would open one is only logged; leaving the link is
// already possible and is done.
namespace online {

void ClickOnlineDirectConnect()
{
    qCInfo(lcOnline) << "host window not available";
}

void ClickOnlineDirectGuest()
{
    qCInfo(lcOnline) << "guest window not available";
}

void ClickOnlineFind()
{
    qCInfo(lcOnline) << "partner finder not available";
}

void ClickOnlineStatus()
{
    qCInfo(lcOnline) << "connected" << Link.OnlineConnected << "host waiting" << Link.GameLink.HostWaiting;
}

void ClickOnlinePrefs()
{
    qCInfo(lcOnline) << "agreement window not available";
}

void ClickOnlineDisconnect()
{
    if (Link.OnlineConnected || Link.GameLink.HostWaiting)
        IPLinkDisconnect(true);
}

void OnlineAutoLoop(bool start)
{
    qCInfo(lcOnline) << "automatic online play not available" << start;
}

} // namespace online
