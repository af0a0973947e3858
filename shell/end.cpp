#include "shell/end.h"

#include "audio/music.h"
#include "audio/sounds.h"
#include "audio/state.h"
#include "audio/speech.h"
#include "commands/menus.h"
#include "shell/end.h"
#include "commands/state.h"
#include "game/backup.h"
#include "game/state.h"
#include "game/siblings.h"
#include "game/switch.h"
#include "platform/stdbox.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "shell/files.h"
#include "shell/log.h"
#include "shell/message.h"
#include "shell/pointer.h"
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
#include "table/linked.h"
#include "table/services.h"
#include "table/state.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "window/state.h"
#include "strategy/lend.h"
#include "strategy/state.h"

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

QString CheckCaption(const char* what)
{
    return QString(what) + kProductName;
}

} // namespace

void EndSession(int mode)
{
    Trap("Gamectrl:EndSession", [mode] {
        auto& p = prefs::Prefs;
        auto& g = game::Deal;
        auto& m = commands::Menus;
        const bool online = online::Link.OnlineConnected != 0;
        const bool autoPlay = strategy::Auto.AutoPlayActive != 0;
        App.SessionKept = 0;
        table::EnableStatusBar(false);
        const QString lb = "\n";
        const QString note = (mode == 4 && p.AutoRestore && !g.DealPending && table::Services.CanUndo)
                                 ? lb + lb + "(Unfinished turn will be undone)"
                                 : QString();
        const bool mayAsk = !online && mode != 999 && !autoPlay;
        QStringList unsaved;
        if (mayAsk && scores::ScoreSaveOutDated() && (m.SwitchTarget == -1 || p.AutoRestore))
            SaveScoreboardAtEnd(p.PlayerName, unsaved);
        App.NestedWindowOpen = -1;
        qint16 saveAnswer = 0;
        bool prompted = false;
        auto callOff = [] {
            App.NestedWindowOpen = 0;
            table::EnableStatusBar(true);
            App.SessionKept = -1;
        };
        if (mayAsk && scores::ScoreSaveOutDated() && !p.AutoRestore) {
            prompted = true;
            App.DialogSpeechVoice = 0;
            App.DialogSpeechText = "Save scoreboard?";
            saveAnswer = ShowMessage(
                "Save updated scoreboard for " + p.PlayerName + "?\r\n\r\n"
                    + "(If you respond \"No\", this session will be forgotten and\r\n"
                    + "your next session will start from where this one began.)",
                2, "Yes", "No", mode == 4 ? "Cancel" : "", "", 1, CheckCaption("Exit "));
            if (saveAnswer == 1) {
                SaveScoreboardAtEnd(p.PlayerName, unsaved);
            } else if (saveAnswer == 3 || saveAnswer == 0) {
                // Cancel, or a box that could not open (another stands): nobody said to end.
                callOff();
                return;
            }
        }
        if (!prompted && mode == 4 && !online && m.SwitchTarget >= 0) {
            QString caption;
            if (m.SwitchTarget >= 1 && m.SwitchTarget <= 8)
                caption = "Switch To " + game::SiblingTitle(m.SwitchTarget);
            else if (m.MenuItems.menuTerminate)
                caption = CheckCaption("Terminate ");
            else
                caption = CheckCaption("Exit ");
            const bool deferred = caption.contains("Terminate") && g.TerminateAfterGame;
            App.ConfirmRemarkOffset = 100;
            int choice = 1;
            qint16 pressed = 1; // the box's own answer; 0 when it could not open
            if (deferred) {
                if (!p.NoRUSure) {
                    pressed = ShowMessage("Are You Sure?" + note + lb + lb
                                              + "(\"Exit/Sleep\" will be effected after the next deal, when it is your turn.)",
                                          2, "Terminate", "Exit/Sleep", "No", "", 2, caption + "?");
                    choice = pressed - 1;
                }
            } else if (!p.NoRUSure) {
                pressed = ShowMessage("Are You Sure?" + note, 2, "Yes", "No", "", "", 1, caption);
                choice = pressed;
            }
            App.ConfirmRemarkOffset = 0;
            g.FinishDealQuickly = 0;
            if (pressed == 0) {
                // Another box stands and this one could not open: the person was not asked.
                callOff();
                return;
            }
            if (choice == 2) {
                g.TerminateAfterGame = 0;
                callOff();
                return;
            }
            if (deferred && choice == 1) {
                g.FinishDealQuickly = -1;
                p.NoAnimation = -1;
                p.QuickDeal = -1;
                p.QuickDisplay = -1;
                g.TerminateAfterGame = 0;
                // The status bar, the pointer after a box and the session are the person's again
                // meanwhile.
                callOff(); // the program plays on until the end of the next deal
                return;
            }
            if (deferred && choice == 0)
                p.ExitMode = 0;
            else
                g.TerminateAfterGame = 0;
        }
        CloseAccess();
        if (!online && online::Link.GameLink.HostWaiting) {
            online::FTPClose();
            GoDoEvents();
            g.MustWait = 0;
        }
        if (online) {
            online::FTPClose();
            GoDoEvents();
            g.MustWait = 0;
            if (online::Link.OnlineConnected) {
                online::IPLinkPrepareDrop(false);
                online::IPClose();
            }
        } else if (strategy::GiveGameBack()) {
            // A spell played in the person's place: the game file holds the game it parked.
        } else if (saveAnswer != 2 && mode != 999) {
            // The forced end follows a scoreboard that could not be read: the deal on the table
            // may not be this player's (a switch of players was under way), so the saved game
            // stays exactly as it was.
            if (p.AutoRestore && !g.DealPending) {
                SaveGameAtEnd(p.PlayerName, unsaved);
            } else {
                const QString kept = scores::GameInProgressPath(p.PlayerName);
                if (FileExists(kept))
                    KillFile(kept);
            }
        }
        audio::StopMusic();
        TellUnsaved(unsaved, mode != 999);
        if (mode != 999)
            game::SpeakSwitch();
        const QString records = App.MakerFolder + "/" + window::kGameRecordsFile;
        if (FileExists(records))
            KillFile(records);
        WaitForSilence();
        if (m.SwitchTarget == 0) {
            if (audio::Audio.SpeechCurrent.Mode > 0)
                audio::SpeakOut(0, audio::GetRandomText(23));
            else
                audio::PlaySoundEffect(p.SoundGoodbye, false, false);
            WaitForSilence();
            audio::PlaySoundEffect(p.SoundExit, false, false);
            WaitForSilence();
        }
        table::Services.WaitingForStart = 0;
        audio::CheckWSEngineClosed();
        prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, -1, 99);
        SetMousePointer(96);
        GoDoEvents();
        if (m.SwitchTarget != 0) {
            if (m.SwitchTarget > 0 && table::LinkedProgActive() == 0)
                table::GoGray(true);
            game::ExeSwitch();
        }
        // The forced end follows a scoreboard that could not be read, perhaps half-way through a
        // switch of players with the incoming player's name already in place: the options and the
        // window in memory may be another player's, so no player's section is written.
        if (mode == 999)
            p.PlayerName = prefs::kFinishingMarker;
        EndProgram();
        if (p.ExitMode == 0 && g.TerminateAfterGame)
            EndProcess(0);
    }, mode);
}

void EndProcess(int code)
{
    CloseMutex();
    platform::EndProcessNow(code);
}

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
