#pragma once
// What the game flow sends to and reads from the online partner. While offline nothing is
// sent and every wait for the partner ends at once.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace online {

void IPSend(const QString& code, const QString& payload);
void IPSendMCA(const QString& truth);
// One round of a wait for the partner: true when the wait must end (link not up, dropped, or
// to be dropped).
bool DoIPActionsAndDropPending();
void IPWaitAMoment(int kind, int milliseconds);
void IPLinkPrepareDrop(bool flag);
void ClickOnlineChat();
// Leaves the online game or stops waiting as host: the drop of the link is prepared.
bool LinkUp();

} // namespace online
