#pragma once
// Opening documents, folders and web addresses with the programs the desktop associates with
// them. Each is handed over as one address or one file, never as a command line.
#include <QString>
#include <QtGlobal>

namespace shell {

inline constexpr qint32 kLaunchNotFound = 2;
inline constexpr qint32 kLaunchNoAssociation = 31;
inline constexpr qint32 kLaunchDone = 33;

// A web address or a local file with its associated program: kLaunchDone, kLaunchNotFound for
// a file that is not there, kLaunchNoAssociation when nothing could open it.
qint32 LaunchFile(const QString& fileOrAddress);
// A text file with the program for text files; false when it is missing or cannot be opened.
bool LaunchText(const QString& file);
// Whether the desktop names a program for the file's type.
bool CanRunFile(const QString& file);
// A folder in the file manager.
bool ShowFolder(const QString& folder);

} // namespace shell
