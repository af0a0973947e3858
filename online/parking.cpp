// Parking the offline game while an online session runs, and putting it back afterwards.
#include "cards/services.h"
#include "cards/state.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "strategy/state.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QFile>

namespace online {

namespace {

// The computer's hand is drawn again as it was laid out at the park, in an area of the same size
// with cards of the same size: the table's redraw lays it out afresh for the cards it holds, and
// in the second half, where it closed up without a new layout, that moves it.
void DrawComputerHandAsParked()
{
    const ParkedHandLayout& h = Link.OnlineSession.ParkedComputerHand;
    auto& d = game::Deal;
    const auto& t = table::Services;
    if (d.DealPending || t.WaitingForStart || h.AreaWidth != t.OpponentArea.Width
        || h.CardWidth != cards::Services.CardWidth)
        return;
    d.OpponentHandLeft = h.Left;
    d.OpponentHandStep = h.Step;
    d.OpponentSlices = h.Slices;
    d.OpponentHandWidth = h.Width;
    cards::ShowOpponent(1);
}

void Park(int option)
{
    auto& s = Link.OnlineSession;
    auto& t = table::Services;
    s.ParkedWaitingForStart = t.WaitingForStart;
    t.WaitingForStart = 0;
    s.ParkedDealPending = game::Deal.DealPending;
    s.ParkedPlayStatus = game::Deal.PlayStatus;
    s.ParkedNewCardMark[0] = game::Deal.NewCardMark;
    s.ParkedNewCardMark[1] = game::Deal.NewCardSlot;
    s.ParkedNewCardMark[2] = game::Deal.TakenCardSlot;
    prefs::OfflineOptions(1);
    if (prefs::CountSetOptions() > 0 && option == 1) {
        prefs::ClearOptions();
        game::Deal.OpponentHandFaceUp = 0;
        game::ShowRules();
        if (!Link.Options.OnlineMinDialog)
            shell::ShowMessage("Your deal, rule and/or scoring preferences\r\nmay be adjusted.\r\n\r\n"
                               "They will be restored when your online\r\nsession has concluded.",
                               1, "OK", "", "", "", 1, "Corvane Duel - Default Preferences");
    }
    scores::SaveScoreboard(4);
    game::WriteBackup(4);
    s.ParkedGameNumber = game::Deal.GameNumber;
    s.ParkedRoundNumber = game::Deal.RoundNumber;
    s.ParkedPointsGoal = game::Deal.PointsGoal;
    s.ParkedRunningTotals[0] = scores::Board.PlayerRunningTotal;
    s.ParkedRunningTotals[1] = scores::Board.OpponentRunningTotal;
    const auto& d = game::Deal;
    s.ParkedComputerHand = {t.OpponentArea.Width, cards::Services.CardWidth, d.OpponentHandLeft,
                            d.OpponentHandStep, d.OpponentSlices, d.OpponentHandWidth};
    s.ParkedThisSession = -1;
}

void Restore()
{
    auto& s = Link.OnlineSession;
    auto& t = table::Services;
    strategy::Auto.AutoPlayActive = 0;
    strategy::Auto.AutoPlayMode = 0;
    // Without a park in this session the offline copies are missing or belong to an earlier
    // session: the game and the scoreboard in memory are the player's own, so they stay.
    const bool parked = s.ParkedThisSession != 0;
    bool gameBack = false;
    s.ParkedThisSession = 0;
    if (parked)
        prefs::OfflineOptions(2);
    cards::HideFloatCard();
    if (parked && s.ParkedWaitingForStart) {
        table::ClearStatusBar();
        game::ShowStartButton(true);
        if (prefs::Prefs.StatusScores)
            scores::CheckScoremasts();
        cards::ClearPlayer(false);
        game::Deal.PlayerLiveCount = 0;
        cards::ClearOpponent();
        game::Deal.OpponentLiveCount = 0;
        game::Deal.PlayStatus = s.ParkedPlayStatus;
        t.WaitingForStart = -1;
    }
    if (parked) {
        scores::ResetScoreboard(1);
        scores::ReadScoreboard(4);
        game::Deal.GameNumber = s.ParkedGameNumber;
        game::Deal.RoundNumber = s.ParkedRoundNumber;
        // A missing copy leaves the game as it is; the restore goes on.
        gameBack = game::ReadBackup(4) == game::kBackupRestored;
        // Put back: no copy is left that a later start would take for a park left behind.
        QFile::remove(game::BackupFileName(4, 0));
        QFile::remove(scores::ParkedScoreboardPath(prefs::Prefs.PlayerName));
        game::Deal.PointsGoal = s.ParkedPointsGoal;
        scores::Board.PlayerRunningTotal = s.ParkedRunningTotals[0];
        scores::Board.OpponentRunningTotal = s.ParkedRunningTotals[1];
        // The online deal's own mark must not land on a card of the offline hand.
        game::Deal.NewCardMark = s.ParkedNewCardMark[0];
        game::Deal.NewCardSlot = s.ParkedNewCardMark[1];
        game::Deal.TakenCardSlot = s.ParkedNewCardMark[2];
    }
    shell::Knock(Neighbours.SetAutopilotCaption, QString("&AutoPilot"));
    game::SetPlayStatus(game::Deal.PlayStatus);
    if (parked)
        game::Deal.DealPending = s.ParkedDealPending;
    table::AdjustTableLayout();
    table::SetButtonPositions();
    table::RedrawDisplay();
    if (gameBack)
        DrawComputerHandAsParked();
    if (!Link.Options.OnlineMinDialog) {
        QString text = "Your offline game has been restored.";
        if (prefs::CountSetOptions() > 0)
            text += "\r\n(together with your preferences.)";
        // Told once the handling that ended the session is over, after the news of its end.
        TellAfterHandling([text] { shell::ShowMessage(text, 1, "OK", "", "", "", 1, "Corvane Duel - Resuming Offline Game"); });
    }
}

} // namespace

void OfflineGameState(int mode, int option)
{
    shell::Trap("Commcode:OfflineGameState", [=] {
        if (mode == 1)
            Park(option);
        else
            Restore();
    }, mode, option);
}

} // namespace online
