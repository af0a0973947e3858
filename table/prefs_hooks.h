#pragma once
// What the preference store asks of the table display: the window-size values and the switches,
// the colour count, the master font and the colours.
#include <QString>
#include <QtGlobal>

namespace table {

double GetSysColors();          // colours the screen shows
void SetScreenRes();            // measures the screen
double TwipsPerPixelY();
qint32 RealScreenHeight();      // twips, less the task bar
void SetMasterFont();
void ShowColors();
void SetmenuresCustomCaption();
void SwitchToRes640();
void SwitchToRes800();
void SwitchToRes1024();
void SwitchToRes1280();
void SwitchToResCustom();
void SwitchToResMax();

} // namespace table
