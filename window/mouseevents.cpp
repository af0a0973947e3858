/*
 * Turns the toolkit's mouse events on the main window into game actions. A router filters the
 * events of each watched area, converts them to plain button, shift and position numbers, and
 * calls that area's handler, which refuses the event or passes it on to the hand, menu,
 * preferences or status bar operations. MustWait, MousePressRejected, the release guard and the
 * press-seen flag are shared between areas and keep actions from overlapping when a menu or dialog
 * lets further events in. On the hand, table and status bar, a release counts only after a press,
 * which sets the flags that the release tests.
 */
#include "window/mouseevents.h"

#include "audio/spoken.h"
#include "audio/speech.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "commands/assist.h"
#include "commands/viewcmds.h"
#include "commands/state.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/sort.h"
#include "game/state.h"
#include "online/commands.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefsdialog/state.h"
#include "scores/restart.h"
#include "scores/state.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "strategy/autoplay.h"
#include "table/apbuttons.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "window/handseq.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace window {

namespace {

// Flags in the deal state are 16-bit numbers, raised as -1 and lowered as 0, so the code tests
// them for nonzero and does not compare them with 1.
game::DealState& D() { return game::Deal; }

// The release guard and the press-seen flag of the table areas.
qint16& MouseUpInProgress() { return game::Deal.MouseUpInProgress[0]; }
// The hand, the table, the trick area, the computer's hand and the status bar share this one flag.
// A press that counts raises it and the next release lowers it; those areas drop a release that
// finds it at 0.
qint16& AreaPressSeen() { return game::Deal.MouseUpInProgress[1]; }

// While this holds, double-clicks and right buttons are ignored, but left buttons still go through
// because a drag needs its moves and its release.
bool FloatShown()
{
    return table::FloatCardArea().Visible != 0;
}

// Rounds to the nearest whole pixel for the stored drag position. In the default rounding mode a
// half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
qint16 Whole(double v)
{
    return qint16(std::nearbyint(v));
}

// The right button does nothing on any area while a card is in flight.
bool RightDuringFlight(int button)
{
    return button == 2 && FloatShown();
}

// The prepare call has to come first, because the Play item and its separator keep their
// visibility between openings and could still show the card of an earlier menu.
void PopupWithoutPlay()
{
    PreparemenuPopup(-1);
    DoPopupMenu();
}

// Opens the preferences window at a section, as a right release on a panel asks.
void PreferencesAt(int section)
{
    auto& pd = prefsdialog::PrefDialog;
    // ClickmenuConfigure takes no arguments, so the section and its start node travel through
    // PrefDialog and have to be stored before the call.
    pd.PrefSection = qint16(section);
    pd.PrefStartNode = pd.ConfigNodeTable[section];
    commands::ClickmenuConfigure();
}

// Every area's hover: the status bar's highlight ends, and automatic play shows the wait pointer.
void Hover()
{
    table::ClearButtonHilite();
    if (strategy::Auto.AutoPlayActive)
        shell::SetMousePointer(97);
}

void DoubleClick()
{
    if (FloatShown())
        return;
    Main.IgnoreNextUp = -1;
    shell::TrapDoubleClick();
}

// ---- The hand's own events, forwarded unless its release is being handled.

void PlayerArea_DblClick()
{
    if (!Main.PlayerAreaUpRunning)
        PlayerAreaDblClick();
}

void PlayerArea_MouseDown(int button, int shift, double x, double y)
{
    // A menu or dialog opened by a release on the hand can deliver new events before that release
    // has finished. Such a press is dropped before it raises the press-seen flag, so it does not
    // entitle its own release to act either.
    if (Main.PlayerAreaUpRunning)
        return;
    AreaPressSeen() = -1;
    PlayerAreaMouseDown(button, shift, x, y);
}

void PlayerArea_MouseMove(int button, int shift, double x, double y)
{
    if (!Main.PlayerAreaUpRunning)
        PlayerAreaMouseMove(button, shift, x, y);
}

void PlayerArea_MouseUp(int button, int shift, double x, double y)
{
    if (!AreaPressSeen())
        return;
    // The flag is used up even when the next test drops the release, so one press can never serve
    // two releases.
    AreaPressSeen() = 0;
    if (Main.PlayerAreaUpRunning)
        return;
    Main.PlayerAreaUpRunning = -1;
    PlayerAreaMouseUp(button, shift, x, y);
    Main.PlayerAreaUpRunning = 0;
}

// The right button's rules on the hand: the pop-up with its Play item under play protection,
// the pop-up beside the hand, otherwise the release itself.
void HandRightButton(int shift, double x, double y)
{
    auto& d = D();
    const auto& pa = table::Services.PlayerArea;
    const double left = d.PlayerHandLeft;
    const double right = d.PlayerHandLeft + d.PlayerHandWidth[0];
    // Both ends of the hand count as part of it: with a left edge of 100 and a width of 300, x
    // from 100 to 400 takes this branch. It applies only in play status 3 with play confirmation
    // switched on.
    if (d.PlayStatus == 3 && prefs::Prefs.ConfirmPlay && x >= left && x <= right && y >= 0 && y <= pa.Height) {
        GetPlayerSelect(1, 2, x, y);
        // GetPlayerSelect leaves its answer in SelectedHandPosition, where 0 means that no card
        // was hit; the menu then opens without a Play item.
        if (d.SelectedHandPosition != 0) {
            // The pressed position and card are recorded before the menu opens, because a chosen
            // menu action runs before DoPopupMenu returns.
            d.PressedHandPosition = d.SelectedHandPosition;
            Main.PressedCard = d.PlayerHand[d.PressedHandPosition];
            PreparemenuPopup(d.PlayerHand[CardMousedSeq()]);
        } else {
            PreparemenuPopup(-1);
        }
        DoPopupMenu();
    } else if ((x < left || x > right) && y > 0 && y < pa.Height) {
        PopupWithoutPlay();
    } else {
        // MustWait is raised on this path only. On the two menu paths it has to stay down, since
        // DoPopupMenu returns without opening anything while it is up.
        d.MustWait = -1;
        PlayerMouseUp(2, shift, x, y);
        game::ClearMustWait();
    }
}

// ---- The table.

void Table_MouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:Table_MouseDown", [=] {
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        auto& d = D();
        AreaPressSeen() = -1;
        // A press during another action is not acted on but remembered as rejected, so that its
        // release is skipped even if the action has ended by then.
        d.MousePressRejected = shell::App.InDoEvents || d.MustWait ? -1 : 0;
        Main.MoveInProgress = 0;
    }, button, shift, x, y);
}

void Table_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:Table_MouseUp", [=] {
        if (!AreaPressSeen())
            return;
        AreaPressSeen() = 0;
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        if (MouseUpInProgress())
            return;
        // Raised for the whole release, since the menu below runs its own event loop. A second
        // release arriving meanwhile returns at the test above and leaves the flags of the first
        // one alone.
        MouseUpInProgress() = -1;
        auto& d = D();
        if (Main.IgnoreNextUp) {
            Main.IgnoreNextUp = 0;
        } else if (!d.MustWait && !d.MousePressRejected) {
            if (button == 1)
                TableMouseUp(x, y);
            else if (button == 2)
                PopupWithoutPlay();
        }
        MouseUpInProgress() = 0;
        d.MousePressRejected = 0;
    }, button, shift, x, y);
}

// ---- The trick area: a press on the pile reviews the tricks until its release.

void DiscardArea_MouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:DiscardArea_MouseDown", [=] {
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        const auto& d = D();
        // At least two cards must have been played. The sensitive width grows by one pixel for
        // each card after the first: with a card width of 70 and 5 cards played, x counts from
        // just above 18 up to 18 + 70 + 5 - 1 = 92.
        if (d.PlayedCount > 1 && !d.MustWait && x > 18 && x <= 18 + cards::Services.CardWidth + d.PlayedCount - 1) {
            AreaPressSeen() = -1;
            commands::ClickmenuReviewTricks(1);
        }
    }, button, shift, x, y);
}

void DiscardArea_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:DiscardArea_MouseUp", [=] {
        if (!AreaPressSeen())
            return;
        AreaPressSeen() = 0;
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        if (MouseUpInProgress())
            return;
        MouseUpInProgress() = -1;
        Main.IgnoreNextUp = 0;
        // The review is tested before the button, so a right release that ends it does not open
        // the menu as well.
        if (scores::Board.TrickReviewActive)
            commands::ClickmenuReviewTricks(2);
        else if (button == 2 && !D().MustWait)
            PopupWithoutPlay();
        MouseUpInProgress() = 0;
        D().MousePressRejected = 0;
    }, button, shift, x, y);
}

// ---- The computer's hand: a quick peek while the press is held.

void OpponentArea_MouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:OpponentArea_MouseDown", [=] {
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        auto& d = D();
        const auto& p = prefs::Prefs;
        // Last pixel of the fanned hand: every card but the last shows one step, and the last
        // shows its full width. With left 100, 6 cards, step 20 and card width 70 this is 100 + 5
        // * 20 + 70 - 1 = 269.
        const double right = d.OpponentHandLeft + (d.HandCount[0] - 1) * d.OpponentHandStep + cards::Services.CardWidth - 1;
        // The peek needs the left button, the option, a hand that is not already face up, no
        // automatic play and no online game. A hand already face up must be excluded, as the
        // release would otherwise turn it face down.
        if (button == 1 && p.QuickPeek && !d.OpponentHandFaceUp && !p.ShowOpponentFaceUp
            && !strategy::Auto.AutoPlayActive && !online::Link.OnlineConnected && x >= d.OpponentHandLeft && x <= right) {
            AreaPressSeen() = -1;
            // QuickPeekShown tells the release that this press turned the cards, so that only a
            // hand opened here is closed again there.
            Main.QuickPeekShown = -1;
            d.OpponentHandFaceUp = -1;
            game::SortOpponent();
            cards::ShowOpponent(0);
        }
    }, button, shift, x, y);
}

void OpponentArea_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:OpponentArea_MouseUp", [=] {
        if (!AreaPressSeen())
            return;
        AreaPressSeen() = 0;
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        if (Main.QuickPeekShown) {
            Main.QuickPeekShown = 0;
            // The face-up flag goes down before the repaint, because ShowOpponent is called with
            // the same argument as for the peek and gets the change through the deal state.
            D().OpponentHandFaceUp = 0;
            cards::ClearOpponent();
            cards::ShowOpponent(0);
        } else if (button == 2 && !D().MustWait) {
            PopupWithoutPlay();
        }
    }, button, shift, x, y);
}

// ---- Banners, rules panel, score sheet and the window's own surface: releases only.

void picBanner_MouseUp(int index, int button, int shift, double x, double y)
{
    shell::Trap("Corvane:picBanner_MouseUp", [=] {
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        if (button == 2 && !D().MustWait)
            PopupWithoutPlay();
    }, index, button, shift, x, y);
}

void picRules_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:picRules_MouseUp", [=] {
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        // The left button opens the rules even while MustWait is up; only the right button's way
        // to the preferences is held back by it.
        if (button == 1)
            commands::ClickmenuRulesBonuses();
        else if (button == 2 && !D().MustWait)
            PreferencesAt(D().ScorePanelShown ? 14 : 13);
    }, button, shift, x, y);
}

void picScoresheet_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:picScoresheet_MouseUp", [=] {
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        if (button == 2 && !D().MustWait)
            PreferencesAt(14);
    }, button, shift, x, y);
}

void Form_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:Form_MouseUp", [=] {
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        if (button != 2 || D().MustWait)
            return;
        const auto& r = table::Services.Rules;
        // These are coordinates of the window's own surface. A right release inside the rules
        // rectangle that reaches the window itself opens section 13, and elsewhere it opens the
        // menu.
        if (x >= r.Left && x <= r.Left + r.Width && y >= r.Top && y <= r.Top + r.Height)
            PreferencesAt(13);
        else
            PopupWithoutPlay();
    }, button, shift, x, y);
}

// ---- The status bar's own events.

void picStatusBar_MouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:picStatusBar_MouseDown", [=] {
        auto& d = D();
        const auto& t = table::Services;
        const auto& a = strategy::Auto;
        const bool online = online::Link.OnlineConnected != 0;
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        const int item = table::WhereMouseOnStatus(x, y);
        if (item == t.StatusButtonCount && online) {
            // The chat button answers during any action, which finds its flags as it left them.
            const qint16 rejected = d.MousePressRejected, mustWait = d.MustWait, upInProgress = MouseUpInProgress();
            AreaPressSeen() = -1;
            StatusBarMouseDown(button, shift, x, y);
            // StatusBarMouseDown can raise and clear MustWait by itself, so without the saved
            // values a chat click would lift the lock of an action that is still running.
            d.MousePressRejected = rejected;
            d.MustWait = mustWait;
            MouseUpInProgress() = upInProgress;
            return;
        }
        if (item == 0)
            return;
        // In an online game under automatic play, only the button numbered ButtonCount answers,
        // apart from the chat button handled above.
        if (online && a.AutoPlayActive && item != t.ButtonCount)
            return;
        // Refuses the press during a wait, with two exceptions. Automatic play has to stay
        // controllable from the bar, and with CutState nonzero the press must get through because
        // the waiting set-up depends on it.
        if (d.MustWait && !a.AutoPlayActive && d.CutState == 0) {
            d.MousePressRejected = -1;
            if (d.PlayStatus == 5 && !online)
                shell::ErrorMessage(1);
            return;
        }
        d.MousePressRejected = 0;
        d.MustWait = -1;
        AreaPressSeen() = -1;
        StatusBarMouseDown(button, shift, x, y);
        if (!a.AutoPlayActive && !online)
            game::ClearMustWait();
    }, button, shift, x, y);
}

void picStatusBar_MouseMove(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:picStatusBar_MouseMove", [=] {
        auto& d = D();
        const auto& a = strategy::Auto;
        const int item = table::WhereMouseOnStatus(x, y);
        if (item == table::Services.StatusButtonCount && online::Link.OnlineConnected && !a.AutoPlayActive)
            shell::SetMousePointer(96);
        else
            shell::ResetMousePointer();
        // Highlighting is allowed during automatic play whatever the flags say; otherwise it needs
        // an accepted press, or none, and no action running.
        if (a.AutoPlayActive || (!d.MousePressRejected && !d.MustWait)) {
            Main.MouseOverStatusBar = -1;
            // The old value is put back instead of simply clearing the flag, because under
            // automatic play MustWait may already be up for an action that this hover must not
            // unlock.
            const qint16 kept = d.MustWait;
            d.MustWait = -1;
            if (!table::Services.DealButtonShown)
                StatusBarMouseMove(button, shift, x, y);
            d.MustWait = kept;
            Main.MouseOverStatusBar = 0;
        }
    }, button, shift, x, y);
}

void picStatusBar_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:picStatusBar_MouseUp", [=] {
        auto& d = D();
        const auto& t = table::Services;
        const auto& a = strategy::Auto;
        const bool online = online::Link.OnlineConnected != 0;
        if (!AreaPressSeen())
            return;
        AreaPressSeen() = 0;
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        const int item = table::WhereMouseOnStatus(x, y);
        if (item == t.StatusButtonCount && online) {
            const qint16 rejected = d.MousePressRejected, mustWait = d.MustWait, upInProgress = MouseUpInProgress();
            StatusBarMouseUp(button, shift, x, y);
            d.MousePressRejected = rejected;
            d.MustWait = mustWait;
            MouseUpInProgress() = upInProgress;
            return;
        }
        if (item == 0)
            return;
        if (MouseUpInProgress())
            return;
        MouseUpInProgress() = -1;
        if (Main.IgnoreNextUp) {
            // Order matters in this chain: a release marked to be ignored uses up its mark first,
            // then refused presses are skipped, and only what remains reaches the action.
            Main.IgnoreNextUp = 0;
        } else if (d.MousePressRejected && !a.AutoPlayActive && !(online && item == t.ButtonCount)) {
            // The release of a refused press does nothing.
        } else if (online && a.AutoPlayActive && item != t.ButtonCount) {
        } else {
            // Offline, the lock is cleared afterwards, unless automatic play is active without
            // AutoPlayMode. In that case and online it is cleared only if it was down on entry: a
            // value of -1 before the click stays with the action that owns it, while 0 leads to a
            // clear.
            const qint16 before = d.MustWait;
            d.MustWait = -1;
            StatusBarMouseUp(button, shift, x, y);
            if (!online && (!a.AutoPlayActive || a.AutoPlayMode))
                game::ClearMustWait();
            else if (!before)
                game::ClearMustWait();
        }
        MouseUpInProgress() = 0;
        d.MousePressRejected = 0;
    }, button, shift, x, y);
}

void picStatusBar_DblClick()
{
    shell::Trap("Corvane:picStatusBar_DblClick", [] {
        if (FloatShown())
            return;
        Main.IgnoreNextUp = -1;
        if (!strategy::Auto.AutoPlayActive)
            shell::TrapDoubleClick();
    });
}

// The status-bar actions stop at once in the tutorial, while automatic play stops and while the
// whole pack is laid out on the table.
bool BarInert()
{
    const auto& a = strategy::Auto;
    return a.TutorialActive || a.AutoPlayStopping || cards::Services.CardsShownOnTable;
}

// A button drawn raised again as the highlighted one, without a tip.
void HighlightAgain(int item)
{
    table::ButtonHilite(-99, item);
    table::RefreshStatusBar();
}

// Reached from StatusBarMouseUp when ButtonStates[0] is 0, after a press and release on the same
// item. Items outside 1 to 5 do nothing unless their number equals StatusButtonCount.
void PlaySetAction(int item, int button)
{
    auto& d = D();
    auto& cs = cards::Services;
    const auto& t = table::Services;
    switch (item) {
    case 1:
        HighlightAgain(1);
        commands::ClickmenuAssist();
        return;
    case 2:
        HighlightAgain(2);
        commands::ClickmenuHint();
        return;
    case 3:
        HighlightAgain(3);
        // Back to an earlier turn only when one was kept, and never while the computer plays
        // the person's side.
        if (!strategy::Auto.AutoPlayActive && d.PreviousBackupTurn > -99)
            scores::ShowReturnTurnDialog(1);
        return;
    case 4:
        // HandStaggered stays -1 throughout either slide: it is lowered only after the slide to 0
        // and raised before the slide to 100. Without animation the flag is flipped first, and the
        // hand is then cleared and drawn once in its new form.
        if (!prefs::Prefs.NoAnimation) {
            if (cs.HandStaggered) {
                cards::SlideStagger(0);
                cs.HandStaggered = 0;
            } else {
                cs.HandStaggered = -1;
                cards::SlideStagger(100);
            }
        } else {
            cs.HandStaggered = cs.HandStaggered ? 0 : -1;
            cards::ClearPlayer(false);
            cards::ShowPlayer(true);
        }
        HighlightAgain(4);
        return;
    case 5:
        // The left button flips the sort order and sorts at once; the right button flips the lock.
        // While the lock is on, a left click leaves the order alone, and a middle release, button
        // 4, does neither.
        if (button == 1) {
            if (d.SortLocked)
                return;
            d.SortBySuitNow = d.SortBySuitNow ? 0 : -1;
            HighlightAgain(5);
            game::SortPlayer(1);
            cards::AdjustPlayerDisplay();
            cards::ShowPlayer(true);
        } else if (button == 2) {
            d.SortLocked = d.SortLocked ? 0 : -1;
            HighlightAgain(5);
            cards::SetPlayerSort();
        }
        return;
    default:
        break;
    }
    if (item != t.StatusButtonCount)
        return;
    HighlightAgain(item);
    // The same button has two uses: chat once connected, and giving up while a host still waits
    // for a partner. Only answer 1 disconnects, and in neither state does anything happen beyond
    // the highlight.
    if (online::Link.OnlineConnected) {
        online::ClickOnlineChat();
    } else if (online::Link.GameLink.HostWaiting) {
        if (shell::ShowMessage("Are you sure you want to disconnect?", 2, "Yes", "No", "", "", 1, "Stop Waiting As Host") == 1)
            online::ClickOnlineDisconnect();
    }
}

} // namespace

void PlayerAreaDblClick()
{
    shell::Trap("Corvane:PlayerAreaDblClick", [] { DoubleClick(); });
}

void PlayerAreaMouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:PlayerAreaMouseDown", [=] {
        auto& d = D();
        auto& m = Main;
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        // Skipped while MustWait is up, so that a press during a wait does not repaint the hand in
        // the middle of another action.
        if (d.NewCardMark && !d.MustWait) {
            d.NewCardMark = 0;
            d.NewCardSlot = 0;
            cards::ShowPlayer(true);
        }
        // Refused silently, whereas a press during a wait gets error 1 or the bell. Both leave
        // MousePressRejected up, which also stops the drag moves before the release.
        if (shell::App.InDoEvents) {
            d.MousePressRejected = -1;
            return;
        }
        if (d.MustWait) {
            d.MousePressRejected = -1;
            if (d.PlayStatus == 5)
                shell::ErrorMessage(1);
            else
                shell::SoundBell();
            return;
        }
        // A new press discards whatever an earlier drag left behind. A leftover PendingKind would
        // otherwise be replayed at the end of this press's first drag step, with the old position.
        m.MoveInProgress = 0;
        d.MousePressRejected = 0;
        m.MoveCounter = 0;
        m.LastQueuedMove = 0;
        m.PendingKind = 0;
        d.MustWait = -1;
        PlayerMouseDown(button, shift, x, y);
        game::ClearMustWait();
    }, button, shift, x, y);
}

void PlayerAreaMouseMove(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:PlayerAreaMouseMove", [=] {
        auto& d = D();
        auto& m = Main;
        table::ClearButtonHilite();
        if (prefs::Prefs.NoDragDrop)
            return;
        if (button == 0 && d.NewCardMark) {
            // The mark of the card just taken goes once the pointer is over another card.
            GetPlayerSelect(4, button, x, y);
            // The first hover only records where the pointer is. If that is slot 4, the mark stays
            // while the selection remains 4 and goes when it becomes 5, or 0 for no card.
            if (d.TakenCardSlot == 0) {
                d.TakenCardSlot = d.SelectedHandPosition;
            } else if (d.SelectedHandPosition != d.TakenCardSlot) {
                d.NewCardMark = 0;
                d.NewCardSlot = 0;
                cards::ShowPlayer(true);
            }
        }
        if (strategy::Auto.AutoPlayActive) {
            shell::SetMousePointer(97);
            return;
        }
        if (m.IgnoreNextUp || d.MustWait || d.MousePressRejected)
            return;
        if (button != 0)
            ++m.MoveCounter;
        // During a move, button is the sum of the buttons held. Left alone gives 1 and left with
        // right gives 3, and both drag; right alone (2), middle alone (4) or left with middle (5)
        // do not.
        if (button != 1 && button != 3)
            return;
        if (!m.MoveInProgress) {
            d.MustWait = -1;
            m.MoveInProgress = -1;
            PlayerMouseMove(1, shift, x, y);
            // A replayed step may take in yet another move, hence the loop. PendingKind is lowered
            // before the call so that a move stored during it is not lost, and a stored release
            // sets it to 2, which ends the loop.
            while (m.PendingKind == 1) {
                m.PendingKind = 0;
                PlayerMouseMove(m.PendingButton, m.PendingShift, m.PendingX, m.PendingY);
            }
            // The stored release runs after the moves and still under this step's lock. It goes
            // straight to PlayerMouseUp because the handler that stored it has already returned.
            if (m.PendingKind == 2) {
                m.PendingKind = 0;
                PlayerMouseUp(m.PendingButton, m.PendingShift, m.PendingX, m.PendingY);
            }
            m.MoveInProgress = 0;
            d.MustWait = 0;
            commands::Menus.MenuBusy = 0;
        } else if (m.PendingKind != 2 && m.MoveCounter > m.LastQueuedMove) {
            // There is a single slot: a newer move overwrites an older one, so the card follows
            // the latest position instead of working through each one. A stored release is not
            // overwritten, since the test above excludes kind 2.
            m.LastQueuedMove = m.MoveCounter;
            m.PendingButton = 1;
            m.PendingShift = qint16(shift);
            m.PendingX = Whole(x);
            m.PendingY = Whole(y);
            m.PendingKind = 1;
        }
    }, button, shift, x, y);
}

void PlayerAreaMouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:PlayerAreaMouseUp", [=] {
        auto& d = D();
        auto& m = Main;
        audio::ResetSpeechActions();
        if (RightDuringFlight(button))
            return;
        if (MouseUpInProgress())
            return;
        MouseUpInProgress() = -1;
        // Button 3, left and right together, is treated as a left release, matching the moves that
        // drag with it.
        const int b = button == 3 ? 1 : button;
        if (m.IgnoreNextUp) {
            m.IgnoreNextUp = 0;
        } else if (d.MousePressRejected) {
            // The release of a refused press, or one an action swallows, is skipped.
        } else if (m.MoveInProgress) {
            // A drag step runs: its end replays this release.
            if (b == 1) {
                m.PendingButton = 1;
                m.PendingX = Whole(x);
                m.PendingY = Whole(y);
                m.PendingShift = qint16(shift);
                m.PendingKind = 2;
            }
        } else if (button == 2 && !d.MustWait) {
            HandRightButton(shift, x, y);
        } else {
            d.MustWait = -1;
            PlayerMouseUp(b, shift, x, y);
            game::ClearMustWait();
        }
        MouseUpInProgress() = 0;
        d.MousePressRejected = 0;
    }, button, shift, x, y);
}

void PreparemenuPopup(qint16 card)
{
    shell::Trap("Mouseact:PreparemenuPopup", [=] {
        QAction* play = commands::PopupPlayItem();
        QAction* separator = commands::PopupPlaySeparator();
        if (!play || !separator)
            return;
        // Card -1 asks for a menu without a Play item. Any other value goes to DescribeCard for
        // the caption, so callers have to pass a real card.
        if (card == -1) {
            separator->setVisible(false);
            play->setVisible(false);
            return;
        }
        play->setText("Play " + game::DescribeCard(card));
        separator->setVisible(true);
        play->setVisible(true);
    }, card);
}

void DoPopupMenu()
{
    shell::Trap("Corvane:DoPopupMenu", [] {
        table::HidePicTip();
        if (shell::App.InDoEvents || strategy::Auto.AutoPlayActive || D().MustWait)
            return;
        // The call to exec returns only once the menu has closed, so a release handler that opened
        // it keeps its release guard up for all that time.
        if (QMenu* menu = commands::PopupMenu())
            menu->exec(QCursor::pos());
    });
}

void StatusBarMouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:StatusBarMouseDown", [=] {
        if (BarInert())
            return;
        auto& d = D();
        auto& t = table::Services;
        const auto& a = strategy::Auto;
        const int item = table::WhereMouseOnStatus(x, y);
        if (!t.WaitingForStart) {
            // Under automatic play MustWait belongs to the running action, so this function
            // neither raises nor clears it then.
            if (!a.AutoPlayActive)
                d.MustWait = -1;
            if (item != 0) {
                table::HidePicTip();
                // The align button obeys the sort lock, except for the right button.
                if (!(item == 4 && d.SortLocked && button != 2)) {
                    Main.StatusButtonHeld = -1;
                    table::DrawButtonDown(item);
                    table::RefreshStatusBar();
                    // Remembers which button was drawn pressed. StatusBarMouseUp acts only if the
                    // pointer is on this same item when the button is released.
                    d.StatusButtonDown = qint16(item);
                }
            }
            if (!a.AutoPlayActive)
                game::ClearMustWait();
            return;
        }
        // While the game waits for its start, only item 998 can be pressed, and not on the
        // computer's turn unless automatic play was requested.
        if (d.WhoseTurn == game::kComputer && !a.AutoPlayRequested) {
            shell::ErrorMessage(1);
        } else if (item == 998) {
            Main.StatusButtonHeld = -1;
            // Item 998 has two faces: 995 is drawn while CutState is nonzero and 998 otherwise.
            // The number stored is that of the face drawn, not of the item hit.
            const int drawn = d.CutState != 0 ? 995 : 998;
            table::DrawButtonDown(drawn);
            table::RefreshStatusBar();
            d.StatusButtonDown = qint16(drawn);
            game::ClearMustWait();
        } else {
            shell::SoundBell(); // only the start button can be pressed now
        }
    }, button, shift, x, y);
}

void StatusBarMouseMove(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:StatusBarMouseMove", [=] {
        if (BarInert())
            return;
        auto& d = D();
        auto& t = table::Services;
        auto& app = shell::App;
        const auto& a = strategy::Auto;
        const int item = table::WhereMouseOnStatus(x, y);
        if (a.AutoPlayActive) {
            app.MousePointerRefresh = -1;
            // In AutoPlayMode only item 999 gets pointer 96 and the rest of the bar shows the wait
            // pointer; with AutoPlayMode off, the whole bar gets 96.
            shell::SetMousePointer(item == 999 || !a.AutoPlayMode ? 96 : 97);
            app.MousePointerRefresh = 0;
        }
        if (!(a.AutoPlayMode && a.AutoPlayActive)) {
            if (item >= 1 && item <= 6) {
                // Only a change of button redraws the highlight, so moving about within one button
                // causes no repainting.
                if (item != t.HiliteButton) {
                    table::ClearButtonHilite();
                    // Reaching a newly highlighted button forgets the pressed one. A drag from
                    // button 2 to button 3 leaves 0 here, so the release on 3 matches nothing and
                    // runs no action.
                    d.StatusButtonDown = 0;
                    const bool stepping = item == 2 && t.ButtonStates[0] == 2 && a.AutoStepStop && a.AutoPlayPaused;
                    if (!stepping)
                        table::ButtonHilite(500, item);
                }
            } else {
                table::ClearButtonHilite();
            }
        }
        if (button == 0)
            return;
        // The sign of StatusButtonDown tells whether the held button is drawn pressed. From 998,
        // moving off to item 0 draws it raised and stores -998; coming back finds 998 equal to the
        // negated value, draws it pressed and stores 998 again.
        if (Main.StatusButtonHeld && item != d.StatusButtonDown) {
            if (d.StatusButtonDown > 0) {
                table::DrawButtonUp(d.StatusButtonDown);
                d.StatusButtonDown = qint16(-d.StatusButtonDown);
                table::RefreshStatusBar();
            } else if (item == -d.StatusButtonDown) {
                table::DrawButtonDown(item);
                d.StatusButtonDown = qint16(item);
                table::RefreshStatusBar();
            }
        }
    }, button, shift, x, y);
}

void StatusBarMouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:StatusBarMouseUp", [=] {
        // Lowered before the inert test, so that the hold ends even when the bar ignores the
        // release itself.
        Main.StatusButtonHeld = 0;
        if (BarInert())
            return;
        auto& d = D();
        auto& t = table::Services;
        auto& a = strategy::Auto;
        shell::ErrorMessage(0);
        const int item = table::WhereMouseOnStatus(x, y);
        if (item == 998 && t.WaitingForStart) {
            if (d.CutState == 1 || d.CutState == 3) {
                table::DrawButtonUp(995);
                d.CutState = 2; // the waiting set-up makes the cut
            } else {
                table::DrawButtonUp(998);
                table::RefreshStatusBar();
                // The waiting state ends before the start command runs, so that status bar events
                // arriving during the command are no longer taken for presses on the start button.
                t.WaitingForStart = 0;
                game::ClickButtonToStart();
            }
            return;
        }
        if (item == 999 && a.AutoPlayActive) {
            t.AutoPlayButtonsShown = 0;
            table::HidePicTip();
            table::DrawButtonUp(997);
            table::RefreshStatusBar();
            strategy::EnactAutoPlay(false);
            return;
        }
        if (item == 0 || t.WaitingForStart)
            return;
        Main.StatusButtonHeld = 0;
        // Kept up for the whole button action and lowered after it, so an early return added
        // between the two would leave it raised.
        prefs::Prefs.HoldWindowSize = -1;
        // A click needs press and release on the same item. Pressing 2 and releasing on 3 does
        // nothing, nor does releasing while StatusButtonDown is negative, because item is positive
        // here.
        if (item == d.StatusButtonDown && item <= t.ButtonCount) {
            if (t.ButtonStates[0] != 0)
                table::ProcessAPButton(item, button);
            else
                PlaySetAction(item, button);
        }
        prefs::Prefs.HoldWindowSize = 0;
    }, button, shift, x, y);
}

// ---- Events of the window's boxes, in the toolkit's terms, to the handlers above.

namespace {

// The one button that changed, for presses and releases. Buttons beyond these three give 0, which
// the handlers treat as no known button.
int ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The sum of all buttons held, so left with right gives 3 and left with middle gives 5.
int ButtonsHeld(Qt::MouseButtons held)
{
    return (held & Qt::LeftButton ? 1 : 0) + (held & Qt::RightButton ? 2 : 0) + (held & Qt::MiddleButton ? 4 : 0);
}

// The modifiers add up in the same way: Alt alone is 4, and Ctrl with Alt is 6.
int ShiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

// One filter object serves all areas and tells them apart by comparing the watched pointer with
// the form's members. Mouse events it handles end here with true, so the widgets' own mouse
// handling does not run; other events go on as usual.
class MouseRouter : public QObject {
public:
    MouseRouter(MainForm& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
            && type != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, e);
        auto* widget = qobject_cast<QWidget*>(watched);
        // A disabled area takes no mouse input at all.
        if (!widget || !widget->isEnabled())
            return true;
        auto* me = static_cast<QMouseEvent*>(e);
        // The position is relative to the watched widget, so each handler gets pixels of its own
        // area.
        const double x = me->position().x();
        const double y = me->position().y();
        const int shift = ShiftOf(me->modifiers());
        // The toolkit reports no single button for a move, so moves carry the sum of the held
        // buttons, while presses and releases carry the one that changed.
        const int button = type == QEvent::MouseMove ? ButtonsHeld(me->buttons()) : ButtonOf(me->button());
        MainForm& f = form_;
        if (watched == f.PlayerArea)
            Route(type, button, shift, x, y, PlayerArea_MouseDown, PlayerArea_MouseMove, PlayerArea_MouseUp,
                  PlayerArea_DblClick);
        else if (watched == f.Table)
            Route(type, button, shift, x, y, Table_MouseDown, HoverOnly, Table_MouseUp, DoubleClick);
        else if (watched == f.DiscardArea)
            Route(type, button, shift, x, y, DiscardArea_MouseDown, HoverOnly, DiscardArea_MouseUp, DoubleClick);
        else if (watched == f.OpponentArea)
            Route(type, button, shift, x, y, OpponentArea_MouseDown, HoverOnly, OpponentArea_MouseUp, nullptr);
        else if (watched == f.picBanner[0] || watched == f.picBanner[1]) {
            // The banners are handled apart from the rest because their release handler takes an
            // index, which does not fit the Handler signature.
            const int index = watched == f.picBanner[0] ? 0 : 1;
            if (type == QEvent::MouseMove)
                Hover();
            else if (type == QEvent::MouseButtonRelease)
                picBanner_MouseUp(index, button, shift, x, y);
        } else if (watched == f.picRules)
            Route(type, button, shift, x, y, nullptr, HoverOnly, picRules_MouseUp, nullptr);
        else if (watched == f.picScoresheet)
            Route(type, button, shift, x, y, nullptr, HoverOnly, picScoresheet_MouseUp, nullptr);
        else if (watched == f.picStatusBar)
            Route(type, button, shift, x, y, picStatusBar_MouseDown, picStatusBar_MouseMove, picStatusBar_MouseUp,
                  picStatusBar_DblClick);
        else if (watched == f.Client())
            Route(type, button, shift, x, y, nullptr, HoverOnly, Form_MouseUp, nullptr);
        // The stock takes no mouse input: nothing for it.
        return true;
    }

private:
    using Handler = void (*)(int, int, double, double);
    static void HoverOnly(int, int, double, double) { Hover(); }
    // A null handler means that the area has no answer to that kind of event; the event is still
    // consumed by the caller.
    static void Route(QEvent::Type type, int button, int shift, double x, double y, Handler down, Handler move,
                      Handler up, void (*dblClick)())
    {
        switch (type) {
        case QEvent::MouseButtonPress:
            if (down)
                down(button, shift, x, y);
            break;
        case QEvent::MouseMove:
            if (move)
                move(button, shift, x, y);
            break;
        case QEvent::MouseButtonRelease:
            if (up)
                up(button, shift, x, y);
            break;
        case QEvent::MouseButtonDblClick:
            // The toolkit's double-click takes the place of the second press.
            if (dblClick)
                dblClick();
            break;
        default:
            break;
        }
    }
    MainForm& form_;
};

} // namespace

void InstallMouseHandlers(MainForm& form)
{
    // The form is the router's parent and deletes it, so nothing here has to keep the pointer.
    auto* router = new MouseRouter(form);
    QWidget* areas[] = {form.PlayerArea, form.Table, form.DiscardArea, form.OpponentArea, form.DeckBox,
                        form.picBanner[0], form.picBanner[1], form.picRules, form.picScoresheet,
                        form.picStatusBar, form.Client()};
    for (QWidget* w : areas) {
        // Without tracking, the toolkit sends moves only while a button is held, and the hover
        // effects and the wait pointer would not appear.
        w->setMouseTracking(true);
        w->installEventFilter(router);
    }
    // The moving card and the tip lie over the areas without taking their presses.
    form.picFloatCard->setAttribute(Qt::WA_TransparentForMouseEvents);
    form.picTip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stock area stays disabled for the whole run.
    table::Services.DeckBox.Enabled = 0;
    // The widget is disabled along with its record in the table services, and the router swallows
    // any mouse event that reaches a disabled area.
    form.DeckBox->setEnabled(false);
}

} // namespace window
