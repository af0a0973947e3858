#include "game/switching.h"

#include "commands/state.h"
#include "platform/process.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/log.h"
#include "shell/state.h"
#include "shell/values.h"
#include "table/linked.h"
#include "window/state.h"

namespace game {

void SpeakSwitch()
{
    // Speech output says nothing of the switch yet; the switch itself goes on.
    shell::Trap("Gamectrl:SpeakSwitch", [] {});
}

QString SiblingTitle(int target)
{
    return target >= 1 && target <= 8 ? QString::fromUtf8(table::kSiblingTitles[target]) : QString();
}

void ExeSwitch()
{
    shell::Trap("Gamectrl:ExeSwitch", [] {
        auto& m = commands::Menus;
        if (m.SwitchTarget < 1 || m.SwitchTarget == 5)
            return;
        const QString program = shell::App.ProgramFolder + "/" + SiblingTitle(m.SwitchTarget).section(' ', 0, 0);
        const QString player = m.SwitchPlayerName.isEmpty() ? prefs::Prefs.PlayerName : m.SwitchPlayerName;
        // The sibling reads the player's scoreboard file followed by the switch mark, as this program does.
        const auto started = platform::StartProgram(
            program, {scores::ScoreboardPath(player) + QStringLiteral("!SWITCH!")}, false);
        if (!started.started)
            m.SwitchTarget = 0;
    });
}

} // namespace game
