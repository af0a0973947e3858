#pragma once
// Services of the shell, the main window and the menus that the game flow calls and that those
// subsystems do not offer yet. Each keeps the state the game relies on; pointer moves, menu
// states and the closing sequence wait for their owners (and then these calls go to them).
#include <QString>
#include <QtGlobal>

namespace game {

// A warning for an action the rules refuse; 0 withdraws the warning shown.
void ErrorMessage(qint16 code);
QString ErrorText(qint16 code);

void SetMousePointer(int code);       // 96 normal, 97 wait, 98 busy, 999 the one before
void MouseInhibit(bool inhibit);
void AutoMouseToPlayer();
void AutoMouseToStart();

void StartMenusEnabled(bool enabled);
void EnableMenus();
void CheckGameMenu();
void EnableDoctorHandMenu(bool enabled);
void EnableSwapCardsMenu(bool enabled);

// The Restart Round command: the same deal dealt again from the same pack.
void ClickmenuRestartRound(bool confirmed);
void ClickmenuQuit();

// The closing sequence asked for at the end of a game; returns with nothing ended when the
// person declines (the only outcome until the shell's closing sequence is reachable from here).
void EndSession(int mode);
void DisplayTip();

} // namespace game
