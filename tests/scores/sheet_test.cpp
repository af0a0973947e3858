// The score sheet's arithmetic (rows that fit, heads fitted into their halves) from written-out
// values, and the sheet as drawn for a game with more deals than fit.
#include "tests/support/table.h"
#include "tests/support/pixels.h"
#include "tests/table/table_fixture.h"

#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/picture.h"
#include "scores/endrnd.h"
#include "shell/message.h"
#include "shell/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/sheet.h"
#include "scores/state.h"
#include "table/areas.h"
#include "table/state.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace {

TEST(ScoreSheet, RowsThatFitRoundHalvesToEven)
{
    struct Row {
        double H, T;
        int rows;
    };
    // (H - 6) / T + 1 - 6
    const Row rows[] = {
        {186, 20, 4},  // 9 + 1 - 6
        {176, 20, 4},  // 3.5 to the even 4
        {196, 20, 4},  // 4.5 to the even 4
        {216, 20, 6},  // 5.5 to the even 6
        {480, 13, 31}, // 31.46
    };
    for (const Row& r : rows)
        EXPECT_EQ(scores::RowsThatFit(r.H, r.T), r.rows) << r.H << " / " << r.T;
}

// Heads measured by a width of 10 pixels a character: W = 100, so a half holds 47.5 pixels.
TEST(ScoreSheet, HeadsShrinkByTheRightHeadAndAreCutBySixAtMost)
{
    const auto width = [](const QString& s) { return 10.0 * s.size(); };
    struct Case {
        const char* left;
        const char* right;
        bool shrink;
        double size;
        const char* cutLeft;
        const char* cutRight;
    };
    const Case cases[] = {
        {"Ann ", "Standard ", true, 50 * 0.82 * 10 / 90, "Ann ", "Stan"},
        {"Ann ", "Me ", false, 50 * 0.82 * 10 / 30, "Ann ", "Me "},
        // A long name with a short skill name: the size follows the skill name; the name is cut
        // by six characters at most.
        {"Bartholomew ", "Novice ", true, 50 * 0.82 * 10 / 70, "Bartho", "Novi"},
        {"Maximilianus ", "Novice ", true, 50 * 0.82 * 10 / 70, "Maximil", "Novi"},
    };
    for (const Case& c : cases) {
        const auto fit = scores::FitHeads(c.left, c.right, 100, 10, width);
        EXPECT_EQ(fit.Shrink, c.shrink) << c.left;
        EXPECT_DOUBLE_EQ(fit.NewSize, c.size) << c.left;
        const auto cut = scores::TruncateHeads(c.left, c.right, 100, width);
        EXPECT_EQ(cut.Left.toStdString(), c.cutLeft);
        EXPECT_EQ(cut.Right.toStdString(), c.cutRight);
    }
}

// Where the games won are shown: the title carries them only when the title is the one place.
TEST(ScoreSheet, TheTitleCarriesTheGamesOnlyWhenNothingElseDoes)
{
    struct Case {
        const char* name;
        bool sheet, status, title;
        qint16 tournament;
        const char* want;
    };
    const Case cases[] = {
        {"title alone, tournament 3", false, false, true, 3,
         "Corvane Duel by Pellmoor Games (Tournament #3) - Player:2, Standard:1"},
        {"sheet and title", true, false, true, 0, "Corvane Duel by Pellmoor Games"},
        {"status bar and title", false, true, true, 0, "Corvane Duel by Pellmoor Games"},
        {"nowhere", false, false, false, 0, "Corvane Duel by Pellmoor Games"},
    };
    for (const Case& c : cases) {
        testsupport::ResetProgramState();
        auto& p = prefs::Prefs;
        p.PlayerName = "Player";
        p.OpponentSkill[0] = 2;
        p.SheetScores = c.sheet ? -1 : 0;
        p.StatusScores = c.status ? -1 : 0;
        p.TitleBarScores = c.title ? -1 : 0;
        p.TournamentSequenceCode = c.tournament;
        scores::Board.GamesWon = 2;
        scores::Board.GamesLost = 1;
        scores::CheckScoremasts();
        EXPECT_EQ(scores::Sheet.Title.toStdString(), c.want) << c.name;
    }
}

// The opponent's place in the title is the skill's name; a skill no level has leaves it empty,
// with no error report.
TEST(ScoreSheet, ASkillOutsideTheSixLevelsLeavesItsNameEmpty)
{
    const struct {
        qint16 skill;
        const char* want;
    } cases[] = {
        {0, "Corvane Duel by Pellmoor Games - Ann:4, Carefree:0"},
        {5, "Corvane Duel by Pellmoor Games - Ann:4, Master:0"},
        {-1, "Corvane Duel by Pellmoor Games - Ann:4, :0"},
        {6, "Corvane Duel by Pellmoor Games - Ann:4, :0"},
        {999, "Corvane Duel by Pellmoor Games - Ann:4, :0"},
    };
    for (const auto& c : cases) {
        testsupport::ResetProgramState();
        auto& p = prefs::Prefs;
        p.PlayerName = "Ann";
        p.OpponentSkill[0] = c.skill;
        p.SheetScores = 0;
        p.StatusScores = 0;
        p.TitleBarScores = -1;
        scores::Board.GamesWon = 4;
        scores::Board.GamesLost = 0;
        scores::CheckScoremasts();
        EXPECT_EQ(scores::Sheet.Title.toStdString(), c.want) << c.skill;
        EXPECT_EQ(shell::App.ErrorReportState, 0) << c.skill;
    }
}

// The right head names the opponent: its skill offline, online the name the partner's hello
// brought, or "Online" until one has come.
TEST(ScoreSheet, TheRightHeadNamesTheSkillOfflineAndThePartnerOnline)
{
    const struct {
        const char* name;
        bool youMe, names, online;
        const char* peer;
        const char* left;
        const char* right;
    } cases[] = {
        {"plain", false, false, false, "", "Me", "You"},
        {"the other way round", true, true, true, "Eve", "You", "Me"},
        {"names offline", false, true, false, "Eve", "Ann ", "Master "},
        {"names online", false, true, true, "Eve", "Ann ", "Eve"},
        {"names online, no name yet", false, true, true, "", "Ann ", "Online"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ResetProgramState();
        auto& p = prefs::Prefs;
        p.PlayerName = "Ann";
        p.OpponentSkill[0] = 5;
        p.ScoresheetYouMe = c.youMe ? -1 : 0;
        p.ScoresheetNames = c.names ? -1 : 0;
        online::Link.OnlineConnected = c.online ? -1 : 0;
        online::Link.GameLink.PeerScoreText = c.peer;
        const auto [left, right] = scores::ColumnHeads();
        EXPECT_EQ(left.toStdString(), c.left);
        EXPECT_EQ(right.toStdString(), c.right);
    }
    online::Link.OnlineConnected = 0;
    online::Link.GameLink.PeerScoreText.clear();
}

class SheetDrawing : public tabletest::TableTest {};

// Eight finished deals on a sheet that holds fewer: a bold carried-forward row, then the latest
// deals; a deal where one side scored nothing shows "-" (drawn, so its pixels differ from "0").
TEST_F(SheetDrawing, MoreDealsThanFitAreCarriedForwardAndTheSheetIsDrawn)
{
    UseCards(72);
    SizeWindow(800, 600);
    auto& b = scores::Board;
    auto& d = game::Deal;
    prefs::Prefs.PlayerName = "Ann";
    for (int i = 1; i <= 40; ++i)
        scores::AddRoundToScoreboard(qint16(i % 7), qint16(i % 3 == 0 ? 0 : 5));
    d.PlayerGameTotal = 1;
    d.OpponentGameTotal = 2;
    scores::RedrawScoresheet();
    auto& area = table::Services.Scoresheet;
    ASSERT_TRUE(table::Drawing());
    const QImage sheet = table::Pic(area).Image().copy();
    tabletest::SaveScreen("scoresheet-carried");
    // Something other than the back colour was written in the lower half: the rows reach down.
    const QRgb back = sheet.pixel(sheet.width() / 4, sheet.height() - 3);
    int inked = 0;
    for (int y = sheet.height() / 2; y < sheet.height() - 2; ++y)
        for (int x = 2; x < sheet.width() / 2 - 2; ++x)
            inked += sheet.pixel(x, y) != back;
    EXPECT_GT(inked, 50);
    EXPECT_EQ(b.RoundCount, 40);

    // The deal in play stands on the foot line only in the second half.
    const auto footInk = [&] {
        const QImage img = table::Pic(area).Image();
        int ink = 0;
        for (int y = img.height() - 12; y < img.height() - 2; ++y)
            for (int x = 2; x < img.width() / 2 - 2; ++x)
                ink += img.pixel(x, y) != back;
        return ink;
    };
    scores::ResetRoundScores();
    d.Phase = 1;
    d.PlayerRoundPoints = 8;
    scores::RedrawScoresheet();
    const int firstHalf = footInk();
    d.Phase = 2;
    scores::RedrawScoresheet();
    EXPECT_EQ(firstHalf, 0);
    EXPECT_GT(footInk(), 5);
}

// The sheet is written in the window's chosen font: two fonts give two different sheets.
TEST_F(SheetDrawing, TheSheetIsWrittenInTheChosenFont)
{
    UseCards(72);
    SizeWindow(800, 600);
    prefs::Prefs.PlayerName = "Ann";
    for (int i = 1; i <= 4; ++i)
        scores::AddRoundToScoreboard(qint16(10 + i), qint16(5));
    auto sheetIn = [](const char* font) {
        table::Display.MasterFontName = font;
        scores::RedrawScoresheet();
        return testsupport::PixelHash(table::Pic(table::Services.Scoresheet).Image());
    };
    const QString serif = sheetIn("DejaVu Serif");
    const QString sans = sheetIn("DejaVu Sans");
    EXPECT_NE(serif, sans);
    EXPECT_EQ(sheetIn("DejaVu Serif"), serif);
    table::Display.MasterFontName.clear();
}

// A game's total is ruled off once more when the game has ended: the sheet of the ended game
// holds one more black rule across it than the same sheet while the game runs.
TEST_F(SheetDrawing, AnEndedGamesTotalIsRuledOffOnceMore)
{
    UseCards(72);
    SizeWindow(800, 600);
    prefs::Prefs.PlayerName = "Ann";
    prefs::Prefs.ScoreByRound = 0;
    for (int i = 1; i <= 3; ++i)
        scores::AddRoundToScoreboard(qint16(10 + i), qint16(5));
    auto& d = game::Deal;
    d.PlayerGameTotal = 36;
    d.OpponentGameTotal = 15;
    auto rules = [&](bool ended) {
        d.GameEnded = ended ? -1 : 0;
        scores::RedrawScoresheet();
        const QImage sheet = table::Pic(table::Services.Scoresheet).Image();
        int count = 0;
        for (int y = 0; y < sheet.height(); ++y) {
            bool whole = true;
            for (int x = 2; x < sheet.width() - 2 && whole; ++x)
                whole = (sheet.pixel(x, y) & 0xFFFFFF) == 0;
            count += whole;
        }
        return count;
    };
    const int running = rules(false);
    EXPECT_GE(running, 1);
    EXPECT_EQ(rules(true), running + 1);
    d.GameEnded = 0;
}

// The two columns of scores are parted by a line down the sheet's middle, from the headings to
// the sheet's foot.
TEST_F(SheetDrawing, ALineDownTheMiddlePartsTheTwoColumns)
{
    UseCards(72);
    SizeWindow(800, 600);
    prefs::Prefs.PlayerName = "Ann";
    for (int i = 1; i <= 3; ++i)
        scores::AddRoundToScoreboard(qint16(10 + i), qint16(5));
    scores::RedrawScoresheet();
    const QImage sheet = table::Pic(table::Services.Scoresheet).Image().copy();
    const QRgb back = sheet.pixel(sheet.width() / 4, sheet.height() - 3);
    const int middle = sheet.width() / 2;
    int parted = 0;
    const int top = sheet.height() / 3;
    const int foot = sheet.height() - 3;
    for (int y = top; y < foot; ++y) {
        bool ink = false;
        for (int x = middle - 1; x <= middle + 1; ++x)
            ink |= sheet.pixel(x, y) != back;
        parted += ink;
    }
    EXPECT_EQ(parted, foot - top) << "rows with no line at the middle";
}

// The sheet's headings, the games won and lost (where the sheet shows them) and the game's number,
// stand in the middle of the sheet, each above its rule.
TEST_F(SheetDrawing, TheHeadingsStandInTheMiddleOfTheSheet)
{
    UseCards(72);
    SizeWindow(800, 600);
    auto& p = prefs::Prefs;
    p.PlayerName = "Ann";
    scores::Board.GamesWon = 12;
    scores::Board.GamesLost = 3;
    game::Deal.GameNumber = 16;
    for (const bool games : {false, true}) {
        SCOPED_TRACE(games ? "with the games" : "the game's number alone");
        p.SheetScores = games ? -1 : 0;
        scores::RedrawScoresheet();
        const QImage sheet = table::Pic(table::Services.Scoresheet).Image().copy();
        const QRgb back = sheet.pixel(sheet.width() / 4, sheet.height() - 3);
        const int W = sheet.width();
        // The inked stretch of each band of rows between the rules, from the top.
        struct Band {
            int left = 1 << 20, right = -1;
        };
        std::vector<Band> bands(1);
        for (int y = 0; y < sheet.height() && int(bands.size()) <= 2; ++y) {
            // A rule, or the sheet's edge, runs the whole width.
            bool rule = true;
            for (int x = 2; x < W - 2 && rule; ++x)
                rule = sheet.pixel(x, y) != back;
            if (rule) {
                if (bands.back().right >= 0)
                    bands.emplace_back();
                continue;
            }
            for (int x = 2; x < W - 2; ++x)
                if (sheet.pixel(x, y) != back) {
                    bands.back().left = std::min(bands.back().left, x);
                    bands.back().right = std::max(bands.back().right, x);
                }
        }
        const int headings = games ? 2 : 1;
        ASSERT_GT(int(bands.size()), headings);
        for (int i = 0; i < headings; ++i) {
            SCOPED_TRACE(i);
            ASSERT_GE(bands[i].right, 0);
            EXPECT_NEAR(bands[i].left, W - 1 - bands[i].right, 3);
        }
    }
}

// The two banners over the table show the games won and lost only where no other place does:
// chosen on the sheet, the status bar or the title, they are hidden.
TEST_F(SheetDrawing, TheBannersShowTheGamesWhereNoOtherPlaceDoes)
{
    UseCards(72);
    SizeWindow(800, 600);
    auto& p = prefs::Prefs;
    p.PlayerName = "Ann";
    p.OpponentSkill[0] = 2;
    scores::Board.GamesWon = 3;
    scores::Board.GamesLost = 1;
    const struct {
        const char* name;
        bool sheet, status, title, shown;
    } cases[] = {
        {"nowhere else", false, false, false, true},
        {"on the sheet", true, false, false, false},
        {"on the status bar", false, true, false, false},
        {"in the title", false, false, true, false},
        {"nowhere else again", false, false, false, true},
    };
    ASSERT_TRUE(table::Drawing());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.SheetScores = c.sheet ? -1 : 0;
        p.StatusScores = c.status ? -1 : 0;
        p.TitleBarScores = c.title ? -1 : 0;
        scores::CheckScoremasts();
        for (auto& banner : table::Display.Banner) {
            QWidget* box = table::BoxOf(banner);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isVisibleTo(box->parentWidget()), c.shown);
        }
    }
    // A sheet that was hidden shows again once it is redrawn.
    auto& sheet = table::Services.Scoresheet;
    table::SetVisible(sheet, false);
    scores::RedrawScoresheet();
    QWidget* sheetBox = table::BoxOf(sheet);
    ASSERT_NE(sheetBox, nullptr);
    EXPECT_TRUE(sheetBox->isVisibleTo(sheetBox->parentWidget()));
}

// A banner drawn again after a game shows the new count alone: what it showed before is wiped,
// so the banners look as if drawn afresh.
TEST_F(SheetDrawing, ABannerDrawnAgainShowsOnlyTheNewCount)
{
    UseCards(72);
    SizeWindow(800, 600);
    auto& p = prefs::Prefs;
    p.PlayerName = "Ann";
    p.OpponentSkill[0] = 2;
    p.SheetScores = p.StatusScores = p.TitleBarScores = 0;
    ASSERT_TRUE(table::Drawing());
    const auto banners = [] {
        std::vector<QImage> seen;
        for (auto& banner : table::Display.Banner)
            seen.push_back(table::Pic(banner).Image().copy());
        return seen;
    };
    const auto wipe = [] {
        for (auto& banner : table::Display.Banner) {
            platform::Picture& pic = table::Pic(banner);
            platform::FillBox(pic, 0, 0, pic.Image().width() - 1, pic.Image().height() - 1, pic.BackColor());
        }
    };
    scores::Board.GamesWon = 13;
    scores::Board.GamesLost = 18;
    wipe();
    scores::CheckScoremasts();
    const auto fresh = banners();
    ASSERT_EQ(fresh.size(), 2u);
    scores::Board.GamesWon = 7;
    scores::Board.GamesLost = 1;
    scores::CheckScoremasts();
    const auto before = banners();
    scores::Board.GamesWon = 13;
    scores::Board.GamesLost = 18;
    scores::CheckScoremasts();
    const auto again = banners();
    EXPECT_NE(before[0], fresh[0]) << "the count changes what the banner shows";
    EXPECT_EQ(again[0], fresh[0]);
    EXPECT_EQ(again[1], fresh[1]);
}

// With more deals than fit, every deal still counts on the sheet: in the carried-forward row
// or in a row of its own. Changing any one deal's points changes what the sheet shows.
TEST_F(SheetDrawing, EveryDealCountsOnASheetThatCarriesTheOldestForward)
{
    UseCards(72);
    SizeWindow(800, 600);
    prefs::Prefs.PlayerName = "Ann";
    constexpr int kDeals = 40;
    auto& b = scores::Board;
    for (int i = 1; i <= kDeals; ++i)
        scores::AddRoundToScoreboard(1, 1);
    auto& area = table::Services.Scoresheet;
    auto draw = [&] {
        scores::RedrawScoresheet();
        return table::Pic(area).Image().copy();
    };
    ASSERT_TRUE(table::Drawing());
    const QImage plain = draw();
    for (int k = 1; k <= kDeals; ++k) {
        b.RoundTable[size_t(k)][3] = 2;
        b.RoundTable[size_t(k)][4] = 2;
        EXPECT_NE(draw(), plain) << "deal " << k << " changes nothing on the sheet";
        b.RoundTable[size_t(k)][3] = 1;
        b.RoundTable[size_t(k)][4] = 1;
    }
    EXPECT_EQ(draw(), plain);
}

// Two deals played to their end by calls on the loaded table: the end-of-deal window names each
// deal, and the sheet holds one row per deal with the totals once there are two.
TEST_F(SheetDrawing, TwoDealsPlayedFillTheSheet)
{
    UseCards(72);
    SizeWindow(800, 600);
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.PlayerName = "Ann";
    p.NoAnimation = -1;
    p.QuickDeal = -1;
    p.AutoStart = -1;
    p.NoStartReminder = -1;
    d.DealSeed = 31337;
    QStringList titles;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* e = qobject_cast<scores::EndRnd*>(w)) {
                titles << e->windowTitle() + ": " + e->Label1->text();
                const QString name = QString("end-of-deal-window-%1").arg(titles.size());
                e->grab().save(QString::fromUtf8(CORVANE_BUILD_DIR) + "/screens/" + name + ".png");
                tabletest::SaveScreen(QString("table-at-deal-end-%1").arg(titles.size()));
                QMetaObject::invokeMethod(e->Command1, "click", Qt::QueuedConnection);
                return true;
            }
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                QMetaObject::invokeMethod(box->Command1[0], "click", Qt::QueuedConnection);
                return true;
            }
            return false;
        },
        [&] {
            game::InitiateRedeal(false);
            for (int moves = 0; moves < 200 && scores::Board.RoundCount < 2 && d.GameNumber == 1; ++moves) {
                const qint16 slot = testsupport::FirstLegalSlot();
                ASSERT_NE(slot, 0);
                d.SelectedHandPosition = slot;
                game::PlayerDiscard();
            }
        });
    ASSERT_EQ(titles.size(), 2) << titles.join('|').toStdString();
    EXPECT_TRUE(titles[0].startsWith("End Of Round  1: You ")) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].startsWith("End Of Round  2: You ")) << titles[1].toStdString();
    ASSERT_EQ(scores::Board.RoundCount, 2);
    const QImage shot = tabletest::SaveScreen("scoresheet-two-deals");
    // The totals row sits under a black rule below the two deal rows.
    const QImage sheet = table::Pic(table::Services.Scoresheet).Image();
    int blackRows = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        int black = 0;
        for (int x = 2; x < sheet.width() - 2; ++x)
            black += qGray(sheet.pixel(x, y)) < 40;
        blackRows += black > sheet.width() * 3 / 4;
    }
    EXPECT_GE(blackRows, 3) << "the rules of the heading and the one above the totals";
    EXPECT_FALSE(shot.isNull());
}

} // namespace
