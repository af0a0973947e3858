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

} // namespace prefsdialog
