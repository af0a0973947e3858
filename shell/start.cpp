#include "shell/start.h"

#include "audio/neighbours.h"
#include "cards/hands.h"
#include "cards/neighbours.h"
#include "game/flow.h"
#include "game/status.h"
#include "online/link.h"
#include "platform/folders.h"
#include "platform/instance.h"
#include "platform/registry.h"
#include "prefs/neighbours.h"
#include "prefs/sizes.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/report.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "shell/values.h"
#include "shell/waits.h"
#include "strategy/tutorial.h"
#include "table/layout.h"
#include "table/neighbours.h"
#include "table/services.h"
#include "table/sizes.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace shell {

void FillNeighbours()
{
    auto& s = shell::Neighbours;
    s.ReportError = [](qint32 number, const QString& description, const QString& location, qint32 line) {
        ReportError(number, description, location, line);
    };
    s.CheckMousePosition = [] { window::CheckMousePosition(); };
    s.RaiseMain = [] { window::RaiseMain(); };
    s.IPLinkDisconnect = [](bool announce) { online::IPLinkDisconnect(announce); };
    s.CloseSplash = [] { CloseSplash(); };
    s.ClearMustWait = [] { game::ClearMustWait(); };

    prefs::Neighbours.CloseSplash = [] { CloseSplash(); };
    prefs::Neighbours.SaveFailed = [] { ReportSaveFailure(); };
    table::Neighbours.CloseSplash = [] { CloseSplash(); };

    auto& c = cards::Neighbours;
    c.CloseSplash = [] { CloseSplash(); };
    c.CheckCardBounds = [](int newClass, int oldClass) { table::CheckCardBounds(newClass, oldClass); };
    c.CheckTesselCards = [](const QString& name) { table::CheckTesselCards(name); };
    c.SetSlices = [] { cards::SetSlices(); };
    c.SetCardLimits = [] { table::SetCardLimits(); };
    c.CheckmenuCards = [](int code) { prefs::CheckmenuCards(code); };
    c.SaveCardSize = [] { prefs::SaveCardSize(); };
    c.ClearDisplay = [](int mode) { table::ClearDisplay(mode); };

    table::Neighbours.ShowRules = [] { game::ShowRules(); };
    audio::Neighbours.DescribeScenarioTrack = [](int mode) { strategy::DescribeScenarioTrack(mode); };

    // The menus and toolbar, the status bar's buttons, the tip of the day, the ending's
    // questions, the tutorial, the score window and the Preferences window do not exist yet:
    // their entries stay empty.
}

void ReportUnusableFolders()
{
    Trap("General:ReportUnusableFolders", [] {
        QStringList unusable;
        for (const QString& folder : {App.MakerFolder, App.DataFolder})
            if (!FolderWritable(folder) && !unusable.contains(folder))
                unusable << folder;
        if (unusable.isEmpty())
            return;
        ShowMessage(QString("Corvane Duel cannot make or write in this folder:\n\n") + unusable.join("\n")
                        + "\n\nYour games, scores and settings cannot be saved until it can.",
                    2, "OK", "", "", "", 1, "Corvane Duel - Folders");
    });
}

void ReportSaveFailure()
{
    Trap("General:ReportSaveFailure", [] {
        // Once a run: every later save fails the same way and would only repeat the box.
        if (App.SaveFailureTold)
            return;
        App.SaveFailureTold = -1;
        ShowMessage("Corvane Duel could not save your settings and scores in:\n\n" + platform::RegistryFile()
                        + "\n\nThe disk may be full, or the folder or the file may be read-only.",
                    2, "OK", "", "", "", 1, "Corvane Duel - Saving");
    });
}

// A fault answers Unavailable, the outcome's first value: the program then says so and runs.
platform::LockOutcome SetMutex()
{
    return Trap("General:SetMutex", [] {
        PumpEventsUnmarked();
        return platform::TakeInstanceLock(kMutexName);
    });
}

bool AppAlreadyRunning()
{
    return Trap("General:AppAlreadyRunning", [] {
        switch (SetMutex()) {
        case platform::LockOutcome::Taken:
            return false;
        case platform::LockOutcome::OtherCopy:
            return true;
        case platform::LockOutcome::Unavailable:
            break;
        }
        // Refusing to start would leave the person with nothing; a second copy is the lesser harm.
        ShowMessage(kNoLockMessage, 1, "OK", "", "", "", 1, kProductName);
        return false;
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
        } else if (platform::HoldsInstanceLock()) {
            // Without the lock another copy may be listening; its socket is left alone.
            platform::ListenForWake(kMutexName, [] { return window::WakeMain(); });
        }
        const QStringList args = QApplication::arguments().mid(1);
        window::Main.StartHiddenMode = (args.join(' ').compare("/S", Qt::CaseInsensitive) == 0) ? -1 : 0;
        ReportUnusableFolders();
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
