#include "scores/players.h"

#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/state.h"
#include "shell/values.h"
#include "window/state.h"

namespace scores {

void SwitchPlayers(int mode)
{
    shell::Trap("Switch:SwitchPlayers", [mode] {
        if (mode == 3) {
            // No player window to choose in: nobody was chosen.
            scores::Board.SwitchCancelled = -1;
            return;
        }
        if (mode != 1)
            return;
        const QString stored = prefs::IniReadString(prefs::kProduct, "LastPlayer", "");
        // A sibling program's start names the player; the start has checked the name already.
        QString name = window::Main.PendingPlayerName.isEmpty() ? stored : window::Main.PendingPlayerName;
        // A stored name that could not name a file or section is never used. A folder the
        // program cannot write in is no fault of the name: the player is kept, and stays stored.
        const bool folderFault = shell::PlayerNameFormOk(name) && !shell::FolderWritable(shell::App.MakerFolder);
        if (name.isEmpty() || (!folderFault && !shell::ValidPlayerName(name)))
            name = kDefaultPlayer;
        prefs::Prefs.PlayerName = name;
        if (name != stored)
            prefs::IniWriteString(prefs::kProduct, "LastPlayer", name, "");
    }, mode);
}

} // namespace scores
