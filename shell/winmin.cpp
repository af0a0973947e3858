#include "shell/winmin.h"

#include "audio/music.h"
#include "audio/sounds.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "commands/gamecmds.h"
#include "commands/toolbar.h"
#include "commands/state.h"
#include "game/backup.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/instance.h"
#include "platform/tray.h"
#include "platform/windows.h"
#include "prefs/store.h"
#include "prefs/state.h"
#include "scores/scoreboard.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/unsaved.h"
#include "shell/pointer.h"
#include "shell/pump.h"
#include "shell/waits.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/linked.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QWindow>

namespace shell {
namespace {

constexpr int kNormalPointer = 96;

window::MainForm* Main()
{
    return window::MainWindow();
}

qint32 MainHandle()
{
    window::MainForm* w = Main();
    return w && w->windowHandle() ? platform::OwnWindowHandle(w->windowHandle()) : 0;
}

bool Minimised()
{
    return table::MainWindowState() == 1;
}

void SetTip(const QString& tip)
{
    App.TrayIconData.szTip = platform::TrayTipField(tip);
}

QString Tip()
{
    return platform::TrayTipText(App.TrayIconData.szTip);
}

QToolBar* Toolbar()
{
    window::MainForm* w = Main();
    return w ? w->findChild<QToolBar*>() : nullptr;
}

void DeleteIcon()
{
    platform::Shell_NotifyIcon(platform::NIM_DELETE, App.TrayIconData);
}

// A window without the taskbar-button style leaves the taskbar only by not being mapped at all,
// so such a window is shown again only when it is not minimised.
void ShowMainWindow(window::MainForm* w)
{
    const qint32 style = platform::GetWindowLong(MainHandle(), platform::GWL_EXSTYLE);
    if ((style & platform::WS_EX_APPWINDOW) || !Minimised())
        w->show();
}

void StartSleepMusic()
{
    audio::StartMusic(prefs::Prefs.Music);
    App.MusicStoppedForSleep = 0;
}

// Holds a guard set for the length of a scope, whatever way the scope is left.
class Guard {
public:
    explicit Guard(qint16& flag) : flag_(flag) { flag_ = -1; }
    ~Guard() { flag_ = 0; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    qint16& flag_;
};

QMenu* SysTrayMenu()
{
    window::MainForm* w = Main();
    if (!w)
        return nullptr;
    if (auto* menu = w->findChild<QMenu*>("mPopupSys"))
        return menu;
    auto* menu = new QMenu("&SysTray ", w);
    menu->setObjectName("mPopupSys");
    QAction* restore = menu->addAction("&Restore");
    restore->setObjectName("mPopRestore");
    QObject::connect(restore, &QAction::triggered, menu, [] { RestoreFromTray(); });
    QAction* exit = menu->addAction("&Terminate");
    exit->setObjectName("mPopExit");
    QObject::connect(exit, &QAction::triggered, menu, [] {
        DeleteIcon();
        GoDoEvents();
        commands::Menus.SwitchTarget = -1;
        commands::ClickmenuTerminate();
    });
    return menu;
}

} // namespace

void SetTrayNID()
{
    Trap("General:SetTrayNID", [] {
        platform::TrayIconRecord& r = App.TrayIconData;
        r.cbSize = 88;
        r.hWnd = MainHandle();
        r.uID = 1;
        r.uFlags = 7;
        r.uCallbackMessage = platform::WM_MOUSEMOVE;
        r.hIcon = QApplication::windowIcon();
        SetTip(kTrayTip);
    });
}

void ResizeCheck()
{
    Trap("Winmin:ResizeCheck", [] {
        auto& p = prefs::Prefs;
        if (!Minimised() && App.MusicStoppedForSleep)
            StartSleepMusic();
        if (Minimised()) {
            if (!Tip().contains("Sleeping"))
                SetTip(kTrayTipMinimized);
            // Without a notification area an icon cannot be shown: the window keeps its taskbar
            // button, so that it can always be found again. Nor does it leave the taskbar while a
            // box of the program stands: the hidden box would stay modal and lock every window,
            // the icon's own included. Minimised with its button, it comes back with the box
            // still waiting for its answer.
            const bool boxStands = QApplication::activeModalWidget() != nullptr;
            const bool keepButton = p.MinState == 0 || boxStands || (p.MinState == 1 && !platform::TrayAvailable());
            const bool trayMode = p.MinState == 1 && !keepButton;
            SetShowInTaskbar(keepButton);
            if (trayMode) {
                if (QToolBar* bar = Toolbar(); bar && bar->isVisible()) {
                    App.ToolbarReshowPending = -1;
                    bar->hide();
                }
                platform::Shell_NotifyIcon(platform::NIM_ADD, App.TrayIconData);
                App.ExitToTrayPending = -1;
            }
        } else {
            SetShowInTaskbar(true);
            if (App.ToolbarReshowPending) {
                if (QToolBar* bar = Toolbar())
                    bar->show();
                App.ToolbarReshowPending = 0;
            }
            DeleteIcon();
            App.ExitToTrayPending = 0;
        }
    });
}

void SetShowInTaskbar(bool show)
{
    Trap("Winmin:SetShowInTaskbar", [show] {
        window::MainForm* w = Main();
        const qint32 handle = MainHandle();
        if (!w || !handle)
            return;
        const qint32 style = platform::GetWindowLong(handle, platform::GWL_EXSTYLE);
        if (App.TaskbarSwitchBusy)
            return;
        if (show && App.LastShownStyle && App.LastShownStyle == style)
            return;
        if (!show && App.LastHiddenStyle && App.LastHiddenStyle == style)
            return;
        Guard busy(App.TaskbarSwitchBusy);
        GoDoEvents();
        qint32 noted = style;
        if (!show) {
            w->hide();
            noted = style & ~platform::WS_EX_APPWINDOW;
            platform::SetWindowLong(handle, platform::GWL_EXSTYLE, noted);
            ShowMainWindow(w);
            App.SavedExStyle = style | platform::WS_EX_APPWINDOW;
            if (App.LastHiddenStyle == 0) {
                App.LastHiddenStyle = noted;
                App.LastShownStyle = 0;
            }
        } else {
            if (App.SavedExStyle) {
                platform::SetWindowLong(handle, platform::GWL_EXSTYLE, App.SavedExStyle);
                App.SavedExStyle = 0;
            }
            if (App.LastShownStyle == 0) {
                App.LastShownStyle = noted;
                App.LastHiddenStyle = 0;
            }
        }
    }, show ? -1 : 0);
}

void CheckTrayIcon(int x)
{
    Trap("Winmin:CheckTrayIcon", [x] {
        // The main window measures in pixels: the message number is x itself.
        const int message = x;
        if (message == platform::WM_LBUTTONUP || message == platform::WM_LBUTTONDBLCLK) {
            RestoreFromTray();
        } else if (message == platform::WM_RBUTTONUP) {
            if (window::MainForm* w = Main()) {
                w->raise();
                w->activateWindow();
            }
            if (QMenu* menu = SysTrayMenu())
                menu->popup(QCursor::pos());
        }
    }, x);
}

void RestoreFromTray()
{
    Trap("Winmin:RestoreFromTray", [] {
        window::MainForm* w = Main();
        if (!w || !Minimised() || App.RestoreInProgress)
            return;
        auto& p = prefs::Prefs;
        auto& m = window::Main;
        auto& sizes = table::Display.Sizes;
        Guard restoring(App.RestoreInProgress);
        {
            // Drawing waits until the window is whole again; a fault on the way must not leave
            // the table undrawable.
            sizes.DrawingSuspended = -1;
            struct Resume {
                ~Resume() { table::Display.Sizes.DrawingSuspended = 0; }
            } resume;
            w->hide();
            SetShowInTaskbar(true);
            w->setWindowState(w->preMinimizeState());
            w->show();
        }
        if (App.MusicStoppedForSleep || (p.MusicPlayMethod < 3 && m.StartHiddenMode && p.MusicOn))
            StartSleepMusic();
        w->raise();
        w->activateWindow();
        SetTrayNID();
        GoDoEvents();
        SetMousePointer(kNormalPointer);
        if (table::MainLeftTwips() >= table::RealScreenWidth() && m.StartHiddenMode) {
            table::MoveMain(table::Display.Sizes.MainWindowLeft, table::MainTopTwips(), table::MainWidthTwips(),
                            table::MainHeightTwips());
            commands::RecoverBar();
            m.StartHiddenMode = 0;
            if (audio::Audio.SpeechCurrent.Mode >= 1)
                audio::SpeakOut(0, audio::GetRandomText(1));
            else
                audio::PlaySoundEffect(p.SoundWelcome, false, false);
            audio::SpeakOut(1, audio::GetRandomText(2));
        }
    });
}

bool SleepExit()
{
    return Trap("Winmin:SleepExit", []() -> bool {
        auto& p = prefs::Prefs;
        const bool hidden = window::Main.StartHiddenMode != 0;
        const bool sleepWanted = p.ExitMode > 0 || hidden;
        if (sleepWanted) {
            const QString caption = commands::Menus.SwitchTarget > 0 ? "Switch and Sleep" : "Exit and Sleep";
            int answer = 1;
            if (!(game::Deal.FinishDealQuickly || p.NoRUSure || hidden)) {
                App.ConfirmRemarkOffset = 100;
                answer = ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 1, caption);
                App.ConfirmRemarkOffset = 0;
            }
            if (answer != 1) {
                App.NestedWindowOpen = 0;
                return false;
            }
        }
        if (p.ExitMode != 1) {
            DeleteIcon();
            App.ExitToTrayPending = 0;
            GoDoEvents();
        }
        if (!sleepWanted)
            return false;
        if (!audio::Audio.Music.MusicNowPlaying.isEmpty()) {
            audio::StopMusic();
            App.MusicStoppedForSleep = -1;
        }
        if (commands::Menus.SwitchTarget > 0 && table::LinkedProgActive() == 0)
            table::GoGray(true);
        return true;
    });
}

void ExittoTaskbar()
{
    Trap("Winmin:ExittoTaskbar", [] {
        auto& p = prefs::Prefs;
        window::MainForm* w = Main();
        if (!w)
            return;
        const qint16 noted = p.MinState;
        p.MinState = (window::Main.StartHiddenMode || p.ExitMode == 1) ? 1 : 2;
        // The person chose to sleep as an icon, but the desktop has nowhere to put one: hidden,
        // the program could not be found again, so it sleeps minimised with its taskbar button.
        // (A hidden start sleeps out of sight as before: a second start wakes it.)
        const bool keepButton = p.MinState == 1 && !window::Main.StartHiddenMode && !platform::TrayAvailable();
        if (keepButton && !App.NoTrayNoticeGiven) {
            App.NoTrayNoticeGiven = -1;
            // Told before the window is minimised: the box would bring it back.
            ShowMessage(kNoTrayNotice, 1, "OK", "", "", "", 1, kProductName);
        }
        if (p.AutoRestore && !strategy::Auto.AutoPlayActive && !online::Link.OnlineConnected) {
            QStringList unsaved;
            SaveScoreboardAtEnd(p.PlayerName, unsaved);
            const QString backup = App.DataFolder + "/" + p.PlayerName.toLower() + ".cvk";
            if (game::Deal.DealPending) {
                if (FileExists(backup))
                    KillFile(backup);
            } else {
                SaveGameAtEnd(p.PlayerName, unsaved);
            }
            // Told before the window is minimised; the program sleeps all the same, the game
            // still on the table for the person to keep once the folder can be written.
            TellUnsaved(unsaved, true);
        }
        w->MouseTimer.stop();
        SetTip(kTrayTipSleeping);
        // The minimise's own resize handling takes the taskbar button away and adds the icon.
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
        ResizeCheck();
        p.MinState = noted;
        if (!keepButton)
            w->hide();
        table::GoGray(false);
    });
}

qint32 ExeActive(const QString& text)
{
    return Trap("Winmin:ExeActive", [&text]() -> qint32 {
        App.FoundWindowHandle = 0;
        App.WindowMatchCount = 0;
        App.WindowSearchText = text;
        platform::EnumWindows([](qint32 window) { return EnumWindowsProc(window, 0); });
        return App.FoundWindowHandle;
    }, text);
}

bool EnumWindowsProc(qint32 window, qint32 value)
{
    return Trap("Winmin:EnumWindowsProc", [window]() -> bool {
        if (App.WindowSearchText.isEmpty())
            return false;
        const QString title = platform::GetWindowText(window);
        if (!title.isEmpty() && title.contains(App.WindowSearchText, Qt::CaseSensitive)) {
            ++App.WindowMatchCount;
            if (App.FoundWindowHandle == 0 || App.FoundWindowHandle < window)
                App.FoundWindowHandle = window;
        }
        return true;
    }, window, value);
}

void WakeIfAsleep()
{
    Trap("Winmin:WakeIfAsleep", [] {
        const qint32 running = prefs::IniReadLong(prefs::kProduct, "RunningHwnd", 0);
        const qint16 state = prefs::IniReadInteger(prefs::kProduct, "RunState", 99);
        App.RunningHwnd = running;
        App.RunState = state;
        // The first copy's windows are seen through its wake socket: this desktop shows no
        // program another program's windows.
        platform::SetOtherWindowLister([] { return platform::RequestRunningWindows(kMutexName); });
        const qint32 found = ExeActive(kMainCaption);
        platform::SetOtherWindowLister({});
        if (found == 0 || found != running || state != 2)
            return;
        // The first copy restores its window, pumps its events and comes to the front.
        platform::SendWakeRequest(kMutexName);
        GoDoEvents();
    });
}

void RemoveTrayIcon()
{
    Trap("Winmin:RemoveTrayIcon", [] {
        DeleteIcon();
        App.ExitToTrayPending = 0;
    });
}

} // namespace shell
