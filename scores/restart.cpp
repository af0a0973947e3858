#include "scores/restart.h"

#include "scores/state.h"
#include "shell/log.h"

namespace scores {

// The dialog comes with the return to a turn; until then asking for it changes nothing.
void ShowRestart()
{
    qCInfo(lcScores) << "return-to-turn dialog not available" << Board.ReturnTurnRequest;
}

} // namespace scores
