#pragma once
// Documents and web addresses opened with the program the desktop associates with them.
#include <QString>

namespace shell {

// The program associated with the file, empty when there is none.
QString CanRunFile(const QString& file);
// Opens a file or a web address; the result is above 32 on success, 2 for a missing file and
// 31 where no program is associated.
qint32 LaunchFile(const QString& file);
// Opens a text file with its reader, or tells the person that none was found. False only
// after a fault.
bool LaunchText(const QString& file);

} // namespace shell
