#pragma once
// The turn backups of the deal in play, appended to the diagnostic file.

namespace shell {

// Every turn file of the current player, game and deal in the maker folder's "Turn Data",
// each under a heading line, appended to App.DiagFilePath.
void AddTurnFilesToDiag();

} // namespace shell
