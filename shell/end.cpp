#include "shell/end.h"

#include "audio/music.h"
#include "audio/speech.h"
#include "commands/menus.h"
#include "commands/state.h"
#include "game/state.h"
#include "online/gamesend.h"
#include "online/link.h"
#include "online/state.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/config.h"
#include "shell/error.h"
#include "shell/start.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QWidget>

namespace shell {
namespace {

constexpr qint32 kNoPosition = -1;

// The main window's position goes into the player's section while it can still be written.
void SaveWindowPosition()
{
    float left = kNoPosition;
    float top = kNoPosition;
    window::MainForm* w = window::MainWindow();
    if (w && window::Main.MainLoaded) {
        const bool normal = !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
        // The same twips the window is placed by at the next start.
        const qint32 x = table::MainLeftTwips();
        const qint32 y = table::MainTopTwips();
        if (normal && x > 0 && y > 0) {
            left = float(x);
            top = float(y);
        }
    }
    prefs::IniWrite(prefs::Prefs.PlayerName, "LastMainLeft", left, -999);
    prefs::IniWrite(prefs::Prefs.PlayerName, "LastMainTop", top, -999);
}

} // namespace

void CloseAccess()
{
    Trap("General:CloseAccess", [] {
        if (App.AccessClosed)
            return;
        commands::DisableMenus();
        if (window::MainForm* w = window::MainWindow())
            w->setEnabled(false);
        App.AccessClosed = -1;
    });
}

void EndProgram()
{
    Trap("General:EndProgram", [] {
        CloseAccess();
        const QString name = prefs::Prefs.PlayerName;
        if (!name.isEmpty() && name != prefs::kFinishingMarker) {
            SaveWindowPosition();
            if (prefs::Prefs.SafeMode != -1)
                prefs::BackupPrefs();
        }
        // From here on nothing reaches a player's section.
        prefs::Prefs.PlayerName = prefs::kFinishingMarker;
        CloseMutex();
        game::Deal.MustWait = 0;
        if (online::Link.OnlineConnected)
            online::IPLinkPrepareDrop(false); // the partner hears of the end before the link closes
        online::IPClose();
        audio::WaitForQuiet();
        App.ProgramEnding = -1;
        if (window::MainForm* w = window::MainWindow())
            w->StopTimers();
        if (window::Icons* icons = window::LoadedIcons()) {
            icons->HostWaitingTimer.stop();
            icons->EventCatcher.stop();
        }
        prefsdialog::CloseConfig();
        audio::CloseMuteCheck();
        if (commands::Menus.SwitchTarget > 0)
            WaitforLinkedProgram();
        // Windows that refuse to close while the program ends (the main window among them) stay
        // until the process ends.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                top->close();
        GoDoEvents();
        App.EndingRequested = -1;
    });
}

} // namespace shell
