#pragma once
// The return-to-turn dialog, in the mode Board.ReturnTurnRequest asks for.

namespace scores {

void ShowRestart();

} // namespace scores
