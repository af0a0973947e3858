// "No" to the damaged-scoreboard question ends the program there and then: a clean exit code, the
// saved games as they were, and no start log left to look like a stalled start. The ending ends the
// process, so each case runs in a child and the test reads what it left on disk.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "game/flow.h"
#include "game/state.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "shell/message.h"
#include "shell/start.h"
#include "shell/state.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <cstdlib>
#include <functional>

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

constexpr int kCarriedOn = 77; // the child's code when the program went on after the answer

class ForcedEnd : public testsupport::EarlierStartTest {};

// Runs `body` as the program would, answering "No" in the damaged-scoreboard box; any window that
// opens after that answer, or a return from `body`, shows that the program carried on.
[[noreturn]] void AnswerNoAndRun(const std::function<void()>& body)
{
    bool answered = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (answered)
                std::_Exit(kCarriedOn);
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box || !box->windowTitle().startsWith("Corrupt Scoreboard File for "))
                return false;
            answered = true;
            box->Command1[1]->click();
            return true;
        },
        body);
    std::_Exit(kCarriedOn);
}

// The player sections of the store, by name in lower case; what the end writes shows there.
QStringList PlayerSections()
{
    QFile store(platform::RegistryFile());
    if (!store.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    static const QRegularExpression section(R"(^\[.*\\Corvane Duel\\([^\\\]]+)\]\s*$)",
                                            QRegularExpression::MultilineOption);
    auto it = section.globalMatch(QString::fromUtf8(store.readAll()));
    while (it.hasNext())
        found << it.next().captured(1).toLower();
    return found;
}

TEST_F(ForcedEnd, NoToADamagedScoreboardEndsTheProgramAndLeavesTheSavedGames)
{
    // Windows run in the child: it starts afresh rather than as a fork of a process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray damaged = "no numbers here";
    const QByteArray saved = "a game saved by an earlier run";
    const struct {
        const char* what;
        const char* player; // whose scoreboard is damaged
        bool incoming;      // the player comes in by a switch
        std::function<void()> run;
    } rows[] = {
        {"at the start", "player", false,
         [] {
             window::MainForm form;
             form.Form_Load();
         }},
        {"at a switch of players, a deal on the table and games kept", "ann", true,
         [] {
             shell::FillNeighbours();
             scores::NewScoreboard("Player");
             prefs::Prefs.PlayerName = "Player";
             prefs::Prefs.AutoRestore = -1;
             game::Deal.DealPending = 0;
             window::Main.PendingPlayerName = "Ann";
             game::ChangePlayers(100);
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString data = shell::App.DataFolder + "/";
        const QString board = data + r.player + ".cvs";
        const QString game = data + r.player + ".cvk";
        const QString log = data + "cvstart.log";
        WriteAll(board, damaged);
        WriteAll(game, saved);
        QFile::remove(log);
        EXPECT_EXIT(AnswerNoAndRun(r.run), ::testing::ExitedWithCode(0), "");
        // At a switch, nothing of the incoming player is written: no window place, no backup of
        // options that were the outgoing player's.
        if (r.incoming) {
            const QStringList sections = PlayerSections();
            EXPECT_FALSE(sections.contains(QString(r.player))) << sections.join(",").toStdString();
            EXPECT_FALSE(sections.contains(QString(r.player) + "-presafe")) << sections.join(",").toStdString();
        }
        EXPECT_EQ(ReadAll(game), saved);
        EXPECT_EQ(ReadAll(board), damaged);
        EXPECT_FALSE(QFile::exists(scores::DamagedScoreboardPath(r.player)));
        EXPECT_FALSE(QFile::exists(log));
        for (const QString& f : {board, game, data + "player.cvk", data + "player.cvs"})
            QFile::remove(f);
    }
}

} // namespace
