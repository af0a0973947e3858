// The scoreboard window on a fixture game-record file: paging, the skill filter, selecting a row,
// and Replicate dealing the recorded game's first deal again.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "platform/help.h"
#include "prefs/state.h"
#include "scores/league.h"
#include "scores/records.h"
#include "scores/scorewindow.h"
#include "scores/state.h"
#include "scores/textbox.h"
#include "shell/help.h"
#include "shell/state.h"
#include "table/state.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>

namespace {

using testsupport::WriteAll;

class ScoreWindow : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prefs::Prefs.PlayerName = "Ann";
        scores::Board.ScoreDisplayRequest = 1;
    }
    static void Records(const std::vector<scores::GameRecord>& games)
    {
        QByteArray bytes;
        for (const auto& g : games)
            bytes += scores::FormatGameRecord(g);
        WriteAll(game::GameRecordFile(), bytes);
    }
    static std::vector<int> Shown(const scores::ScoreboardWindow& w)
    {
        std::vector<int> shown;
        for (int s = 1; s <= 15 && w.RowGame[s]; ++s)
            shown.push_back(w.RowGame[s]);
        return shown;
    }
    // The y of a row slot (from 1) inside the box.
    static int SlotY(const scores::ScoreboardWindow& w, int slot)
    {
        return int((slot - 0.5) * w.ScoreBox->height() / 14);
    }
};

scores::GameRecord Game(int skill, int player, int opponent, qint16 pack = 52, double seed = 100)
{
    return {pack, seed, qint16(skill), 9000, qint16(player), qint16(opponent)};
}

// A long list shows its last fourteen games with the scroll bar at the end; 130 games are more
// than the list first has room for.
TEST_F(ScoreWindow, FortyGamesShowTheLastFourteenWithTheScrollBarAtTheEnd)
{
    struct Row {
        int games;
        bool scroller;
        int maximum;
        std::vector<int> first;  // the first rows shown
    };
    const Row rows[] = {{13, false, 0, {1, 2, 3}}, {14, true, 1, {1, 2, 3}}, {40, true, 27, {27, 28, 29}},
                      {130, true, 117, {117, 118, 119}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.games);
        Records(std::vector<scores::GameRecord>(size_t(r.games), Game(2, 50, 40)));
        scores::ScoreboardWindow w;
        w.Form_Load();
        EXPECT_EQ(w.Scroller->isVisibleTo(&w), r.scroller);
        if (r.scroller) {
            EXPECT_EQ(w.Scroller->maximum(), r.maximum);
            EXPECT_EQ(w.Scroller->value(), r.maximum);
        }
        const auto shown = Shown(w);
        EXPECT_TRUE(std::equal(r.first.begin(), r.first.end(), shown.begin()));
        EXPECT_EQ(shown.back(), r.games);
        EXPECT_EQ(w.TitleBar->text(), QString("Games Won:  Ann %1,  Opponent 0").arg(r.games));
        EXPECT_EQ(w.PlayerGrand->text(), QString::number(50 * r.games));
        // The fourteenth row, the list's last whole one, can be chosen like any other.
        if (shown.size() >= 14) {
            w.show();
            QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, 14)));
            EXPECT_EQ(w.SelectedGame, shown[13]);
            EXPECT_TRUE(w.Command1->isVisible() && w.Command1->isEnabled());
        }
        // Scrolled to the top, a fifteenth row stands under the fourteen, cut by the list's edge.
        if (r.games >= 15) {
            w.Scroller->setValue(1);
            const auto top = Shown(w);
            ASSERT_EQ(top.size(), 15u);
            EXPECT_EQ(top.front(), 1);
            EXPECT_EQ(top.back(), 15);
        }
    }
}

// With nothing listed, whether no game has been finished or no deal of this game, there is no
// row to replicate: Replicate cannot be pressed.
TEST_F(ScoreWindow, WithNothingListedReplicateCannotBePressed)
{
    struct Row {
        const char* name;
        qint16 request;
    };
    const Row rows[] = {{"no finished game", 1}, {"no finished deal", 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Records({});
        scores::Board.ScoreDisplayRequest = r.request;
        scores::Board.RoundCount = 0;
        scores::ScoreboardWindow w;
        w.Form_Load();
        EXPECT_TRUE(Shown(w).empty());
        EXPECT_FALSE(w.Command1->isVisibleTo(&w) && w.Command1->isEnabled());
    }
}

// The filter keeps each game's number; a filter that matches nothing clears the list and hides
// Replicate; a tie counts against the person; an unknown skill leaves its cell empty.
TEST_F(ScoreWindow, TheSkillFilterKeepsTheGamesNumbers)
{
    Records({Game(1, 50, 40), Game(2, 10, 50), Game(3, 50, 40), Game(-1, 30, 20), Game(1, 10, 60), Game(2, 5, 50),
             Game(3, 45, 45), Game(9, 50, 0), Game(1, 5, 60), Game(2, 50, 40), Game(1, 50, 40), Game(3, 20, 50)});
    scores::ScoreboardWindow w;
    w.Form_Load();
    // The window opens on every game, "All Opponents" the one choice shown chosen.
    EXPECT_EQ(Shown(w), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w.SkillOption[i]->isChecked(), i == 6) << w.SkillOption[i]->text().toStdString();
    QTest::mouseClick(w.SkillOption[3], Qt::LeftButton, {}, QPoint(5, w.SkillOption[3]->height() / 2));
    EXPECT_EQ(Shown(w), std::vector<int>({3, 7, 12}));
    EXPECT_EQ(w.TitleBar->text(), QString("Games Won:  Ann 1,  Opponent 2"));
    EXPECT_EQ(w.PlayerGrand->text(), QString("115"));
    EXPECT_EQ(w.OpponentGrand->text(), QString("135"));
    QStringList results;
    for (const auto& item : w.ScoreBox->Items)
        if (item.Text == "Won" || item.Text == "Lost" || item.Text == "Tied")
            results << item.Text;
    EXPECT_EQ(results, QStringList({"Won", "Tied", "Lost"}));
    // The columns' headings stay as they were, on the window's own back with no frame around them.
    QStringList heads;
    for (const auto& item : w.Heading->Items)
        heads << item.Text;
    EXPECT_EQ(heads, QStringList({"Game", "Date", "Result", "Skill", "Player", "Opponent"}));
    w.resize(w.size());
    const QImage heading = w.Heading->grab().toImage();
    const int middle = heading.height() / 2;
    EXPECT_EQ(heading.pixel(heading.width() - 1, middle), heading.pixel(heading.width() - 3, middle));
    EXPECT_EQ(heading.pixel(0, middle), heading.pixel(2, middle));

    QTest::mouseClick(w.SkillOption[5], Qt::LeftButton, {}, QPoint(5, w.SkillOption[5]->height() / 2));
    EXPECT_TRUE(Shown(w).empty());
    EXPECT_EQ(w.TitleBar->text(), QString(scores::kNoGames));
    EXPECT_EQ(w.PlayerGrand->text(), QString("0"));
    EXPECT_FALSE(w.Command1->isVisibleTo(&w));

    // All opponents: the rows with skill -1 and 9 have no skill name.
    QTest::mouseClick(w.SkillOption[6], Qt::LeftButton, {}, QPoint(5, w.SkillOption[6]->height() / 2));
    int skillCells = 0;
    for (const auto& item : w.ScoreBox->Items)
        skillCells += QStringList({"Carefree", "Novice", "Standard", "Expert", "Champion", "Master"}).contains(item.Text);
    EXPECT_EQ(skillCells, 10);
}

// Each of the six skills shows its own name in its game's row; a skill no level has shows none.
TEST_F(ScoreWindow, EachSkillShowsItsName)
{
    Records({Game(0, 50, 40), Game(1, 50, 40), Game(-1, 50, 40), Game(2, 50, 40), Game(3, 50, 40), Game(4, 50, 40),
             Game(6, 50, 40), Game(5, 50, 40)});
    scores::ScoreboardWindow w;
    w.Form_Load();
    const QStringList names = {"Carefree", "Novice", "Standard", "Expert", "Champion", "Master"};
    QStringList shown;
    for (const auto& item : w.ScoreBox->Items)
        if (names.contains(item.Text))
            shown << item.Text;
    EXPECT_EQ(shown, names);
}

// Every control stands where the person finds it, at 15 twips a pixel: the list with its scroll
// bar, the totals under it, the skill choices in two rows of three with "All Opponents" below,
// and the three buttons along the foot.
TEST_F(ScoreWindow, EveryControlStandsInItsPlace)
{
    table::Display.TwipsPerPixelX = 15;
    table::Display.TwipsPerPixelY = 15;
    scores::ScoreboardWindow w;
    struct Row {
        const char* what;
        QWidget* control;
        QRect at;
    };
    const Row rows[] = {
        {"title", w.TitleBar, {30, 12, 349, 16}},
        {"heading", w.Heading, {30, 36, 348, 16}},
        {"list", w.ScoreBox, {30, 54, 349, 186}},
        {"scroll bar", w.Scroller, {381, 54, 16, 186}},
        {"totals", w.GrandTotals, {30, 242, 349, 16}},
        {"person's total", w.PlayerGrand, {214, 243, 88, 13}},
        {"opponent's total", w.OpponentGrand, {283, 243, 79, 13}},
        {"skill frame", w.ScoreSkillFrame, {30, 258, 349, 91}},
        {"Carefree", w.SkillOption[0], {54, 282, 78, 15}},
        {"Novice", w.SkillOption[1], {174, 282, 78, 15}},
        {"Standard", w.SkillOption[2], {282, 282, 73, 15}},
        {"Expert", w.SkillOption[3], {54, 300, 78, 15}},
        {"Champion", w.SkillOption[4], {174, 300, 78, 15}},
        {"Master", w.SkillOption[5], {282, 300, 73, 15}},
        {"All Opponents", w.SkillOption[6], {174, 324, 109, 16}},
        {"Help", w.Command2, {32, 360, 93, 27}},
        {"Replicate", w.Command1, {160, 360, 93, 27}},
        {"OK", w.OKButton, {280, 360, 93, 27}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.control->geometry(), r.at) << r.what;
    EXPECT_EQ(w.size(), QSize(427, 395));
    // At every screen density the middle skill choices stand in one column over All Opponents.
    for (const qint16 per : {qint16(15), qint16(12), qint16(7)}) {
        table::Display.TwipsPerPixelX = per;
        scores::ScoreboardWindow dense;
        EXPECT_EQ(dense.SkillOption[1]->x(), dense.SkillOption[6]->x()) << per;
        EXPECT_EQ(dense.SkillOption[4]->x(), dense.SkillOption[6]->x()) << per;
    }
    table::Display.TwipsPerPixelX = 15;
}

// Without 3D effects the skill choices lie flat on a grey back, and the title and totals lines
// are filled with the dialog colour.
TEST_F(ScoreWindow, WithoutThreeDTheSkillChoicesLieFlatOnGrey)
{
    Records({Game(1, 50, 40)});
    prefs::Prefs.No3D = -1;
    prefs::Prefs.DialogBackColor = 0x0000FFFF; // yellow
    scores::ScoreboardWindow w;
    w.Form_Load();
    w.resize(w.size());
    const QImage shown = w.grab().toImage();
    for (QRadioButton* o : w.SkillOption) {
        const QPoint edge = o->mapTo(&w, QPoint(o->width() - 1, o->height() / 2));
        EXPECT_EQ(QColor(shown.pixel(edge)), QColor(0xC0, 0xC0, 0xC0)) << o->text().toStdString();
    }
    for (const QLabel* line : {w.TitleBar, w.GrandTotals}) {
        const QPoint corner = line->mapTo(&w, QPoint(1, 1));
        EXPECT_EQ(QColor(shown.pixel(corner)), QColor(0xFF, 0xFF, 0x00)) << line->text().toStdString();
    }
    prefs::Prefs.No3D = 0;
}

// The game's number and its date never overlap, whatever the length of the locale's short date;
// a day with two digits was the widest case.
TEST_F(ScoreWindow, TheDateEndsRightOfTheGamesNumber)
{
    scores::GameRecord g = Game(2, 50, 40);
    for (const int day : {11669, 11690, 12034}) { // 13 Dec 2025, 3 Jan 2026, 13 Dec 2026
        SCOPED_TRACE(day);
        g.Date = qint32(day);
        Records(std::vector<scores::GameRecord>(12, g));
        scores::ScoreboardWindow w;
        w.Form_Load();
        const auto& items = w.ScoreBox->Items;
        const auto number = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.Text.trimmed() == "12."; });
        ASSERT_NE(number, items.end());
        const auto date = std::next(number);
        ASSERT_NE(date, items.end());
        EXPECT_TRUE(date->Text.contains(QRegularExpression("\\d"))) << date->Text.toStdString();
        EXPECT_GE(date->X, number->X + w.ScoreBox->TextWidth(number->Text))
            << number->Text.toStdString() << "|" << date->Text.toStdString();
    }
}

// A date too wide for its column is written out in numbers in the locale's own order: year first
// where the locale puts the year first. The test runs again under named locales (the locale a
// program sees is fixed as it starts); under one of those it insists on being in it.
TEST_F(ScoreWindow, ANarrowDateKeepsTheLocalesOrder)
{
    const QString name = QLocale::system().name();
    const QByteArray wanted = qgetenv("CORVANE_TEST_LOCALE");
    if (!wanted.isEmpty()) {
        ASSERT_EQ(name, QString::fromLatin1(wanted)) << "the locale was not taken from the environment";
    }
    const std::map<QString, QStringList> shown = {
        {"ja_JP", {"25-12-13", "26-01-03", "26-12-13"}}, // its own dates, year first, are too wide
        {"en_US", {"12/13/25", "1/3/26", "12/13/26"}},    // its own dates fit
    };
    const auto dates = shown.find(name);
    if (dates == shown.end())
        GTEST_SKIP() << "no dates written out for the locale " << name.toStdString();
    scores::GameRecord g = Game(2, 50, 40);
    const int days[] = {11669, 11690, 12034}; // 13 Dec 2025, 3 Jan 2026, 13 Dec 2026
    for (int k = 0; k < 3; ++k) {
        g.Date = qint32(days[k]);
        Records({g});
        scores::ScoreboardWindow w;
        w.Form_Load();
        const auto& items = w.ScoreBox->Items;
        const auto number = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.Text.trimmed() == "1."; });
        ASSERT_NE(number, items.end());
        ASSERT_NE(std::next(number), items.end());
        EXPECT_EQ(std::next(number)->Text.trimmed(), dates->second[k]);
    }
}

// A press picks the row under it: Replicate shows, enabled for a game that can be dealt again
// and disabled for one of automatic play; a press below the rows does nothing.
TEST_F(ScoreWindow, PressingARowSelectsIt)
{
    Records({Game(1, 50, 40, 52, 880), Game(2, 50, 40, 0, 0)});
    scores::ScoreboardWindow w;
    w.Form_Load();
    w.show();
    EXPECT_FALSE(w.Command1->isVisible());
    QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, 1)));
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    w.grab().save(testsupport::BuildFolder() + "/screens/scoreboard-window.png");
    EXPECT_EQ(w.SelectedGame, 1);
    EXPECT_EQ(w.SelectedSeed, 880);
    EXPECT_TRUE(w.Command1->isVisible() && w.Command1->isEnabled());
    QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, 2)));
    EXPECT_EQ(w.SelectedGame, 2);
    EXPECT_TRUE(w.Command1->isVisible());
    EXPECT_FALSE(w.Command1->isEnabled());
    QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, 5)));
    EXPECT_EQ(w.SelectedGame, 2);
    // The chosen row keeps its bar and Replicate stays.
    EXPECT_EQ(w.ScoreBox->Bars.size(), 1u);
    EXPECT_TRUE(w.Command1->isVisible());
    // A filter that keeps the chosen game keeps it chosen: its bar and Replicate stay.
    QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, 1)));
    QTest::mouseClick(w.SkillOption[1], Qt::LeftButton, {}, QPoint(5, w.SkillOption[1]->height() / 2));
    EXPECT_EQ(Shown(w), std::vector<int>({1}));
    EXPECT_EQ(w.SelectedGame, 1);
    EXPECT_TRUE(w.Command1->isVisible() && w.Command1->isEnabled());
    EXPECT_EQ(w.ScoreBox->Bars.size(), 1u);
}

// The list as the person sees it: each row in the colour of its result (a tie counts against the
// person), on the list's back, and the chosen row on a bar across the whole list, green for a game
// that can be dealt again and cyan for one of automatic play.
TEST_F(ScoreWindow, TheListPaintsEachRowInItsResultsColourAndTheChosenRowOnItsBar)
{
    Records({Game(1, 50, 40, 52, 880), Game(2, 10, 50, 0, 0), Game(3, 45, 45)});
    scores::ScoreboardWindow w;
    w.Form_Load();
    w.show();
    const QRgb back = qRgb(255, 255, 225), blue = qRgb(0, 0, 128), red = qRgb(128, 0, 0);
    const QRgb green = qRgb(0, 255, 0), cyan = qRgb(0, 255, 255);
    const int th = w.ScoreBox->TextHeight();
    struct Band {
        int blue = 0, red = 0;  // pixels in the results' inks
        QRgb end = 0;           // the colour at the row's right end, where no text stands
    };
    const auto bands = [&] {
        const QImage list = w.ScoreBox->grab().toImage();
        std::vector<Band> out(4);
        for (int slot = 1; slot <= 3; ++slot) {
            Band& b = out[size_t(slot)];
            for (int y = (slot - 1) * th; y < slot * th; ++y)
                for (int x = 1; x < list.width() - 1; ++x) {
                    const QRgb c = list.pixel(x, y) | 0xFF000000u;
                    b.blue += c == blue;
                    b.red += c == red;
                }
            b.end = list.pixel(list.width() - 3, (slot - 1) * th + th / 2) | 0xFF000000u;
        }
        return out;
    };
    struct Step {
        const char* what;
        int press;          // the row pressed first, 0 for none
        QRgb ends[3];       // each row's colour at its right end
    };
    const Step steps[] = {
        {"nothing chosen", 0, {back, back, back}},
        {"the replayable game chosen", 1, {green, back, back}},
        {"the automatic game chosen", 2, {back, cyan, back}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.press)
            QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, s.press)));
        const auto seen = bands();
        for (int slot = 1; slot <= 3; ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(QColor(seen[size_t(slot)].end), QColor(s.ends[slot - 1]));
            const bool won = slot == 1;
            EXPECT_GT(won ? seen[size_t(slot)].blue : seen[size_t(slot)].red, 0);
            EXPECT_EQ(won ? seen[size_t(slot)].red : seen[size_t(slot)].blue, 0);
        }
    }
}

TEST_F(ScoreWindow, TheDealDisplayListsTheGameInProgress)
{
    auto& b = scores::Board;
    b.ScoreDisplayRequest = 2;
    b.RoundCount = 2;
    b.RoundTable[1] = {0, 2, 9000, 7, 3};
    b.RoundTable[2] = {0, 2, 9001, 4, 9};
    table::Display.TwipsPerPixelX = 15;
    table::Display.TwipsPerPixelY = 15;
    scores::ScoreboardWindow w;
    w.Form_Load();
    EXPECT_EQ(w.TitleBar->text(), QString("Scores For Current Game"));
    EXPECT_EQ(Shown(w), std::vector<int>({1, 2}));
    EXPECT_EQ(w.PlayerGrand->text(), QString("11"));
    EXPECT_EQ(w.OpponentGrand->text(), QString("12"));
    EXPECT_FALSE(w.ScoreSkillFrame->isVisibleTo(&w));
    // Without the skill choices the window is shorter: it ends a little below its OK button,
    // which stands where the choices began.
    EXPECT_EQ(w.OKButton->geometry(), QRect(280, 267, 93, 27));
    EXPECT_EQ(w.size(), QSize(427, 305));
}

// Replicate deals the recorded game's first deal again: the seed 880 gives the pinned pack of
// generator seed 59 (880 + 70, digits reversed), the person's cards from its odd places.
TEST_F(ScoreWindow, ReplicateDealsTheRecordedFirstDeal)
{
    qint64 now = 1000;
    platform::SetClockForTests([&] { return now += 1000; });
    auto& p = prefs::Prefs;
    p.AutoStart = -1;
    p.NoStartReminder = -1;
    auto& d = game::Deal;
    d.GameNumber = 2;
    d.RoundNumber = 3;
    for (qint16& c : d.Stock)
        c = 0;
    Records({Game(1, 50, 40, 52, 880)});
    const std::vector<int> pack = {60,  410, 250, 440, 520, 380, 10,  90,  480, 190, 40,  30,  420, 50,  110, 80,  150, 270,
                                   310, 120, 350, 470, 170, 450, 500, 230, 400, 210, 430, 130, 70,  240, 300, 280, 360, 180,
                                   20,  460, 320, 200, 390, 340, 490, 330, 510, 260, 220, 100, 160, 140, 370, 290};
    scores::ScoreboardWindow w;
    w.Form_Load();
    w.show();
    QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, 1)));
    const auto seen = testsupport::PressFirstButtons([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); });
    platform::SetClockForTests({});
    EXPECT_EQ(seen.texts, QStringList({"Are You Sure?"}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(d.DealSeed, 880);
    EXPECT_EQ(d.RoundNumber, 1);
    EXPECT_EQ(std::vector<int>(d.Stock + 1, d.Stock + 53), pack);
    std::vector<int> person;
    for (int i = 1; i <= d.HandCount[1]; ++i)
        if (d.PlayerHand[i] != 999)
            person.push_back(d.PlayerHand[i] / 10 * 10);
    std::sort(person.begin(), person.end());
    EXPECT_EQ(person, std::vector<int>({10, 40, 60, 110, 150, 170, 250, 310, 350, 420, 480, 500, 520}));
}

TEST_F(ScoreWindow, ReplicateBeforeTheStartOnlySaysSo)
{
    Records({Game(1, 50, 40, 52, 880)});
    table::Services.WaitingForStart = -1;
    game::Deal.DealSeed = 5;
    scores::ScoreboardWindow w;
    w.Form_Load();
    w.show();
    QTest::mouseClick(w.ScoreBox, Qt::LeftButton, {}, QPoint(20, SlotY(w, 1)));
    const auto seen = testsupport::PressFirstButtons([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); });
    EXPECT_EQ(seen.texts, QStringList({"You must start Corvane Duel first."}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(game::Deal.DealSeed, 5);
}

// F1 in each score window opens help at its topic: the scoreboard's own page, and the records
// page for the League Table, as its menu item.
TEST_F(ScoreWindow, FOneOrTheHelpButtonOpensEachWindowsTopic)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    Records({Game(1, 50, 40)});
    scores::ScoreboardWindow board;
    board.Form_Load();
    scores::LeagueTable league;
    const auto f1 = [](QWidget* focus) { QTest::keyClick(focus, Qt::Key_F1); };
    const auto click = [](QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); };
    const struct {
        const char* what;
        QWidget* window;
        QWidget* control;
        std::function<void(QWidget*)> act;
        const char* page;
    } cases[] = {
        {"F1 on the scoreboard", &board, board.OKButton, f1, "Scoreboard.htm"},
        {"the scoreboard's Help button", &board, board.Command2, click, "Scoreboard.htm"},
        {"F1 on the records", &league, league.Command1, f1, "Scoreboard.htm#records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::CloseHelpWindow();
        c.window->show();
        c.act(c.control);
        ASSERT_NE(platform::HelpWindowLoaded(), nullptr) << c.page;
        EXPECT_TRUE(platform::HelpWindowLoaded()->isVisible()) << "the help window opened again";
        EXPECT_EQ(platform::HelpWindowLoaded()->PageShown, QString(c.page));
        c.window->hide();
    }
}

} // namespace
