/*
 * Changes who is playing: at the start, on a switch during the session, or by a new name.
 * SwitchPlayers lists the players, creates a default one if the listing is empty, and chooses
 * without asking or opens the player window, whose answer comes back through Board.Players. In
 * mode 3 KeepOutgoingPlayer must succeed before the name changes. The chosen player's scoreboard
 * is loaded last, while a rename ends earlier.
 */
#include "scores/players.h"

#include "audio/speech.h"
#include "game/backup.h"
#include "game/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/neighbours.h"
#include "scores/playerlist.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/unsaved.h"
#include "shell/waits.h"
#include "table/state.h"
#include "window/state.h"

namespace scores {

namespace {

// Whether the start can choose without asking; sets the player when it can.
bool ChooseAtStartWithoutWindow(const std::vector<ListingEntry>& listing)
{
    auto& p = prefs::Prefs;
    bool chosen = false;
    // A pending name goes first, and the stored last player is looked up only when there is none.
    // The stored name must still match a player entry exactly; otherwise nothing is chosen here.
    if (!window::Main.PendingPlayerName.isEmpty()) {
        p.PlayerName = window::Main.PendingPlayerName;
        chosen = true;
    } else if (p.AutoResume) {
        const QString last = prefs::IniReadString(prefs::kProduct, "LastPlayer", "");
        for (const ListingEntry& e : listing)
            if (e.Player && e.Name == last) {
                p.PlayerName = last;
                chosen = true;
                break;
            }
    }
    // One player only: that one, whatever was stored or named.
    if (listing.size() == 1 && listing.front().Player) {
        // The size counts variants too, so a parked copy beside the only player's file makes this
        // rule not apply.
        p.PlayerName = listing.front().Name;
        chosen = true;
    }
    return chosen;
}

// The outgoing player's scoreboard and game in progress, before a switch. False, the person told
// what could not be saved and where, when the switch would lose them.
bool KeepOutgoingPlayer()
{
    const auto& p = prefs::Prefs;
    // Remembers a No, so that the game in progress is not saved either when the person gives up
    // the session.
    bool answeredNo = false;
    QStringList unsaved;
    if (ScoreSaveOutDated()) {
        // With AutoRestore the scoreboard is saved without a question.
        if (p.AutoRestore) {
            shell::SaveScoreboardAtEnd(p.PlayerName, unsaved);
        } else {
            shell::App.DialogSpeechVoice = 0;
            shell::App.DialogSpeechText = "Save scoreboard?";
            const qint16 answer = shell::ShowMessage(
                "Save updated scoreboard for " + p.PlayerName + "?\n\n"
                    + "(If you respond \"No\", this session will be forgotten and\n"
                    + "your next session will start from where this one began.)",
                2, "Yes", "No", "", "", 1, kChangePlayersCaption);
            // 1 is the first button, Yes; any other answer counts as No.
            if (answer == 1)
                shell::SaveScoreboardAtEnd(p.PlayerName, unsaved);
            else
                answeredNo = true;
        }
    }
    const QString saved = GameInProgressPath(p.PlayerName);
    // The game is saved only with AutoRestore on and no deal pending. In the other cases an
    // existing saved game is deleted, so an older one cannot be taken up later against a
    // scoreboard it does not belong to.
    if (!answeredNo && !game::Deal.DealPending && p.AutoRestore)
        shell::SaveGameAtEnd(p.PlayerName, unsaved);
    else if (shell::FileExists(saved))
        shell::KillFile(saved);
    shell::TellUnsaved(unsaved, true, kSwitchRefused);
    // Only entries in unsaved refuse the switch; answering No leaves the list empty and lets it go
    // on.
    return unsaved.isEmpty();
}

} // namespace

void SwitchPlayers(int mode)
{
    auto& d = game::Deal;
    // Set for the whole switch. The returns below leave only the trapped block, so the reset at
    // the end still runs after a cancel or a rename.
    d.PlayerJustSwitched = -1;
    shell::Trap("Scoring:SwitchPlayers", [mode] {
        auto& p = prefs::Prefs;
        auto& pl = Board.Players;
        auto listing = PlayerListing();
        if (listing.empty()) {
            p.PlayerName = kDefaultPlayer;
            NewScoreboard(kDefaultPlayer);
            // Listed again so that the choice below sees the default player's new file.
            listing = PlayerListing();
            shell::GoDoEvents();
        }

        // Only mode 1, the start, may skip the window; the other modes always open it.
        const bool needWindow = mode == 1 ? !ChooseAtStartWithoutWindow(listing) : true;
        if (needWindow) {
            pl.SwitchFormMode = qint16(mode);
            shell::SetMousePointer(96);
            // Cleared before the window opens, so that the value read afterwards belongs to this
            // showing and not to an earlier one.
            pl.SwitchCancelled = 0;
            shell::Knock(Neighbours.ShowSwitchForm);
            // The program is ending, so neither the menu nor the player is touched.
            if (shell::App.EndingRequested)
                return;
            shell::Knock(Neighbours.SetPlayerMenu);
            // A completed rename stops here: the player stays the same, so there is no outgoing
            // game to keep and no scoreboard to load.
            if (mode == 99 && !pl.SwitchCancelled) {
                CheckScoremasts();
                audio::SpeakOut(0, "You are now called " + p.PlayerName);
                shell::ShowMessage("Your new name is \"" + p.PlayerName + "\".", 2, "OK", "", "", "", 1,
                                   kNameChangedCaption);
                return;
            }
            shell::GoDoEvents();
            // Catches a cancelled window in any mode, including a cancelled rename.
            if (pl.SwitchCancelled || mode == 99)
                return;
            shell::SetMousePointer(97);
            const int index = pl.SelectedPlayerIndex;
            // The window offers only players; an index past its list chooses nobody.
            if (index < 0 || index >= pl.WindowPlayers.size())
                return;
            const QString chosen = pl.WindowPlayers[index];
            // What is not on disk lives only on the table: the switch would lose it.
            if (mode == 3 && !KeepOutgoingPlayer()) {
                // A refused switch is marked like a cancelled one, and the old player stays
                // current.
                pl.SwitchCancelled = -1;
                return;
            }
            // Must follow KeepOutgoingPlayer, which builds its save paths and its question from
            // the name still in PlayerName.
            p.PlayerName = chosen;
        }
        table::Display.MainEffectLoaded = 0;
        table::Display.MatEffectLoaded = 0;
        // Needs the new PlayerName in place; a start that chose without the window arrives here as
        // well.
        LoadPlayerScoreboard();
    }, mode);
    d.PlayerJustSwitched = 0;
}

} // namespace scores
