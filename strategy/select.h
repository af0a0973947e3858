#pragma once
// The card choice: the working hand, the skill thresholds and the pickers around them.
#include <QtGlobal>

namespace strategy {

void SetThresholds();
void SetTestOpponent();   // working hand of the computer
void SetTestPlayer();     // working hand of the person
qint16 AnyCard(bool AvoidTrumps, qint16 Suit);   // repeatable pick of a slot of the working hand
void SetFinalScenario();  // the held hint move becomes the person's move sequence

} // namespace strategy
