#pragma once
// The flow of a deal and a game: shuffle, deal, who starts, the person's and the computer's
// cards, the stock cards, the end of a trick, of a deal and of a game. The person's moves are
// calls: PlayerDiscard plays the card at Deal.SelectedHandPosition and the play runs on to the
// person's next move before it returns.
#include "game/rules.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace game {

// Shuffle.
void Shuffle();
// The pack one generator seed gives: positions 1..packSize of stock.
void FillPack(double generatorSeed, qint16* stock, int packSize);
double DrawRandomBaseSeed(double limit);

// Dealing.
void DealCards();
void ConcludeDeal();
void SwapCards();
qint16 NormalizeOppCardNum(qint16 card);

// A new deal and a new game.
void InitializeGame();
void InitiateRedeal(bool keepCards);
void NewDeal();
// The Restart Round command: the same deal dealt again from the same pack.
void ClickmenuRestartRound(bool confirmed);
void RunCutForDeal(double keptSeed); // the cut: sets GameStarter, then the kept seed's pack
void OpponentCutStock(qint16 position);
void PlayerCutStock(qint16 position);
void OpponentCutReturn(qint16& card);
void PlayerCutReturn(qint16& card);

// Who starts.
qint16 WhoStartsGame(qint16 gameNumber);
void StartRound(bool flag);
void ShowStarter(qint16 side);
void ClickButtonToStart();
// Offers the start button: the flow waits for it, the status bar shows it.
void ShowStartButton(bool movePointer);

// The person's card.
void PlayerDiscard();
bool ValidDiscard();
void TransmitPlayerActions();
void RemovePlayer(qint16 slot);
void PlayerHilite(qint16 slot);

// Stock cards.
void DeckToPlayer();
void DeckToOpponent();

// The computer's turn.
bool OpponentsTurn();
void PlayOpponentTurn(int tag);
void ExecuteOpponentSequence();
void RecoverOpponentScenario();
void OpponentDiscard();
void OpponentTakeCard();
void HiliteDiscard(int row, qint16 card);
void ClearMustWait();
// A game action under way, from its outermost start to its outermost end however deeply its
// steps nest (a send, the stock cards' flight, the trick's and the deal's end, a box of the
// flow). A partner's leave, or this side's, that comes meanwhile waits for that end: only then
// is the session ended and the offline game put back, once.
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;
};
bool ActionUnderWay();

// End of a trick, of a deal and of a game.
void EndTrick();
void SetPhase2();
void EndRound(bool flag);

// Hands the table to another player: 1 the player window's choice, 2 to the automatic player,
// 3 back from it, 100 the player named in PendingPlayerName.
void ChangePlayers(int mode);

// The undo copy of the person's side, taken before a first-half answer to the computer's lead.
void BackupGameStatus(qint16 side, int mode);
// Takes the person's answer back while the trick is still being decided.
void UndoPlayer();

} // namespace game
