#pragma once
// Program-wide values of online play.
#include <QtGlobal>

namespace online {

struct LinkState {
    qint16 OnlineConnected = 0;
    qint16 LinkDropped = 0;
    qint16 LinkEndCause = -998; // 1 this side disconnected, 2 dropped by the partner
    qint16 ForumSessionOpen = 0;
    qint16 HelperLinkOpen = 0;
};

extern LinkState Link;

// Ends online play; announce shows "You are no longer online.".
void IPLinkDisconnect(bool announce);

} // namespace online
