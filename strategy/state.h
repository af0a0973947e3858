#pragma once
// Program-wide values of computer play, automatic play and the tutorial.
#include "game/state.h"

#include <QString>
#include <QtGlobal>

namespace strategy {

inline constexpr int kScenarioRecords = 26;  // records 1 to 25 used
inline constexpr int kTestHandSlots = 71;    // as many slots as a hand table, so any hand loads
inline constexpr int kOtherHandEntries = 51; // entries 1 to 50

// The spells that borrow the person's game.
inline constexpr qint16 kLentToTutorial = 1;
inline constexpr qint16 kLentToAutoPlay = 2;
inline constexpr qint16 kLentToAutoStep = 3;
// The name the turn files of a spell's own deals are named after: it holds a blank, so no
// player can have it, and a spell never touches a person's turn files.
inline constexpr char kLentTurnsName[] = "automatic play";

struct AutoState {
    qint16 AutoPlayActive = 0;    // automatic play, AutoStep, the tutorial or the online loop plays
    qint16 AutoPlayMode = 0;      // -1 continuous, 0 step by step
    qint16 AutoPlayRequested = 0; // the loop is to go on; the stop button clears it
    qint16 AutoPlayStopping = 0;
    qint16 AutoPlayPaused = 0;    // -1 while automatic play is paused (the step controls show)
    qint16 AutoStepStop = 0;      // -1 while a single step is carried out
    qint16 AutoStepRunning = 0;   // the Step control let the next step start
    qint16 QuickAutoPlay = 0;
    qint16 TutorialActive = 0;
    qint16 TutorialSkipAhead = 0;
    qint16 TutorialUnderbarMode = 0; // 0 no tutorial panel, 1 or 2 the explanation panel is in use
    qint16 ScenarioTrackCount = 0;   // the explanations gathered on the scenario track
    qint16 AutoPlayPointerFollow = 0; // -1 while automatic play presses the start button itself
    qint16 AutoPlayWaiting = 0;       // one-shot: the loop passed while the person was not to play
    qint16 OnlineAutoLoopOn = 0;      // the online automatic loop goes on while -1
    QString SavedPlayerName;          // the person's name while AutoPlay plays under its own
    // The person's game while a spell plays in their place: from the park until it is given back.
    qint16 LentMode = 0;              // 0 none, else one of the kLentTo values above
    QString LentBy;                   // the person whose game, turns and scoreboard are lent

    // The tutorial's frame: its overview, its panel and its notes.
    qint16 BriefOverviewShown = 0;
    qint16 TutorialNextShown = 0;
    qint16 TutorialContinuing = 0;    // "Next >>" leaves "Continuing..." instead of the advancing text
    QString PendingRuleNotes;         // queued for the next explanation, one a line
    qint16 RuleNoteCount = 0;         // at most three queued at a time
    QString RuleNotes[16];            // 1-12 used
    qint16 RuleNoteShown[16] {};
    QString OperationNotes[22];       // 1-21 used
    qint16 OperationNoteShown[22] {}; // element 0 is the stage: 0 nothing, 1 introduction, 2 Shift hint
    QString TutorialLabel[2];         // the panel's texts: the explanations, and the notes
    qint16 TutorialNotesBlue = 0;     // the notes label holds operation notes (dark blue), not rule notes
    // The window as it was before the tutorial changed it, put back at its end.
    qint16 TutorialCardWidthBefore = 0;
    qint16 TutorialWindowStateBefore = 0; // 2 maximised

    // The events of the play waiting to be explained; entries 1 to ScenarioTrackCount.
    game::ScenarioRecord ScenarioTrack[kScenarioRecords] {};
    QString PlayerScoringText;        // what the person's last play scored; the hand's release speaks it

    // The card choice: the thresholds that follow from the skill of the move being computed
    // (game::Deal.ActiveSkill).
    qint16 LeadStockThreshold = 0;
    qint16 FollowStockThreshold = 0;
    qint16 MinWinChance = 0;

    // Working hand of the side to move; its slot numbers are the hand's slot numbers.
    qint16 TestHand[kTestHandSlots] {};
    qint16 TestHandCount = 0;
    qint16 TestSuitCount[5] {};
    qint16 OtherHand[kOtherHandEntries] {}; // the other side's cards (phase 2) or possible cards (phase 1)
    qint16 OtherHandCount = 0;
    qint16 OtherCount[5] {};                // per suit: entries of OtherHand, plus the card led
    qint16 BoxPlayable = 0;                 // the side may answer from its box in this trick
    qint16 PlayResultKind = 0;              // 1 reply that beats the lead, 2 lead, 3 reply that does not

    // The person's move records (the computer's, and OpponentScenarioIndex, are in game::Deal).
    game::ScenarioRecord HeldPlayerScenarios[kScenarioRecords] {};
    game::ScenarioRecord PlayerScenarios[kScenarioRecords] {};

    // Card map: where each card is and who has seen it (suits 1-4, values 2-14).
    qint16 CardMap[5][15] {};
    qint16 KnownOpponentCards = 0;
    qint16 KnownPlayerCards = 0;

    // Hand profiles per suit 1-4 of the side to move (OtherCount above is shared with them).
    qint16 OwnCount[5] {};
    qint16 OwnHigh[5] {};
    qint16 OwnHighSlot[5] {};
    qint16 OwnLow[5] {};
    qint16 OwnLowSlot[5] {};
    qint16 OwnWinners[5] {};
    qint16 OwnWinnersMark[5] {};
    qint16 OtherHigh[5] {};
    qint16 OtherLow[5] {};
    qint16 OtherOverOwnHigh[5] {};

    qint16 HandAnalysisActive = 0; // -1 while the hand analysis runs the hint
};

extern AutoState Auto;

// Card-map codes.
enum CardMapCode : qint16 {
    MapUnplaced = 0,       // in the stock face down, or in the person's closed box
    MapStockFaceUp = 1,
    MapPlayedByComputer = 2,
    MapPlayedByPerson = 3,
    MapComputerSeen = 4,   // in the computer's hand, taken face up
    MapComputerHidden = 5,
    MapPersonSeen = 6,     // in the person's hand, taken face up
    MapPersonHidden = 7,
};

} // namespace strategy
