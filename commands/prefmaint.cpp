/*
 * Restores or resets the current player's preferences after a confirmation, and passes the
 * training command on to the audio code. Both preference commands delete the player's stored
 * entries first, then hand a reading step to Reread, which runs it with safe mode off and redraws
 * the table afterwards. Each command runs inside shell::Trap under its own name.
 */
#include "commands/prefmaint.h"

#include "audio/music.h"
#include "audio/training.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "shell/message.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/state.h"

#include <QScopeGuard>

namespace commands {
namespace {

bool AreYouSure(const QString& caption)
{
    return shell::ShowMessage("Are you sure?", 2, "Yes", "No", "", "", 1, caption) == 1;
}

// The reread runs without the safe-mode overrides and without drawing; whatever happens in it,
// safe mode comes back as it was and the reload mark and the held drawing are released.
template <class F>
void Reread(F&& read)
{
    auto& p = prefs::Prefs;
    auto& held = table::Display.Sizes.DrawingSuspended;
    const qint16 safeMode = p.SafeMode;
    p.SafeMode = 0;
    p.PrefsReloading = -1;
    held = -1;
    // The guard runs when the function is left, so safe mode is put back only after the whole
    // ending below.
    auto restore = qScopeGuard([&] {
        p.PrefsReloading = 0;
        held = 0;
        if (safeMode)
            p.SafeMode = safeMode;
    });
    read();
    // The common ending.
    if (p.EnableToolbar) {
        ShowToolbar();
        table::Display.ToolbarRelayoutPending = -1;
        CheckSoundButts();
    }
    table::AdjustTableLayout();
    // Released here and not left to the guard, since the layout and redraw below must not be held
    // back.
    p.PrefsReloading = 0;
    held = 0;
    audio::StartMusic(p.Music);
    table::AdjustTableLayout();
    table::RedrawDisplay();
}

} // namespace

void clickmenuSafeRestore()
{
    shell::Trap("Menus:clickmenuSafeRestore", [] {
        auto& p = prefs::Prefs;
        if (!AreYouSure("Recover Preferences for " + p.PlayerName))
            return;
        table::ClearDisplay(1);
        prefs::IniDelete(p.PlayerName);
        Reread([&] {
            const QString player = p.PlayerName;
            auto back = qScopeGuard([&] { p.PlayerName = player; });
            // A player named P is read from P-PreSafe here, and the save below stores those values
            // under P.
            p.PlayerName = player + "-PreSafe";
            prefs::ReadOptions();
            prefs::IniWrite(p.PlayerName, "PreSafeActive", 0, -999);
            // The name must be back before SaveOptions; the guard covers only a failure up to
            // here.
            back.dismiss();
            p.PlayerName = player;
            prefs::SaveOptions();
            Menus.MenuItems.menusaferestore = false;
            SetVisible("menusaferestore", false);
        });
    });
}

void ClickMenuResetReg()
{
    shell::Trap("Menus:ClickMenuResetReg", [] {
        auto& p = prefs::Prefs;
        if (!AreYouSure("Reset Preferences for " + p.PlayerName))
            return;
        table::ClearDisplay(1);
        prefs::IniDelete(p.PlayerName);
        Reread([] {
            prefs::ReadOptions();
            prefs::SaveOptions();
        });
    });
}

void clickmenuspeechtrain()
{
    shell::Trap("Menus:clickmenuspeechtrain", [] { audio::SAPI5Train(); });
}

} // namespace commands
