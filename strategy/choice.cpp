#include "strategy/choice.h"

#include "game/rules.h"
#include "game/state.h"
#include "shell/error.h"

namespace strategy {

// Until the skill levels are built, the choice is the first card the rules allow.
qint16 SelectPlayCard()
{
    return shell::Trap("Playlogic:SelectPlayCard", []() -> qint16 {
        const auto& d = game::Deal;
        const qint16 side = d.PlayStatus == 5 ? game::kComputer : game::kPerson;
        const qint16 count = side == game::kComputer ? d.HandCount[0] : d.HandCount[1];
        for (qint16 slot = 1; slot <= count; ++slot)
            if (game::PlayRefusal(side, slot) == 0)
                return slot;
        return 0;
    });
}

} // namespace strategy
