// The ways out of the program in the middle of an online session, drawn from seeds: the person's
// offline deal is under way and parked, the program joins the partner as guest (or, now and then,
// hosts it), and at a drawn moment of the online deal the program is left by the close box, Exit,
// a termination signal, a kill followed by the next start, or the close box once the data folder
// has turned read-only (mid-session, or after Disconnect gave the offline game back). Each way out
// ends the program in a process of its own; then the next start finds the offline game as it stood
// (the parked copy put back and gone), Return to Turn lists what it listed, the scoreboard file is
// the one kept; and the boxes shown report no error, claim no save, and name a save that failed.
//   CORVANE_ONLINE_WAYOUT_SEEDS=N      how many seeds (the suite's list; scripts/soak runs hundreds)
//   CORVANE_ONLINE_WAYOUT_SEED_BASE=S  the first seed; a failing seed reruns alone with N=1 and S=seed
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/readonly.h"
#include "tests/support/speechlines.h"

#include "commands/gamecmds.h"
#include "commands/menus.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "scores/endrnd.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/report.h"
#include "shell/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gmock/gmock.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace onlinetest;

enum class WayOut { CloseBox, Exit, Signal, KillAndNextStart, ReadOnly };

struct OnlineWayOut {
    unsigned seed = 0;
    bool guest = true;
    WayOut way = WayOut::CloseBox;
    int level = 4;
    std::string code = "OR"; // the program's packet at whose count-th coming the way out comes
    int count = 1;
    int movesBefore = 2;     // the person's offline cards before the session
    // With the read-only folder: the person first disconnects, so the offline game comes back
    // and the close box must save it, which it cannot.
    bool disconnectFirst = false;
};

OnlineWayOut Draw(unsigned seed)
{
    std::mt19937 g(seed);
    const auto below = [&g](unsigned n) { return int(g() % n); };
    OnlineWayOut r;
    r.seed = seed;
    r.guest = below(4) != 0;
    r.way = WayOut(below(5));
    r.level = 1 + below(4);
    if (below(2) == 0) {
        r.code = "OR"; // this side's card
        r.count = 1 + below(20);
    } else {
        r.code = "MA"; // this side says it waits on the partner's card, or has it
        r.count = 1 + below(40);
    }
    r.movesBefore = 2 + below(4);
    r.disconnectFirst = r.way == WayOut::ReadOnly && below(2) == 0;
    return r;
}

std::string Describe(const OnlineWayOut& r)
{
    static const char* const ways[] = {"the close box", "Exit", "a termination signal", "a kill and the next start",
                                       "the data folder turning read-only, then the close box"};
    const std::string way = r.disconnectFirst ? "the data folder turning read-only, Disconnect, then the close box"
                                              : ways[int(r.way)];
    return "seed " + std::to_string(r.seed) + ": " + (r.guest ? "guest" : "host") + ", " + way + " at "
           + r.code + ":" + std::to_string(r.count) + ", level " + std::to_string(r.level) + ", "
           + std::to_string(r.movesBefore)
           + " offline cards played (rerun: CORVANE_ONLINE_WAYOUT_SEEDS=1 CORVANE_ONLINE_WAYOUT_SEED_BASE="
           + std::to_string(r.seed) + ")";
}

// What the person finds of their game: the deal's position and their hand.
struct Position {
    qint16 game = 0, round = 0, trick = 0, played = 0, stock = 0;
    std::vector<qint16> hand;
    bool operator==(const Position&) const = default;
};

Position PositionNow()
{
    const auto& d = game::Deal;
    Position p{d.GameNumber, d.RoundNumber, d.TrickNumber, d.PlayedCount, d.StockPosition,
               std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1])};
    std::sort(p.hand.begin(), p.hand.end());
    return p;
}

std::ostream& operator<<(std::ostream& o, const Position& p)
{
    return o << "game " << p.game << " deal " << p.round << " trick " << p.trick << " played " << p.played
             << " stock " << p.stock << " hand of " << p.hand.size();
}

unsigned FromEnv(const char* name, unsigned fallback, bool* given = nullptr)
{
    const char* text = std::getenv(name);
    if (given)
        *given = false;
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (!end || *end)
        return fallback;
    if (given)
        *given = true;
    return unsigned(v);
}

// What the run wrote out (a "box: caption: text" line for each box the person was shown, "leaving"
// when the way out was asked for) against what the person must have been told: no error report,
// no box that claims a save, and, when the close box came after the session had given the game
// back into a read-only folder, the Saving box naming the game file. Empty when all is well.
std::string WhatWasToldWrong(const std::string& written, const OnlineWayOut& r, const QString& gameFile)
{
    const QStringList lines = QString::fromStdString(written).split('\n');
    const qsizetype leaving = lines.indexOf("leaving");
    if (r.way != WayOut::KillAndNextStart && leaving < 0)
        return "the way out was never asked for";
    QStringList wrong;
    bool savingTold = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.startsWith("box: "))
            continue;
        if (line.startsWith("box: Unexpected Program Error") || line.startsWith("box: Cannot Continue")
            || line.startsWith("box: Program Error Notification"))
            wrong << "an error was reported: " + line;
        const QString lower = line.toLower();
        if (lower.contains("saved") && !lower.contains("not saved") && !lower.contains("could not save"))
            wrong << "a box claims a save: " + line;
        if (line.startsWith("box: Corvane Duel - Saving: ")) {
            if (r.way != WayOut::ReadOnly)
                wrong << "a save failed with the folder writable: " + line;
            savingTold = savingTold || (i > leaving && line.contains("Your game in progress, in " + gameFile));
        }
    }
    if (r.disconnectFirst && !savingTold)
        wrong << "the game that could not be saved at the close was never named in the Saving box";
    return wrong.join('\n').toStdString();
}

MATCHER_P2(ToldAsItStood, row, gameFile, "tells every failure, and claims no save")
{
    const std::string wrong = WhatWasToldWrong(arg, row, gameFile);
    *result_listener << wrong;
    return wrong.empty();
}

// The suite's seeds draw each way out as guest, and the host with a signal, a kill and a read-only
// folder; the read-only folder mid-session and, as guest and host, after Disconnect.
std::vector<unsigned> Seeds()
{
    bool given = false;
    const unsigned count = FromEnv("CORVANE_ONLINE_WAYOUT_SEEDS", 0, &given);
    if (!given)
        return {2, 3, 4, 5, 6, 7, 15, 17, 33};
    const unsigned base = FromEnv("CORVANE_ONLINE_WAYOUT_SEED_BASE", 1);
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < count; ++i)
        seeds.push_back(base + i);
    return seeds;
}

class OnlineWaysOut : public OnlineTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        auto& p = prefs::Prefs;
        p.AutoRestore = -1;
        p.NoTurnSave = 0; // the person's turns are kept, to return to
        p.ExitMode = 0;
    }

    // For the rest of this process, which the way out ends.
    static void MakeDataFolderReadOnly()
    {
        static auto* readOnly = new testsupport::ReadOnlyPath(shell::App.DataFolder);
        if (!readOnly->Ok()) {
            std::fprintf(stderr, "not read-only: %s\n", qPrintable(readOnly->Why()));
            std::_Exit(6);
        }
    }

    static void WriteOutBox(const QString& caption, QString text)
    {
        text.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(caption), qPrintable(text));
    }

    // The way out itself. It is asked for as the person or the system asks for it, and ends this
    // process once the link's work in hand has let it run; a kill ends it at once.
    static void Leave(const OnlineWayOut& r, window::MainForm& form)
    {
        if (r.way == WayOut::KillAndNextStart)
            std::_Exit(9); // nothing of the program runs: what is on disk is what a kill leaves
        if (r.way == WayOut::ReadOnly)
            MakeDataFolderReadOnly();
        std::fprintf(stderr, "leaving\n");
        switch (r.way) {
        case WayOut::Exit:
            // The Game menu's Exit, as the menu runs it.
            online::RunPersonsCommand(online::PersonsCommand::Exit, [] {
                commands::ClickmenuGame();
                commands::ClickmenuQuit();
            });
            break;
        case WayOut::Signal:
            // What the program's signal handler asks for, between two events.
            window::RequestClose(window::kClosedFromOutside);
            break;
        default:
            // The close box, as the window's close runs it inside the link's work.
            online::RunPersonsCommand(online::PersonsCommand::Exit,
                                      [&form] { form.Form_QueryUnload(window::kClosedByPerson); });
            break;
        }
    }

    // The online session up to the drawn moment, then the way out. Ends this process.
    void RunTheSession(const OnlineWayOut& r)
    {
        window::MainForm form;
        window::Main.StartupDone = -1;
        Peer peer;
        bool left = false;
        // A fault reaches the person as the program reports it: its box, then the e-mail window.
        shell::Neighbours.ReportError = [](qint32 number, const QString& text, const QString& where, qint32 line) {
            shell::ReportError(number, text, where, line);
        };
        // Every box the person is shown is written out, one line each, for the test to read.
        answers.onShown = [this](const QString& text) { WriteOutBox(answers.captions.back(), text); };
        const auto answer = [this](QWidget* w) {
            if (qobject_cast<shell::Dialog*>(w) || qobject_cast<scores::EndRnd*>(w))
                return answers(w);
            // Any other window (the error report, its e-mail window): written out, then closed.
            if (FirstLook(w, "waysOutSeen")) {
                auto* box = qobject_cast<QMessageBox*>(w);
                WriteOutBox(w->windowTitle(), box ? box->text() : QString());
            }
            if (auto* box = qobject_cast<QMessageBox*>(w); box && !box->buttons().isEmpty())
                box->buttons().first()->click();
            else if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
            return true;
        };
        bool disconnected = false;
        QTimer hand;
        QObject::connect(&hand, &QTimer::timeout, [&] {
            // The person acts once no box of the program's stands in the way, nor is opening.
            if (QApplication::activeModalWidget() || shell::App.MessageBoxUp)
                return;
            if (disconnected) {
                // The close box once the session is over and the offline game is back.
                if (online::Link.OnlineConnected || online::Link.OnlineSession.ParkedThisSession)
                    return;
                hand.stop();
                Leave(r, form);
                return;
            }
            if (!peer.Has("MOMENT"))
                return;
            left = true;
            if (r.disconnectFirst) {
                MakeDataFolderReadOnly();
                std::fprintf(stderr, "disconnecting\n");
                disconnected = true;
                online::RunPersonsCommand(online::PersonsCommand::Leave, [] { online::ClickOnlineDisconnect(); });
                return;
            }
            hand.stop();
            Leave(r, form);
        });
        const QStringList args{"--port", QString::number(port), "--level", QString::number(r.level), "--tricks", "26",
                               "--leave-on", QString::fromStdString(r.code + ":" + std::to_string(r.count)),
                               "--leave-by", "mark", "--then", "stay"};
        testsupport::WithModalDriver(answer, [&] {
            if (r.guest) {
                peer.Start(QStringList{"--role", "host"} + args, LogFile("wire.txt"));
                JoinTheListeningPartner(peer);
            } else {
                online::ClickOnlineDirectConnect();
                if (online::SocketState() != 2) {
                    std::fprintf(stderr, "Direct Host does not listen\n");
                    std::_Exit(7);
                }
                peer.Start(QStringList{"--role", "guest"} + args, LogFile("wire.txt"));
            }
            hand.start(0);
            if (!PumpUntil([&] { return online::Link.OnlineConnected || peer.Has("MOMENT"); })) {
                std::fprintf(stderr, "never online: %s\n", qPrintable(peer.Wire().join("\n")));
                std::_Exit(7);
            }
            PlayProgramSide(peer);
            PumpUntil([&] { return !left && (peer.Has("PLAYED") || peer.process.state() == QProcess::NotRunning); });
        });
        if (left)
            std::fprintf(stderr, "the way out did not end the program\n");
        else
            std::fprintf(stderr, "the drawn moment never came: %s\n", qPrintable(peer.Wire().join("\n")));
        std::_Exit(left ? 3 : 4);
    }
};

TEST_P(OnlineWaysOut, TheNextStartFindsTheOfflineGameTurnsAndScores)
{
    const OnlineWayOut r = Draw(GetParam());
    SCOPED_TRACE(Describe(r));
    auto& d = game::Deal;
    const QString parkedGame = shell::App.MakerFolder + "/ann.cvkoff";
    const QString parkedBoard = scores::ParkedScoreboardPath("Ann");
    scores::LoadPlayerScoreboard();
    scores::SaveScoreboard(1);
    d.DealSeed = 700 + r.seed;
    testsupport::AnswerFirstButton([&] {
        game::NewDeal();
        for (int move = 0; move < r.movesBefore; ++move) {
            qint16 slot = 1;
            while (slot < game::Deal.HandCount[1] && game::PlayRefusal(game::kPerson, slot) != 0)
                ++slot;
            game::Deal.SelectedHandPosition = slot;
            game::PlayerDiscard();
        }
    });
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    game::KeepGameInProgress();
    const Position before = PositionNow();
    const QStringList listed = game::LoadTurnReturns();
    ASSERT_FALSE(listed.isEmpty()) << "no turn of the person's to return to";
    const QDir turnData(shell::App.MakerFolder + "/Turn Data");
    const QStringList turnsBefore = turnData.entryList({"*.cvt"}, QDir::Files, QDir::Name);
    const QByteArray board = testsupport::ReadAll(scores::ScoreboardPath("Ann"));
    ASSERT_FALSE(board.isEmpty());

    // The way out is asked for, and nothing the ending could not do is left untold.
    EXPECT_EXIT(RunTheSession(r), ::testing::ExitedWithCode(r.way == WayOut::KillAndNextStart ? 9 : 0),
                ToldAsItStood(r, scores::GameInProgressPath("Ann")));

    // An online deal keeps no turns to return to: Turn Data holds what it held, the session's
    // own turn files none.
    EXPECT_EQ(turnData.entryList({"*.cvt"}, QDir::Files, QDir::Name).join(' ').toStdString(),
              turnsBefore.join(' ').toStdString());

    // The next start: the store and the files as the run left them.
    platform::RegForgetCache();
    testsupport::ResetProgramState();
    auto& p = prefs::Prefs;
    p.PlayerName = "Ann";
    p.AutoRestore = -1;
    scores::LoadPlayerScoreboard();
    EXPECT_FALSE(QFile::exists(parkedGame)) << "the parked game was left behind";
    EXPECT_FALSE(QFile::exists(parkedBoard)) << "the parked scoreboard was left behind";
    EXPECT_EQ(testsupport::ReadAll(scores::ScoreboardPath("Ann")), board) << "the scoreboard kept changed";
    ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored) << "the offline game does not resume";
    EXPECT_EQ(PositionNow(), before);
    EXPECT_EQ(game::LoadTurnReturns(), listed)
        << "turn files: " << turnData.entryList({"*.cvt"}, QDir::Files, QDir::Name).join(' ').toStdString()
        << " (before the session: " << turnsBefore.join(' ').toStdString() << ")";
}

// The person's close box in an online session tells the partner before the program says goodbye,
// as Exit does, not once the goodbye is over. Each line spoken is written out with what the
// partner had heard by then, since the close ends the program.
TEST_F(OnlineTest, TheCloseBoxTellsThePartnerBeforeTheGoodbye)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    prefs::Prefs.NoRUSure = -1;
    prefs::Prefs.ExitMode = 0;
    testsupport::SpeechOnWithTheWordLibrary();
    EXPECT_EXIT(
        {
            ConnectLevelFourPartner();
            QString heard;
            QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
            window::MainForm form;
            window::Main.StartupDone = -1;
            testsupport::SpeechLines* kept = nullptr;
            testsupport::SpeechLines lines([&] {
                if (!kept || kept->Said().constLast().contains("Disconnecting"))
                    return;
                // Whatever the program wrote before the goodbye has reached the partner.
                const bool told = PumpFor(2000, [&] { return heard.contains("EX="); });
                std::fprintf(stderr, "said %s, the partner %s\n", qPrintable(kept->Said().constLast().trimmed()),
                             told ? "told" : "not told");
            });
            kept = &lines;
            testsupport::AnswerFirstButton([&] { form.Form_QueryUnload(window::kClosedByPerson); });
        },
        ::testing::ExitedWithCode(0),
        "said 0:(Goodbye|Come back soon|Until next time|We're always open|See you again|Drop by any time), the partner told");
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineWaysOut, ::testing::ValuesIn(Seeds()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

} // namespace
