#pragma once
// Hints for the person, the hand analysis, and carrying out the proposed move.
#include <QtGlobal>

namespace strategy {

void DoHint(int mode);             // 1 hint (and automatic play's move), 4 hand analysis
void ClickmenuAnalyzePlayer();
void HoldPlayerScenario();
void DoPlayerScenario();
qint16 GetPlayerSeq(qint16 card);  // first slot holding the card, markers ignored; 0 when absent
qint16 GetPlayerX(qint16 card);    // x of that card in the person's hand area; 0 when absent
qint16 PlayerSequence(qint16 card); // first slot holding exactly this code; 999 when absent

} // namespace strategy
