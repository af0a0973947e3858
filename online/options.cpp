#include "online/options.h"

#include "online/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"

namespace online {

void OnlineOptionsRead()
{
    // Read when an online command starts (ReadOnlineOptions): reading them with the rest of
    // the player's section would change how a new player's first save goes.
    shell::Trap("Online:OnlineOptionsRead", [] {});
}

void ReadOnlineOptions()
{
    shell::Trap("Online:ReadOnlineOptions", [] {
        auto& o = Link.Options;
        const QString section = prefs::Prefs.PlayerName;
        o.OnlineName = prefs::IniReadString(section, "OnlineName", "Name Withheld");
        const qint32 port = prefs::IniReadLong(section, "OnlineIPPort", 54001);
        o.OnlineIPPort = port > 0 && port < 65535 ? port : 54001;
        o.OnlineDirectHost = prefs::IniReadString(section, "OnlineDirectHost", "");
        o.OnlinePrefs = prefs::IniReadLong(section, "OnlinePrefs", 0) & 255;
        o.OnlineMinDialog = prefs::IniReadInteger(section, "OnlineMinDialog", 0);
    });
}

void OnlineOptionsSave()
{
    // The online options are written where they change (the online name when it is made sure
    // of, the preference alignment), not with every save of the player's section.
    shell::Trap("Online:OnlineOptionsSave", [] {});
}

} // namespace online
