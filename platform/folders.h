#pragma once
// The shell's special folders and the program folder.
#include <QString>

namespace platform {

// Shell folder numbers the game asks for.
constexpr int CSIDL_PERSONAL = 5;   // documents
constexpr int CSIDL_APPDATA = 26;   // application data

// Path of a special folder without a trailing separator; empty when it cannot be given.
QString SpecialFolder(int csidl);

// The read-only folder of the program's data files.
QString ProgramFolder();

// Name of the running system for texts shown to a person.
QString SystemName();

// Creates a folder (and missing parents) readable only by the user; true when it exists afterwards.
bool MakeFolder(const QString& path);

} // namespace platform
