// The card-distribution window on a seeded deal: each cell shows what the person can know of its
// card, worked out here from the deal itself; the legend and "Done".
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "strategy/state.h"
#include "table/services.h"
#include "table/statusbar.h"
#include "window/carddist.h"

#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

using testsupport::ProgramTest;

// What the person can know of card n (13 x (suit - 1) + value, ace 1) now.
QString Expected(int n)
{
    const auto& d = game::Deal;
    auto same = [n](qint16 code) { return code != 999 && code != 0 && code / 10 == n; };
    for (int i = 1; i <= d.PlayedCount; ++i)
        if (same(d.PlayedCards[i]))
            return d.PlayedCards[i] % 10 == 1 ? "Op " : "Pp ";
    for (int i = 1; i <= d.HandCount[1]; ++i)
        if (same(d.PlayerHand[i]))
            return d.PlayerHand[i] % 10 == 2 ? "Ps " : "Pu ";
    for (int i = 1; i <= d.HandCount[0]; ++i)
        if (same(d.OpponentHand[i]))
            return d.OpponentHand[i] % 10 == 2 ? "Os " : " - ";
    if (d.StockPosition <= d.PackSize && d.StockPosition % 2 == 1 && same(d.Stock[d.StockPosition]))
        return "St ";
    return " - ";
}

// The colour each label is drawn in.
QRgb ExpectedColour(const QString& label)
{
    struct Row {
        const char* label;
        QRgb colour;
    };
    static const Row rows[] = {
        {"St ", qRgb(128, 0, 128)}, // dark magenta
        {"Op ", qRgb(128, 0, 0)},   // dark red
        {"Pp ", qRgb(128, 0, 0)},
        {"Os ", qRgb(0, 128, 128)}, // dark cyan
        {"Ps ", qRgb(0, 0, 255)},   // bright blue
        {"Pu ", qRgb(128, 128, 128)},
        {" - ", qRgb(0, 0, 0)},
    };
    for (const Row& r : rows)
        if (label == r.label)
            return r.colour;
    ADD_FAILURE() << "no colour for " << label.toStdString();
    return 0;
}

// The colour a cell's text was drawn in. The text's edges are blended into the background, so
// its strongest pixel lies on the line from the background to the pen colour: the answer is the
// palette colour on whose line it lies, the one it reaches furthest along when two fit (grey
// lies halfway to black).
QRgb DrawnColour(const QImage& grid, const QFont& font, int suit, int value)
{
    static const QRgb kPalette[16] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    const QFontMetrics m(font);
    const int left = m.horizontalAdvance(QString(3 * (value - 2), ' '));
    const int right = qMin(m.horizontalAdvance(QString(3 * (value - 1), ' ')), grid.width());
    const int top = (suit - 1) * 2 * m.height();
    const int bottom = qMin(top + m.height(), grid.height());
    std::map<QRgb, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ++counts[grid.pixel(x, y) | 0xFF000000];
    QRgb background = 0;
    int most = 0;
    for (const auto& [c, n] : counts)
        if (n > most)
            most = n, background = c;
    auto channels = [](QRgb c) { return std::array<double, 3>{double(qRed(c)), double(qGreen(c)), double(qBlue(c))}; };
    const auto bg = channels(background);
    auto away = [&](QRgb c) {
        const auto v = channels(c);
        return (v[0] - bg[0]) * (v[0] - bg[0]) + (v[1] - bg[1]) * (v[1] - bg[1]) + (v[2] - bg[2]) * (v[2] - bg[2]);
    };
    QRgb strongest = background;
    for (const auto& [c, n] : counts)
        if (away(c) > away(strongest))
            strongest = c;
    if (strongest == background)
        return background; // nothing drawn
    const auto p = channels(strongest);
    QRgb best = 0;
    double bestMiss = 1e9, bestReach = -1;
    for (const QRgb c : kPalette) {
        const auto pen = channels(c);
        double dd = 0, dp = 0;
        for (int i = 0; i < 3; ++i) {
            dd += (pen[i] - bg[i]) * (pen[i] - bg[i]);
            dp += (p[i] - bg[i]) * (pen[i] - bg[i]);
        }
        if (dd == 0)
            continue;
        const double reach = qBound(0.0, dp / dd, 1.0);
        double miss = 0;
        for (int i = 0; i < 3; ++i) {
            const double on = bg[i] + reach * (pen[i] - bg[i]);
            miss += (on - p[i]) * (on - p[i]);
        }
        miss = std::sqrt(miss);
        const bool fitsAsWell = std::abs(miss - bestMiss) <= 3;
        if ((miss < bestMiss && !fitsAsWell) || (fitsAsWell && reach > bestReach)) {
            best = c;
            bestMiss = std::min(miss, bestMiss);
            bestReach = reach;
        }
    }
    return best;
}

QString Cell(const QString& grid, int suit, int value)
{
    const QStringList rows = grid.split("\n\n");
    return rows.value(suit - 1).mid((value - 2) * 3, 3);
}

class CardDistTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::SetClockForTests([] { static qint64 t = 0; return t += 1000; });
        auto& p = prefs::Prefs;
        p.AutoStart = -1;
        p.NoStartReminder = -1;
        p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
    }
    void TearDown() override { platform::SetClockForTests({}); }

    // Opens the window and compares every cell with what the deal says.
    void CheckGrid(const char* when)
    {
        window::CardDist w;
        w.Form_Load();
        const QImage drawn = w.Picture1->pixmap().toImage();
        int stock = 0;
        for (int suit = 1; suit <= 4; ++suit)
            for (int value = 2; value <= 14; ++value) {
                const int n = 13 * (suit - 1) + (value == 14 ? 1 : value);
                EXPECT_EQ(Cell(w.GridText, suit, value), Expected(n)) << when << ": suit " << suit << " value " << value;
                EXPECT_EQ(QColor(DrawnColour(drawn, w.Picture1->font(), suit, value)).name(),
                          QColor(ExpectedColour(Expected(n))).name())
                    << when << ": suit " << suit << " value " << value << " drawn in its colour";
                stock += Cell(w.GridText, suit, value) == "St ";
            }
        const auto& d = game::Deal;
        EXPECT_EQ(stock, d.Phase == 1 && d.StockPosition <= d.PackSize ? 1 : 0) << when;
    }
};

TEST_F(CardDistTest, EachCellShowsWhatThePersonCanKnow)
{
    auto& d = game::Deal;
    d.DealSeed = 9001;
    testsupport::AnswerFirstButton([&] {
        game::InitiateRedeal(false);
        CheckGrid("deal start");
        // Tricks played from the person's first legal card, into the second half.
        for (int trick = 0; trick < 16 && d.PlayStatus == game::kPersonPlays; ++trick) {
            for (qint16 s = 1; s <= d.HandCount[1]; ++s)
                if (game::PlayRefusal(game::kPerson, s) == 0) {
                    d.SelectedHandPosition = s;
                    game::PlayerDiscard();
                    break;
                }
            CheckGrid(trick < 13 ? "first half" : "second half");
        }
    });
    EXPECT_EQ(d.Phase, 2);
}

TEST_F(CardDistTest, TheLegendExplainsTheLabels)
{
    window::CardDist w;
    const testsupport::SeenBoxes seen = testsupport::PressFirstButtons([&] { w.Command2->click(); });
    ASSERT_EQ(seen.texts.size(), 1);
    EXPECT_EQ(seen.captions[0], "Card Distribution Legend");
    EXPECT_EQ(seen.texts[0].toStdString(),
              "St:  Visible stock card\n\nOs: Opponent took from stock\nOp: Opponent played to trick\n\n"
              "Ps: Player took from stock\nPp: Player played to trick\nPu: Unseen in player hand\n\n - : All others");
    EXPECT_EQ(game::Deal.AutoPointerHeld, 0);
    EXPECT_EQ(w.windowTitle(), "Corvane Duel Card Distribution");
}

// The grid and its headings (the values above, the suits' letters beside) are printed in a
// regular typewriter face, every character as wide as the next, so the cells line up under the
// values.
TEST_F(CardDistTest, TheGridAndItsHeadingsArePrintedInARegularTypewriterFace)
{
    window::CardDist w;
    w.Form_Load();
    const std::pair<const char*, QWidget*> shown[] = {
        {"the values", w.Label1}, {"the suits", w.Label2}, {"the grid", w.Picture1}};
    for (const auto& [what, widget] : shown) {
        const QFontInfo face(widget->font());
        EXPECT_FALSE(face.bold()) << what;
        EXPECT_FALSE(face.italic()) << what;
        EXPECT_TRUE(face.fixedPitch()) << what;
        const QFontMetrics m(widget->font());
        EXPECT_EQ(m.horizontalAdvance("W"), m.horizontalAdvance("i")) << what;
    }
}

// Opened from the menu over a game, the window belongs to the main window: kept above it and
// centred over it, with no taskbar entry of its own.
class CardDistOverTheTable : public testsupport::QuickTableTest {};

TEST_F(CardDistOverTheTable, TheWindowIsOwnedByTheMainWindow)
{
    ClickDeal();
    QWidget* owner = nullptr;
    bool opened = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* dist = dynamic_cast<window::CardDist*>(w);
            if (!dist)
                return false;
            opened = true;
            owner = dist->parentWidget();
            dist->Command1->click(); // "Done"
            return true;
        },
        [] { window::ShowCardDist(); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(owner, form.get());
}

// Closed with Done while the table waits for the start, the window hands the pointer to the start
// button; while the round's end holds the pointer, Done leaves it where the person put it.
TEST_F(CardDistOverTheTable, DoneTakesThePointerToTheStartButtonUnlessTheRoundsEndHoldsIt)
{
    ASSERT_NE(table::Services.WaitingForStart, 0);
    struct Row {
        const char* what;
        qint16 held;
        bool moves;
    };
    const Row rows[] = {{"pointer free", 0, true}, {"pointer held", -1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QPoint parked = form->picStatusBar->mapToGlobal(QPoint(form->picStatusBar->width() - 3, 1));
        QCursor::setPos(parked);
        game::Deal.AutoPointerHeld = r.held;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* dist = dynamic_cast<window::CardDist*>(w);
                if (!dist)
                    return false;
                dist->Command1->click(); // "Done"
                return true;
            },
            [] { window::ShowCardDist(); });
        game::Deal.AutoPointerHeld = 0;
        const QPoint onBar = form->picStatusBar->mapFromGlobal(QCursor::pos());
        if (r.moves)
            EXPECT_EQ(table::WhereMouseOnStatus(onBar.x(), onBar.y()), 998) << "on the start button";
        else
            EXPECT_EQ(QCursor::pos(), parked);
    }
}

// With the pointer brought to each box's default button, the window opens with the pointer on
// "Done" and the legend's OK gives it back to "Done"; without that preference, or while the
// computer plays for the person, the window leaves the pointer where the person left it.
TEST_F(CardDistOverTheTable, TheWindowAndItsLegendBringThePointerToDoneOnlyWhenAsked)
{
    struct Row {
        const char* what;
        qint16 autoDialog;
        qint16 autoPlay;
        bool onDone;
    };
    const Row rows[] = {
        {"pointer to the default button", -1, 0, true},
        {"pointer left alone", 0, 0, false},
        {"pointer to the default button, automatic play", -1, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        prefs::Prefs.AutoDialog = r.autoDialog;
        strategy::Auto.AutoPlayActive = r.autoPlay;
        const QPoint parked = form->picStatusBar->mapToGlobal(QPoint(form->picStatusBar->width() - 3, 1));
        QCursor::setPos(parked);
        // Where the pointer stood as the window opened and after the legend was closed.
        std::vector<QPoint> seen;
        std::vector<bool> onDone;
        QStringList legends;
        // The legend's button has done all it does once its click returns: the window is looked
        // at again only then, never while the legend is still closing.
        bool legendAsked = false;
        bool legendDone = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    legends << box->windowTitle();
                    box->Command1[0]->click();
                    return true;
                }
                auto* dist = dynamic_cast<window::CardDist*>(w);
                if (!dist)
                    return false;
                if (legendAsked && (!legendDone || seen.size() == 2))
                    return true;
                const QPoint at = QCursor::pos();
                seen.push_back(at);
                onDone.push_back(dist->Command1->rect().contains(dist->Command1->mapFromGlobal(at)));
                // The pointer off "Done" again, so that what comes next moves it back or not.
                QCursor::setPos(parked);
                if (!legendAsked) {
                    legendAsked = true;
                    QTimer::singleShot(0, dist, [&legendDone, dist] {
                        dist->Command2->click(); // "Legend"
                        legendDone = true;
                    });
                } else {
                    dist->Command1->click(); // "Done"
                }
                return true;
            },
            [] { window::ShowCardDist(); });
        strategy::Auto.AutoPlayActive = 0;
        prefs::Prefs.AutoDialog = 0;
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(legends, QStringList{"Card Distribution Legend"});
        EXPECT_EQ(onDone[0], r.onDone) << "as the window opened";
        EXPECT_EQ(onDone[1], r.onDone) << "after the legend";
        if (!r.onDone)
            EXPECT_EQ(seen[0], parked) << "as the window opened";
    }
}

// Enter closes the window as "Done" does: "Done" is its default button, never "Legend".
TEST_F(CardDistOverTheTable, EnterClosesTheWindowAsDoneDoes)
{
    bool opened = false;
    bool closedByEnter = false;
    QStringList legends;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                legends << box->windowTitle();
                box->Command1[0]->click();
                return true;
            }
            auto* dist = dynamic_cast<window::CardDist*>(w);
            if (!dist)
                return false;
            if (opened) {
                dist->Command1->click(); // still open after Enter: "Done" ends the test
                return true;
            }
            opened = true;
            // Pressed once this look has returned, so a box that Enter might open is answered too.
            QTimer::singleShot(0, dist, [&closedByEnter, dist] {
                QTest::keyClick(dist, Qt::Key_Return);
                closedByEnter = !dist->isVisible();
            });
            return true;
        },
        [] { window::ShowCardDist(); });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(closedByEnter);
    EXPECT_TRUE(legends.isEmpty()) << legends.join("|").toStdString();
}

} // namespace

namespace {

// The suits' letters stand whole beside their rows at the font the window draws them with, the
// last one too: its place reaches as far down as the grid's last row.
TEST(CardDistLetters, TheLastRowsLetterIsWholeAtTheWindowsFont)
{
    window::CardDist w;
    w.Form_Load();
    const QFontMetrics metrics(w.Label2->font());
    // C, D, S and H stand on their base line: none reaches below it.
    const int lastRowFoot = 3 * 2 * metrics.height() + metrics.ascent() + 1;
    EXPECT_GE(w.Label2->height(), lastRowFoot) << "the H of the last row is cut at its foot";
    EXPECT_GE(w.Label2->height(), qMin(w.Picture1->height(), lastRowFoot));
}

} // namespace
