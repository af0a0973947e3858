// Every door upward, entry by entry: which ones a loaded main window fills, and that they are
// all empty again once it is gone. The sizes of the door structs hold the list complete: an entry
// added to a door without a row here fails the count.
#include "tests/support/fixture.h"

#include "audio/neighbours.h"
#include "cards/neighbours.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "online/neighbours.h"
#include "game/status.h"
#include "prefs/neighbours.h"
#include "prefs/state.h"
#include "scores/neighbours.h"
#include "shell/error.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <functional>
#include <memory>

namespace {

using testsupport::ProgramTest;

// One row of the expected wiring. The two strings identify the entry in failure messages, and the
// door string is also the key by which Rows counts; the last two fields hold the live check and
// the answer expected while a main window exists.
struct DoorEntry {
    const char* door;
    const char* entry;
    // Evaluated anew on each call, so a single list of rows can be asked before, during and after
    // the window's life and give the state of that moment.
    std::function<bool()> filled;
    // Compared only while the window is alive. Before and after, an entry must be empty whatever
    // this says.
    bool filledByTheMainWindow;
};

// Stringizes the namespace and member for the labels and uses the same tokens in the check, so
// label and check can't drift apart. The values follow the field order of DoorEntry, since this is
// aggregate initialization. The lambda captures nothing: it reads the global Neighbours when
// called, and bool() of a std::function is true when it holds a target. A row whose member is
// renamed or removed no longer compiles.
#define CV_ENTRY(ns, name, expected) \
    DoorEntry { #ns, #name, [] { return bool(ns::Neighbours.name); }, expected }

// Builds the rows on each call. Their order carries no meaning, as the mixed scores and audio rows
// show, because counting goes by door name. The same entry name may stand under several doors:
// CloseSplash in prefs and CloseSplash in game are separate members and need separate rows.
std::vector<DoorEntry> Entries()
{
    return {
        CV_ENTRY(shell, ReportError, true),
        CV_ENTRY(shell, CheckMousePosition, true),
        CV_ENTRY(shell, RaiseMain, true),
        CV_ENTRY(shell, SetEventCatcher, true),
        CV_ENTRY(shell, CloseSplash, true),
        CV_ENTRY(shell, ShowScoreboard, true),
        CV_ENTRY(shell, ClearMustWait, true),
        CV_ENTRY(shell, GetFileSpec, true),
        CV_ENTRY(shell, ShowPrefNeg, true),          // online play's agreement window
        CV_ENTRY(shell, RunMouseTimer, true),
        CV_ENTRY(shell, MouseOverStatusBar, true),

        CV_ENTRY(prefs, CheckGameMenu, true),
        CV_ENTRY(prefs, SetConfigSelector, true),    // the Preferences window
        CV_ENTRY(prefs, CloseSplash, true),
        CV_ENTRY(prefs, ShowSplash, true),
        CV_ENTRY(prefs, SetSplashStatus, true),
        CV_ENTRY(prefs, SaveFailed, true),

        CV_ENTRY(game, StartMenusEnabled, true),
        CV_ENTRY(game, EnableMenus, true),
        CV_ENTRY(game, CheckGameMenu, true),
        CV_ENTRY(game, EnableDoctorHandMenu, true),
        CV_ENTRY(game, EnableSwapCardsMenu, true),
        CV_ENTRY(game, ClickmenuQuit, true),
        CV_ENTRY(game, EndSession, true),
        CV_ENTRY(game, DisplayTip, true),            // the tip of the day
        CV_ENTRY(game, ConfigVisible, true),
        CV_ENTRY(game, SetPlayerMenu, true),
        CV_ENTRY(game, LoadToolBar, true),
        CV_ENTRY(game, RecoverBar, true),
        CV_ENTRY(game, CloseSplash, true),
        CV_ENTRY(game, DisableMenus, true),
        CV_ENTRY(game, EnableHelpMenu, true),
        CV_ENTRY(game, ClickmenuDeal, true),
        CV_ENTRY(game, TryTutorialUnderbar, true),
        CV_ENTRY(game, ShowUnderbarArea, true),
        CV_ENTRY(game, ShowTutorialLabels, true),
        CV_ENTRY(game, EnableTutorialButtons, true),
        CV_ENTRY(game, CloseTutorialPanel, true),

        CV_ENTRY(cards, CloseSplash, true),
        CV_ENTRY(cards, CheckmenuCards, true),
        CV_ENTRY(cards, SetCardLimits, true),
        CV_ENTRY(cards, SaveCardSize, true),
        CV_ENTRY(cards, ColorButtons, true),
        CV_ENTRY(cards, ClearDisplay, true),
        CV_ENTRY(cards, CheckTesselCards, true),
        CV_ENTRY(cards, SetSlices, true),
        CV_ENTRY(cards, DisableMenus, true),
        CV_ENTRY(cards, EnableMenus, true),
        CV_ENTRY(cards, CheckCardBounds, true),

        CV_ENTRY(table, ToolBarTopOffset, true),
        CV_ENTRY(table, ToolBarLeftOffset, true),
        CV_ENTRY(table, CheckToolBarDisplay, true),
        CV_ENTRY(table, Toolbar, true),
        CV_ENTRY(table, ShowStartButton, true),
        CV_ENTRY(table, SavingTurns, true),
        CV_ENTRY(table, CloseSplash, true),
        CV_ENTRY(table, ShowRules, true),
        CV_ENTRY(table, DisableMenus, true),
        CV_ENTRY(table, EnableMenus, true),
        CV_ENTRY(table, StartHostWaitingTimer, true),
        CV_ENTRY(table, BriefOverviewShown, false),  // the tutorial
        CV_ENTRY(table, FileSelectorShowing, true),

        CV_ENTRY(scores, CheckGameMenu, true),
        CV_ENTRY(scores, EndSession, true),
        CV_ENTRY(audio, DescribeScenarioTrack, true),
        CV_ENTRY(audio, CheckMuteButtons, true),
        CV_ENTRY(audio, ShowMusicPlaying, true),
        CV_ENTRY(audio, ArmListenTrigger, true),
        CV_ENTRY(audio, ShowSpeechTrainEntry, true),
        CV_ENTRY(audio, DoHint, true),
        CV_ENTRY(audio, ClickmenuConfigure, true),
        CV_ENTRY(audio, ClickmenuAssist, true),
        CV_ENTRY(audio, ClickmenuQuit, true),
        CV_ENTRY(audio, PlayerMouseDown, true),
        CV_ENTRY(audio, PlayerMouseUp, true),
        CV_ENTRY(scores, CloseSplash, true),
        CV_ENTRY(scores, SetPlayerMenu, true),
        CV_ENTRY(scores, ShowSwitchForm, true),

        CV_ENTRY(online, ShowChatWindow, true),
        CV_ENTRY(online, ChatShow, true),
        CV_ENTRY(online, CommFormVisible, true),
        CV_ENTRY(online, HideCommForm, true),
        CV_ENTRY(online, UnloadCommForm, true),
        CV_ENTRY(online, OnlineMenusEnable, true),
        CV_ENTRY(online, CheckOnlineButtons, true),
        CV_ENTRY(online, SetHostWaitingTimer, true),
        CV_ENTRY(online, ShowAutopilotMenu, true),
        CV_ENTRY(online, SetAutopilotCaption, true),
        CV_ENTRY(online, ConverseClear, true),
        CV_ENTRY(online, ConversePrint, true),
        CV_ENTRY(online, HostListDisplay, true),
        CV_ENTRY(online, FinderButtonsEnable, true),
        CV_ENTRY(online, PointAtButton, true),
    };
}

#undef CV_ENTRY

// Counts the rows of one door by its exact, case-sensitive name. A name that no row carries gives
// 0.
int Rows(const std::vector<DoorEntry>& entries, const char* door)
{
    int n = 0;
    // The QString makes this a comparison of text; two const char* would compare addresses. Each
    // match adds true, which counts as 1.
    for (const DoorEntry& e : entries)
        n += QString(e.door) == door;
    return n;
}

// Compares the size of each door struct with its number of rows times the size of one
// std::function. With the six prefs rows the struct must measure 6 * entry; a seventh member makes
// it 7 * entry, and the check fails until a row is added.
TEST_F(ProgramTest, TheDoorListIsComplete)
{
    // Every entry is one std::function, and every std::function has the same size.
    constexpr size_t entry = sizeof(std::function<void()>);
    const auto entries = Entries();
    EXPECT_EQ(sizeof(shell::NeighbourCalls), Rows(entries, "shell") * entry);
    EXPECT_EQ(sizeof(prefs::NeighbourCalls), Rows(entries, "prefs") * entry);
    EXPECT_EQ(sizeof(game::NeighbourCalls), Rows(entries, "game") * entry);
    EXPECT_EQ(sizeof(cards::NeighbourCalls), Rows(entries, "cards") * entry);
    EXPECT_EQ(sizeof(table::NeighbourCalls), Rows(entries, "table") * entry);
    EXPECT_EQ(sizeof(audio::NeighbourCalls), Rows(entries, "audio") * entry);
    EXPECT_EQ(sizeof(scores::NeighbourCalls), Rows(entries, "scores") * entry);
    EXPECT_EQ(sizeof(online::NeighbourCalls), Rows(entries, "online") * entry);
}

// Runs the same rows through three passes: empty, filled as listed, empty again. EXPECT rather
// than ASSERT lets a pass go on after a mismatch, so one run names every entry that is wrong.
TEST_F(ProgramTest, ALoadedMainWindowFillsTheDoorsWhoseOwnersExistAndLeavesNoneBehind)
{
    const auto entries = Entries();
    // Sets the baseline. Without it, an entry already filled before the window was built would
    // pass the next loop as if the window had filled it.
    for (const DoorEntry& e : entries)
        EXPECT_FALSE(e.filled()) << e.door << "::" << e.entry << " before the window";
    {
        // Owned by the inner block, so the form is destroyed at the closing brace, before the last
        // loop looks at the doors.
        auto form = std::make_unique<window::MainForm>();
        // Equality checks both directions: a true row left empty fails, and so does a false row,
        // such as table's BriefOverviewShown, that turns out filled.
        for (const DoorEntry& e : entries)
            EXPECT_EQ(e.filled(), e.filledByTheMainWindow) << e.door << "::" << e.entry;
    }
    for (const DoorEntry& e : entries)
        EXPECT_FALSE(e.filled()) << e.door << "::" << e.entry << " after the window";
}

// Through the doors a fault reaches the reporter, and the display's redraw reaches the flow's
// rules panel; with the doors empty neither happens.
TEST_F(ProgramTest, CallsThroughTheDoorsReachTheirOwners)
{
    auto& d = game::Deal;
    // Both panel flags are cleared up front, so the test doesn't depend on values left in the deal
    // state.
    d.RulesPanelVisible = 0;
    d.ScorePanelShown = 0;
    prefs::Prefs.RotateTrumps = -1; // a rule variation in force: the panel has lines to show
    // Kept as a lambda so that the identical fault can be raised twice, once with empty doors and
    // once with a window; only the wiring differs between the runs.
    const auto fault = [] {
        shell::Trap("Gamectrl:Door", [] { CV_RAISE(shell::kErrSubscript, "Subscript out of range"); });
    };
    // Shared by both runs and passed through std::ref, so the titles are recorded in this object,
    // where the checks read them, and not in a copy.
    testsupport::BoxCloser closer;

    // No window: the fault stays in the shell's state and no box opens.
    testsupport::WithModalDriver(std::ref(closer), fault);
    // With no reporter to take it, the fault shows up only as a count of 1.
    EXPECT_EQ(shell::App.FaultCount, 1);
    EXPECT_EQ(shell::App.ErrorReportState, 0);
    EXPECT_TRUE(closer.titles.isEmpty());

    // Built only after the checks without a window, and kept to the end of the test because the
    // ShowRules call below needs its door still filled.
    auto form = std::make_unique<window::MainForm>();
    testsupport::WithModalDriver(std::ref(closer), fault);
    EXPECT_EQ(shell::App.ErrorReportState, 1);
    // Still 1 from the first run: a fault that reaches the reporter isn't added to the count.
    EXPECT_EQ(shell::App.FaultCount, 1) << "the reporter took the second fault";
    // The title list was empty after the first run, so this box can only come from the second.
    EXPECT_TRUE(closer.titles.contains("Unexpected Program Error"));

    // Called through the door itself, the way the table side would reach the panel. An empty
    // std::function would throw std::bad_function_call here.
    table::Neighbours.ShowRules();
    EXPECT_NE(table::Services.Rules.Visible, 0);
    EXPECT_EQ(table::Services.RulesHeading, "Rules");
    EXPECT_FALSE(table::Services.RulesLines.isEmpty());
}

} // namespace
