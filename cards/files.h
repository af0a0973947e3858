#pragma once
// Finding the card files: names from layout files and preferences stay inside the card
// folders, and lookups in the program and data folders ignore letter case.
#include <QString>

namespace cards {

// False for a name part that could leave its folder: one holding "/", "\", ":" or "..".
bool SafeNamePart(const QString& name);

// The path as it is on disk when a file or folder of that name exists with other letter case;
// the path unchanged when it exists as given or nothing matches.
QString FindNoCase(const QString& path);

// FindNoCase, then whether that names an existing file.
bool CardFileExists(const QString& path);

// The path with what tells one version of a file from another (size, modification and change
// times); empty when there is no such file.
QString FileStamp(const QString& path);

} // namespace cards
