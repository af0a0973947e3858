#pragma once
// The screen and the main window's preset sizes: measuring the screen, switching the window to a
// preset, the custom size's caption, the master font and the colours of the areas.
#include "table/colours.h"

#include <QtGlobal>

namespace table {

void SetScreenRes();            // measures the screen
double TwipsPerPixelY();
qint32 RealScreenHeight();      // twips, less the task bar
void SetMasterFont();
void SetmenuresCustomCaption();
void SwitchToRes640();
void SwitchToRes800();
void SwitchToRes1024();
void SwitchToRes1280();
void SwitchToResCustom();
void SwitchToResMax();

} // namespace table
