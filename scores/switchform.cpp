#include "scores/switchform.h"

#include "scores/state.h"
#include "shell/log.h"

namespace scores {

// The player window comes with the players' own work; until then the skill and the players
// stay as they are.
void PrepareSwitchForm()
{
    qCInfo(lcScores) << "player window not available, mode" << Board.SwitchFormMode;
}

void ShowSwitchForm() {}

} // namespace scores
