#pragma once
// The game commands: new game, replicate, replay of a deal or a game, return to a turn, exit,
// terminate, swapping the hands and playing the card under the pop-up menu.

namespace commands {

void ClickmenuDeal();
void ClickmenuReplicate();
void ClickmenuRestartRound(bool confirmed); // true: the replay is confirmed already
void DoRoundRestart();
void ClickmenuRestartGame();
void ClickmenuReturnTurn();
void ClickmenuQuit();      // exit, sleep or switch
void ClickmenuTerminate(); // ends the process in every case
void ClickmenuSwitch();    // swaps the two hands
void ClickmenuDiscard();   // plays the hand card the pop-up menu was raised over

} // namespace commands
