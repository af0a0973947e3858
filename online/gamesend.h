#pragma once
// What the game flow sends to and reads from the online partner. While offline nothing is
// sent and every wait for the partner ends at once.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace online {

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
    qint16 DealRendezvous = 0;
    qint16 PlayRendezvous = 0;
    qint16 SocketState = 0;         // 7 connected
    QStringList Sent;               // messages sent this session, "code payload"
};

extern GameLinkState GameLink;

void IPSend(const QString& code, const QString& payload);
void IPSendMCA(const QString& truth);
// One round of a wait for the partner: true when the wait must end (link not up, dropped, or
// to be dropped).
bool DoIPActionsAndDropPending();
void IPWaitAMoment(int kind, int milliseconds);
void IPLinkPrepareDrop(bool flag);
void ClickOnlineChat();
bool LinkUp();

} // namespace online
