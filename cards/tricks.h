#pragma once
// The trick area: the trick in progress, the piles, the review spread, and gathering.
#include <QtGlobal>

namespace cards {

void PutImageTrickSpread(int i, int slot);
void ShowDiscard();

} // namespace cards
