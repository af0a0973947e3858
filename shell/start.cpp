#include "shell/start.h"

#include "platform/folders.h"
#include "platform/instance.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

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
        if (!dir.endsWith('/'))
            dir += '/';
        return dir;
    });
}

void SetFileLocations()
{
    Trap("General:SetFileLocations", [] {
        const QString version = WindowsVersion();
        if (version == "XP" || version == "Vista" || version == "Win 7" || version == "Win 8") {
            App.MakerFolder = GetSpecialfolder(platform::CSIDL_APPDATA);
            MakeIfMissing(App.MakerFolder + "/" + kMakerName);
            App.MakerFolder += QString("/") + kMakerName;
            MakeIfMissing(App.MakerFolder + "/" + kTurnData);
            MakeIfMissing(App.MakerFolder + "/" + kDownloads);
            App.DataFolder = GetSpecialfolder(platform::CSIDL_PERSONAL);
            MakeIfMissing(App.DataFolder + "/" + kMakerName);
            App.DataFolder += QString("/") + kMakerName;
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

void SetMutex()
{
    Trap("General:SetMutex", [] {
        PumpEventsUnmarked();
        platform::TakeInstanceLock(kMutexName);
    });
}

bool AppAlreadyRunning()
{
    return Trap("General:AppAlreadyRunning", [] {
        SetMutex();
        return !platform::HoldsInstanceLock();
    });
}

void CloseMutex()
{
    try {
        platform::StopListening();
        platform::ReleaseInstanceLock();
    } catch (...) {
    }
}

void WakeIfAsleep()
{
    Trap("Winmin:WakeIfAsleep", [] {
        // The first copy raises its window only once it has finished starting.
        platform::SendWakeRequest(kMutexName);
    });
}

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    QApplication::setOrganizationName(kMakerName);
    QApplication::setQuitOnLastWindowClosed(false);
    std::unique_ptr<window::MainForm> main;
    bool endNow = false;
    Trap("General:Main", [&] {
        App.ProgramFolder = platform::ProgramFolder();
        SetFileLocations();
        App.DiagnosticMode = FileExists(App.ProgramFolder + "/" + kDevMarkerFile) ? -1 : 0;
        if (AppAlreadyRunning()) {
            WakeIfAsleep();
            if (!App.DiagnosticMode) {
                endNow = true;
                return;
            }
        } else {
            platform::ListenForWake(kMutexName, [] { return window::WakeMain(); });
        }
        const QStringList args = QApplication::arguments().mid(1);
        window::Main.StartHiddenMode = (args.join(' ').compare("/S", Qt::CaseInsensitive) == 0) ? -1 : 0;
        main = std::make_unique<window::MainForm>();
        main->Form_Load();
    });
    if (endNow)
        return 0;
    const int code = app.exec();
    CloseMutex();
    return code;
}

} // namespace shell
