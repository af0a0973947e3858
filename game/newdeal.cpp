// A new deal: the table is reset, the pack shuffled (and cut before a game's first deal),
// the hands dealt and the first turn started.
#include "audio/sounds.h"
#include "audio/speech.h"
#include "cards/services.h"
#include "game/backup.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/pauses.h"
#include "game/rules.h"
#include "game/sort.h"
#include "game/state.h"
#include "game/status.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/log.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "table/areas.h"
#include "table/services.h"
#include "window/mouseact.h"

#include <cmath>

namespace game {
namespace {

// True once automatic play is still active but its request flag has gone, in the automatic mode or
// the tutorial. NewDeal asks twice: after the cards are dealt, where it leaves the deal, and
// before the hand is turned over, where it only drops the flip.
bool AutoPlayStopAsked()
{
    const auto& a = strategy::Auto;
    return a.AutoPlayActive && !a.AutoPlayRequested && (a.AutoPlayMode || a.TutorialActive);
}

bool Offline()
{
    return !online::Link.OnlineConnected;
}

// Waits for the partner until the flag is set; false when the link went meanwhile.
bool AwaitPartner(const qint16& flag)
{
    // The flag comes by reference because it changes while the loop handles the partner's packets;
    // a copy would never change. A flag that is already set ends the wait at once.
    while (!flag)
        if (online::DoIPActionsAndDropPending())
            return false;
    return true;
}

// The very first deal needs no meeting: game 1 round 1 gives false, while game 1 round 2 and game
// 2 round 1 give true, provided the partner is connected at a link level of at least 2.
bool DealRendezvousApplies()
{
    const auto& d = Deal;
    return (d.GameNumber > 1 || d.RoundNumber > 1) && online::Link.GameLink.LinkLevel > 1 && online::Link.OnlineConnected;
}

} // namespace

void InitializeGame()
{
    shell::Trap("Carddisp:InitializeGame", [] {
        auto& d = Deal;
        auto& t = table::Services;
        // The button is offered only when nothing else starts the deal: no menu request, no
        // automatic start or play, no partner. StartButtonWait is set before events are awaited,
        // so a call nested in that wait does not wait a second time.
        if (!d.StartButtonWait && !d.NewDealRequested && !prefs::Prefs.AutoStart && !strategy::Auto.AutoPlayActive
            && !online::Link.OnlineConnected) {
            table::ClearStatusBar();
            d.StartButtonWait = -1;
            ShowStartButton(true);
            const qint16 rejected = d.MousePressRejected;
            const qint16 mustWait = d.MustWait;
            const qint16 mouseUp = d.MouseUpInProgress[0];
            // NewDeal has already set MustWait, so the busy flags are put aside for the wait and
            // put back afterwards; the rest of the deal then runs as busy as before.
            d.MousePressRejected = d.MustWait = d.MouseUpInProgress[0] = 0;
            // The person is free while the button waits: the menus and the toolbar work as when the
            // button waits at start-up, which they would refuse inside a marked pump.
            while (t.WaitingForStart && !shell::App.EndingRequested)
                shell::AwaitEventsUnmarked();
            d.StartButtonWait = 0;
            d.MousePressRejected = rejected;
            d.MustWait = mustWait;
            d.MouseUpInProgress[0] = mouseUp;
        }
        d.StockPosition = 0;
        t.DiscardArea.Left = t.Table.Left + 2;
        // The width makes a card set against the area's right edge stand in the middle of the
        // table. With a table 800 wide and a card of 72 it is 434, so that card's left edge lies
        // at 2 + 434 - 72 = 364, which is also (800 - 72) / 2.
        t.DiscardArea.Width = (t.Table.Width + cards::DrawnCardWidth()) / 2 - 2;
        table::ClearDiscard(true);
        d.TrickPileStep = qint16(std::nearbyint(cards::Services.CardWidth / 4.0));
        SetPlayStatus(d.PlayStatus);
        for (int i = 1; i <= kHandSlots; ++i)
            d.PlayedHilites[i] = d.PlayerHilites[i] = 0;
    });
}

// Starts the current game over from round 1 with all totals at zero; the game number stays. The
// round number and RedealSameCards must be set before NewDeal, which decides by them on the
// shuffle, the cut and who starts. With keepCards the pack is not shuffled again.
void InitiateRedeal(bool keepCards)
{
    shell::Trap("Gamectrl:InitiateRedeal", [=] {
        ActionScope action;
        auto& d = Deal;
        scores::Board.ScoreboardOutdated = -1;
        scores::Board.RoundCount = 0;
        scores::RedrawScoresheet();
        d.RoundNumber = 1;
        d.OpponentGameTotal = d.PlayerGameTotal = 0;
        d.OpponentRoundsWon = d.PlayerRoundsWon = 0;
        table::DisplayGameCounter();
        d.RedealSameCards = keepCards ? -1 : 0;
        NewDeal();
    }, keepCards);
}

// Runs from the cleared table to the first turn, with MustWait set on the way so that input is
// held off. It returns nothing, so a caller cannot tell an early exit (the program ending, the
// link lost, automatic play stopped) from a finished deal.
void NewDeal()
{
    shell::Trap("Gamectrl:NewDeal", [] {
        // While this scope lives, a leave asked for online is only noted. It is carried out when
        // the outermost scope closes, so the session does not end in the middle of a deal or of
        // the computer's turn nested in it.
        ActionScope action;
        auto& d = Deal;
        auto& t = table::Services;
        auto& gl = online::Link.GameLink;
        const auto& p = prefs::Prefs;
        const auto& a = strategy::Auto;
        auto& cs = cards::Services;

        qCDebug(lcGame) << "new deal" << d.RoundNumber << "of game" << d.GameNumber << "seed" << d.DealSeed;
        // Preparation.
        d.LastSpokenTrickWinner = kNoSide;
        const qint16 keptMustWait = d.MustWait;
        d.MustWait = -1;
        table::ClearCounters();
        d.DealPending = -1;
        d.TrickNumber = 0;
        CleanupTurnBackups(); // with trick 0 every turn file of the player goes
        d.TrickNumber = 1;
        d.BackupTurn = d.PreviousBackupTurn = -99;
        table::DrawButtonDown(17);
        table::DrawButtonDown(16);
        table::DrawButtonDown(14);
        SetPlayStatus(kSettingUp);
        scores::RedrawScoresheet();

        const int w = cards::DrawnCardWidth();
        const double centreLeft = t.Table.Left + std::floor(std::nearbyint(t.Table.Width - w) / 2);
        const double topDealer = t.Table.Top + 10;
        const double bottomDealer = t.Table.Top + t.Table.Height - cs.CardHeight - 10;
        // True when the stock box still stands where an earlier deal put it, centred at the top or
        // bottom edge. The casts repeat those used when the position is stored, so fractions
        // cannot spoil the comparison.
        const bool atDealer = cs.DeckBoxLeft == qint16(centreLeft)
                              && (cs.DeckBoxTop == qint16(topDealer) || cs.DeckBoxTop == qint16(bottomDealer));
        if (d.StartButtonDeal || p.NoAnimation || p.QuickDeal) {
            if (!atDealer)
                cards::ShowDeckNone();
            d.StartButtonDeal = 0;
        } else {
            cards::ReturnCardsToStock();
        }
        if (p.StatusScores)
            ShowStatus(2);
        window::MouseInhibit(true);
        // Kept before a cut sets DealSeed to -1; RunCutForDeal receives this value.
        const double keptSeed = d.DealSeed;
        d.DealUntouched = -1;

        table::ClearDeckBox();
        table::ClearDiscard(true);
        cards::ClearPlayer(true);
        cards::ClearOpponent();
        d.NewCardMark = d.NewCardSlot = 0;
        d.PlayerAreaCleared = -1;
        t.PlayerArea.Visible = t.OpponentArea.Visible = 0;

        d.StockPosition = 0;
        table::DrawButtonDown(15);
        d.HandCount[1] = 0;
        d.PressedHandPosition = 0;
        d.PlayerRemovedCount = 0;
        d.PlayerLiveCount = 0;

        InitializeGame();
        // The start button may have kept InitializeGame waiting until the program was asked to
        // end, so the deal must not go on unchecked.
        if (shell::App.EndingRequested)
            return;

        // A changed tournament code outranks the wish for the same cards: offline, a code of 0 or
        // more that differs from the last deal's forces a shuffle. The code is then remembered, so
        // one change counts for one deal.
        if (p.TournamentSequenceCode != d.LastTournamentSequence && p.TournamentSequenceCode >= 0 && Offline())
            d.RedealSameCards = 0;
        d.LastTournamentSequence = p.TournamentSequenceCode;

        if (!a.AutoPlayActive && !p.StatusScores)
            ShowStatus(2);

        // A box not yet at a dealer's place goes to the middle. The slide is only for show; the
        // position is stored either way, because the later move to the dealer starts from
        // DeckBoxLeft.
        if (!atDealer) {
            const double top = t.Table.Top + std::floor((t.Table.Height - cs.CardHeight) / 2);
            if (!p.NoAnimation && !p.QuickDeal)
                cards::SlideDeckBox(centreLeft, top);
            cs.DeckBoxLeft = qint16(centreLeft);
            cs.DeckBoxTop = qint16(top);
        }
        cards::ShowDeckBack(999);
        // Needed for a repeated deal, which skips the shuffle branch where the flag is otherwise
        // cleared. A repeated first round keeps its mark.
        if (d.RoundNumber > 1)
            d.DealtAfterCut = 0;
        if (a.TutorialActive && !a.BriefOverviewShown)
            strategy::ShowBriefOverview();

        // Online deal rendezvous.
        gl.OnlineDealSeed = 0;
        if (DealRendezvousApplies()) {
            gl.PacketInProgress = 0;
            ShowStatus(39);
            while (gl.OpponentAwaitsMove[0])
                if (online::DoIPActionsAndDropPending())
                    return;
            // Each meeting clears the other one's flag: this one here, DealRendezvous at the end
            // of the play meeting. A flag is thus not wiped just before the wait that reads it.
            gl.PlayRendezvous = 0;
            // Role 1 speaks first and then waits, the other side waits and then answers. If both
            // waited first, neither would ever send.
            if (gl.OnlineRole == 1) {
                online::IPSend("Dr", "0");
                if (!AwaitPartner(gl.DealRendezvous))
                    return;
            } else {
                if (!AwaitPartner(gl.DealRendezvous))
                    return;
                online::IPSend("Dr", "0");
            }
            ShowStatus(3);
        }
        gl.OpponentMoveWait = 0;
        gl.SendInProgress = 0;
        if (gl.ChatPending)
            online::ClickOnlineChat();

        // The stock.
        if (!d.RedealSameCards) {
            // A cut belongs only to the first round of an offline game played by a person.
            // Otherwise a newly shuffled first round takes its starter from the game number, and
            // later rounds and automatic play leave GameStarter as it is.
            const bool cut = d.RoundNumber == 1 && !a.AutoPlayActive && Offline() && p.NewGameDealCut;
            if (cut)
                d.DealSeed = -1; // the cut's own shuffle is a fresh one
            Shuffle();
            if (online::Link.OnlineConnected && !online::LinkUp())
                return;
            d.DealtAfterCut = 0;
            if (d.RoundNumber == 1 && !a.AutoPlayActive) {
                if (cut) {
                    RunCutForDeal(keptSeed);
                } else {
                    d.GameStarter = WhoStartsGame(d.GameNumber);
                }
            }
        } else {
            // The pack keeps its order; only its size is worked out again.
            d.PackSize = GetStockSize();
        }

        // Dealing.
        d.StockPosition = 1;
        cards::FloatCardToDeck(true, true);
        cs.DeckBoxVisible = 0;
        if (!p.QuickDeal) {
            shell::WaitAMoment(a.AutoPlayActive ? p.AutoPlaySpeed : kDealSettlePause);
            // The box goes to the dealer, the side that does not lead: at the top when the person
            // leads, at the bottom when the computer does. The floating card stands in for the box
            // during the move, hence its hiding before and showing after.
            const double top = WhoStartsRound(d.RoundNumber) == kPerson ? topDealer : bottomDealer;
            cs.DeckBoxTop = qint16(top);
            cards::MoveFloatCard(3, false, cs.DeckBoxLeft, top);
            cs.DeckBoxVisible = -1;
        }
        cards::HideFloatCard();
        d.PlayedCount = 0;
        ShowStatus(3);
        d.PlayerTricks = d.OpponentTricks = 0;
        d.PlayerRoundPoints = d.OpponentRoundPoints = 0;
        scores::RedrawScoresheet();

        DealCards();
        if (AutoPlayStopAsked())
            return;
        if (gl.DeferredDrop[0]) {
            // The scope above is still open, so this does not end the session yet; the pending
            // leave runs when the outermost scope closes.
            ClearMustWait();
            return;
        }

        // After the deal.
        d.DealPending = 0;
        shell::Knock(Neighbours.StartMenusEnabled, true);
        SortOpponent();
        d.Phase = 1;
        // A quick deal calls ConcludeDeal further down, after both hands are shown; the other
        // deals conclude before the person's hand is revealed.
        if (!p.QuickDeal) {
            ConcludeDeal();
            cards::ShowTopDeckCard();
        }
        if (!p.NoAnimation && !p.QuickDeal)
            cards::HideFloatCard();
        if (p.NoAnimation && !p.QuietDeal) {
            shell::WaitForSilence();
            audio::PlaySoundEffect(p.SoundCardPlace, false, false);
        }
        d.PlayerRoundPoints = d.OpponentRoundPoints = 0;
        d.ScoreEntryCount = 0;
        if (!(d.RoundNumber == 1 && a.AutoPlayActive))
            scores::RedrawScoresheet();
        table::DrawButtonDown(13);
        table::DrawButtonDown(15);
        table::DrawButtonDown(17);
        window::MouseInhibit(false);

        if (p.QuickDeal) {
            SortPlayer(1);
            cards::ShowOpponent(1);
            cards::ShowPlayer(true);
            shell::WaitForSilence();
            audio::PlaySoundEffect(p.SoundCardPlace, false, false);
            ConcludeDeal();
            cards::ShowTopDeckCard();
        } else {
            shell::WaitForSilence();
            const bool reveal = !p.NoFlip && !p.NoAnimation;
            const bool box = p.BoxDeal == -1;
            // For a box deal the strip covers all but four of the dealt cards. With 13 cards, a
            // step of 20 and a card 72 wide it is 8 * 20 + 72 = 232, the width of nine overlapping
            // cards, matching the GetDealSize() - 4 backs drawn below.
            const double strip = box ? (GetDealSize() - 5) * d.PlayerHandStep + cards::DrawnCardWidth()
                                     : d.PlayerHandWidth[0];
            if (reveal) {
                // The dealt hand rides in the floating card while the hand below is cleared.
                cards::FloatPlayerStrip(strip);
                if (box) {
                    cards::ClearPlayerLeft();
                } else {
                    cards::ClearPlayer(true);
                    t.PlayerArea.Visible = 0;
                }
            }
            SortPlayer(1);
            cards::ShowOpponent(1);
            if (reveal && !AutoPlayStopAsked()) {
                cards::SetPlayerStagger(0);
                // The hand is turned over from its backs to its faces on the spot.
                cards::FloatCardBacks(box ? GetDealSize() - 4 : GetDealSize(), d.PlayerHandStep);
                cards::SetFloatCorners(false);
                cards::SetFlipInfo(d.HandCount[1], 1, d.PlayerHand[1]);
                cards::MoveFloatCard(0, true, t.PlayerArea.Left + d.PlayerHandLeft, t.PlayerArea.Top);
                cards::ShowPlayer(false);
                // Shown before the floating card goes, so the hand's strip is never bare between.
                table::SetVisible(t.PlayerArea, true);
                cards::HideFloatCard();
                shell::WaitForSilence();
                audio::PlaySoundEffect(p.SoundCardPlace, false, false);
                if (cs.HandStaggered)
                    cards::SlideStagger(100);
                cards::SetPlayerStagger(100);
            } else {
                cards::SetPlayerStagger(100);
                cards::ShowPlayer(true);
                shell::WaitForSilence();
                audio::PlaySoundEffect(p.SoundCardPlace, false, false);
            }
        }

        d.PlayStatus = kDealtNotStarted;
        d.DealPending = 0;
        table::DrawButtonDown(16);
        table::RefreshStatusBar();
        if (Offline())
            shell::Knock(Neighbours.EnableDoctorHandMenu, true);
        d.PlayerFocusSlot = 0;

        // The tutorial's track: the dealer (the side that does not lead) and the trumps.
        strategy::AddScenarioTrack(WhoStartsRound(d.RoundNumber) == kComputer ? kPerson : kComputer, 106);
        // Gives ten times the index of the suit's first card, at 13 cards a suit: suit 1 gives 10,
        // suit 3 gives (2 * 13 + 1) * 10 = 270. Without trumps it stays 0.
        strategy::AddScenarioTrack(d.TrumpSuit == 0 ? 0 : qint16(((d.TrumpSuit - 1) * 13 + 1) * 10), 107);
        if (a.TutorialActive)
            strategy::DescribeScenarioTrack(1);

        // Online play rendezvous.
        if (DealRendezvousApplies()) {
            gl.PacketInProgress = 0;
            shell::GoDoEvents();
            if (gl.OnlineRole == 1) {
                online::IPSend("Dp", "0");
                if (!AwaitPartner(gl.PlayRendezvous))
                    return;
            } else {
                if (!AwaitPartner(gl.PlayRendezvous))
                    return;
                online::IPSend("Dp", "0");
            }
            gl.DealRendezvous = 0;
        }

        // First turn.
        if (WhoStartsRound(d.RoundNumber) == kComputer) {
            ShowStarter(kComputer);
            d.TrickLeader = kComputer;
            SetPlayStatus(kComputerPlays);
            // OpponentsTurn chooses its branch by this value, 3 being a card to the trick, so it
            // must be set before the call. A false result means the turn was abandoned, and the
            // person is then not given the move.
            d.OpponentAction = 3;
            online::IPSend("AK", "OK");
            if (OpponentsTurn()) {
                ClearMustWait();
                SetPlayStatus(kPersonPlays);
                window::AutoMouseToPlayer();
            } else {
                table::EnableStatusBar(true);
                return;
            }
        } else {
            ShowStarter(kPerson);
            d.TrickLeader = kPerson;
            SetPlayStatus(kPersonPlays);
            t.DeckBox.Enabled = 0;
            // ClearMustWait leaves MustWait alone during automatic play, so the value from before
            // the deal has to be put back here; otherwise the deal's own busy state would remain.
            d.MustWait = keptMustWait;
            window::AutoMouseToPlayer();
            ClearMustWait();
            if (SavingTurns())
                WriteBackup(5);
            KeepGameInProgress();
            online::IPSend("AK", "OK");
        }
        table::EnableStatusBar(true);
    });
}

// Deals the same round again with the same cards. NewDealRequested must be set during the call, or
// InitializeGame could stop to wait for the start button.
void ClickmenuRestartRound(bool confirmed)
{
    shell::Trap("Gamectrl:ClickmenuRestartRound", [] {
        table::DisplayGameCounter();
        Deal.RedealSameCards = -1;
        Deal.NewDealRequested = -1;
        NewDeal();
        Deal.NewDealRequested = 0;
    }, confirmed);
}

} // namespace game
