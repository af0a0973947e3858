// The panels of the table: the border helper's three looks and its text position, and the rules
// panel's two faces as drawn.
#include "tests/table/table_fixture.h"

#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/state.h"
#include "table/windowsize.h"
#include "window/mainform.h"

#include <QFont>
#include <QFontMetricsF>

namespace {

using tabletest::PixelOf;
using tabletest::TableTest;

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kDarkGrey = 0xFF606060u;
constexpr QRgb kPanel = 0xFFF0E0C0u;

// The rows of an area, inside its border, that hold any pixel other than the panel colour.
QList<int> InkedRows(table::Area& area)
{
    QList<int> rows;
    const int w = int(area.Width);
    const int h = int(area.Height);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if (PixelOf(area, x, y) != kPanel) {
                rows << y;
                break;
            }
    return rows;
}

class PanelTest : public TableTest {
protected:
    table::Area& Sheet() { return table::Services.Scoresheet; }
    void SetUp() override
    {
        TableTest::SetUp();
        table::SetVisible(Sheet(), true);
        table::Pic(Sheet()).SetBackColor(kPanel);
    }
};

TEST_F(PanelTest, TheBorderIsSunkenRaisedOrFlat)
{
    struct Look {
        const char* name;
        bool sunken;
        qint16 no3D;
        QRgb top, left, bottom, right;
    };
    const Look looks[] = {{"sunken", true, 0, kBlack, kBlack, kWhite, kWhite},
                          {"raised", false, 0, kWhite, kWhite, kDarkGrey, kDarkGrey},
                          {"flat, although asked sunken", true, -1, kBlack, kBlack, kBlack, kBlack},
                          {"flat, although asked raised", false, -1, kBlack, kBlack, kBlack, kBlack}};
    table::Area& a = Sheet();
    const int W = int(a.Width) - 1;
    const int H = int(a.Height) - 1;
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        prefs::Prefs.No3D = l.no3D;
        platform::FillBox(table::Pic(a), 0, 0, W, H, qRgb(1, 2, 3));
        table::Effect3D(a, l.sunken, true);
        EXPECT_EQ(PixelOf(a, W / 2, 0), l.top);
        EXPECT_EQ(PixelOf(a, 0, H / 2), l.left);
        EXPECT_EQ(PixelOf(a, W / 2, H), l.bottom);
        EXPECT_EQ(PixelOf(a, W, H / 2), l.right);
        EXPECT_EQ(PixelOf(a, W / 2, H / 2), kPanel); // cleared first
    }
    // Without clearing, what was inside stays.
    prefs::Prefs.No3D = 0;
    platform::SetPixel(table::Pic(a), 5, 5, qRgb(1, 2, 3));
    table::Effect3D(a, true, false);
    EXPECT_EQ(PixelOf(a, 5, 5), qRgb(1, 2, 3));
}

TEST_F(PanelTest, TextPrintedAfterTheBorderStartsAtTheTop)
{
    table::Area& a = Sheet();
    platform::Picture& pic = table::Pic(a);
    QFont font = table::BoxOf(a)->font();
    font.setPointSizeF(10);
    table::Effect3D(a, false, true);
    for (const char* line : {"First", "Second", "Third"})
        platform::Print(pic, font, line);
    const double lineHeight = pic.CurrentY() / 3;
    ASSERT_GT(lineHeight, 5);

    table::Effect3D(a, false, true);
    EXPECT_EQ(table::Pic(a).CurrentY(), 0);
    platform::Print(table::Pic(a), font, "Top");
    const QList<int> rows = InkedRows(a);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LT(rows.first(), lineHeight / 2);
    EXPECT_LT(rows.last(), lineHeight);
    tabletest::SaveScreen("table-panel-text");
}

// ---- The rules panel.

constexpr QRgb kText = 0xFFC00000u;

// A band of rows of the panel that hold text, with the columns its ink spans.
struct Band {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// The bands of text inside the panel's border, top to bottom; a band ends at a row without ink.
QList<Band> Bands(table::Area& area)
{
    QList<Band> bands;
    const int w = int(area.Width);
    const int h = int(area.Height);
    bool inBand = false;
    for (int y = 1; y < h - 1; ++y) {
        int left = -1, right = -1;
        for (int x = 1; x < w - 1; ++x)
            if (PixelOf(area, x, y) != kPanel) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (left < 0) {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.append(Band{y, y, left, right});
        Band& b = bands.last();
        b.bottom = y;
        b.left = std::min(b.left, left);
        b.right = std::max(b.right, right);
        inBand = true;
    }
    return bands;
}

// The heading's underline: the longest run of pure text colour in the panel's top rows.
struct Line {
    int row = 0, left = 0, length = 0;
};

Line Underline(table::Area& area)
{
    Line best;
    for (int y = 1; y < 30; ++y)
        for (int x = 0, run = 0; x < int(area.Width); ++x) {
            run = PixelOf(area, x, y) == kText ? run + 1 : 0;
            if (run > best.length)
                best = Line{y, x - run + 1, run};
        }
    return best;
}

// The bands of text below a row.
QList<Band> BandsBelow(table::Area& area, int row)
{
    QList<Band> below;
    for (const Band& b : Bands(area))
        if (b.top > row)
            below << b;
    return below;
}

class RulesPanelTest : public PanelTest {
protected:
    table::Area& Panel() { return table::Services.Rules; }
    void SetUp() override
    {
        PanelTest::SetUp();
        auto& p = prefs::Prefs;
        p.ScoresheetBackColor = 0x00C0E0F0; // kPanel, stored as blue-green-red
        p.ScoresheetTextColor = 0x000000C0; // kText
        table::ShowColors();
        for (qint16* rule : {&p.BoxDeal, &p.SimpleBoxPlay, &p.RotateTrumps, &p.NoTrumpRounds, &p.ScoreByRound,
                             &p.AllTricks, &p.FullHonors, &p.PartialHonors})
            *rule = 0;
        // Stale ink and a text position far down, as an earlier face would leave them.
        platform::Picture& pic = table::Pic(Panel());
        pic.Clear();
        platform::FillBox(pic, 10, 10, 30, 30, qRgb(1, 2, 3));
        pic.SetCurrentY(50);
    }
    // Where a text measured in a font starts when centred in the panel.
    double CentredLeft(const QFont& font, const QString& text)
    {
        const double width = QFontMetricsF(font, &table::Pic(Panel()).Image()).horizontalAdvance(text);
        return (Panel().Width - width) / 2;
    }
    QFont SheetFont(double scale)
    {
        QFont f = table::BoxOf(Sheet())->font();
        f.setPointSizeF(f.pointSizeF() * scale);
        return f;
    }
};

TEST_F(RulesPanelTest, TheRulesFaceShowsAnUnderlinedCentredHeadingAndItsLinesAtTheLeft)
{
    auto& p = prefs::Prefs;
    p.BoxDeal = -1;
    p.SimpleBoxPlay = -1;
    p.NoTrumpRounds = -1;
    game::ShowRules();
    table::Area& a = Panel();
    ASSERT_TRUE(table::BoxOf(a)->isVisible());
    tabletest::SaveScreen("table-rules-panel");
    const int W = int(a.Width) - 1;
    const int H = int(a.Height) - 1;
    // Sunken: dark above and left, light below and right.
    EXPECT_EQ(PixelOf(a, W / 2, 0), kBlack);
    EXPECT_EQ(PixelOf(a, 0, H / 2), kBlack);
    EXPECT_EQ(PixelOf(a, W / 2, H), kWhite);
    EXPECT_EQ(PixelOf(a, W, H / 2), kWhite);
    EXPECT_EQ(PixelOf(a, 20, 20), kPanel); // cleared first

    // The heading from the top, whatever the text position was before, underlined and centred.
    const QList<Band> all = Bands(a);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_LT(all[0].top, 6);
    const Line u = Underline(a);
    EXPECT_GT(u.row, all[0].top);
    EXPECT_GT(u.length, 15);
    EXPECT_LE(std::abs(u.left - (W + 1 - u.left - u.length)), 1) << "left " << u.left << " length " << u.length;
    EXPECT_NEAR(u.left, CentredLeft(SheetFont(1), "Rules"), 1.0);

    // Three lines ("Box Deal", "+ Simple Play", "+ No Trumps") at the left, in the smaller size.
    const QList<Band> lines = BandsBelow(a, u.row);
    ASSERT_EQ(lines.size(), 3);
    for (const Band& b : lines) {
        EXPECT_GE(b.left, 2);
        EXPECT_LE(b.left, 3);
    }
    const double small = QFontMetricsF(SheetFont(0.8), &table::Pic(a).Image()).horizontalAdvance("Box Deal");
    EXPECT_NEAR(lines[0].right + 1 - lines[0].left, small, 2.0);
    // In the text colour: its strokes come out red, however the small letters are smoothed.
    bool red = false;
    for (int x = lines[0].left; x <= lines[0].right; ++x)
        for (int y = lines[0].top; y <= lines[0].bottom; ++y) {
            const QRgb c = PixelOf(a, x, y);
            red = red || (qRed(c) >= 0xB0 && qGreen(c) < 0x60 && qBlue(c) < 0x60);
        }
    EXPECT_TRUE(red);
    // The panel's font is the score sheet's again.
    EXPECT_EQ(table::BoxOf(a)->font().pointSizeF(), table::BoxOf(Sheet())->font().pointSizeF());
}

TEST_F(RulesPanelTest, AFaceWithNothingOnSaysSoCentredBelowTheHeading)
{
    prefs::Prefs.BoxDeal = -1;
    auto& d = game::Deal;
    d.RulesPanelVisible = -1;
    d.ScorePanelShown = -1;
    game::ShowRules();
    tabletest::SaveScreen("table-scoring-panel-none");
    table::Area& a = Panel();
    const Line u = Underline(a);
    EXPECT_NEAR(u.left, CentredLeft(SheetFont(1), "Scoring"), 1.0);
    const QList<Band> none = BandsBelow(a, u.row);
    ASSERT_EQ(none.size(), 1);
    // Printed small but centred by its width in the main window's font: it starts there.
    EXPECT_NEAR(none[0].left, CentredLeft(table::MainWidget()->font(), "(None)"), 1.5);

    // The same face with a line: the line stands at the left, 4 pixels higher.
    prefs::Prefs.AllTricks = -1;
    game::ShowScorePanel();
    const QList<Band> line = BandsBelow(a, Underline(a).row);
    ASSERT_EQ(line.size(), 1);
    EXPECT_LE(line[0].left, 3);
    EXPECT_EQ(line[0].top + 4, none[0].top) << "\"All\" reaches as high as \"(\"";
}

TEST_F(RulesPanelTest, TheHeadingIsCentredByTheMainWindowsFont)
{
    prefs::Prefs.RotateTrumps = -1;
    QFont big = table::MainWidget()->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    table::MainWidget()->setFont(big);
    game::ShowRules();
    const Line u = Underline(Panel());
    // Wider in the main window's font, so it starts left of the centre by half the difference.
    EXPECT_NEAR(u.left, CentredLeft(big, "Rules"), 1.0);
    EXPECT_LT(u.left, int(Panel().Width) - u.left - u.length - 2);
}

TEST_F(RulesPanelTest, WithNoVariationOrThePanelOffItIsHidden)
{
    prefs::Prefs.AllTricks = -1;
    game::ShowRules();
    ASSERT_TRUE(table::BoxOf(Panel())->isVisible());
    prefs::Prefs.NoRulesPanel = -1;
    game::ShowRules();
    EXPECT_FALSE(table::BoxOf(Panel())->isVisible());
    prefs::Prefs.NoRulesPanel = 0;
    prefs::Prefs.AllTricks = 0;
    game::ShowScorePanel();
    EXPECT_FALSE(table::BoxOf(Panel())->isVisible());
}

} // namespace
