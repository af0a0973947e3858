/*
 * Switches to a sibling program when commands::Menus.SwitchTarget holds a sibling's number, and
 * speaks a notice about it. ExeSwitch raises the sibling's window if it already runs, or else
 * starts the file that SiblingProgramPath finds. Both ExeSwitch and SpeakSwitch read SwitchTarget,
 * and a failed ExeSwitch sets it to 0, after which SpeakSwitch speaks its no-switch line instead.
 */
#include "game/switch.h"

#include "audio/speech.h"
#include "commands/state.h"
#include "game/siblings.h"
#include "platform/process.h"
#include "platform/windows.h"
#include "shell/log.h"
#include "shell/state.h"
#include "shell/values.h"
#include "shell/waits.h"
#include "table/linked.h"

#include <QFileInfo>

namespace game {

QString SiblingProgramPath(int target)
{
    // The range test comes first because target indexes kSiblingPrograms below. This program's own
    // number also gives an empty path, so it is not started a second time from here.
    if (target < 1 || target > 8 || target == kThisProgramTarget)
        return {};
    const QFileInfo program(shell::App.ProgramFolder + "/" + kSiblingPrograms[target].ProgramFile);
    if (!program.isFile() || !program.isExecutable())
        return {};
    return program.filePath();
}

void ExeSwitch()
{
    auto& m = commands::Menus;
    if (m.SwitchTarget < 1)
        return;
    bool switched = false;
    // Any failure clears the switch without a report: the program then simply ends or sleeps.
    try {
        const int target = m.SwitchTarget;
        if (target <= 8) {
            const QString workText = m.SwitchPlayerName + kSiblingPrograms[target].ScoreboardExtension;
            const qint32 running = table::LinkedProgActive();
            if (running > 0) {
                platform::ShowWindowNormal(running);
                shell::GoDoEvents();
                platform::SetForegroundWindow(running);
                shell::GoDoEvents();
                switched = true;
            } else {
                const QString program = SiblingProgramPath(target);
                // The name travels on the sibling's command line: it must be a player's name.
                if (!program.isEmpty() && shell::PlayerNameFormOk(m.SwitchPlayerName))
                    switched = platform::StartProgram(program, {workText + kSwitchMark}, false).started;
            }
        }
    } catch (...) {
        switched = false;
    }
    // A target above 8, such as 9, skips the block above and lands here too, so SwitchTarget ends
    // at 0 just as after a failed start.
    if (!switched) {
        qCWarning(lcGame) << "switch to sibling" << m.SwitchTarget << "failed";
        m.SwitchTarget = 0;
    }
}

void SpeakSwitch()
{
    const int target = commands::Menus.SwitchTarget;
    try {
        if (target < 0)
            return;
        if (target == 0) {
            audio::SpeakOut(1, audio::GetRandomText(12));
            return;
        }
        if (target <= 8)
            audio::SpeakOut(0, QString("Switching to ") + kSiblingPrograms[target].SpokenName);
    } catch (...) {
        qCWarning(lcGame) << "switch notice failed";
    }
}

} // namespace game
