#pragma once
// The turn files of the deal in progress, copied to the end of the diagnostic file so that the
// deal can be replayed turn by turn.

#include <QString>

namespace shell {

void AddTurnFilesToDiag();
// Copies the file at path to the end of the diagnostic file, under a header line naming it.
void AppendToDiagFile(const QString& path, const QString& name);

} // namespace shell
