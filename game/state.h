#pragma once
// Program-wide values of the game flow: the deal on the table, the game around it and the
// flags of the flow. Everything lives in one plain struct so that a snapshot of the deal
// (undo copy, turn and game backups) and a test's reset are one assignment.
#include <QString>
#include <QtGlobal>

namespace game {

inline constexpr qint16 kComputer = 5;  // side codes
inline constexpr qint16 kPerson = 10;
inline constexpr qint16 kNoSide = 999;
inline constexpr qint16 kEmptySlot = 999; // a played card's hand slot
inline constexpr qint16 kNoSplit = -999;  // a hand without a box

inline constexpr int kHandSlots = 70;   // hand and played-card tables: slots 1..70
inline constexpr int kStockSlots = 56;  // stock positions 1..56
inline constexpr int kTrickSlots = 30;
inline constexpr int kRoundDetails = 80;

// One move record: kind, count, extra, cards 0..8, side, spare.
struct ScenarioRecord {
    qint16 Kind = 0;
    qint16 Count = 0;
    qint16 Extra = 0;
    qint16 Cards[9] = {};
    qint16 Side = 0;
    qint16 Spare = 0;
};

// One line of the deal's score sheet.
struct ScoreEntry {
    qint16 Side = 0;
    QString Text;
    qint16 Points = 0;
    qint16 WinCard = 0;
    qint16 LoseCard = 0;
};

struct DealState {
    // ---- The deal's tables (slot 0 exists and is never used for a card).
    qint16 PlayerHand[kHandSlots + 1] = {};
    qint16 OpponentHand[kHandSlots + 1] = {};
    qint16 Stock[kStockSlots + 1] = {};
    qint16 PlayedCards[kHandSlots + 1] = {};
    qint16 PlayerHilites[kHandSlots + 1] = {};
    qint16 PlayedHilites[kHandSlots + 1] = {};
    qint16 TrickWinners[kTrickSlots + 1] = {};

    // ---- Counters of the deal. Careful: the two per-side arrays run in opposite order.
    qint16 HandCount[2] = {};          // element 0 the computer, element 1 the person
    qint16 SplitIndex[2] = {kNoSplit, kNoSplit}; // element 0 the person, element 1 the computer
    qint16 PlayerRemovedCount = 0;
    qint16 OpponentRemovedCount = 0;
    qint16 PlayerLiveCount = 0;
    qint16 OpponentLiveCount = 0;
    qint16 PackSize = 52;
    qint16 StockPosition = 0;
    qint16 PlayedCount = 0;
    qint16 TrickNumber = 1;
    qint16 RoundNumber = 1;
    qint16 GameNumber = 1;
    qint16 Phase = 1;            // 1 the stock half, 2 the play-out half
    qint16 PlayStatus = 0;
    qint16 TrickLeader = kPerson;
    qint16 WhoseTurn = kPerson;
    qint16 LastTrickWinner = kNoSide;
    qint16 TrumpSuit = 0;
    qint16 OpponentRoundPoints = 0;
    qint16 PlayerRoundPoints = 0;
    qint16 OpponentTricks = 0;
    qint16 PlayerTricks = 0;
    qint16 PlayerGameTotal = 0;
    qint16 OpponentGameTotal = 0;
    qint16 PlayerRoundsWon = 0;
    qint16 OpponentRoundsWon = 0;
    qint16 PlayerBoxActive = 0;
    qint16 OpponentBoxActive = 0;
    qint16 PlayerHonorsCount = 0;
    qint16 OpponentHonorsCount = 0;
    qint16 GameStarter = kPerson;
    qint16 DealPending = -1;
    qint16 RedealSameCards = 0;
    qint16 PointsGoal = 50;
    double DealSeed = -1;        // base seed of the game's first deal; -1 draws a fresh one

    // ---- Per-deal values reset by each new deal.
    qint16 LastSpokenTrickWinner = kNoSide;
    qint16 BackupTurn = -99;
    qint16 PreviousBackupTurn = -99;
    qint16 ScoreEntryCount = 0;
    ScoreEntry RoundDetails[kRoundDetails + 1];
    qint16 NewCardMark = 0;
    qint16 NewCardSlot = 0;
    qint16 TakenCardSlot = 0;
    qint16 PressedHandPosition = 0;
    qint16 SelectedHandPosition = 0;
    qint16 PlayerFocusSlot = 0;
    qint16 PlayerJustSwitched = 0; // a change of player has just happened
    qint16 MeldSelectCount = 0;
    qint16 DealUntouched = -1;
    qint16 PlayerAreaCleared = -1;
    qint16 OpponentAction = 0;   // 2 take a stock card, 3 play a card
    qint16 OpponentPlaySlot = 0;
    qint16 ActiveSkill = 2;
    qint16 PeerMoveCard = 0;
    qint16 OpponentScenarioIndex = 0;
    ScenarioRecord HeldOpponentScenarios[26];
    ScenarioRecord OpponentScenarios[26];
    qint16 PausedTrickWinner = 0;
    // Two reserved lists the backups carry; the scoreboard's deal reset zeroes them.
    qint16 SpareListA[kHandSlots + 1] = {};
    qint16 SpareListB[kHandSlots + 1] = {};

    // ---- Hand layout fixed at the deal.
    qint16 CardSlices = 4;
    qint16 PlayerHandStep = 18;
    qint16 OpponentHandStep = 18;
    qint16 CardSlicesShown = 4;
    qint16 OpponentSlices = 4;
    double PlayerHandWidth[2] = {};  // element 0 the total width, element 1 the spacing
    double OpponentHandWidth = 0;
    qint16 PlayerHandLeft = 0;
    qint16 OpponentHandLeft = 0;
    qint16 TrickPileStep = 18;
    qint16 OpponentHandFaceUp = 0;
    qint16 DealInProgress = 0;
    qint16 DealAnimating = 0;

    // ---- Sorting.
    qint16 SortBySuitNow = -1;
    qint16 SortLocked = 0;

    // ---- Flow flags.
    qint16 MustWait = 0;          // a mouse or menu action is being carried out
    qint16 MouseMovedByProgram = 0; // skip the next pause once
    qint16 MousePressRejected = 0;
    qint16 StatusButtonDown = 0;  // the status-bar item drawn pressed; negated while the pointer is off it
    qint16 MouseUpInProgress[2] = {}; // the mouse layer's release guard and press-seen flag
    qint16 StartButtonWait = 0;
    qint16 StartButtonDeal = 0;
    qint16 NewDealRequested = 0;
    qint16 DealtAfterCut = 0;
    qint16 LastTournamentSequence = 0;
    qint16 CutState = 0;
    qint16 QuickDisplayNow = 0;
    qint16 InterleaveBoxCopy = 0;
    qint16 GameEnded = 0;
    qint16 AutoPointerHeld = 0;
    qint16 GameEndBoxShowing = 0;
    qint16 TerminateAfterGame = 0;
    qint16 FinishDealQuickly = 0;
    QString RoundResultWord;
    QString GameResultText;
    QString StarterText;

    // ---- Status bar text of the flow.
    QString StatusText;
    QString StatusNoticeText;
    qint16 StatusDisplayCode = 0;
    qint16 LastWarningCode = 0;   // the warning shown last, 0 after a removal

    // ---- Rules panel.
    qint16 ScorePanelShown = 0;
    qint16 RulesPanelVisible = 0;
};

// The undo copy: the person's side of the deal just before a first-half answer to the
// computer's lead. The computer's hand, the stock and the played cards are not in it.
struct UndoCopyState {
    qint16 SpareListA[kHandSlots + 1] = {};
    qint16 PlayerRoundPoints = 0;
    qint16 PlayerHand[kHandSlots + 1] = {};
    qint16 HandCount = 0;
    qint16 PlayerRemovedCount = 0;
    qint16 StockPosition = 0;
    qint16 PlayedCount = 0;
    qint16 PlayStatus = 0;
    qint16 PlayerTricks = 0;
    qint16 OpponentTricks = 0;
    qint16 TrickWinners[kTrickSlots + 1] = {};
    qint16 TrickLeader = 0;
    qint16 ScoreEntryCount = 0;
    ScoreEntry RoundDetails[kRoundDetails + 1];
};

// The flow's one program-wide instance; Deal and PlayerUndoCopy name its two parts.
struct GameState {
    DealState Deal;
    UndoCopyState PlayerUndoCopy;
    // How many steps of the game action under way run one inside another; 0 when none runs.
    // Apart from the deal, so that no undo copy or backup of the deal carries it.
    qint16 ActionDepth = 0;
};

extern GameState Game;
inline DealState& Deal = Game.Deal;
inline UndoCopyState& PlayerUndoCopy = Game.PlayerUndoCopy;

} // namespace game
