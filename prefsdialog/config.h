#pragma once
// The Preferences window as a whole.

namespace prefsdialog {

// Closes the Preferences window when it is loaded.
void CloseConfig();
// Whether the Preferences window is on screen.
bool ConfigVisible();
// Loads the Preferences window hidden, so that its first showing is quick.
void LoadConfig();
// Fills ConfigNodeTable: the tree node of each section, for openers that name a section.
void SetTreeEquivs();

} // namespace prefsdialog
