#include "strategy/choice.h"

#include "game/rules.h"
#include "game/state.h"
#include "shell/error.h"
#include "strategy/cardmap.h"
#include "strategy/follow.h"
#include "strategy/lead.h"
#include "strategy/select.h"
#include "strategy/state.h"

namespace strategy {

qint16 SelectPlayCard()
{
    qint16 slot = 0;
    shell::Trap("Playlogic:SelectPlayCard", [&] {
        auto& A = Auto;
        auto& D = game::Deal;
        SetThresholds();
        // A side whose cards all lie in its box and that has won nothing in this half plays blind.
        if (D.PlayStatus == 5) {
            SetTestOpponent();
            if (game::CardsInBox(game::kComputer) == D.OpponentLiveCount && D.OpponentTricks == 0) {
                slot = AnyCard(false, 0);
                return;
            }
        } else {
            SetTestPlayer();
            if (game::CardsInBox(game::kPerson) == D.PlayerLiveCount && D.PlayerTricks == 0) {
                slot = AnyCard(false, 0);
                return;
            }
        }
        // In the second half every card's place is known: the map is not needed.
        if (D.Phase != 2)
            LoadCardMap();
        if (D.PlayedCount % 2 == 1) {
            SetHandProfiles(false);
            slot = D.Phase == 2 ? BestFollowPhase2() : BestFollowPhase1();
            A.PlayResultKind = BetterCard(A.TestHand[slot], D.PlayedCards[D.PlayedCount], 1) ? 1 : 3;
        } else {
            SetHandProfiles(true);
            slot = D.Phase == 2 ? BestLeadPhase2() : BestLeadPhase1();
            A.PlayResultKind = 2;
        }
    });
    return slot;
}

} // namespace strategy
