/*
 * Runs shell::EndProgram() against an emptied registry and checks what it leaves behind: the
 * window position, the copy of the player's section, the marker in Prefs.PlayerName and the flags
 * in shell::App. The tests set up the player, the safe-mode flag, window::Main.MainLoaded and the
 * window itself before the call, since these decide what gets stored. Results are read straight
 * from the registry, because the prefs writers no longer reach a player's section once the end has
 * run.
 */
#include "prefs/options.h"
#include "prefs/safemode.h"
#include "prefs/store.h"
#include "shell/end.h"
#include "tests/prefs/prefs_fixture.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QCoreApplication>

namespace {

using namespace prefstest;
using namespace prefs;

class EndTest : public PrefsTest {
protected:
    void SetUp() override
    {
        // Must come first: the base set-up resets the program state, which would wipe a name set
        // before it.
        PrefsTest::SetUp();
        Prefs.PlayerName = "Ann";
    }
    // The section is fixed to Ann because Prefs.PlayerName holds the finishing marker after the
    // end.
    std::optional<QString> Stored(const QString& name) { return platform::RegGetValue(PlayerKey("Ann"), name); }
};

TEST_F(EndTest, TheLastStageBacksUpMarksTheEndAndShutsTheWritersOut)
{
    // Saved as 5 before the end, so the backup must show 5 and the later attempts to write 8 can
    // be told apart.
    Prefs.AnimationRate = 5;
    SaveOptions();
    EXPECT_FALSE(Stored("LastMainLeft").has_value()); // a save during the run drops the position
    shell::EndProgram();
    EXPECT_EQ(Stored("LastMainLeft"), "-1"); // no window on screen
    EXPECT_EQ(Stored("LastMainTop"), "-1");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), "AnimationRate").value_or(""), "5");
    EXPECT_EQ(Prefs.PlayerName, kFinishingMarker);
    EXPECT_EQ(shell::App.AccessClosed, -1);
    EXPECT_EQ(shell::App.ProgramEnding, -1);
    EXPECT_EQ(shell::App.EndingRequested, -1);
    // Nothing reaches a player's section any more; program-wide values still do.
    IniWrite(Prefs.PlayerName, "AnimationRate", 8, 2);
    // Naming Ann outright shows that the block does not rest on the marker having replaced the
    // player's name.
    IniWrite("Ann", "AnimationRate", 8, 2);
    SaveOptions();
    BackupPrefs();
    EXPECT_EQ(Stored("AnimationRate"), "5");
    EXPECT_FALSE(platform::RegKeyExists(PlayerKey(kFinishingMarker)));
    IniWrite(kProduct, kLastExitOK, -1, 99);
    EXPECT_EQ(platform::RegGetValue(ProductKey(), kLastExitOK).value_or(""), "-1");
}

TEST_F(EndTest, SafeModeAndAnEmptyPlayerLeaveTheBackupAlone)
{
    struct Row { const char* what; QString player; qint16 safe; bool position; };
    // Safe mode skips only the backup and still stores a position; with an empty player nothing
    // lands in Ann's section either.
    const Row rows[] = {{"safe mode", "Ann", -1, true}, {"no player after repeated faults", "", 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NewRun();
        QFile::remove(platform::RegistryFile());
        // NewRun() read the store before the file was removed, so the cache is dropped again, or
        // the first row's position could still answer in the second.
        platform::RegForgetCache();
        Prefs.PlayerName = r.player;
        Prefs.SafeMode = r.safe;
        shell::EndProgram();
        EXPECT_FALSE(platform::RegKeyExists(PlayerKey("Ann-PreSafe")));
        EXPECT_EQ(Stored("LastMainLeft").has_value(), r.position);
        EXPECT_EQ(Prefs.PlayerName, kFinishingMarker);
        EXPECT_EQ(shell::App.EndingRequested, -1);
    }
}

TEST_F(EndTest, TheWindowPositionIsStoredInTwipsWhenTheWindowStandsNormally)
{
    window::MainForm form;
    window::Main.MainLoaded = -1;
    form.show();
    form.move(120, 80);
    QCoreApplication::processEvents();
    const int x = form.geometry().x();
    const int y = form.geometry().y();
    // A positive position cannot be mistaken for the -1 of "no position" or for the "0" used when
    // the value is absent. At x = 120 the stored left edge would be 120 * 12 = 1440.
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    // Twips of a different size across and down: each edge converts with its own.
    table::Display.TwipsPerPixelX = 12;
    table::Display.TwipsPerPixelY = 15;
    shell::EndProgram();
    EXPECT_DOUBLE_EQ(Stored("LastMainLeft").value_or("0").toDouble(), x * 12.0);
    EXPECT_DOUBLE_EQ(Stored("LastMainTop").value_or("0").toDouble(), y * 15.0);
    EXPECT_FALSE(form.isEnabled()); // access closed
    window::Main.MainLoaded = 0;
}

// An end during the start, before the window has been placed where it belongs, stores no
// position for the next start to take.
TEST_F(EndTest, AWindowStillStartingStoresNoPosition)
{
    window::MainForm form;
    window::Main.MainLoaded = 0;
    form.show();
    form.move(120, 80);
    QCoreApplication::processEvents();
    shell::EndProgram();
    EXPECT_EQ(Stored("LastMainLeft"), "-1");
    EXPECT_EQ(Stored("LastMainTop"), "-1");
}

TEST_F(EndTest, TheEndStopsTheMainWindowsTimersAndItsInput)
{
    window::MainForm form;
    window::Main.MainLoaded = -1;
    // A minute is far longer than the test runs, so the timer can only be inactive afterwards
    // because the end stopped it.
    form.Timer2.start(60000); // the start-up's finishing step, still to come
    ASSERT_TRUE(form.AreaSync.isActive());
    ASSERT_TRUE(form.isEnabled());
    shell::EndProgram();
    EXPECT_FALSE(form.Timer2.isActive());
    EXPECT_FALSE(form.AreaSync.isActive());
    EXPECT_FALSE(form.isEnabled()) << "the ending window still takes clicks and keys";
    window::Main.MainLoaded = 0;
}

TEST_F(EndTest, AMaximisedWindowStoresNoPosition)
{
    window::MainForm form;
    // Marked as loaded, so the maximised state alone is what keeps the position back.
    window::Main.MainLoaded = -1;
    form.showMaximized();
    QCoreApplication::processEvents();
    shell::EndProgram();
    EXPECT_EQ(Stored("LastMainLeft"), "-1");
    EXPECT_EQ(Stored("LastMainTop"), "-1");
    window::Main.MainLoaded = 0;
}

} // namespace
