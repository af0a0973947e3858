#include "prefsdialog/prefs_hooks.h"

namespace prefsdialog {

// The Preferences window does not exist yet: there are no controls to load and nothing to close.
[[gnu::weak]] void SetConfigSelector() {}
[[gnu::weak]] void CloseConfig() {}

} // namespace prefsdialog
