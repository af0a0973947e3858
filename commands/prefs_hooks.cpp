#include "commands/prefs_hooks.h"

namespace commands {

// The game menu's new-game and replay items do not exist yet.
[[gnu::weak]] void CheckGameMenu() {}
// No toolbar is built yet.
[[gnu::weak]] qint32 ToolBarTopOffset() { return 0; }
[[gnu::weak]] void DisableMenus() {}

} // namespace commands
