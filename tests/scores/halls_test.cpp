// The hall of fame and the league table, read from fixture scoreboards of several players in
// the three file widths.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "commands/menus.h"
#include "commands/menutable.h"
#include "game/rules.h"
#include "game/state.h"
#include "prefs/state.h"
#include "scores/fame.h"
#include "scores/scoreboard.h"
#include "scores/league.h"
#include "scores/textbox.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "scores/state.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

using testsupport::WriteAll;

class Halls : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QDir dir(shell::App.DataFolder);
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(f);
    }
    static void Board(const QString& file, const QByteArray& bytes) { WriteAll(shell::App.DataFolder + "/" + file, bytes); }
};

QByteArray Games(const std::vector<std::pair<int, int>>& games, const QByteArray& deals = {})
{
    QByteArray out;
    for (auto [p, c] : games)
        out += "52,100,2,9000," + QByteArray::number(p) + "," + QByteArray::number(c) + "\r\n";
    return out + "-1,-1,-1,-1,-1,-1\r\n" + deals;
}

TEST_F(Halls, NoFinishedGameMeansNoHallOfFame)
{
    Board("ann.cvs", Games({}));
    Board("bob.cvs", "");
    const auto seen = testsupport::PressFirstButtons([] { scores::ShowHOF(); });
    EXPECT_EQ(seen.captions, QStringList({"Hall Of Fame"}));
    EXPECT_EQ(seen.texts, QStringList({"No games have been completed yet."}));
}

TEST_F(Halls, OneWonGameHoldsEveryRecordItCan)
{
    Board("ann.cvs", Games({{53, 41}}));
    EXPECT_EQ(scores::HallOfFameText(), QString("Highest Scores:\r\n"
                                                "    Player: 53 points scored by Ann in game 1\r\n"
                                                "    Opponent: 41 points scored against Ann in game 1\r\n"
                                                "\r\n"
                                                "Lowest Scores:\r\n"
                                                "    Player: 53 points scored by Ann in game 1\r\n"
                                                "    Opponent: 41 points scored against Ann in game 1\r\n"
                                                "\r\n"
                                                "Winning Margins:\r\n"
                                                "    Widest: Ann won by 12 points in game 1\r\n"
                                                "    Narrowest: Ann won by 12 points in game 1"));
}

// Equal values: the first file in name order, and in it the earlier game, keeps the record.
// Deal records after the separator and parked copies count for nothing; old widths are read.
TEST_F(Halls, RecordsAcrossPlayersAndFileWidths)
{
    Board("ann.cvs", Games({{50, 60}, {70, 20}, {50, 50}}, "52,7,1,9000,99,0\r\n"));
    Board("bob.cvs", "70,10\r\n30,31\r\n-1,-1\r\n");           // the two-value width
    Board("cat.cvs", "3,9000,52,90\r\n-1,-1,-1,-2\r\n");       // the four-value width
    Board("dan.cvsoff", Games({{99, 0}}));
    Board("eve.cvs", Games({{30, 45}}));                      // ties Bob's lowest, found later
    // Points of -1 end the games only beside the person's -1 of the separator.
    Board("fay.cvs", Games({{55, -1}}));
    testsupport::WithModalDriver(
        [](QWidget* w) {
            QDir().mkpath(testsupport::BuildFolder() + "/screens");
            w->grab().save(testsupport::BuildFolder() + "/screens/hall-of-fame.png");
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box)
                box->Command1[0]->click();
            return box != nullptr;
        },
        [] { scores::ShowHOF(); });
    EXPECT_EQ(scores::HallOfFameText(), QString("Highest Scores:\r\n"
                                                "    Player: 70 points scored by Ann in game 2\r\n"
                                                "    Opponent: 90 points scored against Cat in game 1\r\n"
                                                "\r\n"
                                                "Lowest Scores:\r\n"
                                                "    Player: 30 points scored by Bob in game 2\r\n"
                                                "    Opponent: -1 points scored against Fay in game 1\r\n"
                                                "\r\n"
                                                "Winning Margins:\r\n"
                                                "    Widest: Bob won by 60 points in game 1\r\n"
                                                "    Narrowest: Ann won by 50 points in game 2\r\n"
                                                "\r\n"
                                                "Losing Margins:\r\n"
                                                "    Widest: Cat lost by 38 points in game 1\r\n"
                                                "    Narrowest: Bob lost by 1 points in game 2"));
}

TEST_F(Halls, OnlyLostAndTiedGamesHaveNoWinningMargins)
{
    Board("ann.cvs", Games({{40, 50}, {50, 50}}));
    const QString text = scores::HallOfFameText();
    EXPECT_FALSE(text.contains("Winning Margins:"));
    EXPECT_TRUE(text.contains("Losing Margins:"));
}

// A loss too wide for a narrowest record still shows the losing margins with its widest.
TEST_F(Halls, AHugeLossStillShowsTheLosingMargins)
{
    Board("ann.cvs", Games({{0, 10000}}));
    const QString text = scores::HallOfFameText();
    EXPECT_TRUE(text.contains("Losing Margins:\r\n    Widest: Ann lost by 10000 points in game 1")) << text.toStdString();
}

TEST_F(Halls, AWordInAScoreboardIsReportedAndNoBoxShown)
{
    Board("ann.cvs", "52,100,2,9000,abc,3\r\n-1,-1,-1,-1,-1,-1\r\n");
    const auto seen = testsupport::PressFirstButtons([] { scores::ShowHOF(); });
    EXPECT_TRUE(seen.captions.isEmpty());
    EXPECT_EQ(shell::App.LastFaultLocation, QString("Scoring:ShowHOF"));
}

// Ranking by average, halves to the even neighbour; a tie counts as lost; equal averages in the
// order of their slot numbers read as text from the greatest.
TEST_F(Halls, TheLeagueRanksByAverageWithItsTieRule)
{
    // Slots in name order: a01 .. a10, then zed. Three share the average 50: slots 1, 2 and 10.
    Board("a01.cvs", Games({{50, 60}}));
    Board("a02.cvs", Games({{60, 40}, {40, 40}}));            // 100 in 2: 50; a tie is lost
    for (int i = 3; i <= 9; ++i)
        Board(QString("a%1.cvs").arg(i, 2, 10, QChar('0')), Games({}));
    Board("a10.cvs", Games({{51, 10}, {49, 70}}));            // 100 in 2: 50
    Board("zed.cvs", Games({{13, 0}, {12, 0}}));              // 25 in 2: 12.5 gives 12
    Board("ann.cvsoff", Games({{99, 0}}));
    const auto rows = scores::RankPlayers();
    QStringList order;
    for (const auto& r : rows)
        order << QString("%1.%2:%3").arg(r.Rank).arg(r.Name).arg(r.Average);
    EXPECT_EQ(order, QStringList({"1.A02:50", "2.A10:50", "3.A01:50", "4.Zed:12", "5.A09:0", "6.A08:0", "7.A07:0",
                                  "8.A06:0", "9.A05:0", "10.A04:0", "11.A03:0"}));
    EXPECT_EQ(rows[0].Won, 1);
    EXPECT_EQ(rows[0].Lost, 1);
    EXPECT_EQ(rows[0].For, 100);
    EXPECT_EQ(rows[0].Against, 80);
    EXPECT_EQ(rows[3].Won, 2); // Zed won both
    EXPECT_EQ(rows[3].Lost, 0);
}

TEST_F(Halls, HalvesRoundToTheEvenNeighbour)
{
    Board("ann.cvs", Games({{20, 0}, {15, 0}}));   // 35 in 2: 17.5 gives 18
    Board("bob.cvs", Games({{13, 0}, {12, 0}}));   // 25 in 2: 12.5 gives 12
    const auto rows = scores::RankPlayers();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Average, 18);
    EXPECT_EQ(rows[1].Average, 12);
}

// The window: one row a player, sized to them, and the current player's rank spoken.
TEST_F(Halls, TheLeagueWindowShowsEveryPlayerAndTheCurrentRank)
{
    Board("ann.cvs", Games({{50, 60}}));
    Board("bob.cvs", Games({{60, 40}}));
    Board("cat.cvs", Games({}));
    prefs::Prefs.PlayerName = "Ann";
    table::Display.TwipsPerPixelX = 15;
    table::Display.TwipsPerPixelY = 15;
    // Opened as the View menu opens it: under the wait pointer, which the loaded window puts back.
    prefs::Prefs.StandardPointers = -1;
    shell::SetMousePointer(96);
    window::MouseInhibit(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    scores::LeagueTable table;
    table.Form_Load();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the normal pointer is back";
    EXPECT_EQ(table.MyRank, 2);
    EXPECT_EQ(table.ScoreBox->height(), 3 * table.fontMetrics().height() + 6);
    // Done stands centred 15 pixels under the list, and the window ends 40 pixels under Done.
    const QRect box = table.ScoreBox->geometry();
    EXPECT_EQ(table.Command1->geometry(), QRect(120, box.bottom() + 1 + 15, 91, 25));
    EXPECT_EQ(table.size(), QSize(341, box.bottom() + 1 + 15 + 25 + 40));
    // The headings stand on the window's own back.
    const QImage headings = table.Headings->grab().toImage();
    EXPECT_EQ(QColor(headings.pixel(1, 1)), table.palette().color(QPalette::Window));
    // With no frame round them, where the list has its frame.
    EXPECT_EQ(QColor(headings.pixel(0, 0)), table.palette().color(QPalette::Window));
    EXPECT_EQ(QColor(headings.pixel(headings.width() - 1, headings.height() - 1)),
              table.palette().color(QPalette::Window));
    const QImage list = table.ScoreBox->grab().toImage();
    EXPECT_EQ(QColor(list.pixel(0, list.height() / 2)).name(), table.ScoreBox->palette().color(QPalette::Dark).name());
    // The whole window reads in bold: the headings, the rows and Done.
    for (const QWidget* part : {static_cast<QWidget*>(table.Headings), static_cast<QWidget*>(table.ScoreBox),
                                static_cast<QWidget*>(table.Command1)})
        EXPECT_TRUE(part->font().bold()) << part->metaObject()->className();
    QStringList names;
    for (const auto& item : table.ScoreBox->Items)
        if (item.Text == "Ann" || item.Text == "Bob" || item.Text == "Cat")
            names << item.Text;
    EXPECT_EQ(names, QStringList({"Bob", "Ann", "Cat"}));
    // The columns' headings, left to right.
    QStringList heads;
    for (const auto& item : table.Headings->Items)
        heads << item.Text;
    EXPECT_EQ(heads, QStringList({"Player", "Won", "Lost", "For", "Against", "Average"}));
    table.show();
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    table.grab().save(testsupport::BuildFolder() + "/screens/league-table.png");
    QTest::mouseClick(table.Command1, Qt::LeftButton);
    EXPECT_FALSE(table.isVisible());
}

// League Table and Hall Of Fame from their View menu items. Ann has finished two games; her
// scoreboard file holds only the first (50 to 60), the game-record file both (the second 90 to 30).
// Bob's file holds one game of 60 to 40. So the window ranks Ann second on the file as it was and
// first once the second game is in it, and the hall's highest score is 60 or 90.
class SaveFirst : public Halls {
protected:
    void SetUp() override
    {
        Halls::SetUp();
        Board("ann.cvs", Games({{50, 60}}));
        Board("bob.cvs", Games({{60, 40}}));
        WriteAll(game::GameRecordFile(), "52,100,2,9000,50,60\r\n52,100,2,9000,90,30\r\n");
        prefs::Prefs.PlayerName = "Ann";
        game::Deal.GameNumber = 3;
        scores::Board.GameRecordsSaved = 1;
        form = std::make_unique<window::MainForm>();
        commands::BuildMenus(form.get());
    }
    void TearDown() override { form.reset(); }

    struct Seen {
        QStringList questions;   // caption | text of each box asking to save
        QString league;          // Ann's rank in the league table window, when it opened
        QString fame;            // the hall of fame's text, when it opened
    };
    // Clicks the item and answers the question, if one comes, with the button captioned `answer`;
    // then closes the window the command opens with its own button.
    Seen Choose(const char* item, const QString& answer)
    {
        Seen seen;
        QAction* action = commands::Item(item);
        EXPECT_TRUE(action && action->isEnabled()) << item;
        if (!action)
            return seen;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* league = dynamic_cast<scores::LeagueTable*>(w)) {
                    seen.league = QString::number(league->MyRank);
                    QTest::mouseClick(league->Command1, Qt::LeftButton);
                    return true;
                }
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                const QString text = testsupport::BoxText(box);
                if (box->windowTitle() == "Hall Of Fame") {
                    seen.fame = text;
                    box->Command1[0]->click();
                    return true;
                }
                seen.questions << box->windowTitle() + "|" + text;
                for (QPushButton* b : box->Command1)
                    if (b->isVisible() && b->text() == answer) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        return true;
                    }
                ADD_FAILURE() << "no button " << answer.toStdString() << " on " << text.toStdString();
                box->Command1[0]->click();
                return true;
            },
            [&] { action->trigger(); });
        return seen;
    }
    std::unique_ptr<window::MainForm> form;
};

TEST_F(SaveFirst, EachWindowAsksToSaveUnsavedGamesFirstAndEveryAnswerOpensIt)
{
    const QByteArray before = testsupport::ReadAll(shell::App.DataFolder + "/ann.cvs");
    struct Row {
        const char* item;
        const char* caption;
        const char* answer;
        bool saved;
    };
    const Row rows[] = {
        {"menuLeague", "Corvane Duel League Table", "Yes", true},
        {"menuLeague", "Corvane Duel League Table", "No", false},
        {"menuLeague", "Corvane Duel League Table", "Cancel", false},
        {"menuHallOfFame", "Corvane Duel Hall Of Fame", "Yes", true},
        {"menuHallOfFame", "Corvane Duel Hall Of Fame", "No", false},
        {"menuHallOfFame", "Corvane Duel Hall Of Fame", "Cancel", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.item) + " " + r.answer);
        WriteAll(shell::App.DataFolder + "/ann.cvs", before);
        scores::Board.GameRecordsSaved = 1;
        const Seen seen = Choose(r.item, r.answer);
        EXPECT_EQ(seen.questions, QStringList {QString(r.caption) + "|Save updated scoreboard for Ann first?"});
        EXPECT_EQ(scores::Board.GameRecordsSaved, r.saved ? 2 : 1);
        // The window reads the files after the answer: a Yes shows the second game.
        if (QString(r.item) == "menuLeague") {
            EXPECT_EQ(seen.league, r.saved ? "1" : "2");
        } else {
            const QString highest = r.saved ? "Highest Scores:\r\n    Player: 90 points scored by Ann in game 2"
                                            : "Highest Scores:\r\n    Player: 60 points scored by Bob in game 1";
            EXPECT_TRUE(seen.fame.startsWith(highest)) << seen.fame.toStdString();
        }
        const QByteArray now = testsupport::ReadAll(shell::App.DataFolder + "/ann.cvs");
        if (r.saved)
            EXPECT_TRUE(now.startsWith("52,100,2,9000,50,60\r\n52,100,2,9000,90,30\r\n-1,")) << now.toStdString();
        else
            EXPECT_EQ(now, before);
    }
}

TEST_F(SaveFirst, WithEveryFinishedGameSavedTheWindowsOpenWithoutAQuestion)
{
    scores::SaveScoreboard(1);
    ASSERT_EQ(scores::Board.GameRecordsSaved, 2);
    const Seen league = Choose("menuLeague", "Yes");
    EXPECT_TRUE(league.questions.isEmpty()) << league.questions.join('/').toStdString();
    EXPECT_EQ(league.league, "1");
    const Seen fame = Choose("menuHallOfFame", "Yes");
    EXPECT_TRUE(fame.questions.isEmpty()) << fame.questions.join('/').toStdString();
    EXPECT_TRUE(fame.fame.contains("90 points scored by Ann in game 2")) << fame.fame.toStdString();
}

} // namespace
