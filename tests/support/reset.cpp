/*
 * Gives tests a known starting point by replacing the program's global state objects with newly
 * made ones. The home comes from the environment at run time, the build folder from a compile-time
 * definition.
 */
#include "tests/support/fixture.h"

#include "audio/state.h"
#include "cards/state.h"
#include "commands/state.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/clock.h"
#ifdef CORVANE_TEST_SERVICES
#include "platform/pointer.h"
#endif
#include "prefs/state.h"
#include "prefsdialog/state.h"
#include "scores/state.h"
#include "shell/doors.h"
#include "shell/folders.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/state.h"
#include "window/state.h"

namespace testsupport {

QString TempHome()
{
    // Read anew at each call, so it follows a later change of HOME; empty when HOME is unset.
    return qEnvironmentVariable("HOME");
}

QString BuildFolder()
{
    return QString::fromUtf8(CORVANE_BUILD_DIR);
}

void ResetProgramState()
{
    // A test's clock may capture its fixture, so one left installed could be called after that
    // fixture is gone.
    platform::SetClockForTests({});
#ifdef CORVANE_TEST_SERVICES
    platform::SetProgramPointer(platform::kShapeDefault, {}); // no test inherits another's pointer
#endif
    shell::App = shell::ShellState{};
    prefs::Prefs = prefs::PrefsState{};
    game::Game = game::GameState{};
    strategy::Auto = strategy::AutoState{};
    cards::Cards = cards::CardsState{};
    table::Table = table::TableState{};
    window::Main = window::MainState{};
    scores::Scores = scores::ScoresState{};
    commands::Menus = commands::MenusState{};
    audio::Audio = audio::AudioState{};
    online::Link = online::LinkState{};
    prefsdialog::PrefDialog = prefsdialog::PrefDialogState{};
    // These two fields must be set after the new ShellState above, which would otherwise wipe
    // them.
    shell::App.ProgramFolder = BuildFolder() + "/programfolder";
    shell::App.ErrorsContinuable = -1; // a fault in a test must not end the test binary
    shell::ClearNeighbours();
    shell::SetFileLocations();
}

} // namespace testsupport
