// The end of an online session has one owner. Every way out asks here: the person's Disconnect
// or answer, the end of the program, the partner's leave or close, a failed or lost link, the
// give-up on a partner that stopped answering, a refused move. The first cause of a session is
// kept; it alone is told, once; the parked offline game comes back once, when the end is carried
// out; and the program is left ready to host or join again. Resets of the link never touch it.
#include "online/link.h"

#include "audio/speech.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"

namespace online {

namespace {

constexpr char kOffline[] = "Corvane Duel - Offline";

GameLinkState& G() { return Link.GameLink; }

bool OwnCause(EndCause cause)
{
    return cause == EndCause::PersonLeaves || cause == EndCause::ProgramEnds || cause == EndCause::GaveUp
           || cause == EndCause::MoveRefused;
}

// The rest of an action that an end waits for runs without pauses or animation.
void HurryAction()
{
    auto& p = prefs::Prefs;
    auto& s = Link.OnlineSession;
    if (!s.Hurried) {
        s.Hurried = -1;
        s.UnhurriedPrefs[0] = p.QuickDisplay;
        s.UnhurriedPrefs[1] = p.NoAnimation;
        s.UnhurriedPrefs[2] = p.QuickDeal;
    }
    p.QuickDisplay = -1;
    p.NoAnimation = -1;
    p.QuickDeal = -1;
}

void Notice(const QString& text, const QString& caption)
{
    TellAfterHandling([text, caption] { shell::ShowMessage(text, 2, "OK", "", "", "", 1, caption); });
}

// What the person hears and reads of the end, by its cause. The notices open once no handling is
// under way and no box of the person's stands, before the offline game's return is told.
void Tell(EndCause cause)
{
    auto& g = G();
    switch (cause) {
    case EndCause::PersonLeaves:
    case EndCause::ProgramEnds:
        audio::SpeakOut(0, "Disconnecting");
        break;
    case EndCause::GaveUp:
        Notice("Your opponent's computer has not responded\r\nto repeated attempts to verify the connection\r\n"
               "during the past 60 seconds.\r\n\r\nYou are no longer online.",
               "Connection Timed Out");
        audio::SpeakOut(0, "Disconnecting");
        break;
    case EndCause::WrongGame:
        // Our family's other games are not installed beside this one; any digit but ours reads
        // as a stranger.
        audio::SpeakOut(0, "Wrong game.");
        Notice("The host is not waiting for a Corvane Duel player.\r\n\r\nYou are not online.", "Corvane Duel - Game Mismatch");
        break;
    case EndCause::Declined:
        audio::SpeakOut(0, "Your opponent has declined.");
        Notice("The host party has declined.\r\n\r\nYou are not online.", kOffline);
        break;
    case EndCause::PartnerLeft:
    case EndCause::PartnerClosed:
    case EndCause::MoveRefused:
        if (!g.DisconnectNoticeShown) {
            g.DisconnectNoticeShown = -1;
            audio::SpeakOut(0, "Your opponent has disconnected.");
            Notice("Your opponent has disconnected.\r\n\r\nYou are no longer online.", kOffline);
        }
        break;
    case EndCause::LinkFailed:
        if (!g.DisconnectNoticeShown) {
            g.DisconnectNoticeShown = -1;
            Notice("Can no longer communicate with opponent.\r\n\r\nYou are no longer online.", kOffline);
        }
        break;
    case EndCause::ConnectFailed:
        Notice("Cannot communicate with specified host.", "Corvane Duel - Cannot Connect");
        break;
    case EndCause::PortLost:
        Notice("A port error has occured.\r\n\r\nYou are no longer connected.", "Can No Longer Listen.");
        break;
    case EndCause::None:
        break;
    }
}

// An end waits while a game action runs (ended now, its rest would play on over the offline game
// put back) or a packet is being handled (its rest would act on a link that is gone). The end of
// the program waits for nothing.
bool MustWaitForWork(EndCause cause)
{
    if (cause == EndCause::ProgramEnds)
        return false;
    return game::ActionUnderWay() || Link.Frame.ReceiveDepth > 0;
}

// This side's own end goes to the partner once, as soon as it is asked: the partner's copy never
// waits on this one while an action finishes here or a box about the end is read.
void TellPartner()
{
    auto& e = Link.SessionEnd;
    if (e.PartnerTold || !OwnCause(e.Cause) || !Link.OnlineConnected)
        return;
    e.PartnerTold = -1;
    IPSend("EX", "OK");
    Link.LinkEndCause = 1;
}

void CarryOut()
{
    auto& e = Link.SessionEnd;
    auto& g = G();
    if (e.Carried)
        return;
    e.Carried = -1;
    g.DeferredDrop[0] = 0;
    g.DeferredDrop[1] = 0;
    const bool own = OwnCause(e.Cause);
    TellPartner();
    Link.LinkDropped = -1;
    // After this side's own end the offline game comes back without slides or pauses (the
    // stock's return to its place among them): the leave is over only once that game stands.
    e.Restoring = own ? -1 : 0;
    IPLinkDisconnect(own && e.Show);
    e.Restoring = 0;
    shell::Knock(Neighbours.UnloadCommForm);
    // The leave's own text goes with it: the status the table stands at comes back.
    if (game::Deal.StatusText == game::kLeavingOnlineText)
        game::ShowStatus(game::Deal.StatusDisplayCode);
}

} // namespace

bool EndAsked()
{
    return Link.SessionEnd.Cause != EndCause::None;
}

void SessionBegins()
{
    Link.SessionEnd = SessionEndState{};
    G().DeferredDrop[0] = 0;
    G().DeferredDrop[1] = 0;
    G().DisconnectNoticeShown = 0;
}

void NewConnection()
{
    if (Link.SessionEnd.Carried)
        SessionBegins();
}

void EndSession(EndCause cause, bool show)
{
    shell::Trap("IPLink:EndSession", [=] {
        auto& e = Link.SessionEnd;
        auto& g = G();
        if (cause == EndCause::None)
            return;
        if (e.Cause != EndCause::None) {
            // The first cause holds: one end, one notice, one restore. Only the end of the program
            // no longer waits for an end already asked for.
            if (cause == EndCause::ProgramEnds)
                CarryOut();
            return;
        }
        e.Cause = cause;
        e.Show = show ? -1 : 0;
        // Nothing is awaited from the partner any more: the leave's own packet goes without a wait,
        // and every wait for a receipt or a confirmation ends.
        Link.Frame.AwaitingReceipt = 0;
        Link.Frame.AwaitingConfirm = 0;
        g.AckAwaited = 0;
        if (!OwnCause(cause)) {
            Link.LinkDropped = -1;
            shell::SetMousePointer(96);
        }
        // The partner hears of this side's own end before the person's box about it can stand.
        if (MustWaitForWork(cause))
            TellPartner();
        Tell(cause);
        if (MustWaitForWork(cause)) {
            HurryAction();
            // The person sees at once that their leave is under way, not the action's own texts.
            if (cause == EndCause::PersonLeaves)
                game::ShowStatus(game::Deal.StatusDisplayCode);
            g.DeferredDrop[0] = OwnCause(cause) ? 1 : 2;
            g.DeferredDrop[1] = show ? -1 : 0;
            // The first deal's wait for its guest is over.
            g.OnlineDealConfirmed[0] = -1;
            CloseAwaitingConfirmation();
            return;
        }
        CarryOut();
    }, qint16(cause), show);
}

void RunPendingEnd()
{
    shell::Trap("IPLink:RunPendingEnd", [] {
        const auto& e = Link.SessionEnd;
        if (e.Cause == EndCause::None || e.Carried || game::ActionUnderWay() || Link.Frame.ReceiveDepth > 0)
            return;
        CarryOut();
    });
}

bool GuestOnTrial()
{
    const auto& g = G();
    return g.GuestOnTrial && g.OnlineRole == 1 && Link.OnlineConnected && !Link.LinkDropped && !EndAsked();
}

bool HostChoosing()
{
    const auto& g = G();
    return g.OnlineRole == 1 && (!Link.OnlineConnected || GuestOnTrial());
}

void AcceptedGuestGone()
{
    shell::Trap("IPLink:AcceptedGuestGone", [] {
        auto& g = G();
        g.GuestOnTrial = 0;
        // Nothing more is awaited from a guest that has gone.
        g.AckAwaited = 0;
        Link.Frame.AwaitingReceipt = 0; // of the guest
        Link.Frame.AwaitingConfirm = 0; // of the guest
        // The first deal's wait for its guest is over; it sees the host waiting again and stops.
        // (The box is known by its caption alone: a stranger's text may have been answered since.)
        if (shell::App.MessageBoxUp && shell::MessageBoxVisible() && shell::App.DialogCaption == "Awaiting Confirmation") {
            shell::CloseMessageBox();
            shell::App.MessageBoxUp = 0;
        }
        g.OnlineDealConfirmed[0] = -1;
        Link.OnlineConnected = 0;
        shell::Knock(Neighbours.UnloadCommForm);
        StartWaitingAsHost();
        ListenAgainAsHost();
        TellAfterHandling([] {
            shell::ShowMessage("Your guest has left.\r\n\r\nYou are still connected as a waiting host.", 2, "OK", "", "", "", 1,
                               "Waiting As Host");
        });
        if (Link.OnlineSession.ParkedThisSession)
            OfflineGameState(2, 0);
    });
}

void StrangerGone()
{
    shell::Trap("IPLink:StrangerGone", [] {
        auto& g = G();
        g.AckAwaited = 0;
        ListenAgainAsHost();
        ShownGuestLeft();
    });
}

} // namespace online
