#include "online/prefs_hooks.h"

#include "online/state.h"

namespace online {

// No online preference is held yet, so there is nothing to read or write.
[[gnu::weak]] void OnlineOptionsRead() {}
[[gnu::weak]] void OnlineOptionsSave() {}

[[gnu::weak]] void IPClose()
{
    Link.OnlineConnected = 0;
}

} // namespace online
