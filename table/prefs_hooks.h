#pragma once
// What the preference store asks of the table display: the window-size values and the switches,
// the colour count, the master font and the colours.
#include <QString>
#include <QtGlobal>

namespace table {

// The window-size values of the table display (to join its state when that lands).
struct WindowSizeState {
    qint16 WindowSize640 = 0;
    qint16 WindowSize800 = 0;
    qint16 WindowSize1024 = 0;
    qint16 WindowSize1280 = 0;
    qint16 WindowSizeCustomActive = 0;
    qint16 WindowSizeCustom = 0;
    qint16 WindowSizeHeight = 0;   // 480, 600, 768, 1024, the custom height, or -1 maximised
    QString CustomSizeCaption = "Custom Size";
    qint32 MainWindowLeft = 0;     // twips
    qint16 DrawingSuspended = 0;
    qint16 ResizeInProgress = 0;
    qint16 RealScreenWidthPx = 0;  // 0 until measured
};

extern WindowSizeState Sizes;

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
