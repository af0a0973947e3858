#pragma once
// The points details: which tricks have scored so far in the deal, side by side.
#include <QString>

namespace scores {

QString RoundDetailsText();   // the box's text
void ShowRoundDetails();      // shows it in the program's message box

} // namespace scores
