// The computer's turn: a stock card or a card to the trick (online: the partner's card).
#include "audio/sounds.h"
#include "cards/services.h"
#include "commands/state.h"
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
#include "online/link.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/waits.h"
#include "strategy/choice.h"
#include "strategy/honours.h"
#include "strategy/autoplay.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "table/services.h"

#include <cmath>

namespace game {
namespace {

void SetActiveSkill()
{
    Deal.ActiveSkill = strategy::Auto.TutorialActive ? 5 : prefs::Prefs.OpponentSkill[0];
}

bool AutoPlayStopAsked()
{
    const auto& a = strategy::Auto;
    return a.AutoPlayActive && !a.AutoPlayRequested && (a.AutoPlayMode || a.TutorialActive);
}

// The partner's move: false when the wait was abandoned.
bool AwaitPartnerMove()
{
    auto& d = Deal;
    auto& gl = online::Link.GameLink;
    auto& link = online::Link;
    table::ShowButtons(0);
    shell::SetMousePointer(98);
    gl.OpponentMoveWait = 0;
    if (online::DoIPActionsAndDropPending())
        return false;
    SetActiveSkill();
    d.OpponentScenarioIndex = 0;
    if (gl.SocketState != 7)
        online::LinkFoundDown();
    gl.AckAwaited = 0;
    gl.OpponentMoveText.clear();
    // The partner's packets are taken in this wait even when it runs inside the handling of one.
    online::ArrivalsGate take(true);
    // Asleep between the partner's packets: a wait on a person far away must not keep a core busy.
    while (gl.OpponentAwaitsMove[0] && online::LinkUp())
        shell::GoDoEventsAwaitingFor(shell::kAwaitLookMs);
    online::IPSendMCA("TRUE");
    gl.AwaitingPeerMove = -1;
    for (;;) {
        shell::GoDoEventsAwaitingFor(shell::kAwaitLookMs);
        if (gl.SocketState != 7)
            online::LinkFoundDown(); // perhaps before the close's own event has run
        if (!gl.OpponentMoveText.isEmpty() && link.OnlineConnected) {
            online::IPSendMCA("FALSE");
            gl.AwaitingPeerMove = 0;
            gl.OpponentMoveWait = -1;
            d.OpponentScenarioIndex = 0;
            QString text = gl.OpponentMoveText;
            bool named = false;
            if (text.startsWith("DS")) {
                text = text.mid(2);
                if (text.contains('/'))
                    text.chop(1);
                bool ok = false;
                const int number = text.toInt(&ok);
                if (ok && number >= 10 && number <= 529) {
                    d.PeerMoveCard = NormalizeOppCardNum(qint16(number));
                    named = OppCardSeq(d.PeerMoveCard) > 0;
                }
            }
            // A move that names no card this hand holds, or one the rules forbid, is never
            // played: the session ends as if the partner had left.
            if (!named || PlayRefusal(kComputer, OppCardSeq(d.PeerMoveCard)) != 0) {
                online::PartnerMoveRefused();
                return false;
            }
            d.OpponentScenarioIndex = 1;
            return true;
        }
        // An end asked for (perhaps being carried out below this turn, its goodbye on the way)
        // brings no move any more: waiting on would hold that end up for ever.
        if (gl.DeferredDrop[0] || !online::LinkUp())
            return false;
        if (d.OpponentScenarioIndex > 0 && !gl.AwaitingPeerMove)
            return true;
    }
}

} // namespace

bool OpponentsTurn()
{
    return shell::Trap("Oppnent:OpponentsTurn", []() -> bool {
        ActionScope action;
        auto& d = Deal;
        auto& gl = online::Link.GameLink;
        d.MustWait = -1;
        d.WhoseTurn = kComputer;
        ShowStatus(10);
        const qint16 keptRejected = d.MousePressRejected;
        d.MousePressRejected = -1;
        // A session that ends inside this turn (here or in a turn nested in it) has put the
        // offline game back on the table: nothing of the online deal may go on there.
        const bool wasOnline = online::Link.OnlineConnected != 0;
        const auto giveUp = [&] {
            SetPlayStatus(d.PlayStatus);
            shell::SetMousePointer(96);
            ClearMustWait();
            d.MousePressRejected = keptRejected;
            gl.OpponentMoveWait = 0;
            return false;
        };
        const auto sessionEnded = [wasOnline] { return wasOnline && !online::LinkUp(); };

        if (d.OpponentAction == 3 && online::Link.OnlineConnected) {
            if (!AwaitPartnerMove())
                return giveUp();
        } else {
            shell::SetMousePointer(97);
        }
        SetActiveSkill();

        if (d.OpponentAction == 2) {
            OpponentTakeCard();
            if (sessionEnded())
                return giveUp();
            d.WhoseTurn = kPerson;
            if (strategy::Auto.AutoPlayActive)
                d.ActiveSkill = prefs::Prefs.OpponentSkill[1];
            SetPlayStatus(d.TrickLeader == kPerson ? kPersonPlays : kPersonTakes);
            // The person leads next: kept once the status says so (the turn file is written
            // while the computer still takes its card).
            if (d.TrickLeader == kPerson)
                KeepGameInProgress();
        } else if (d.OpponentAction == 3) {
            const auto& a = strategy::Auto;
            if (strategy::AutoStepPausesHere()) {
                strategy::StepEnd();
                if (a.AutoPlayPointerFollow && !a.TutorialActive)
                    strategy::PointerToFirstButton();
                if (table::Services.ButtonStates[0] == 2 && a.AutoPlayPaused)
                    strategy::WaitForStepStart();
            }
            SetPlayStatus(kComputerPlays);
            PlayOpponentTurn(20);
            // Each step asks: an end asked for during the card's pause or its flight leaves the
            // trick unfinished, with no pause of its own to wait out.
            if (sessionEnded())
                return giveUp();
            d.MousePressRejected = keptRejected;
            gl.OpponentMoveWait = 0;
            if (gl.ChatPending)
                online::ClickOnlineChat();
            d.WhoseTurn = kPerson;
            if (d.TrickLeader == kPerson) {
                EndTrick();
                if (sessionEnded())
                    return giveUp();
            } else {
                SetPlayStatus(kPersonPlays);
                if (SavingTurns())
                    WriteBackup(5);
                KeepGameInProgress();
            }
        }

        ClearMustWait();
        d.MousePressRejected = keptRejected;
        if (online::Link.OnlineConnected) {
            table::ShowButtons(0);
            gl.OpponentMoveWait = 0;
            online::DoIPActionsAndDropPending();
        }
        return true;
    });
}

void PlayOpponentTurn(int tag)
{
    shell::Trap("Oppnent:PlayOpponentTurn", [] {
        auto& d = Deal;
        const qint16 slot = online::Link.OnlineConnected ? OppCardSeq(d.PeerMoveCard) : strategy::SelectPlayCard();
        if (slot < 1 || slot > d.HandCount[0])
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        ScenarioRecord& r = d.HeldOpponentScenarios[1];
        r.Kind = 2;
        r.Count = 1;
        r.Cards[1] = d.OpponentHand[slot];
        RecoverOpponentScenario();
        if (strategy::Auto.AutoPlayActive)
            shell::WaitAMoment(prefs::Prefs.AutoPlaySpeed);
        else if (!d.QuickDisplayNow)
            shell::WaitAMoment(kComputerCardPause);
        ExecuteOpponentSequence();
    }, tag);
}

void RecoverOpponentScenario()
{
    shell::Trap("Oppnent:RecoverOpponentScenario", [] {
        auto& d = Deal;
        d.OpponentScenarioIndex = d.HeldOpponentScenarios[1].Count;
        for (int i = 1; i <= d.OpponentScenarioIndex && i <= 25; ++i) {
            const ScenarioRecord& h = d.HeldOpponentScenarios[i];
            ScenarioRecord& o = d.OpponentScenarios[i];
            const qint16 card0 = o.Cards[0];
            o = h;
            o.Cards[0] = card0;
        }
    });
}

void ExecuteOpponentSequence()
{
    shell::Trap("Oppnent:ExecuteOpponentSequence", [] {
        auto& d = Deal;
        RecoverOpponentScenario();
        const int count = d.OpponentScenarioIndex;
        for (int i = 1; i <= count; ++i) {
            if (strategy::Auto.TutorialUnderbarMode > 0)
                strategy::DescribeScenarioTrack(4);
            if (AutoPlayStopAsked())
                return;
            RecoverOpponentScenario();
            if (i == 1 && d.OpponentScenarios[1].Kind == 2) {
                strategy::AddScenarioTrack(kComputer, qint16(i));
                d.OpponentPlaySlot = OppCardSeq(d.OpponentScenarios[i].Cards[1]);
                OpponentDiscard();
                if (d.LastTrickWinner == kComputer)
                    return;
            }
            if (strategy::Auto.AutoPlayActive)
                shell::GoDoEventsForWindow();
        }
        if (strategy::Auto.TutorialUnderbarMode > 0)
            strategy::DescribeScenarioTrack(4);
    });
}

void OpponentDiscard()
{
    shell::Trap("Oppnent:OpponentDiscard", [] {
        auto& d = Deal;
        auto& t = table::Services;
        const auto& p = prefs::Prefs;
        const qint16 slot = d.OpponentPlaySlot;
        if (slot < 1 || slot > d.HandCount[0] || d.OpponentHand[slot] == kEmptySlot)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        SetPlayStatus(d.PlayStatus);
        const bool flip = !d.OpponentHandFaceUp;
        const qint16 card = d.OpponentHand[slot];
        d.PlayedCount = qint16(d.PlayedCount + 1);
        d.PlayedCards[d.PlayedCount] = qint16((card / 10) * 10 + 1);
        const qint16 shownSlot = d.OpponentHandFaceUp ? slot : cards::LastOpponentLive();
        d.OpponentHand[slot] = kEmptySlot;
        d.OpponentRemovedCount = qint16(d.OpponentRemovedCount + 1);
        d.OpponentLiveCount = qint16(d.HandCount[0] - d.OpponentRemovedCount);
        shell::WaitForSilence();
        const qint16 last = cards::LastOpponentLive();
        cards::FloatCardToOpponent(card, shownSlot, true, false);
        if (!d.OpponentHandFaceUp) {
            // A face-down hand closes up, so it does not show which card went.
            if (slot <= last) {
                for (int i = slot; i < last; ++i)
                    d.OpponentHand[i] = d.OpponentHand[i + 1];
                d.OpponentHand[last] = kEmptySlot;
            }
            if (d.Phase == 2)
                SortOpponent();
        }
        shell::WaitForSilence();
        cards::ShowOpponent(1);
        cards::MoveFloatCard(1, flip, t.DiscardArea.Left + t.DiscardArea.Width - cards::DrawnCardWidth(),
                             t.DiscardArea.Top);
        cards::AddToDiscardDisplay(1);
        audio::PlaySoundEffect(p.SoundCardPlace, false, false);
        cards::HideFloatCard();
        if (strategy::Auto.TutorialUnderbarMode > 0)
            strategy::DescribeScenarioTrack(4);
        strategy::CheckHonors();
        table::DisplayGameCounter();
        if (d.PlayedCount % 2 == 1)
            shell::SetMousePointer(96);
    });
}

void OpponentTakeCard()
{
    shell::Trap("Oppnent:OpponentTakeCard", [] {
        auto& d = Deal;
        DeckToOpponent();
        if (d.StockPosition > d.PackSize && d.Phase == 1)
            SetPhase2();
        if (d.TrickLeader == kPerson && strategy::Auto.TutorialActive)
            strategy::DescribeScenarioTrack(4);
        if (SavingTurns() && d.TrickLeader != kComputer)
            WriteBackup(5);
    });
}

void HiliteDiscard(int row, qint16 card)
{
    shell::Trap("Oppnent:HiliteDiscard", [=] {
        auto& d = Deal;
        const auto& a = strategy::Auto;
        // The person can ask for no highlight of the trick winner outside automatic play.
        if (!a.AutoPlayActive && (d.InterleaveBoxCopy || prefs::Prefs.NoDiscardHilite))
            return;
        const int speed = prefs::Prefs.AutoPlaySpeed;
        if (a.AutoPlayActive)
            shell::WaitAMoment(speed);
        else if (!d.QuickDisplayNow)
            shell::WaitAMoment(kComputerCardPause);
        d.PlayedHilites[row] = -1;
        cards::PutImageDiscard(row, card);
        d.PlayedHilites[row] = 0;
        shell::WaitAMoment(a.AutoPlayActive ? speed : d.QuickDisplayNow ? kQuickComputerCardPause : kComputerCardPause);
    }, row, card);
}

namespace {

// Ends the session that a leave asked to end while an action was under way.
void RunDeferredDrop()
{
    if (online::Link.GameLink.DeferredDrop[0] != 0)
        online::RunPendingEnd();
}

} // namespace

ActionScope::ActionScope()
{
    ++Game.ActionDepth;
}

ActionScope::~ActionScope()
{
    if (--Game.ActionDepth > 0)
        return;
    Game.ActionDepth = 0;
    if (online::Link.GameLink.DeferredDrop[0] != 0) // an end asked for while the action ran
        ClearMustWait();
}

bool ActionUnderWay()
{
    return Game.ActionDepth > 0;
}

void ClearMustWait()
{
    shell::Trap("General:ClearMustWait", [] {
        auto& d = Deal;
        auto& gl = online::Link.GameLink;
        // An inner step's end is not the action's: the leave waits for the outermost end.
        if (!ActionUnderWay())
            RunDeferredDrop();
        if (!strategy::Auto.AutoPlayActive) {
            d.MustWait = 0;
            commands::Menus.MenuBusy = 0;
            if (!gl.HostWaiting)
                shell::Knock(Neighbours.EnableMenus);
        }
    });
}

} // namespace game
