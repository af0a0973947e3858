#pragma once
// The diagnostic file: the system, the preferences, the deal, the scoreboard and the turn
// backups of the deal, in one text file for support.

namespace commands {

// Writes the diagnostic file at shell::App.DiagFilePath afresh. Not silent (the menu command),
// it asks first, refuses with the bell while the menus are busy, and hands the file to the
// e-mail window afterwards; silent (the error report, a forced close) it always writes.
void ClickmenuDiag(bool silent);

} // namespace commands
