#pragma once
// The commands that help the person decide and that open the Preferences window.

namespace commands {

// Opens the Preferences window on the page its caller chose (PrefSection and PrefStartNode);
// only rings the bell while the menus are busy.
void ClickmenuConfigure();

} // namespace commands
