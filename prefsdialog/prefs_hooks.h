#pragma once
// What the preference store asks of the Preferences window before it lands.

namespace prefsdialog {

void SetConfigSelector();  // loads the window's controls from the preferences, without showing it
void CloseConfig();        // closes the Preferences window when it is loaded

} // namespace prefsdialog
