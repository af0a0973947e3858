#pragma once

namespace commands {

// Writes the diagnostic file at shell::App.DiagFilePath; silent asks nothing.
void ClickmenuDiag(bool silent);

} // namespace commands
