#pragma once
// Safe mode after an abnormal end, the backup of the player's preferences, the automatic save
// and the export of the maker's registry values.
#include <QString>

namespace prefs {

inline constexpr char kLastExitOK[] = "LastExitOK";
inline constexpr char kPreSafeActive[] = "PreSafeActive";

void CheckSafeMode();
void BackupPrefs();
void CheckAutoSaveConfig();
void ExportReg(int mode); // 1 for the diagnostic file, 4 the user's backup command

// The text an export file holds: the maker's key with all its subkeys, as a registry export.
QString RegistryExportText();
// A forum location with its password replaced by "****"; any other value as it is.
QString MaskForumPassword(const QString& value);

} // namespace prefs
