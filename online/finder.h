#pragma once
// The partner finder: the local link to the helper program, the forum's host entries and the
// host list they fill.
#include <QString>
#include <QtGlobal>

namespace online {

// ---- The local link to the helper.
bool LocalIPOpen();
void LocalIPListen(qint32 port);
void LocalIPSend(const QString& text);
void LocalIPClose();
void LocalWinsock_ConnectionRequest();
void LocalWinsock_DataArrival(qint64 bytes);
void LocalWinsock_Error(int number);
// Pumps events until the helper has answered; false (and the link closed) when it did not.
bool WaitForHelperReply();
// The helper program's path in the program folder.
QString HelperProgram();

// ---- The forum.
void FTPOpen();
QString FTPBackupName(const QString& entry);
// Says "SHUT" to the helper, ends it and closes its link and the forum session.
void StopHelper();
// The forum location of the next listing: the private one, or the built-in one.
QString ChooseForumLocation();
bool HelperMode();
// An online name as it may stand in an entry file's name.
QString EntryNamePart(const QString& name);
// A name from the network as it may be shown: each control character (NUL and DEL included) becomes "_".
QString ControlsReplaced(const QString& name);

// ---- The host list.
void HostListAdd(const QString& entry);
// The selected host's entry name and partner name; empty when none is selected.
QString SelectedEntryName();
QString SelectedDisplayName();
// The position a click at that line (0 the header) selects, or 0; changes SelectedHost.
void HostListSelectLine(int line);

} // namespace online
