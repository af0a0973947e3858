// Switching to a sibling program: a small program placed in the program folder stands in for
// the sibling and writes down the arguments it was started with.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/speechlines.h"

#include "audio/state.h"
#include "commands/state.h"
#include "game/siblings.h"
#include "game/switch.h"
#include "platform/process.h"
#include "platform/windows.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMainWindow>

namespace {

using testsupport::ReadAll;

class Sibling : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        folder = testsupport::TempHome() + "/siblingfolder";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        shell::App.ProgramFolder = folder;
        platform::SetOtherWindowLister({});
    }
    // The sibling: a program that writes its argument count and each argument on a line.
    void PlaceSibling(int target, bool runnable = true)
    {
        const QString path = folder + "/" + game::kSiblingPrograms[target].ProgramFile;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
        f.close();
        if (runnable)
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Args(int target) const
    {
        const QString path = folder + "/" + game::kSiblingPrograms[target].ProgramFile + ".args";
        testsupport::PumpUntil([&] { return QFile::exists(path); });
        return QString::fromUtf8(ReadAll(path));
    }
    QString folder;
};

// One argument, the player's scoreboard file of the sibling and the mark, with no shell between:
// a name that a shell would split or expand reaches the sibling whole.
TEST_F(Sibling, TheSiblingGetsThePlayersScoreboardAndTheMark)
{
    PlaceSibling(2);
    auto& m = commands::Menus;
    m.SwitchTarget = 2;
    m.SwitchPlayerName = "Player";
    game::ExeSwitch();
    EXPECT_EQ(m.SwitchTarget, 2);
    EXPECT_EQ(Args(2), QString("1\nPlayer.lcb!SWITCH!\n"));
    // The started sibling is freed once it has ended.
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::ChildrenHeld() == 0; }));
}

TEST_F(Sibling, AStartThatCannotHappenClearsTheSwitch)
{
    struct Row {
        const char* what;
        int target;
        bool placed;
        bool runnable;
        const char* player;
    };
    const Row rows[] = {
        {"no program file", 3, false, false, "Ann"},
        {"a file that cannot run", 3, true, false, "Ann"},
        {"a name that is no player's", 3, true, true, "a b;c"},
        {"this program itself", 5, false, false, "Ann"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        if (r.placed)
            PlaceSibling(r.target, r.runnable);
        commands::Menus.SwitchTarget = qint16(r.target);
        commands::Menus.SwitchPlayerName = r.player;
        game::ExeSwitch();
        EXPECT_EQ(commands::Menus.SwitchTarget, 0);
        EXPECT_FALSE(QFile::exists(folder + "/" + game::kSiblingPrograms[r.target].ProgramFile + ".args"));
    }
}

TEST_F(Sibling, NoSwitchOrTerminateStartsNothing)
{
    PlaceSibling(1);
    for (qint16 target : {0, -1}) {
        commands::Menus.SwitchTarget = target;
        game::ExeSwitch();
        EXPECT_EQ(commands::Menus.SwitchTarget, target);
    }
    EXPECT_FALSE(QFile::exists(folder + "/thornwick.args"));
}

// A sibling whose window is already up is brought forward; no second copy is started.
TEST_F(Sibling, ARunningSiblingIsRaisedNotStartedAgain)
{
    PlaceSibling(4);
    QMainWindow running;
    running.setWindowTitle("Fenhollow Patience by Pellmoor Games");
    running.show();
    running.showMinimized();
    commands::Menus.SwitchTarget = 4;
    commands::Menus.SwitchPlayerName = "Ann";
    game::ExeSwitch();
    EXPECT_EQ(commands::Menus.SwitchTarget, 4);
    EXPECT_FALSE(running.isMinimized());
    EXPECT_FALSE(QFile::exists(folder + "/fenhollow.args"));
}

// The Game menu offers a sibling only where its program lies, runnable, in the program folder.
TEST_F(Sibling, OnlyAPlacedRunnableProgramIsASibling)
{
    PlaceSibling(6);
    PlaceSibling(7, false);
    EXPECT_EQ(game::SiblingProgramPath(6), folder + "/quillmere");
    EXPECT_TRUE(game::SiblingProgramPath(7).isEmpty());
    EXPECT_TRUE(game::SiblingProgramPath(8).isEmpty());
}

// What is said as the program ends or sleeps: the sibling's name when a switch is pending, the
// computer's goodbye when none is, and nothing while the Terminate command has the ending.
TEST_F(Sibling, TheSwitchIsAnnouncedAndAnEndWithoutOneSaysGoodbye)
{
    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 1;                      // the terse wordings
    shell::App.SoundAvailable = -1;
    const struct {
        qint16 target;
        const char* said;
    } rows[] = {
        {-1, ""},
        {0, "1:Take care "},
        {1, "0:Switching to Thornwick Rummy"},
        {3, "0:Switching to Marrowby Whist"},
        {8, "0:Switching to Brackenfield Euchre"},
    };
    QStringList said;
    {
        testsupport::SpeechLines lines;
        for (const auto& r : rows) {
            lines.Clear();
            commands::Menus.SwitchTarget = r.target;
            game::SpeakSwitch();
            said << QString::number(r.target) + '=' + lines.Said().join('|');
        }
    }
    QStringList due;
    for (const auto& r : rows)
        due << QString::number(r.target) + '=' + r.said;
    EXPECT_EQ(said.join('\n').toStdString(), due.join('\n').toStdString());
}

// The Game menu's switch entries and the toolbar's switch buttons stand in one order; this
// program (5) and numbers outside the seven entries name no sibling.
TEST(SiblingEntries, EachEntryNamesItsTarget)
{
    const struct {
        int Entry;
        int Target;
    } rows[] = {{0, 0}, {1, 7}, {2, 8}, {3, 6}, {4, 2}, {5, 3}, {6, 4}, {7, 1}, {8, 0}, {-1, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(game::SiblingTargetOfEntry(r.Entry), r.Target) << "entry " << r.Entry;
}

} // namespace
