/*
 * Works out where the program keeps its files and creates the folders it needs. SetFileLocations
 * asks WindowsVersion for the layout, gets the base folders from GetSpecialfolder and leaves the
 * results in App.MakerFolder and App.DataFolder, so it must run before code that builds paths from
 * them.
 */
#include "shell/folders.h"

#include "platform/folders.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/state.h"

#include <QFileInfo>

namespace shell {
namespace {

// Folder names of the per-user layout.
constexpr char kTurnData[] = "Turn Data";
constexpr char kDownloads[] = "Downloads";
constexpr char kTransferFile[] = "xferpend.cv";

void MakeIfMissing(const QString& path)
{
    // An existing folder counts as present; a folder that cannot be made fails later, where it is used.
    if (!QFileInfo(path).isDir())
        platform::MakeFolder(path);
}

} // namespace

QString GetSpecialfolder(int csidl)
{
    try {
        QString path = platform::SpecialFolder(csidl);
        // Callers append "/" themselves, so a trailing one is dropped; the length test keeps the
        // root "/" whole.
        if (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        return path;
    } catch (...) {
        return QString();
    }
}

QString WindowsVersion()
{
    // Every branch on the version takes the newest layout the program knows.
    return Trap("General:WindowsVersion", [] { return QString("Win 8"); });
}

QString GetWindowsSysDir()
{
    return Trap("General:GetWindowsSysDir", [] {
        QString dir = QFileInfo("/usr/lib").isDir() ? QString("/usr/lib") : QString();
        // The result ends in "/" even when the folder is missing, in which case it is just "/".
        if (!dir.endsWith('/'))
            dir += '/';
        return dir;
    });
}

void SetFileLocations()
{
    Trap("General:SetFileLocations", [] {
        const QString version = WindowsVersion();
        // WindowsVersion gives "Win 8", so this branch is the normal one. If it faults, Trap
        // returns an empty string and both folders fall back to the program folder.
        if (version == "XP" || version == "Vista" || version == "Win 7" || version == "Win 8") {
            App.MakerFolder = GetSpecialfolder(platform::CSIDL_APPDATA);
            // Each level is made before the path is extended by it, so a parent is handled before
            // its subfolders. Both App fields hold a shorter path until their last append.
            MakeIfMissing(App.MakerFolder + "/" + kMakerName);
            App.MakerFolder += QString("/") + kMakerName;
            MakeIfMissing(App.MakerFolder + "/" + kTurnData);
            MakeIfMissing(App.MakerFolder + "/" + kDownloads);
            App.DataFolder = GetSpecialfolder(platform::CSIDL_PERSONAL);
            MakeIfMissing(App.DataFolder + "/" + kMakerName);
            App.DataFolder += QString("/") + kMakerName;
            // A transfer file left from before is removed here; KillFile may hold this step for up
            // to kKillFileWaitMs.
            if (FileExists(App.MakerFolder + "/" + kTransferFile))
                KillFile(App.MakerFolder + "/" + kTransferFile);
            MakeIfMissing(App.DataFolder + "/" + kProductName);
            App.DataFolder += QString("/") + kProductName;
        } else {
            App.MakerFolder = App.ProgramFolder;
            App.DataFolder = App.ProgramFolder;
        }
    });
}

} // namespace shell
