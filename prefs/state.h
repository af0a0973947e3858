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
};

extern PrefsState Prefs;

} // namespace prefs
