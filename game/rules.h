#pragma once
// Which card a side may play (following suit and the box rules), the lines of the rules panel,
// and the lookups in the hands and the stock that the flow and the display share.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace game {

// Live cards of the side's box (slots from SplitIndex to HandCount); 0 without a box.
qint16 CardsInBox(qint16 side);
// The slot lies in the side's box.
bool IsBoxCard(qint16 side, qint16 slot);
// A side answering with a box card while it holds cards outside the box may do so once it has
// won a trick in this half and holds no main-part card of the led suit.
bool BoxFollowAllowed(qint16 side);
// The box rules for a card: 12 leading from the box, 13 answering from it; 0 when they allow it.
qint16 BoxRefusal(qint16 side, qint16 slot);
// An answer to the led card: 11 from a concealed box, 15 not following suit; 0 when allowed.
qint16 FollowRefusal(qint16 side, qint16 slot);
// Every rule together: 0 when the side may play the card of that slot now, -1 when the slot
// holds no card, else the warning code.
qint16 PlayRefusal(qint16 side, qint16 slot);

bool RulesActive();
bool ScoresActive();
// The lines of the rules face (scoring false) or the scoring face: the variations that are on.
QStringList RulesPanelLines(bool scoring);

// The person's highlighted cards counted into MeldSelectCount.
void CheckPlayerHiliteCount();
// The first slot of the person's hand that holds a card (one past the end when none does).
qint16 FirstPlayerLiveCard();
// The slot of a card in the person's or the computer's hand, 0 when it is not there.
qint16 PlayerSeq(qint16 card);
qint16 OppCardSeq(qint16 card);
// The cards left in the stock.
qint16 StockCount();
// The side that leads the given deal of the game (kPerson or kComputer).
qint16 WhoStartsRound(qint16 round);
// The file that records the finished games of the session.
QString GameRecordFile();

// Turn files are written outside automatic and online play while turn saving is on.
bool SavingTurns();

} // namespace game
