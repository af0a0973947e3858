#include "commands/gamecmds.h"

#include "cards/services.h"
#include "commands/menus.h"
#include "commands/state.h"
#include "game/flow.h"
#include "game/sort.h"
#include "game/state.h"
#include "game/siblings.h"
#include "game/switch.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefs/safemode.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/restart.h"
#include "scores/state.h"
#include "shell/bell.h"
#include "shell/end.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "shell/winmin.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"

#include <QCoreApplication>

namespace commands {
namespace {

// "Are You Sure?" unless the person asked not to be asked: true to go on.
bool Confirmed(const char* caption)
{
    if (prefs::Prefs.NoRUSure)
        return true;
    return shell::ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 1, caption) == 1;
}

// A redeal started here deals at once instead of waiting for the start button.
template <class F>
void Redeal(F&& deal)
{
    auto& d = game::Deal;
    d.NewDealRequested = -1;
    deal();
    d.NewDealRequested = 0;
}

} // namespace

void ClickmenuDeal()
{
    shell::Trap("Menus:ClickmenuDeal", [] {
        if (BellIfBusy() || !Confirmed("Redeal Fresh Game"))
            return;
        table::ClearScoresheet();
        game::Deal.DealSeed = -1;
        Redeal([] { game::InitiateRedeal(false); });
    });
}

void ClickmenuReplicate()
{
    shell::Trap("Menus:ClickmenuReplicate", [] {
        if (BellIfBusy())
            return;
        const double seed = scores::GetPreviousSeed();
        const qint16 pack = scores::GetPreviousPack();
        if (pack == 0) {
            shell::SoundBell();
            shell::ShowMessage("The previous game is not replicable because it was\n"
                               "played with an earlier version of Corvane Duel.",
                               1, "OK", "", "", "", 1, "Replicate Previous Game");
            return;
        }
        if (!Confirmed("Replicate Previous Game"))
            return;
        table::ClearScoresheet();
        game::Deal.DealSeed = seed;
        Redeal([] { game::InitiateRedeal(true); });
    });
}

void ClickmenuRestartRound(bool confirmed)
{
    shell::Trap("Menus:ClickmenuRestartRound", [confirmed] {
        if (BellIfBusy())
            return;
        if (!confirmed && !Confirmed("Restart Round"))
            return;
        DoRoundRestart();
    }, confirmed);
}

void DoRoundRestart()
{
    // The flow's own replay: the game counter, the same pack, and the deal at once.
    shell::Trap("Menus:DoRoundRestart", [] { game::ClickmenuRestartRound(true); });
}

void ClickmenuRestartGame()
{
    shell::Trap("Menus:ClickmenuRestartGame", [] {
        if (BellIfBusy() || !Confirmed("Restart Game"))
            return;
        table::ClearScoresheet();
        Redeal([] { game::InitiateRedeal(false); });
    });
}

void ClickmenuReturnTurn()
{
    shell::Trap("Menus:ClickmenuReturnTurn", [] {
        scores::Board.ReturnTurnRequest = 1;
        scores::ShowRestart();
    });
}

void ClickmenuQuit()
{
    shell::Trap("Menus:clickmenuQuit", [] {
        auto& m = Menus;
        if (m.MenuBusy && !online::Link.OnlineConnected) {
            shell::SoundBell();
            // A refused exit leaves no switch or tray ending pending for the next one.
            m.SwitchTarget = 0;
            return;
        }
        const bool sleep = shell::SleepExit();
        if (prefs::Prefs.ExitMode == 0 && !sleep) {
            shell::EndSession(4);
            if (shell::App.EndingRequested)
                shell::EndProcess(0);
        } else if (m.SwitchTarget > 0 && sleep) {
            game::SpeakSwitch();
            game::ExeSwitch();
            if (m.SwitchTarget > 0)
                shell::WaitforLinkedProgram();
            shell::ExittoTaskbar();
        } else if (sleep) {
            shell::ExittoTaskbar();
        }
        m.SwitchTarget = 0;
    });
}

void ClickmenuTerminate()
{
    shell::Trap("Menus:ClickmenuTerminate", [] {
        auto& p = prefs::Prefs;
        const qint16 kept = p.ExitMode;
        p.ExitMode = 0;
        shell::App.SessionKept = 0;
        ClickmenuQuit();
        p.ExitMode = kept;
        // A Cancel or No inside the ending keeps the program running. Any other way out (the
        // menus were busy) still ends it, but through the end of the program, so the clean
        // mark and the preference backup are written as on every other ending.
        if (shell::App.SessionKept)
            return;
        if (!shell::App.EndingRequested) {
            prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, -1, 99);
            shell::EndProgram();
        }
        shell::EndProcess(0);
    });
}

void ClickmenuSwitch()
{
    shell::Trap("Menus:clickmenuSwitch", [] {
        if (BellIfBusy())
            return;
        game::SwapCards();
        cards::ClearPlayer(true);
        cards::ClearOpponent();
        table::Refresh(table::Services.OpponentArea);
        game::SortOpponent();
        game::SortPlayer(1);
        cards::ShowOpponent(0);
        cards::AdjustPlayerDisplay();
        cards::ShowPlayer(true);
    });
}

void ClickmenuDiscard()
{
    shell::Trap("Menus:ClickmenuDiscard", [] { window::MouseOnPlayer(3, 0, 0); });
}

} // namespace commands
