/*
 * Carries out the menu commands for the trick review, the score windows, saving and resetting the
 * scoreboard, the rules panel, the toolbar and the music box. Most of them first ask BellIfBusy
 * and give up if it says so, and each does its work inside shell::Trap under its own name.
 * Requests often travel through shared state, set just before a call that takes no argument. The
 * trick review also keeps state between calls: its flag and the saved width tie a spread to the
 * later restore.
 */
#include "commands/viewcmds.h"

#include "audio/music.h"
#include "audio/state.h"
#include "cards/services.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "scores/scoreboard.h"
#include "scores/fame.h"
#include "scores/league.h"
#include "scores/records.h"
#include "scores/scorewindow.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mouseact.h"

namespace commands {
namespace {

double g_trickAreaWidth = 0; // the trick area's width before a review widened it

// League table and hall of fame first offer to save finished games not yet in the file.
void OfferSaveFirst(const char* title)
{
    const auto& d = game::Deal;
    // With game 4 in progress, three games are finished; if three are recorded as saved there is
    // nothing to ask.
    if (scores::Board.GameRecordsSaved == d.GameNumber - 1)
        return;
    shell::App.DialogSpeechVoice = 0;
    shell::App.DialogSpeechText = "Save scoreboard?";
    const qint16 answer = shell::ShowMessage("Save updated scoreboard for " + prefs::Prefs.PlayerName + " first?", 2,
                                             "Yes", "No", "Cancel", "", 1, QString("Corvane Duel ") + title);
    if (answer == 1)
        scores::SaveScoreboard(1);
}

void ShowScores(qint16 request)
{
    shell::ErrorMessage(0);
    game::Deal.MustWait = -1;
    shell::SetMousePointer(97);
    // ShowScoreboardWindow takes no argument, so the request must be in place before it is called:
    // 1 from the scoreboard command, 2 from the rounds command. MustWait stays set until the
    // window call returns.
    scores::Board.ScoreDisplayRequest = request;
    scores::ShowScoreboardWindow();
    game::ClearMustWait();
}

} // namespace

void ClickmenuReviewTricks(int mode)
{
    shell::Trap("Menus:ClickmenuReviewTricks", [mode] {
        auto& area = table::Services.DiscardArea;
        if (mode == 0 || mode == 1) {
            if (scores::Board.TrickReviewActive)
                return;
            // Read before the spread widens the area. The check above matters for this too: a
            // second spread would store the widened width as the original, and the restore would
            // then leave the area wide.
            g_trickAreaWidth = area.Width;
            cards::ShowTricks(1);
            scores::Board.TrickReviewActive = -1;
        }
        // Mode 0 runs the whole cycle in one call: spread, dialog, restore. Mode 1 stops after the
        // spread and leaves the restore to a later mode 2.
        if (mode == 0)
            scores::ShowEndRoundDialog();
        if (mode == 0 || mode == 2) {
            scores::Board.TrickReviewActive = 0;
            table::ClearDiscard(false);
            // Still zero when mode 2 comes before the first review; the area then keeps the width
            // it has.
            if (g_trickAreaWidth > 0)
                area.Width = g_trickAreaWidth;
            // Between rounds the piles have gone back into the stock: the mat stays bare.
            const auto& d = game::Deal;
            if (!d.DealPending) {
                // An odd PlayedCount means one card of a trick lies alone: 7 is three full tricks
                // and a lead. Whoever holds fewer live cards played it, so 5 for the opponent
                // against 6 for the player passes 1, the reverse 2.
                cards::ShowTricks(4);
                // The card of a trick under way, left off the spread, lies in its row again,
                // whoever led it.
                if (d.PlayedCount % 2 == 1 && d.PlayedCount <= game::kHandSlots)
                    cards::AddToDiscardDisplay(d.OpponentLiveCount < d.PlayerLiveCount ? 1 : 2);
            }
            table::Refresh(area);
        }
    }, mode);
}

void ClickmenuScoreRounds()
{
    shell::Trap("Menus:ClickmenuScoreRounds", [] {
        if (BellIfBusy())
            return;
        ShowScores(2);
    });
}

void ClickmenuScoreboard()
{
    shell::Trap("Menus:ClickmenuScoreboard", [] {
        // Unlike the rounds command, this one is also refused during automatic play.
        if (BellIfBusy() || strategy::Auto.AutoPlayActive)
            return;
        ShowScores(1);
    });
}

void ClickmenuLeague()
{
    shell::Trap("Menus:ClickmenuLeague", [] {
        if (BellIfBusy())
            return;
        OfferSaveFirst("League Table");
        // Begins only once the save question has been answered, and must be lifted again after the
        // table.
        window::MouseInhibit(true);
        scores::ShowLeagueTable();
        window::MouseInhibit(false);
    });
}

void ClickmenuHallOfFame()
{
    shell::Trap("Menus:ClickmenuHallOfFame", [] {
        if (BellIfBusy())
            return;
        OfferSaveFirst("Hall Of Fame");
        scores::ShowHOF();
    });
}

void ClickmenuSaveScoreboard()
{
    shell::Trap("Menus:ClickmenuSaveScoreboard", [] {
        if (BellIfBusy())
            return;
        const QString player = prefs::Prefs.PlayerName;
        shell::App.DialogSpeechVoice = 0;
        // Said only of a scoreboard that is on disk; a save that failed is told as such.
        if (!scores::KeepScoreboard()) {
            shell::App.DialogSpeechText = "Scoreboard not saved.";
            shell::ShowMessage("Scoreboard NOT saved for " + player + "\r\n\r\n" + "The file "
                                   + scores::ScoreboardPath(player) + " could not be written.",
                               1, "OK", "", "", "", 1, "Corvane Duel");
            return;
        }
        shell::App.DialogSpeechText = "Scoreboard saved.";
        shell::ShowMessage("Scoreboard saved for " + player, 4, "OK", "", "", "", 1, "Corvane Duel");
    });
}

void ClickmenuClearScoreboard()
{
    shell::Trap("Menus:ClickmenuClearScoreboard", [] {
        if (BellIfBusy())
            return;
        // Always asked: a reset cannot be taken back.
        if (shell::ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 1, "Reset Scoreboard") != 1)
            return;
        // The reset comes before the drawing, so that the counter and the scoresheet are drawn
        // from the new values.
        scores::Board.ScoreboardOutdated = -1;
        scores::ResetScoreboard(4);
        scores::CheckScoremasts();
        table::DisplayGameCounter();
        scores::RedrawScoresheet();
    });
}

void ClickmenuRulesBonuses()
{
    shell::Trap("Menus:ClickmenuRulesBonuses", [] {
        if (BellIfBusy())
            return;
        auto& d = game::Deal;
        // Each click flips the flag between 0 and -1, and must do so before ShowRules is called.
        d.ScorePanelShown = d.ScorePanelShown ? 0 : -1;
        game::ShowRules();
    });
}

void clickmenuEnableToolbar()
{
    shell::Trap("Menus:clickmenuEnableToolbar", [] {
        // The menu caption itself tells whether the bar is showing. It is compared letter for
        // letter, ampersand included, so rewording the menu item without this string would send
        // every click to the show branch.
        if (Caption("menuenabletoolbar") == "Hide &Toolbar") {
            HideToolbar();
        } else {
            ShowToolbar();
            table::Display.ToolbarRelayoutPending = -1;
        }
        // Both branches need the new layout, and it has to be settled before the redraw.
        table::ClearDisplay(4);
        table::CheckResizeOK();
        table::AdjustTableLayout();
        table::RedrawDisplay();
    });
}

QString MusicStatusText()
{
    const auto& p = prefs::Prefs;
    static const char* const modes[] = {"Single Play", "Repeat Play", "Cycle Play", "Random Play"};
    const QString mode = p.MusicPlayMethod >= 0 && p.MusicPlayMethod <= 3 ? modes[p.MusicPlayMethod] : "";
    // In milliseconds: 215500 gives 215 seconds, shown as 3 min 35 sec, and 107750 played gives
    // 50%. The percentage is widened to 64 bits before the multiplication by 100, which would
    // overflow 32 bits in a file of about six hours.
    const qint32 length = audio::Audio.Music.MusicLength;
    const qint32 s = length / 1000;
    const qint32 minutes = s / 60;
    const qint32 seconds = s - 60 * minutes;
    // A length not known yet shows 0 % rather than dividing by nothing.
    const qint64 part = length > 0 ? qint64(audio::MusicPlayed()) * 100 / length : 0;
    const QString state = audio::MusicIsPaused() ? "Paused: " : "Playing: ";
    const QString playing = audio::Audio.Music.MusicNowPlaying;
    const QString lb = "\n";
    return "Folder: " + shell::FilePath(playing) + lb + lb + "Mode:  " + mode + lb + lb + lb + "File:      "
           + shell::PathFile(playing) + lb + lb + state + QString::number(part) + "% of " + QString::number(minutes)
           + " min " + QString::number(seconds) + " sec";
}

void clickmenuMusicNowPlaying()
{
    shell::Trap("Menus:clickmenuMusicNowPlaying", [] {
        if (BellIfBusy())
            return;
        // Read once, before the box opens, so that the second button does what its label said even
        // if the music's state changes meanwhile.
        const bool paused = audio::MusicIsPaused();
        const QString skip = prefs::Prefs.MusicFilesAvailable ? "Skip" : "";
        const qint16 answer = shell::ShowMessage(MusicStatusText(), 5, skip, paused ? "Resume" : "Pause", "Select",
                                                 "OK", 4, shell::kMusicStatusCaption);
        if (answer == 1) {
            // Random play, method 3, passes 3; the other methods pass 2.
            audio::SwitchMusic(prefs::Prefs.MusicPlayMethod >= 3 ? 3 : 2);
        } else if (answer == 2) {
            if (paused)
                audio::ResumeMusic();
            else
                audio::PauseMusic();
        }
    });
}

} // namespace commands
