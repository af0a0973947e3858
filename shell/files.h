#pragma once
// File and path helpers. Paths use "/" as the separator.
#include <QString>

namespace shell {

bool FileExists(const QString& name);     // wildcards allowed in the file part
QString FilePath(const QString& name);    // the folder part
QString PathFile(const QString& name);    // the file part
QString CheckPath(const QString& name);   // a bare name completed with the program folder
void KillFile(const QString& name);       // wildcards allowed in the file part
void KillTempFile();

// How long KillFile waits for a file that will not go away; a removal the folder refuses is not
// waited on.
inline constexpr int kKillFileWaitMs = 3000;

} // namespace shell
