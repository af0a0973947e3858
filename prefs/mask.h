#pragma once
// The eight rule variations as one mask, and the group of rule and assistance preferences that
// the tutorial and online play set aside.
#include <QString>
#include <QtGlobal>

namespace prefs {

qint16 OnlinePrefsEncode();
void OnlinePrefsDecode(qint32 mask);
QString OnlinePrefsDiscrepencies();
void ClearOptions();
qint16 CountSetOptions();
void OfflineOptions(int mode); // 1 keeps the group aside; any other mode gives it back

} // namespace prefs
