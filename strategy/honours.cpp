/*
 * Counts the honours each side plays and awards 4 points for full or 2 for partial honours.
 * CheckHonors works card by card: it adds the newest card to its side's count, tests both counts,
 * adds the points to the round score and resets the count that scored. RecountHonors rebuilds the
 * same two counts in game::Deal by replaying PlayedCards without awarding points, so its resets
 * have to mirror those of CheckHonors.
 */
#include "strategy/honours.h"

#include "audio/speech.h"
#include "game/cards.h"
#include "game/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/error.h"
#include "shell/message.h"
#include "strategy/state.h"

namespace strategy {
namespace {

// The jack, queen, king and ace of trumps; a deal without trumps has none.
bool IsHonour(qint16 card)
{
    const auto& D = game::Deal;
    return D.TrumpSuit != 0 && game::Suitof(card) == D.TrumpSuit && game::Valueof(card) >= 11;
}

} // namespace

void CheckHonors()
{
    shell::Trap("Playlogic:CheckHonors", [&] {
        auto& D = game::Deal;
        const bool full = prefs::Prefs.FullHonors != 0;
        const bool partial = prefs::Prefs.PartialHonors != 0;
        if (!full && !partial)
            return;

        if (IsHonour(D.PlayedCards[D.PlayedCount])) {
            if (D.PlayStatus == 5)
                ++D.OpponentHonorsCount;
            else
                ++D.PlayerHonorsCount;
        }

        // The tests below run after plain cards too: three honours played early score only when
        // that side's last card, whatever it is, empties the hand.
        int points = 0;
        qint16 side = 0;
        if (full) {
            if (D.PlayerHonorsCount == 4) {
                points = 4;
                side = game::kPerson;
            } else if (D.OpponentHonorsCount == 4) {
                points = 4;
                side = game::kComputer;
            }
        }
        // Partial honours go to a side that has played exactly three of them, once its hand is empty.
        if (partial) {
            if (D.PlayerLiveCount == 0 && D.PlayerHonorsCount == 3) {
                points = 2;
                side = game::kPerson;
            } else if (D.OpponentLiveCount == 0 && D.OpponentHonorsCount == 3) {
                points = 2;
                side = game::kComputer;
            }
        }
        if (points == 0)
            return;

        const QString word = points == 2 ? "partial" : "full";
        if (side == game::kComputer) {
            D.OpponentRoundPoints = qint16(D.OpponentRoundPoints + points);
            scores::RedrawScoresheet();
            // Without this reset a count of 4 would score again after the next card.
            D.OpponentHonorsCount = 0;
            audio::SpeakOut(1, "I score " + word + " honors");
            if (!Auto.AutoPlayActive)
                shell::ShowMessage("The opponent has scored " + word + " honors.", 2, "OK", "", "", "", 1,
                                   "Corvane Duel - Honors");
        } else {
            D.PlayerRoundPoints = qint16(D.PlayerRoundPoints + points);
            scores::RedrawScoresheet();
            D.PlayerHonorsCount = 0;
            audio::SpeakOut(0, "You score " + word + " honors");
            if (!Auto.AutoPlayActive)
                shell::ShowMessage("You have scored " + word + " honors.", 2, "OK", "", "", "", 1,
                                   "Corvane Duel - Honors");
        }
    });
}

void RecountHonors()
{
    shell::Trap("Playlogic:RecountHonors", [&] {
        auto& D = game::Deal;
        const bool full = prefs::Prefs.FullHonors != 0;
        const bool partial = prefs::Prefs.PartialHonors != 0;
        // Cleared before the preferences are looked at, so with both rules off the counts end at
        // zero.
        D.PlayerHonorsCount = D.OpponentHonorsCount = 0;
        if (!full && !partial)
            return;
        for (int i = 1; i <= D.PlayedCount && i <= game::kHandSlots; ++i) {
            const qint16 card = D.PlayedCards[i];
            if (!IsHonour(card))
                continue;
            // The last digit of a played card tells the side: 1 is the computer, anything else the
            // person. The reference lets the code below raise and reset either count.
            qint16& count = card % 10 == 1 ? D.OpponentHonorsCount : D.PlayerHonorsCount;
            ++count;
            if (full && count == 4)
                count = 0; // scored full honours with this card
        }
        // A side whose hand is empty with three honours played has scored partial honours.
        if (partial) {
            // Uses the live counts as they stand now, so they must be restored before this
            // function runs.
            if (D.PlayerLiveCount == 0 && D.PlayerHonorsCount == 3)
                D.PlayerHonorsCount = 0;
            if (D.OpponentLiveCount == 0 && D.OpponentHonorsCount == 3)
                D.OpponentHonorsCount = 0;
        }
    });
}

} // namespace strategy
