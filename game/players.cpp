// Handing the table from one player (or playing role) to another: the outgoing player's game is
// kept in its game file or dropped, the incoming player's scoreboard, preferences and toolbar are
// loaded, and that player's saved game resumes or a fresh start is prepared.
#include "audio/speech.h"
#include "audio/state.h"
#include "cards/services.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/players.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/unsaved.h"
#include "shell/waits.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mouseact.h"
#include "window/state.h"

namespace game {

namespace {

void ResetHands()
{
    auto& d = Deal;
    d.HandCount[0] = d.HandCount[1] = 0;
    d.PlayerLiveCount = d.OpponentLiveCount = 0;
    d.PlayerTricks = d.OpponentTricks = 0;
}

} // namespace

void ChangePlayers(int mode)
{
    shell::Trap("Layout:ChangePlayers", [mode] {
        auto& d = Deal;
        auto& p = prefs::Prefs;
        auto& b = scores::Board;
        auto& t = table::Services;
        auto& sizes = table::Display.Sizes;
        auto& app = shell::App;
        const auto& a = strategy::Auto;

        shell::ErrorMessage(0);
        const QString outgoing = p.PlayerName;
        struct GuardOff {
            ~GuardOff() { table::Display.Sizes.ResizeInProgress = 0; }
        } guardOff;

        if (mode == 3 && d.DealPending) {
            d.DealInProgress = 0;
            const auto& c = cards::Services;
            // Integer division truncating toward zero, as the stock box has always been placed; the
            // margin left of the table starts after a toolbar standing on the left, as the table
            // layout has it, so the stock stays clear of the toolbar.
            table::Move(t.DeckBox, int(t.Table.Left - c.CardWidth + 1 + table::ToolBarLeftOffset()) / 2,
                        c.CardHeight + 2 + table::ToolBarTopOffset(),
                        t.DeckBox.Width, t.DeckBox.Height);
        }
        if (mode == 2)
            t.WaitingForStart = 0;

        if (mode == 100) {
            qint16 answer = 1;
            if (!p.AutoRestore) {
                app.DialogSpeechVoice = 0;
                app.DialogSpeechText = "Save scoreboard?";
                answer = shell::ShowMessage("Save updated scoreboard for " + outgoing
                                                + "?\n\n(If you respond \"No\", this session will be forgotten and\n"
                                                  "your next session will start from where this one began.)",
                                            2, "Yes", "No", "", "", 1, "Change Players");
                // A box that could not open (another stands) is no answer: switching now would
                // drop the outgoing session unasked. The player stays and may ask again.
                if (answer == 0)
                    return;
            }
            QStringList unsaved;
            if (answer == 1)
                shell::SaveScoreboardAtEnd(outgoing, unsaved);
            const QString gameFile = scores::GameInProgressPath(outgoing);
            if (answer != 2 && !d.DealPending && p.AutoRestore)
                shell::SaveGameAtEnd(outgoing, unsaved);
            else if (shell::FileExists(gameFile))
                shell::KillFile(gameFile);
            // What is not on disk lives only on the table: the outgoing player stays.
            if (!unsaved.isEmpty()) {
                shell::TellUnsaved(unsaved, true, scores::kSwitchRefused);
                return;
            }
        }

        QString chosen;
        if (mode == 1) {
            b.Players.SwitchFormMode = 1;
            scores::SwitchPlayers(3);
            chosen = p.PlayerName;
        } else if (mode == 100) {
            p.PlayerName = window::Main.PendingPlayerName;
            scores::LoadPlayerScoreboard();
            p.PlayerName = outgoing;
            b.Players.SwitchCancelled = 0;
        } else {
            if (!a.AutoPlayActive)
                scores::LoadPlayerScoreboard();
            b.Players.SwitchCancelled = 0;
        }
        if (b.Players.SwitchCancelled)
            return;

        if (mode != 3) {
            d.DealPending = -1;
            d.Phase = 1;
            ResetHands();
        }
        SetPlayStatus(kSettingUp);
        if (mode != 3)
            scores::ResetGameTotals();
        if (!t.WaitingForStart)
            ShowStatus(1);

        if (mode == 1 || mode == 100) {
            p.PlayerName = outgoing;
            audio::SpeakOut(1, audio::GetRandomText(12));
            if (mode == 100) {
                p.PlayerName = window::Main.PendingPlayerName;
                shell::Knock(Neighbours.SetPlayerMenu);
            } else {
                p.PlayerName = chosen;
                // The player window listed the players while the outgoing one was current: the
                // menu now leaves out the new one instead.
                shell::Knock(Neighbours.SetPlayerMenu);
            }
            table::ClearDisplay(1);
            shell::WaitForSilence();
            sizes.DrawingSuspended = -1;
            prefs::ReadOptions();
            shell::Knock(Neighbours.LoadToolBar);
            if (mode == 1)
                shell::Knock(Neighbours.RecoverBar);
            ResetHands();
        }

        bool resumed = false;
        if (mode != 2) {
            const QString gameFile = scores::GameInProgressPath(p.PlayerName);
            if (shell::FileExists(gameFile) && p.AutoRestore) {
                const qint16 result = ReadBackup(1);
                if (result == kBackupRestored) {
                    resumed = true;
                    t.AutoPlayButtonsShown = 0;
                    d.DealPending = 0;
                    sizes.DrawingSuspended = 0;
                    if (mode == 100)
                        table::ClearDisplay(1);
                    table::RedrawDisplay();
                    table::RedrawStatusBar(true);
                    table::ShowButtons(0);
                    shell::Knock(Neighbours.StartMenusEnabled, true);
                    table::SetVisible(t.DeckBox, true);
                    sizes.ResizeInProgress = -1;
                } else if (result >= kBackupOtherVersion && result <= kBackupOtherGame) {
                    static const char* const kCaptions[4] = {"", " Backup File Version Mismatch",
                                                             " Backup File Is Corrupt",
                                                             " Backup And Scoreboard Mismatch"};
                    shell::ShowMessage("Cannot resume game in progress", 1, "OK", "", "", "", 1,
                                       QString("Corvane Duel") + kCaptions[result]);
                }
            }
            // A game that did not resume is never tried again.
            if (!resumed && shell::FileExists(gameFile))
                shell::KillFile(gameFile);
        }

        if (mode == 1 || mode == 100) {
            if (!resumed && !p.AutoStart) {
                // The new player's first start button draws the pointer and speaks again.
                t.StartPointerMoved = 0;
                t.WaitingForStart = -1;
                d.DealPending = -1;
                d.Phase = 1;
            }
            if (app.SplashShowing)
                shell::Knock(Neighbours.CloseSplash);
            app.SplashShowing = 0;
            sizes.DrawingSuspended = 0;
            if (audio::Audio.SpeechCurrent.Mode > 0)
                audio::SpeakOut(1, audio::GetRandomText(2));
            if (audio::Audio.Listen.SpeechRecListening)
                audio::SpeakOut(0, "I am listening.");
            if (!resumed) {
                table::RedrawDisplay();
                if (!p.AutoStart)
                    window::AutoMouseToStart();
            }
        }

        if (resumed) {
            // The status line had the switch's "Setting up game...": it asks again for what the
            // resumed deal asks of the person.
            SetPlayStatus(d.PlayStatus);
            audio::SpeakOut(0, audio::GetRandomText(24));
            if (d.PlayStatus == kPersonTakes)
                window::AutoMouseToDeck();
            else
                window::AutoMouseToPlayer();
            shell::SetMousePointer(96);
            ClearMustWait();
            return;
        }
        if (mode == 3 || p.AutoStart) {
            scores::RedrawScoresheet();
            shell::Knock(Neighbours.StartMenusEnabled, true);
            if (!t.WaitingForStart) {
                StartRound(false);
            } else {
                cards::ClearOpponent();
                table::Refresh(t.OpponentArea);
                cards::ClearPlayer(true);
                cards::HideFloatCard();
                table::ClearDiscard(true);
                table::SetVisible(t.DeckBox, false);
                cards::ShowDeckBack(cards::kSrcCopy);
                table::SetVisible(t.DeckBox, true);
            }
        } else if (mode == 2) {
            StartRound(false);
        } else if (mode == 1 && p.StatusScores) {
            scores::CheckScoremasts();
        }
    }, mode);
}

} // namespace game
