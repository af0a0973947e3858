#pragma once
// The tutorial: its overview, its notes, and the explanations of the play gathered on the
// scenario track.
#include <QString>
#include <QtGlobal>

namespace strategy {

// Shows the overview box; unless stopped there, opens the tutorial panel.
void ShowBriefOverview();
// 0 clears the notes given out; otherwise queues one rule note for the next explanation.
void AddRuleNote(int index);
// 0 clears the notes given out and returns nothing; otherwise the next operation notes.
QString AddOperationNotes(int count);

// Records one event of the play (an event code of 100 or more, or the number of a move record of
// the side) while the tutorial runs.
void AddScenarioTrack(qint16 side, qint16 what);
// Explains the events recorded: 1 shows and empties the track (waiting for "Next >>" in the
// panel), 4 shows the track so far.
void DescribeScenarioTrack(int mode);
QString DescribeScenType(qint16 kind, qint16 card);
QString ExplainTrick(qint16 side, qint16 leader, qint16 winCard, qint16 loseCard);
QString CardName(int value);
QString SuitName(int suit);

} // namespace strategy
