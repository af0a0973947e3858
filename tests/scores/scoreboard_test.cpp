// The player's scoreboard on disk and in memory: saved and read back whole, older forms
// converted, corrupt files kept aside before a reset, long games kept, and a save that cannot
// reach the disk leaving the previous file whole.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/pipe.h"

#include "game/rules.h"
#include "game/state.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/neighbours.h"
#include "scores/playerlist.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

QStringList FilesBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class Scoreboard : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prefs::Prefs.PlayerName = "Robin";
        file = scores::ScoreboardPath("Robin");
        // The test binary keeps one home: each test starts without the player's files.
        for (const QString& f : {file, scores::DamagedScoreboardPath("Robin"), scores::ParkedScoreboardPath("Robin"),
                                 scores::GameInProgressPath("Robin"), game::GameRecordFile()})
            QFile::remove(f);
    }
    QString file;
};

// A scoreboard with two games and three deals of the game in progress, as the program writes it.
const QByteArray kKept = "52,31,3,90,64,41\r\n"
                         "0,0,5,11000,50,50\r\n"
                         "-1,-1,-1,-1,-1,-2\r\n"
                         "52,1234567890,4,12000,3,1\r\n"
                         "52,1234567890,2,12001,2,2\r\n"
                         "52,1234567890,5,40000,0,4\r\n";

TEST_F(Scoreboard, ReadsBackWhatItSavedAndFillsTheCounters)
{
    WriteAll(file, kKept);
    scores::LoadPlayerScoreboard();
    const auto& b = scores::Board;
    const auto& d = game::Deal;
    EXPECT_EQ(d.GameNumber, 3);
    EXPECT_EQ(b.GamesWon, 1);
    EXPECT_EQ(b.GamesLost, 1);            // a tie counts as lost
    EXPECT_EQ(d.GameStarter, game::kComputer);
    EXPECT_EQ(b.RoundCount, 3);
    EXPECT_EQ(d.RoundNumber, 4);
    EXPECT_EQ(d.PlayerRoundsWon, 1);
    EXPECT_EQ(d.OpponentRoundsWon, 2);    // the tied deal counts for the computer
    EXPECT_EQ(d.PlayerGameTotal, 5);
    EXPECT_EQ(d.OpponentGameTotal, 7);
    EXPECT_EQ(d.DealSeed, 1234567890.0);
    EXPECT_EQ(b.SkillColumn, 5);
    const scores::RoundRow third{0, 5, 40000, 0, 4};
    EXPECT_EQ(b.RoundTable[3], third);
    EXPECT_EQ(ReadAll(game::GameRecordFile()), "52,31,3,90,64,41\r\n0,0,5,11000,50,50\r\n");
    EXPECT_FALSE(scores::ScoreSaveOutDated());
    EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", ""), "Robin");

    QFile::remove(file);
    scores::SaveScoreboard(1);
    EXPECT_EQ(ReadAll(file), kKept);
    EXPECT_EQ(shell::App.FaultCount, 0);
    // The quiet save before the game in progress is kept says it saved.
    QFile::remove(file);
    scores::Board.ScoreboardOutdated = -1;
    EXPECT_TRUE(scores::KeepScoreboard());
    EXPECT_EQ(ReadAll(file), kKept);
    // Loaded again, the counters are counted afresh, not added to those already shown.
    scores::LoadPlayerScoreboard();
    EXPECT_EQ(b.GamesWon, 1);
    EXPECT_EQ(b.GamesLost, 1);
    EXPECT_EQ(d.PlayerRoundsWon, 1);
    EXPECT_EQ(d.OpponentRoundsWon, 2);
}

TEST_F(Scoreboard, TheScoreboardIsOutOfDateOnceAGameOrDealEndsOrADealRestarts)
{
    struct Row {
        const char* change;
        std::function<void()> apply;
    } const rows[] = {
        {"a deal ended", [] { ++game::Deal.RoundNumber; }},
        {"a game ended", [] { ++game::Deal.GameNumber; }},
        {"a deal restarted", [] { scores::Board.ScoreboardOutdated = -1; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        WriteAll(file, kKept);
        scores::LoadPlayerScoreboard();
        EXPECT_FALSE(scores::ScoreSaveOutDated());
        r.apply();
        EXPECT_TRUE(scores::ScoreSaveOutDated());
    }
}

TEST_F(Scoreboard, ABrandNewPlayerGetsTheSeparatorAloneInALowerCaseFile)
{
    prefs::Prefs.PlayerName = "NewCo";
    scores::LoadPlayerScoreboard();
    const QString path = shell::App.DataFolder + "/newco.cvs";
    EXPECT_EQ(ReadAll(path), "-1,-1,-1,-1,-1,-1\r\n");
    EXPECT_EQ(game::Deal.GameNumber, 1);
    EXPECT_EQ(game::Deal.RoundNumber, 1);
    EXPECT_EQ(game::Deal.GameStarter, game::kPerson);

    // The computer leading the game in progress: the separator's last value is -2.
    game::Deal.GameStarter = game::kComputer;
    scores::SaveScoreboard(1);
    EXPECT_EQ(ReadAll(path), "-1,-1,-1,-1,-1,-2\r\n");
    EXPECT_FALSE(QFileInfo::exists(shell::App.DataFolder + "/NewCo.cvs"));
}

TEST_F(Scoreboard, AnOlderFormIsSavedInTheSixFieldForm)
{
    WriteAll(file, "50,41\r\n-1,-1\r\n3,2\r\n");
    scores::LoadPlayerScoreboard();
    EXPECT_EQ(game::Deal.GameNumber, 2);
    EXPECT_EQ(scores::Board.RoundTable[1][1], -1);
    scores::SaveScoreboard(1);
    EXPECT_EQ(ReadAll(file).left(38), "0,0,-1,0,50,41\r\n-1,-1,-1,-1,-1,-1\r\n52,");
    EXPECT_TRUE(ReadAll(file).endsWith(",-1,0,3,2\r\n"));
}

TEST_F(Scoreboard, AGameLongerThanEightyDealsIsKeptWhole)
{
    QByteArray bytes = "-1,-1,-1,-1,-1,-1\r\n";
    for (int i = 1; i <= 95; ++i)
        bytes += "52,77,2,12000," + QByteArray::number(i % 3) + ",1\r\n";
    WriteAll(file, bytes);
    scores::LoadPlayerScoreboard();
    EXPECT_EQ(scores::Board.RoundCount, 95);
    EXPECT_EQ(game::Deal.RoundNumber, 96);
    game::Deal.PackSize = 52;
    scores::AddRoundToScoreboard(4, 0);
    EXPECT_EQ(scores::Board.RoundCount, 96);
    EXPECT_EQ(scores::Board.RoundTable[96][3], 4);
    scores::SaveScoreboard(1);
    EXPECT_EQ(ReadAll(file).count("\r\n"), 97);
    EXPECT_TRUE(ReadAll(file).startsWith(bytes));
    EXPECT_EQ(shell::App.FaultCount, 0);
}

// A deal number counts to 32767, so a game keeps at most 32766 deals (the next deal's number must
// fit): the deal that would go past that is refused as an overflow, every deal before it is kept
// and saved, and the saved file loads again whole.
TEST_F(Scoreboard, NoDealIsAddedPastTheLastDealNumber)
{
    QByteArray bytes = "-1,-1,-1,-1,-1,-1\r\n";
    for (int i = 1; i <= 32765; ++i)
        bytes += "52,77,2,12000,0,0\r\n";
    WriteAll(file, bytes);
    scores::LoadPlayerScoreboard();
    ASSERT_EQ(scores::Board.RoundCount, 32765);
    game::Deal.PackSize = 52;
    scores::AddRoundToScoreboard(4, 0);
    EXPECT_EQ(shell::App.FaultCount, 0);
    scores::AddRoundToScoreboard(5, 0);
    EXPECT_EQ(shell::App.FaultCount, 1);
    EXPECT_EQ(shell::App.LastFaultNumber, shell::kErrOverflow);
    EXPECT_EQ(scores::Board.RoundCount, 32766);
    scores::SaveScoreboard(1);
    const QByteArray saved = ReadAll(file);
    EXPECT_EQ(saved.count("\r\n"), 1 + 32766);
    EXPECT_TRUE(saved.startsWith(bytes));
    EXPECT_TRUE(saved.endsWith(",4,0\r\n"));

    QString fault;
    const auto again = scores::ParseScoreboard(saved, &fault);
    ASSERT_TRUE(again.has_value()) << fault.toStdString();
    EXPECT_EQ(again->Rounds.size(), size_t(32766));
    EXPECT_EQ(again->Rounds.back().PlayerPoints, 4);
}

// A game number counts to 32767 too, so a scoreboard keeps at most 32766 games: the game that
// would go past that is refused as an overflow, every game before it is kept and saved, and the
// saved file loads again whole.
TEST_F(Scoreboard, NoGameIsAddedPastTheLastGameNumber)
{
    QByteArray bytes;
    for (int i = 1; i <= 32765; ++i)
        bytes += "52,77,2,12000,30,50\r\n";
    bytes += "-1,-1,-1,-1,-1,-1\r\n";
    WriteAll(file, bytes);
    scores::LoadPlayerScoreboard();
    ASSERT_EQ(game::Deal.GameNumber, 32766);
    game::Deal.PackSize = 52;
    scores::AddGameToScoreboard(32766, 60, 10);
    EXPECT_EQ(shell::App.FaultCount, 0);
    scores::AddGameToScoreboard(32767, 70, 10);
    EXPECT_EQ(shell::App.FaultCount, 1);
    EXPECT_EQ(shell::App.LastFaultNumber, shell::kErrOverflow);
    scores::SaveScoreboard(1);
    const QByteArray saved = ReadAll(file);
    EXPECT_EQ(saved.count("\r\n"), 32766 + 1);
    EXPECT_TRUE(saved.endsWith(",60,10\r\n-1,-1,-1,-1,-1,-1\r\n"));

    QString fault;
    const auto again = scores::ParseScoreboard(saved, &fault);
    ASSERT_TRUE(again.has_value()) << fault.toStdString();
    EXPECT_EQ(again->Games.size(), size_t(32766));
    EXPECT_EQ(again->Games.back().PlayerPoints, 60);
}

TEST_F(Scoreboard, ACorruptFileIsKeptAsideBeforeTheResetThatYesAsksFor)
{
    const QByteArray damaged = "52,31,3,90,64,41\r\n52,77,2,9";
    WriteAll(file, damaged);
    // The splash of a start goes before the question, so that it never stands over it.
    shell::App.SplashShowing = -1;
    int splashClosed = 0;
    bool boxUpAtClose = false;
    const auto keptClose = scores::Neighbours.CloseSplash;
    scores::Neighbours.CloseSplash = [&] {
        ++splashClosed;
        for (QWidget* w : QApplication::topLevelWidgets())
            boxUpAtClose = boxUpAtClose || (qobject_cast<shell::Dialog*>(w) && w->isVisible());
    };
    const auto seen = testsupport::PressFirstButtons([] { scores::LoadPlayerScoreboard(); });
    scores::Neighbours.CloseSplash = keptClose;
    shell::App.SplashShowing = 0;
    EXPECT_EQ(splashClosed, 1);
    EXPECT_FALSE(boxUpAtClose);
    ASSERT_EQ(seen.captions, QStringList{"Corrupt Scoreboard File for Robin"});
    EXPECT_EQ(seen.texts[0], "Do you want to reset this scoreboard?\n(\"Yes\" to reset, \"No\" to exit Corvane Duel)");
    EXPECT_EQ(ReadAll(scores::DamagedScoreboardPath("Robin")), damaged);
    EXPECT_EQ(ReadAll(file), "-1,-1,-1,-1,-1,-1\r\n");
    EXPECT_EQ(game::Deal.GameNumber, 1);
    EXPECT_EQ(scores::Board.GamesWon + scores::Board.GamesLost, 0);
}

// A second damaged file reset later is kept beside the first copy, which stays as it was.
TEST_F(Scoreboard, EveryDamagedFileResetIsKeptBesideTheEarlierOnes)
{
    const QByteArray damaged[] = {"52,31,3,90,64,41\r\n52,77,2,9", "52,31,x", "garbage"};
    for (const QByteArray& bytes : damaged) {
        WriteAll(file, bytes);
        testsupport::PressFirstButtons([] { scores::LoadPlayerScoreboard(); });
        EXPECT_EQ(ReadAll(file), "-1,-1,-1,-1,-1,-1\r\n");
    }
    const QString first = scores::DamagedScoreboardPath("Robin");
    EXPECT_EQ(ReadAll(first), damaged[0]);
    EXPECT_EQ(ReadAll(first + "2"), damaged[1]);
    EXPECT_EQ(ReadAll(first + "3"), damaged[2]);
    // None of them is a player.
    EXPECT_EQ(scores::PlayerList().filter("Robin"), QStringList({"Robin"}));
    for (const char* n : {"2", "3"})
        QFile::remove(first + n);
}

QStringList g_warnings;

void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

// Files a person copied in that the program never writes: each is refused as damaged (the file
// kept aside, no error report), and the games played after the reset are saved, none lost.
TEST_F(Scoreboard, AFileThatNoSaveWritesIsRefusedAndTheGamesAfterItAreKept)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } rows[] = {
        {"a game holding the game records' end mark (pack -1, seed -1)",
         "52,31,3,90,64,41\r\n-1,-1,2,91,40,52\r\n52,77,2,92,40,52\r\n-1,-1,-1,-1,-1,-2\r\n"},
        {"a deal seed below -1", "-1,-1,-1,-1,-1,-1\r\n52,-2,4,95,3,1\r\n"},
        {"a game seed below -1", "52,-46,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n"},
        {"a game's date code near 2^31", "52,31,3,2147483600,64,41\r\n-1,-1,-1,-1,-1,-1\r\n"},
        {"a deal's date code near -2^31", "-1,-1,-1,-1,-1,-1\r\n52,31,4,-2147483600,3,1\r\n"},
        {"deals whose points overflow the person's game total",
         "-1,-1,-1,-1,-1,-1\r\n52,31,4,95,30000,1\r\n52,32,4,96,3000,1\r\n"},
        {"deals whose points overflow the opponent's game total",
         "-1,-1,-1,-1,-1,-1\r\n52,31,4,95,1,30000\r\n52,32,4,96,1,3000\r\n"},
        {"a deal's skill beyond 16 bits", "-1,-1,-1,-1,-1,-1\r\n52,31,70000,95,3,1\r\n"},
        // Blank lines are read, so only the size refuses it: one byte past 8 MiB.
        {"a file one byte larger than 8 MiB",
         "-1,-1,-1,-1,-1,-1\r\n" + QByteArray(8 * 1024 * 1024 - 19 + 1, '\n')},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        WriteAll(file, r.bytes);
        g_warnings.clear();
        QLoggingCategory::setFilterRules("corvane.scores.warning=true");
        const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
        const auto seen = testsupport::PressFirstButtons([] { scores::LoadPlayerScoreboard(); });
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules("");
        // The scores log, where it is turned on, says why the file was refused.
        EXPECT_EQ(g_warnings.filter("corrupt scoreboard").size(), 1) << g_warnings.join("|").toStdString();
        if (QByteArray(r.what).contains("overflow"))
            EXPECT_TRUE(g_warnings.join("|").contains("the deals' points overflow the game's totals"))
                << g_warnings.join("|").toStdString();
        EXPECT_EQ(seen.captions, QStringList{"Corrupt Scoreboard File for Robin"});
        EXPECT_EQ(ReadAll(scores::DamagedScoreboardPath("Robin")), r.bytes);
        auto& d = game::Deal;
        d.PackSize = 52;
        d.DealSeed = 4242;
        scores::WriteGameRec(70, 20);
        d.GameNumber = qint16(d.GameNumber + 1);
        scores::SaveScoreboard(1);
        EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultLocation.toStdString();
        const auto saved = scores::ParseScoreboard(ReadAll(file));
        ASSERT_TRUE(saved.has_value());
        ASSERT_EQ(saved->Games.size(), 1u);
        EXPECT_EQ(saved->Games[0].Seed, 4242.0);
        EXPECT_EQ(saved->Games[0].PlayerPoints, 70);
        EXPECT_EQ(saved->Games[0].OpponentPoints, 20);
    }
}

// The game's counters are 16 bits: deals that bring a total or a skill exactly to the counters'
// edge still fit, so the file is read without the corrupt question.
TEST_F(Scoreboard, DealsThatFillTheCountersToTheirEdgeAreRead)
{
    const struct {
        const char* what;
        QByteArray bytes;
        int player, opponent, skill;
    } rows[] = {
        {"the person's total at 32767", "-1,-1,-1,-1,-1,-1\r\n52,31,4,95,30000,1\r\n52,32,4,96,2767,1\r\n", 32767, 2, 4},
        {"the opponent's total at 32767", "-1,-1,-1,-1,-1,-1\r\n52,31,4,95,1,30000\r\n52,32,4,96,1,2767\r\n", 2, 32767, 4},
        {"a skill of 32767", "-1,-1,-1,-1,-1,-1\r\n52,31,32767,95,3,1\r\n", 3, 1, 32767},
        // Blank lines are read: a file of exactly 8 MiB is within the size a scoreboard may have.
        {"a file of exactly 8 MiB",
         [] {
             const QByteArray deal = "-1,-1,-1,-1,-1,-1\r\n52,31,4,95,3,1\r\n";
             return deal + QByteArray(8 * 1024 * 1024 - deal.size(), '\n');
         }(),
         3, 1, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        WriteAll(file, r.bytes);
        const auto seen = testsupport::PressFirstButtons([] { scores::LoadPlayerScoreboard(); });
        EXPECT_EQ(seen.captions, QStringList{});
        EXPECT_EQ(game::Deal.PlayerGameTotal, r.player);
        EXPECT_EQ(game::Deal.OpponentGameTotal, r.opponent);
        EXPECT_EQ(scores::Board.SkillColumn, r.skill);
        EXPECT_EQ(ReadAll(file), r.bytes);
        EXPECT_FALSE(QFileInfo::exists(scores::DamagedScoreboardPath("Robin")));
    }
}

TEST_F(Scoreboard, NoToTheCorruptQuestionEndsTheSessionAndLeavesTheFile)
{
    const QByteArray damaged = "no numbers here";
    WriteAll(file, damaged);
    int endMode = 0;
    scores::Neighbours.EndSession = [&](int mode) { endMode = mode; };
    testsupport::PressButton(1, [] { scores::LoadPlayerScoreboard(); });
    EXPECT_EQ(endMode, 999);
    EXPECT_EQ(ReadAll(file), damaged);
    EXPECT_FALSE(QFileInfo::exists(scores::DamagedScoreboardPath("Robin")));
}

// A scoreboard cut short, as a person may find it after a copy that stopped: cut at a record's
// end it reads as far as it is whole and asks nothing; cut inside a record it is damage, and the
// person is asked about it once. Either way no fault is reported, the file itself stays as it
// was until the person answers, and another player's scoreboard, the game file and the store
// are untouched.
TEST_F(Scoreboard, ACutFileIsReadAsFarAsItIsWholeOrAskedAboutAndTouchesNoOtherFile)
{
    // Each record's last value a single digit: a cut inside a record always leaves it short.
    const QByteArray good = "52,31,3,90,64,1\r\n"
                            "0,0,5,11000,50,2\r\n"
                            "-1,-1,-1,-1,-1,-2\r\n"
                            "52,1234567890,4,12000,3,1\r\n"
                            "52,1234567890,2,12001,2,2\r\n";
    const QStringList others = {scores::ScoreboardPath("Ann"), scores::GameInProgressPath("Robin"),
                                platform::RegistryFile()};
    for (const QString& f : others)
        testsupport::WriteFile(f, "kept " + f.toUtf8() + "\r\n");
    std::map<QString, QByteArray> before;
    for (const QString& f : others)
        before[f] = ReadAll(f);
    int ended = 0;
    scores::Neighbours.EndSession = [&](int) { ++ended; };
    const struct Row {
        const char* where;
        qsizetype cut;
        int games;     // -1: asked about as damaged
        int deals;
    } rows[] = {
        {"inside the first game", 9, -1, 0},
        {"after the first game", 17, -1, 0},
        {"inside the separator", 40, -1, 0},
        {"before the separator's line end", 52, 2, 0},
        {"after the separator", 54, 2, 0},
        {"inside the first deal's seed", 62, -1, 0},
        {"before the first deal's last value", 78, -1, 0},
        {"before the first deal's line end", 79, 2, 1},
        {"between its CR and LF", 80, 2, 1},
        {"inside the last deal", 100, -1, 0},
        {"before the last line end", good.size() - 2, 2, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        const QByteArray cut = good.left(r.cut);
        WriteAll(file, cut);
        ended = 0;
        const auto seen = testsupport::PressButton(1, [] { scores::ReadScoreboard(1); });
        if (r.games < 0) {
            EXPECT_EQ(seen.captions, QStringList{"Corrupt Scoreboard File for Robin"});
            EXPECT_EQ(ended, 1); // "No": the session ends, the file stays for the person to mend
        } else {
            EXPECT_TRUE(seen.captions.isEmpty()) << seen.captions.join("; ").toStdString();
            EXPECT_EQ(scores::Board.GamesWon + scores::Board.GamesLost, r.games);
            EXPECT_EQ(scores::Board.RoundCount, r.deals);
        }
        EXPECT_EQ(ReadAll(file), cut);
        EXPECT_FALSE(QFileInfo::exists(scores::DamagedScoreboardPath("Robin")));
    }
    EXPECT_EQ(shell::App.FaultCount, 0);
    for (const QString& f : others)
        EXPECT_EQ(ReadAll(f), before[f]) << f.toStdString();
}

TEST_F(Scoreboard, TheParkedCopyComesBackFromTheMakerFolder)
{
    WriteAll(file, kKept);
    scores::LoadPlayerScoreboard();
    scores::SaveScoreboard(4);
    const QString parked = shell::App.MakerFolder + "/robin.cvsoff";
    EXPECT_EQ(ReadAll(parked), kKept);

    // A reset scoreboard starts a new game: the undo button has no earlier trick to take back.
    // Turns are being saved, as the program's start wires it.
    const auto keptSaving = table::Neighbours.SavingTurns;
    table::Neighbours.SavingTurns = [] { return true; };
    game::Deal.PreviousBackupTurn = 7;
    table::Services.HiliteButton = 3;
    ASSERT_EQ(table::ButtonDescText().toStdString(), " Undo Trick 7");
    scores::ResetScoreboard(1);
    EXPECT_EQ(table::ButtonDescText().toStdString(), " Nothing to undo ");
    table::Neighbours.SavingTurns = keptSaving;
    EXPECT_EQ(scores::Board.RoundCount, 0);
    scores::ReadScoreboard(4);
    EXPECT_EQ(scores::Board.RoundCount, 3);
    EXPECT_EQ(game::Deal.GameNumber, 3);

    // An empty parked copy met by the reader directly is corrupt.
    WriteAll(parked, "");
    const auto seen = testsupport::PressFirstButtons([] { scores::ReadScoreboard(4); });
    EXPECT_EQ(seen.captions.size(), 1);
}

// A pipe under the parked copy's name is a copy that cannot be read: the reader says it is damaged,
// as it does for an empty one, and does not wait for a writer to come.
TEST_F(Scoreboard, APipeUnderTheParkedCopysNameIsCorruptAndIsNotWaitedOn)
{
    WriteAll(file, kKept);
    scores::LoadPlayerScoreboard();
    const QString parked = shell::App.MakerFolder + "/robin.cvsoff";
    ASSERT_TRUE(testsupport::MakePipe(parked));
    testsupport::SeenBoxes seen;
    const bool waitedOn = testsupport::WaitedOnPipe(parked, [&] {
        seen = testsupport::PressFirstButtons([] { scores::ReadScoreboard(4); });
    });
    QFile::remove(parked);
    EXPECT_FALSE(waitedOn);
    EXPECT_EQ(seen.captions.size(), 1);
}

TEST_F(Scoreboard, ADiagnosticDumpAppendsAndCountsNothingSaved)
{
    WriteAll(file, kKept);
    scores::LoadPlayerScoreboard();
    shell::App.DiagFilePath = shell::App.DataFolder + "/plgdiag.txt";
    WriteAll(shell::App.DiagFilePath, "before\r\n");
    scores::SaveScoreboard(2);
    EXPECT_EQ(ReadAll(shell::App.DiagFilePath), "before\r\n\"========== robin.cvs ==========\"\r\n" + kKept);
    EXPECT_TRUE(scores::ScoreSaveOutDated());
    EXPECT_EQ(ReadAll(file), kKept);
    // The first deal of the first game done and saved: a dump still leaves the scoreboard to
    // be saved when the program ends, not counted as saved.
    auto& d = game::Deal;
    auto& b = scores::Board;
    d.GameNumber = 1;
    d.RoundNumber = 2;
    b.RoundCount = 1;
    WriteAll(game::GameRecordFile(), "");
    scores::SaveScoreboard(1);
    ASSERT_FALSE(scores::ScoreSaveOutDated());
    scores::SaveScoreboard(2);
    EXPECT_TRUE(scores::ScoreSaveOutDated());
}

TEST_F(Scoreboard, SavingDeletesTheGameInProgressOnlyWhenNoDealIsOnTheTable)
{
    const QString inProgress = shell::App.DataFolder + "/robin.cvk";
    scores::LoadPlayerScoreboard();
    struct Row {
        int mode;
        qint16 dealPending;
        bool kept;
    } const rows[] = {{1, 0, true}, {4, -1, true}, {1, -1, false}};
    for (const Row& r : rows) {
        WriteAll(inProgress, "5\r\n");
        game::Deal.DealPending = r.dealPending;
        scores::SaveScoreboard(r.mode);
        EXPECT_EQ(QFileInfo::exists(inProgress), r.kept) << "mode " << r.mode << " pending " << r.dealPending;
    }
}

// A save the person waits for shows the wait pointer while it writes, and the normal pointer is
// back once the file is written.
TEST_F(Scoreboard, ASaveShowsTheWaitPointerWhileItWritesAndTheNormalOneAfter)
{
    scores::LoadPlayerScoreboard();
    prefs::Prefs.StandardPointers = -1;
    shell::SetMousePointer(96);
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    std::optional<Qt::CursorShape> whileWriting;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
        const QCursor* shown = QGuiApplication::overrideCursor();
        whileWriting = shown ? shown->shape() : Qt::ArrowCursor;
    }, Qt::QueuedConnection);
    scores::SaveScoreboard(1);
    EXPECT_EQ(whileWriting, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the normal pointer is back";
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(Scoreboard, NothingIsSavedForAnEmptyNameOrWhileTheProgramFinishes)
{
    for (const char* name : {"", "  ", "!!!Finishing!!!"}) {
        prefs::Prefs.PlayerName = name;
        scores::SaveScoreboard(1);
        scores::SaveScoreboard(4);
        EXPECT_FALSE(QFileInfo::exists(scores::ScoreboardPath(name))) << name;
        EXPECT_FALSE(QFileInfo::exists(scores::ParkedScoreboardPath(name))) << name;
    }
}

TEST_F(Scoreboard, AGameRecordFileThatLostGamesNeverReplacesTheScoreboard)
{
    WriteAll(file, kKept);
    scores::LoadPlayerScoreboard();
    WriteAll(game::GameRecordFile(), "");
    scores::SaveScoreboard(1);
    EXPECT_EQ(shell::App.LastFaultNumber, shell::kErrFileIO);
    EXPECT_EQ(ReadAll(file), kKept);
    EXPECT_TRUE(scores::ScoreSaveOutDated());
    // The quiet save says it could not, so no game in progress is kept beside an old scoreboard.
    EXPECT_FALSE(scores::KeepScoreboard());
    EXPECT_EQ(ReadAll(file), kKept);
}

// Runs `save` in a child whose files may grow to `limit` bytes at most; true when the child saw
// the failure reported as a file fault.
bool FailsOnAFullDisk(qint64 limit, void (*save)())
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(testsupport::kHungMs / 1000); // only a hung child runs into it
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(21);
        save();
        ::_exit(shell::App.FaultCount >= 1 && shell::App.LastFaultNumber == shell::kErrFileIO ? 0 : 20);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return false;
    return WEXITSTATUS(status) == 0;
}

TEST_F(Scoreboard, ASaveOnAFullDiskLeavesThePreviousFileWhole)
{
    WriteAll(file, kKept);
    scores::LoadPlayerScoreboard();
    for (int i = 0; i < 40; ++i)
        scores::AddRoundToScoreboard(3, 4);
    const QStringList before = FilesBeside(file);
    EXPECT_TRUE(FailsOnAFullDisk(kKept.size() + 20, [] { scores::SaveScoreboard(1); }));
    EXPECT_EQ(ReadAll(file), kKept);
    EXPECT_EQ(FilesBeside(file), before); // no temporary file left beside it

    // With room the same save goes through.
    scores::SaveScoreboard(1);
    EXPECT_EQ(ReadAll(file).count("\r\n"), 3 + 3 + 40);
}

TEST_F(Scoreboard, AGameLineThatCannotBeAppendedLeavesTheRecordAsItWas)
{
    scores::ResetScoreboard(1);
    const QByteArray before = "52,1234,3,11000,57,40\r\n52,5678,3,11001,61,50\r\n";
    WriteAll(game::GameRecordFile(), before);
    EXPECT_TRUE(FailsOnAFullDisk(before.size() + 10, [] {
        // The half-written line is cut back, so the scores log must not claim it could not be.
        QLoggingCategory::setFilterRules("corvane.scores.warning=true");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains("could not be cut back"))
                ::_exit(22);
        });
        scores::AddGameToScoreboard(3, 62, 45);
    }));
    EXPECT_EQ(ReadAll(game::GameRecordFile()), before);

    game::Deal.DealSeed = 99;
    scores::Board.RoundCount = 1;
    scores::Board.RoundTable[1][1] = 4;
    scores::AddGameToScoreboard(3, 62, 45);
    const QByteArray after = ReadAll(game::GameRecordFile());
    EXPECT_TRUE(after.startsWith(before + "52,99,4,"));
    EXPECT_TRUE(after.endsWith(",62,45\r\n"));
    EXPECT_EQ(scores::GetPreviousPack(), 52);
    EXPECT_EQ(scores::GetPreviousSeed(), 99.0);
}

TEST_F(Scoreboard, GamesOfAutomaticPlayCannotBeReplicated)
{
    scores::ResetScoreboard(1);
    EXPECT_EQ(scores::GetPreviousPack(), 0);
    EXPECT_EQ(scores::GetPreviousSeed(), 0.0);
    strategy::Auto.AutoPlayActive = -1;
    game::Deal.DealSeed = 4321;
    scores::WriteGameRec(10, 52);
    EXPECT_TRUE(ReadAll(game::GameRecordFile()).startsWith("0,0,"));
    EXPECT_EQ(scores::GetPreviousPack(), 0);
}

TEST_F(Scoreboard, TheTotalsTakeTheHighestSkillAndReplayTakesADealBack)
{
    scores::ResetScoreboard(1);
    auto& b = scores::Board;
    struct Deal {
        qint16 skill, person, computer;
    } const deals[] = {{4, 3, 1}, {2, 0, 5}, {3, 2, 2}};
    for (const Deal& d : deals) {
        b.SkillColumn = d.skill;
        scores::AddRoundToScoreboard(d.person, d.computer);
        EXPECT_EQ(b.SkillColumn, 0);
    }
    EXPECT_EQ(b.RoundCount, 3);
    EXPECT_EQ(b.RoundTable[2][1], 2);
    EXPECT_EQ(b.RoundTable[2][4], 5);

    scores::SubtractRoundFromScoreboard(2, 2);
    EXPECT_EQ(b.RoundCount, 2);
    EXPECT_EQ(b.RoundTable[3], scores::RoundRow{});

    scores::AddGameToScoreboard(1, 3, 6);
    EXPECT_EQ(b.SkillColumn, 4); // the skill dropped during the game; the game keeps the highest
    EXPECT_TRUE(ReadAll(game::GameRecordFile()).contains(",4,"));
    scores::ResetRoundScores();
    EXPECT_EQ(b.RoundCount, 0);
    EXPECT_EQ(b.SkillColumn, 0);
}

TEST_F(Scoreboard, AResetEmptiesTheGameRecordAndSetsTheGoal)
{
    for (qint16 allTricks : {qint16(0), qint16(-1)}) {
        prefs::Prefs.AllTricks = allTricks;
        WriteAll(game::GameRecordFile(), "52,1,1,1,1,1\r\n");
        auto& d = game::Deal;
        d.GameNumber = 7;
        d.RoundNumber = 3;
        d.PlayerGameTotal = 40;
        d.BackupTurn = 4;
        scores::Board.GamesWon = 5;
        scores::ResetScoreboard(4);
        EXPECT_TRUE(QFileInfo::exists(game::GameRecordFile()));
        EXPECT_EQ(ReadAll(game::GameRecordFile()), "");
        EXPECT_EQ(d.GameNumber, 1);
        EXPECT_EQ(d.RoundNumber, 1);
        EXPECT_EQ(d.PlayerGameTotal, 0);
        EXPECT_EQ(d.BackupTurn, -99);
        EXPECT_EQ(scores::Board.GamesWon, 0);
        EXPECT_EQ(d.PointsGoal, allTricks ? 100 : 50);
    }
}

} // namespace
