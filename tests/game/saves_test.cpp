// What a person finds at the next start after the program stopped without its ending (a crash, a
// kill, the power gone) at a moment of the game: the scores on the sheet and the game in progress
// as they were, because each moment kept them on disk as it came.
#include "tests/game/game_fixture.h"
#include "tests/support/home.h"
#include "tests/support/table.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <memory>

namespace {

using gametest::GameTest;

// The cards of the person's hand, in order of their codes.
std::vector<int> PersonsCards()
{
    auto cards = gametest::CardsOf(game::Deal.PlayerHand, game::Deal.HandCount[1]);
    std::sort(cards.begin(), cards.end());
    return cards;
}

// Every file of the data folder with its bytes: what the disk holds at the moment of a crash.
QMap<QString, QByteArray> DataFolderNow()
{
    QMap<QString, QByteArray> files;
    const QDir folder(shell::App.DataFolder);
    for (const QString& name : folder.entryList(QDir::Files))
        files[name] = testsupport::ReadAll(folder.filePath(name));
    return files;
}

class SavesAcrossACrash : public GameTest {
protected:
    void TearDown() override
    {
        form.reset();
        window::Main.MainLoaded = 0;
        GameTest::TearDown();
    }
    std::unique_ptr<window::MainForm> form;
};

// The person (the stored last player, who keeps games) has one deal of the game on the sheet and
// not yet saved, and plays on in the next one; the program stops at the row's moment. The next
// start shows that deal on the sheet with the game's totals and resumes the deal as it stood.
TEST_F(SavesAcrossACrash, TheNextStartShowsTheScoresAndResumesTheDealAsItStood)
{
    const struct {
        const char* moment;
        qint16 starter;   // who starts the game (the deals' leads alternate from it)
        int moves;        // the person's cards played before the stop
        bool toWonReply;  // or: played on until the person's answer to a lead won the trick
    } rows[] = {
        {"the next deal just dealt, the person to lead", game::kComputer, 0, false},
        {"the next deal just dealt, the computer led", game::kPerson, 0, false},
        {"one card into the next deal", game::kComputer, 1, false},
        {"three cards into the next deal", game::kComputer, 3, false},
        {"the person's answer just won a trick", game::kPerson, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.moment);
        form.reset();
        window::Main.MainLoaded = 0;
        SetUp();
        auto& d = game::Deal;
        auto& b = scores::Board;
        auto& p = prefs::Prefs;
        p.PlayerName = "Player"; // the last player of the store the next start reads
        p.AutoRestore = -1;
        QDir(shell::App.DataFolder).removeRecursively();
        QDir().mkpath(shell::App.DataFolder);
        scores::LoadPlayerScoreboard();
        ASSERT_EQ(b.RoundCount, 0);
        const QByteArray emptyBoard = testsupport::ReadAll(scores::ScoreboardPath("Player"));

        // The first deal ended 7 to 3 and is on the sheet only.
        testsupport::FirstDealOnTheSheetOnly();
        d.RoundNumber = 2;
        d.DealSeed = 4242;
        d.GameStarter = r.starter;
        testsupport::AnswerFirstButton([] { game::NewDeal(); });
        if (r.moves == 0 && !r.toWonReply) {
            ASSERT_EQ(d.PlayedCount, r.starter == game::kComputer ? 0 : 1) << "who led";
        }
        for (int i = 0; i < r.moves; ++i) {
            ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
        }
        // In the second half (no stock card to take after it), the person's answer ends a trick
        // and wins it: the person leads next, so nothing but the trick's end has kept the game
        // since.
        bool wonByReply = false;
        for (int i = 0; r.toWonReply && !wonByReply && d.PlayedCount < 50; ++i) {
            ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
            const bool answering = d.PlayedCount % 2 == 1 && d.Phase == 2;
            gametest::PlaySlot(gametest::LegalPersonSlots().back());
            wonByReply = answering && d.PlayStatus == game::kPersonPlays && d.PlayedCount % 2 == 0;
        }
        ASSERT_EQ(wonByReply, r.toWonReply);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        const qint16 played = d.PlayedCount;
        const auto hand = PersonsCards();
        ASSERT_EQ(d.RoundNumber, 2);

        // The stop: the disk as it is now is all the next start has.
        const auto atCrash = DataFolderNow();
        EXPECT_NE(atCrash.value("player.cvs"), emptyBoard) << "the deal on the sheet was not kept";
        testsupport::ResetProgramState();
        QDir(shell::App.DataFolder).removeRecursively();
        QDir().mkpath(shell::App.DataFolder);
        for (auto f = atCrash.begin(); f != atCrash.end(); ++f)
            testsupport::WriteAll(shell::App.DataFolder + "/" + f.key(), f.value());

        const auto boxes = testsupport::PressFirstButtons([&] { form = testsupport::LoadFreshMainWindow(); });
        ASSERT_TRUE(form);
        EXPECT_EQ(boxes.captions, QStringList{}) << "the game was not resumed without a word";
        ASSERT_EQ(p.PlayerName, "Player");
        EXPECT_EQ(b.RoundCount, 1);
        EXPECT_EQ(b.RoundTable[1][3], 7);
        EXPECT_EQ(b.RoundTable[1][4], 3);
        EXPECT_EQ(d.PlayerGameTotal, 7);
        EXPECT_EQ(d.OpponentGameTotal, 3);
        EXPECT_EQ(d.RoundNumber, 2);
        EXPECT_EQ(d.DealPending, 0) << "the deal did not resume";
        EXPECT_EQ(d.PlayedCount, played);
        EXPECT_EQ(PersonsCards(), hand);
        EXPECT_EQ(shell::App.FaultCount, 0);
    }
}

} // namespace
