#pragma once
// The one error reporter: tells the person what went wrong and where, writes the diagnostic
// file, and either goes on or ends the program. Start-up puts it behind the trap's door.
#include <QString>
#include <QtGlobal>

namespace shell {

void ReportError(qint32 number, const QString& description, const QString& location, qint32 line);

} // namespace shell
