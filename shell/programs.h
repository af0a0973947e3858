#pragma once
// Starting an outside program and ending one that the online part started.
#include <QString>
#include <QStringList>

namespace shell {

// Exit code when waited for; 259 while still running; 0 (no wait) or -1 (wait) when not started.
qint32 RunProgWait(const QString& program, const QStringList& arguments, bool wait);

// Ends a program this program started, by its process id; -1 when it was ended, else 0.
qint16 EndShelledProcess(qint64 processId);

} // namespace shell
