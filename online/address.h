#pragma once
// Finding the machine's local and public addresses, and the one to give partners.
#include <QString>
#include <QtGlobal>

namespace online {

bool ViaLAN();
QString GetPublicIP();
bool DownloadFile(const QString& address, const QString& path);
QString ExtractIPs(const QString& text);
bool IsIP(const QString& text);
// Positions are 1-based; 0 means none.
int NextNonNumBack(const QString& text, int start);
int NextNonNumFor(const QString& text, int start);
QString WS_AddrToIP(const QString& name);
quint32 WS_GetHostByNameAlias(const QString& name);
QString WS_GetAscIP(quint32 address);

// Tests set the longest wait for an echo page's answer (0 puts the program's own back): a page
// server on a busy machine may answer later than the program waits.
void SetPageWaitForTests(int milliseconds);

} // namespace online
