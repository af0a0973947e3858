#pragma once
// Opening a document or a web address with the program the desktop associates with it.
#include <QString>

namespace platform {

// Result codes of an open: above 32 on success.
inline constexpr int kLaunchFileNotFound = 2;
inline constexpr int kLaunchNoAssociation = 31;
inline constexpr int kLaunchDone = 33;

// The desktop entry of the program associated with the file's type; empty when the file does
// not exist or no program is associated with its type.
QString FindExecutable(const QString& file);
// Opens a file (by its path) or a web address with its associated program, without waiting.
int ShellExecute(const QString& item);
// Opens a text file for editing: with the desktop's program for its type, or else with the
// person's $VISUAL or $EDITOR, the file passed as one argument. False when neither started.
bool EditTextFile(const QString& path);

} // namespace platform
