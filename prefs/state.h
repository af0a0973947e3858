#pragma once
// Program-wide preference values, each named after its registry value.
#include <QString>
#include <QtGlobal>

namespace prefs {

struct PrefsState {
    QString PlayerName;
    qint16 NoBell = 0;
    qint16 DialogResize = 0;
    qint16 AutoDialog = 0;
    qint32 DialogBackColor = 0xE1FFFF; // light cream, as 0x00BBGGRR
    qint16 SpeechInterrupt = 0;

    // Card images.
    QString CardLang = "Anglo-American (A/K/Q/J)";
    QString CardDeckDesign = "Standard";
    QString CardBackDesign = "Standard";
    qint16 CardPicture = 1;
    QString CustomCardFile;
    qint16 TrueCorners = -1;
    qint32 CardHiliteColor = 0x00FF00;  // light green
    qint16 CardFrame = -1;
    qint16 CardReloadFlag = 0;
    qint16 DesignHasAllSizes = 0; // the card design has layouts for sizes 1, 3 and 4 too
};

extern PrefsState Prefs;

} // namespace prefs
