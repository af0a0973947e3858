/*
 * Proposes a move for the person and, once accepted or under automatic play, carries it out.
 * DoHint picks a card, stores the proposal in record 1 of HeldPlayerScenarios, words the message,
 * and then either presses the deck or calls DoPlayerScenario, which makes the move through made-up
 * mouse actions. HoldPlayerScenario has to run before DoHint writes its proposal, because it
 * copies whole records into the same array. The lookups at the end turn a card code into a place
 * in the hand.
 */
#include "strategy/hints.h"

#include "audio/speech.h"
#include "cards/services.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/choice.h"
#include "strategy/select.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "window/mouseact.h"

#include <cmath>

namespace strategy {

namespace {

const QString kLineBreak = QStringLiteral("\n"); // the main window's LineBreak

} // namespace

// Only mode 1 goes on to make a move. Under automatic play no message is shown, answer stays 0 and
// the move follows without asking.
void DoHint(int mode)
{
    shell::Trap(
        "Playlogic:DoHint",
        [&] {
            auto& A = Auto;
            auto& D = game::Deal;
            D.WhoseTurn = game::kPerson;
            // A hint for the person is worked out at skill 5, which opens the lead rules kept for
            // that level; automatic play uses the skill set in the preferences. It is set before a
            // card is chosen because the lead functions read it.
            D.ActiveSkill = A.AutoPlayActive ? prefs::Prefs.OpponentSkill[1] : 5;

            qint16 slot = 0;
            if (D.PlayStatus != 2 && !A.HandAnalysisActive)
                slot = SelectPlayCard();
            HoldPlayerScenario();

            const qint16 card = D.PlayerHand[slot];
            const bool sure = game::Suitof(card) == D.TrumpSuit && game::Valueof(card) == 14;

            auto& held = A.HeldPlayerScenarios[1];
            if (D.PlayStatus == 2) {
                // 999 is neither of the kinds DoPlayerScenario acts on (1 takes from the deck, 2
                // plays a card). When the person only has to take a card, the deck presses at the
                // end of this function do it.
                held.Kind = A.AutoPlayActive ? 1 : 999;
            } else {
                held.Kind = 2;
                held.Cards[1] = card;
            }

            bool takeOnly = false;
            qint16 answer = 0;
            if (!A.AutoPlayActive) {
                takeOnly = D.Phase == 1 && D.PlayStatus == 2;
                QString text;
                if (mode == 1 && card != game::kEmptySlot)
                    text = kLineBreak + "   " + game::DescribeCard(card);
                if (mode == 4) {
                    text = "Cards in Hand: " + text + kLineBreak;
                } else if (mode == 1) {
                    if (D.PlayStatus == 2) {
                        text.clear();
                    } else {
                        QString prefix;
                        // An even PlayedCount means no trick is half finished: after 6 cards the
                        // person leads, and the ace of trumps cannot be beaten. After 7 the
                        // opponent's card is already down, so PlayResultKind decides the wording.
                        if (sure && D.PlayedCount % 2 == 0)
                            prefix = "You could play (ensuring trick): ";
                        else if (A.PlayResultKind >= 2)
                            prefix = "You could play: ";
                        else
                            prefix = "You could play (taking trick): ";
                        text = prefix + text;
                        if (D.Phase == 1)
                            text += kLineBreak;
                    }
                }
                D.PlayerFocusSlot = qint16(game::FirstPlayerLiveCard() - 1);
                if (mode == 1 && D.PlayStatus == 2 && D.LastTrickWinner != game::kPerson) {
                    text = "Opponent won trick.  Take a card.";
                    takeOnly = true;
                }
                if (text.endsWith(kLineBreak))
                    text.chop(kLineBreak.size());

                shell::App.DialogSpeechVoice = 0;
                if (mode == 4)
                    shell::App.DialogSpeechText = "Hand analysis";
                else if (takeOnly)
                    shell::App.DialogSpeechText = "You can only take a card";
                else
                    shell::App.DialogSpeechText = audio::GetRandomText(20);

                if (mode != 1) {
                    shell::ShowMessage(text, 5, "OK", "", "", "", 1, "Player Hand Analysis");
                    return;
                }
                answer = shell::ShowMessage(text, 5, "Do It", "No Thanks", "", "", 1, "Corvane Duel Hint");
            }

            if (mode != 1 || (answer != 1 && !A.AutoPlayActive))
                return;
            if (D.NewCardMark) {
                D.NewCardMark = 0;
                D.NewCardSlot = 0;
                cards::ShowPlayer(true);
            }
            if (takeOnly) {
                game::ClearMustWait();
                cards::ClearPlayerHilites();
                window::DeckMouseDown(1, 0, 2, cards::Services.CardHeight);
                window::DeckMouseUp(1, 0, 2, cards::Services.CardHeight);
            } else {
                DoPlayerScenario();
            }
        },
        mode);
}

void ClickmenuAnalyzePlayer()
{
    // The flag makes DoHint skip the card choice, and mode 4 ends after the message, so an
    // analysis plays nothing.
    shell::Trap("Playlogic:ClickmenuAnalyzePlayer", [&] {
        Auto.HandAnalysisActive = -1;
        DoHint(4);
        Auto.HandAnalysisActive = 0;
    });
}

void HoldPlayerScenario()
{
    shell::Trap("Playlogic:HoldPlayerScenario", [&] {
        auto& A = Auto;
        const auto& D = game::Deal;
        const int count = D.OpponentScenarioIndex;
        for (int i = 1; i <= count && i < kScenarioRecords; ++i) {
            const auto& from = D.OpponentScenarios[i];
            A.HeldPlayerScenarios[i] = from;
        }
        // Written after the loop, because copying record 1 would overwrite its Count.
        A.HeldPlayerScenarios[1].Count = qint16(count);
    });
}

void DoPlayerScenario()
{
    shell::Trap("Playlogic:DoPlayerScenario", [&] {
        auto& A = Auto;
        auto& D = game::Deal;
        SetFinalScenario();
        // Remembered before the pause, to be compared after it.
        const qint16 round = D.RoundNumber;
        if (D.OpponentScenarioIndex < 1)
            return;
        cards::ClearPlayerHilites();
        if (A.AutoPlayActive) {
            // The Stop button of AutoPlay and of the tutorial clears AutoPlayRequested.
            if ((A.AutoPlayMode || A.TutorialActive) && !A.AutoPlayRequested)
                return;
            if (A.AutoPlayMode != -1)
                shell::WaitAMoment(prefs::Prefs.AutoPlaySpeed);
        }
        // The pause pumps events: the deal may have ended or been replaced meanwhile.
        if (D.RoundNumber != round)
            return;
        const auto& move = A.PlayerScenarios[1];
        if (move.Kind == 2) {
            AddScenarioTrack(game::kPerson, 1);
            // The pressed slot has to be set before action 3, which carries no card of its own:
            // the default handler in mousehooks.cpp discards whatever PressedHandPosition names.
            D.PressedHandPosition = GetPlayerSeq(move.Cards[1]);
            window::MouseOnPlayer(3, 0, 0);
            if (D.LastTrickWinner != game::kPerson)
                return;
            shell::WaitForSilence();
        } else if (move.Kind == 1) {
            window::DeckMouseDown(1, 0, 5, cards::Services.CardHeight);
            window::MouseOnDeck(1, 0, 0);
        } else {
            shell::WaitForSilence();
        }
    });
}

qint16 GetPlayerSeq(qint16 card)
{
    qint16 slot = 0;
    shell::Trap(
        "Playlogic:GetPlayerSeq",
        [&] {
            const auto& D = game::Deal;
            // Integer division drops the last digit of the code, so 1231 and 1232 both compare as
            // 123. Slots start at 1, which leaves 0 free to mean absent.
            for (int i = 1; i <= D.HandCount[1]; ++i)
                if (D.PlayerHand[i] / 10 == card / 10) {
                    slot = qint16(i);
                    return;
                }
        },
        card);
    return slot;
}

qint16 GetPlayerX(qint16 card)
{
    qint16 x = 0;
    shell::Trap(
        "Playlogic:GetPlayerX",
        [&] {
            // The card's left edge in the person's hand, from the slot that holds it.
            const qint16 slot = GetPlayerSeq(card);
            if (slot > 0) {
                const auto& D = game::Deal;
                // Slot 1 lies at the left edge itself. With left 100 and width 20, slot 3 gives
                // 100 + 20 * 2 = 140.
                x = qint16(std::nearbyint(D.PlayerHandLeft + D.PlayerHandWidth[1] * (slot - 1)));
            }
        },
        card);
    return x;
}

qint16 PlayerSequence(qint16 card)
{
    qint16 slot = 999;
    shell::Trap(
        "Playlogic:PlayerSequence",
        [&] {
            const auto& D = game::Deal;
            for (int i = 1; i <= D.HandCount[1]; ++i)
                if (D.PlayerHand[i] == card) {
                    slot = qint16(i);
                    return;
                }
        },
        card);
    return slot;
}

} // namespace strategy
