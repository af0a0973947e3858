#pragma once
// Finding the game's folders and deleting what the game created in them.
#include "uninstall/state.h"

#include <QString>
#include <QStringList>

namespace uninstall {

// The text up to its first NUL character.
QString CutAtNull(const QString& text);

// The version name for a system's platform id and version numbers; only "XP" and "Vista" (every
// version from 6 on) mean that the game keeps its data in the user's profile.
QString WindowsVersionName(int platformId, int major, int minor);
// The version name of the running system: the newest the game knows, as the game itself takes it.
QString GetWindowsVersion();

// A special folder by the game's own rule, without a trailing separator; empty when unknown.
QString GetShellFolderPath(int folder);

// The game's maker and data folders for a version name; the program's own folder stands for
// both on the old systems that kept everything there.
UninstallFolders DataFoldersFor(const QString& version, const QString& programFolder);
// Sets Uninst.Folders for the running system.
void FindDataFolders();

// Deletes the entries of one folder whose names match the pattern ("/*.cvs": one leading
// separator, then a name with * and ? wildcards, compared without case). The first entry that
// cannot go (a folder, a file without owner write permission, a failed deletion) ends the pattern.
void DeleteMatchingFiles(const QString& folder, const QString& pattern);

// Removes one folder when it is empty; anything else is left as it is, silently.
void RemoveFolder(const QString& path);

// Full Removal: the game's files, DoEnd's deletions, the game's keys in the store, then the
// folders left empty. Answers what of the game's stayed (files, and the store when it still holds
// the game's keys), empty when nothing did.
QStringList RemoveCreatedFiles(const UninstallFolders& folders);

// The store the game keeps its preferences in: the configuration folder's "Pellmoor Games/registry.ini".
QString StoreFile();
// Takes the game's keys and its value in the maker's key out of the store, keeping every other
// program's; a store left with no value goes. False when the store could not be rewritten.
bool RemoveStoreSections();
// The game's files that are still there, and the store while it holds the game's keys.
QStringList LeftBehind(const UninstallFolders& folders);

// The deletions common to both modes: the maker folder's text files and temporary file, and the
// game's start log. Ending the program is left to the window, so that the removal can run alone.
void DoEnd(const UninstallFolders& folders);

} // namespace uninstall
