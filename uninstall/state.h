#pragma once
// Program-wide values of the uninstall helper. It shares nothing with the game but the names of
// the folders and files the game writes.
#include <QString>

namespace uninstall {

inline constexpr char kProductName[] = "Corvane Duel";
inline constexpr char kMakerName[] = "Pellmoor Games";
inline constexpr char kUninstallProduct[] = "Corvane Duel Uninstall";
inline constexpr char kUninstallVersion[] = "1.00";

// Shell folder numbers, as the game asks for them.
inline constexpr int kAppDataFolder = 26;
inline constexpr int kDocumentsFolder = 5;

// The folders the removal works in, without a trailing separator. An empty folder is one that
// could not be found: nothing is deleted in it or under it.
struct UninstallFolders {
    bool UninstallSpecialFolders = false; // the data lives in the user's profile
    QString UninstallMakerFolder;
    QString UninstallMakerDocsFolder;     // set only with UninstallSpecialFolders
    QString UninstallDataFolder;
};

struct UninstallState {
    QString UninstallProductName = kProductName;
    UninstallFolders Folders;
};

extern UninstallState Uninst;

} // namespace uninstall
