#pragma once
// The Preferences window as a whole.

class QWidget;

namespace prefsdialog {

// The Preferences window registers itself here while it is open (null when it closes).
void RegisterConfig(QWidget* window);
// Closes the Preferences window when it is loaded.
void CloseConfig();
// Whether the Preferences window is on screen.
bool ConfigVisible();
// Loads the Preferences window hidden, so that its first showing is quick. The window comes with
// its own work; until then nothing is loaded.
void LoadConfig();
// The table of preference-panel numbers; filled with the panels' tree.
void SetTreeEquivs();

} // namespace prefsdialog
