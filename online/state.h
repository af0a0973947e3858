#pragma once
// Program-wide values of online play.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace online {

// The masks of online play.
struct MaskState {
    qint32 OnlinePrefsWorking = 0; // the mask this side offers
    qint32 OnlinePrefsPeer = 0;    // the mask the partner offered
    // Element 0 the agreed mask; element 1 the mask of the offline preferences
    // ("OfflinePrefsCode" elsewhere).
    qint32 OnlinePrefsAgreed[2] = {};
};

struct GameLinkState {
    qint16 OnlineRole = 0;          // 1 host, 2 guest
    qint16 LinkLevel = 0;
    double OnlineDealSeed = 0;      // 0 until the deal's seed is known
    qint16 FirstOnlineDealSide = 0;
    qint16 AwaitingAck = 0;
    qint16 OpponentAwaitsMove[2] = {};
    qint16 SendInProgress = 0;
    qint16 AckAwaited = 0;          // second word of LinkDropped
    qint16 DeferredDrop[2] = {};
    qint16 PacketInProgress = 0;
    qint16 ChatPending = 0;
    QString OpponentMoveText;
    qint16 AwaitingPeerMove = 0;
    qint16 OpponentMoveWait = 0;
    QString LastMoveMessage;
    qint16 HostWaiting = 0;
    // The hidden window's one-second timer that alternates the stop-hosting button's pictures:
    // whether it runs, and its tag ("1" or "-1").
    qint16 HostWaitingTimerOn = 0;
    QString HostWaitingTimerTag;
    qint16 DealRendezvous = 0;
    qint16 PlayRendezvous = 0;
    qint16 SocketState = 0;         // 7 connected
    QStringList Sent;               // messages sent this session, "code payload"
};

struct LinkState {
    qint16 OnlineConnected = 0;
    qint16 LinkDropped = 0;
    qint16 LinkEndCause = -998; // 1 this side disconnected, 2 dropped by the partner
    qint16 ForumSessionOpen = 0;
    qint16 HelperLinkOpen = 0;
    MaskState Masks;
    GameLinkState GameLink;
};

extern LinkState Link;

} // namespace online
