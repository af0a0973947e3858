// The panels of the table: the border helper's three looks and its text position.
#include "tests/table/table_fixture.h"

#include "prefs/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/state.h"

#include <QFont>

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

} // namespace
