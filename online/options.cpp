#include "online/options.h"

#include "shell/error.h"

namespace online {

// The online preferences (address, port, partner finder) come with the online options; the
// player's section holds none of them yet, so there is nothing to read or write.
void OnlineOptionsRead()
{
    shell::Trap("Online:OnlineOptionsRead", [] {});
}

void OnlineOptionsSave()
{
    shell::Trap("Online:OnlineOptionsSave", [] {});
}

} // namespace online
