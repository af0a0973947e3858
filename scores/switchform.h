#pragma once
// The player window in the use Board.SwitchFormMode names: 1 the start-up choice, 3 switching players,
// 5 the computer's skill, 99 renaming, 0 the automatic player's skill.
#include <QtGlobal>

namespace scores {

void PrepareSwitchForm();
void ShowSwitchForm();

} // namespace scores
