#pragma once
// Minimising to the notification area, sleeping instead of quitting, and a second copy waking
// the first.
#include <QtGlobal>
#include <QString>

namespace shell {

void SetTrayNID();               // the icon's record, with the normal tip
void ResizeCheck();              // the icon and the taskbar button for the window's new state
void SetShowInTaskbar(bool show); // gives the main window a taskbar button or takes it away
void CheckTrayIcon(int x);       // a mouse message of the icon, carried in x
void RestoreFromTray();          // brings the minimised or sleeping window back
// True when leaving is to put the program to sleep instead, and the person confirmed where a
// confirmation is asked.
bool SleepExit();
void ExittoTaskbar();            // puts the program to sleep
void WakeIfAsleep();             // second copy: wakes a finished, running first copy
// The top-level window whose title holds text (the highest handle of those that do), 0 none.
qint32 ExeActive(const QString& text);
bool EnumWindowsProc(qint32 window, qint32 value);

} // namespace shell
