#include "scores/players.h"

#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "shell/values.h"

namespace scores {

void SwitchPlayers(int mode)
{
    shell::Trap("Switch:SwitchPlayers", [mode] {
        if (mode != 1)
            return;
        QString name = prefs::IniReadString(prefs::kProduct, "LastPlayer", "");
        // A stored name that could not name a file or section is never used.
        if (name.isEmpty() || !shell::ValidPlayerName(name))
            name = kDefaultPlayer;
        prefs::Prefs.PlayerName = name;
        prefs::IniWriteString(prefs::kProduct, "LastPlayer", name, "");
    }, mode);
}

} // namespace scores
