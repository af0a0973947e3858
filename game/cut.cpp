// The cut for deal before a game's first deal: each side turns up a card of the shuffled pack,
// the higher card deals and the other side leads.
#include "audio/sounds.h"
#include "audio/speech.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/pauses.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/services.h"
#include "window/mouseact.h"

namespace game {
namespace {

// Moves a card from the deck to a place beside it, face up, and leaves it there in the side's hand
// area, which serves as its frame. That changes the area's position and size, and StockPosition
// stays at the cut card; RunCutForDeal restores the areas at its end.
void CutCardUp(const char* where, qint16 position, bool computer)
{
    shell::Trap(where, [=] {
        auto& d = Deal;
        auto& cs = cards::Services;
        auto& holder = computer ? table::Services.OpponentArea : table::Services.PlayerArea;
        d.StockPosition = position;
        cards::FloatCardToDeck(false, true);
        cards::SetFlipInfo(1, 1, d.Stock[position]);
        const int w = cards::DrawnCardWidth();
        // The computer's card goes to the right and higher, the person's to the left and lower.
        // With the deck at 300 and a card 70 wide, they land at 375 and 225.
        const double x = computer ? cs.DeckBoxLeft + w + 5 : cs.DeckBoxLeft - w - 5;
        const double y = computer ? cs.DeckBoxTop - 30 : cs.DeckBoxTop + 30;
        cards::GetFloatCorners(x, y, cs.CardWidth, cs.CardHeight);
        cards::MoveFloatCard(0, true, x, y);
        cards::SetFloatCorners(false);
        // The holder takes the card's place and picture; without animation the card never turned,
        // so its face is drawn there directly.
        const auto& deck = table::Services.DeckBox;
        holder.Left = x;
        holder.Top = y;
        holder.Width = deck.Width;
        holder.Height = deck.Height;
        cards::CopyFloatCardTo(holder);
        if (prefs::Prefs.NoAnimation)
            cards::DrawCardAt(holder, 0, 0, d.Stock[position]);
        if (computer)
            audio::PlaySoundEffect(prefs::Prefs.SoundCardPlace, false, false);
        // The area is shown before the floating card is hidden, so the card does not vanish from
        // the table between the two.
        holder.Visible = -1;
        cards::HideFloatCard();
        if (!computer)
            audio::PlaySoundEffect(prefs::Prefs.SoundCardPlace, false, false);
    }, position);
}

// The reverse of CutCardUp: the floating card takes over from the hand area, which is then hidden,
// and travels back to the deck.
void CutCardBack(const char* where, qint16 card, bool computer)
{
    shell::Trap(where, [=] {
        auto& holder = computer ? table::Services.OpponentArea : table::Services.PlayerArea;
        if (computer)
            cards::FloatCardToOpponent(card, 1, false, false);
        else
            cards::FloatCardToPlayer(card, 1, false);
        cards::SetFloatCorners(true);
        holder.Visible = 0;
        cards::SetFlipInfo(1, 1, 999);
        cards::MoveFloatCard(0, true, cards::Services.DeckBoxLeft, cards::Services.DeckBoxTop);
        cards::HideFloatCard();
        audio::PlaySoundEffect(prefs::Prefs.SoundCardPlace, false, false);
    }, card);
}

} // namespace

void OpponentCutStock(qint16 position) { CutCardUp("Gamectrl:OpponentCutStock", position, true); }
void PlayerCutStock(qint16 position) { CutCardUp("Gamectrl:PlayerCutStock", position, false); }
// The card is passed on by value, so the caller's variable keeps its code.
void OpponentCutReturn(qint16& card) { CutCardBack("Gamectrl:OpponentCutReturn", card, true); }
void PlayerCutReturn(qint16& card) { CutCardBack("Gamectrl:PlayerCutReturn", card, false); }

// Repeats the cut until the two values differ, then sets GameStarter to the side that leads and
// shuffles again with `keptSeed` for the deal itself. It handles events while it waits for the
// person, so other code runs in the middle of it and sees CutState and WaitingForStart.
void RunCutForDeal(double keptSeed)
{
    shell::Trap("Gamectrl:NewDeal", [=] {
        auto& d = Deal;
        auto& t = table::Services;
        if (!t.Table.Visible) {
            t.Table.Visible = -1;
            table::Effect3D(t.Table, true, true);
            t.Scoresheet.Visible = -1;
            ShowRules();
        }
        // Taken before the first card is turned, because CutCardUp gives the area the width of the
        // deck.
        const double playerAreaWidth = t.PlayerArea.Width;
        ShowStatus(21);
        // 1 waits for the first cut, 2 means the person has cut, 3 waits again after a tie, and 0
        // ends the cut.
        d.CutState = 1;
        t.WaitingForStart = -1;
        shell::Knock(Neighbours.StartMenusEnabled, false);
        d.WhoseTurn = kPerson;

        qint16 personCard = 0;
        qint16 computerCard = 0;
        for (;;) {
            table::EnableStatusBar(false);
            // A pack of 52 gives positions 13 and 26, so the two sides turn up different cards.
            const qint16 personPos = qint16(d.PackSize / 4);
            const qint16 computerPos = qint16(d.PackSize / 2);
            // In even games the computer cuts before the person is asked, in odd games after the
            // person has cut.
            if (d.GameNumber % 2 == 0)
                OpponentCutStock(computerPos);
            table::DrawButtonUp(995);
            window::AutoMouseToStart();
            shell::SetMousePointer(96);
            ClearMustWait();
            audio::SpeakOut(0, audio::GetRandomText(d.CutState == 1 ? 13 : 14));
            // The press of the cut button (or the spoken "Cut") sets CutState to 2. The person is free
            // meanwhile, as while the start button waits.
            while (d.CutState != 2 && !shell::App.EndingRequested) {
                // Done on every pass, since the bar was disabled at the top of the round and the
                // person needs its button to go on.
                table::EnableStatusBar(true);
                shell::AwaitEventsUnmarked();
                d.MouseUpInProgress[0] = 0;
            }
            // When the program is ending, the cut stops here without choosing who leads.
            if (shell::App.EndingRequested)
                return;
            d.MustWait = -1;
            table::DrawButtonUp(995);
            shell::SetMousePointer(97);
            // The pointer leaves the button, so the "Wait!" caption is not hidden under it.
            table::MovePointerTo(t.StatusBar.Left + t.ButtonsLeft + qint16(6 * t.ButtonSize + 10) / 2.0,
                                 t.StatusBar.Top - t.ButtonSize);
            table::EnableStatusBar(false);
            PlayerCutStock(personPos);
            if (d.GameNumber % 2 != 0)
                OpponentCutStock(computerPos);
            personCard = d.Stock[personPos];
            computerCard = d.Stock[computerPos];
            // Only the values count, so two Kings of different suits are a tie. Valueof makes the
            // ace 14, the highest.
            if (Valueof(personCard) != Valueof(computerCard))
                break;
            audio::SpeakOut(0, audio::GetRandomText(15));
            shell::WaitAMoment(kCutPause);
            // Both cards go back before the pack is shuffled for the next try. Their codes were
            // copied from the stock, so the shuffle cannot change which cards are shown returning.
            OpponentCutReturn(computerCard);
            PlayerCutReturn(personCard);
            // A tie is reshuffled with the seed at -1; `keptSeed` is put in only for the last
            // shuffle, after the cut is decided.
            d.DealSeed = -1;
            Shuffle();
            d.CutState = 3;
        }

        // With the King of Hearts (520, value 13) for the person and the Ace of Hearts (400, value
        // 14) for the computer, the test fails: the computer deals and the person leads.
        if (Valueof(personCard) > Valueof(computerCard)) {
            d.GameStarter = kComputer; // the person deals
            audio::SpeakOut(0, audio::GetRandomText(17));
        } else {
            d.GameStarter = kPerson;
            audio::SpeakOut(1, audio::GetRandomText(16));
        }
        shell::WaitAMoment(kCutPause);
        OpponentCutReturn(computerCard);
        PlayerCutReturn(personCard);
        shell::SetMousePointer(97);
        d.DealtAfterCut = -1;
        // Must come before Shuffle, which would otherwise run with the seed that a tie left
        // behind. The cards seen in the cut thus say nothing about where they lie in the deal.
        d.DealSeed = keptSeed;
        Shuffle();
        d.CutState = 0;
        t.WaitingForStart = 0;
        table::ShowButtons(0);

        // The two hand areas go back to their places.
        auto& cs = cards::Services;
        // Hidden while it is moved, resized and cleared, so the cut card's picture is not seen at
        // the hand's place. The computer's area is treated the same way below.
        t.PlayerArea.Visible = 0;
        t.PlayerArea.Left = 1;
        t.PlayerArea.Top = t.Table.Top + t.Table.Height;
        t.PlayerArea.Width = playerAreaWidth;
        t.PlayerArea.Height = cs.CardHeight;
        cards::ClearPlayer(true);
        t.PlayerArea.Visible = -1;
        t.OpponentArea.Visible = 0;
        t.OpponentArea.Left = t.Table.Left + 6;
        t.OpponentArea.Top = table::ToolBarTopOffset() + 1;
        t.OpponentArea.Width = t.Table.Width - 12;
        t.OpponentArea.Height = cs.CardHeight;
        cards::ClearOpponent();
        t.OpponentArea.Visible = -1;
    });
}

} // namespace game
