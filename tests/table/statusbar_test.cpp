// The status bar: its geometry from the bar's height and the window's width, the texts of its
// panels and counters as drawn, the caption shortening, the centre button's colours, the hover
// highlight and its tips, and bad input (a missing button picture, values out of range). Text
// expectations are drawn with the bar's own font, so they follow whatever font the machine has.
#include "tests/table/table_fixture.h"

#include "cards/state.h"
#include "game/state.h"
#include "game/flow.h"
#include "game/status.h"
#include "online/state.h"
#include "platform/picture.h"
#include "platform/picturebox.h"
#include "prefs/state.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/layout.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "table/services.h"
#include "table/statusbar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTest>
#include <array>
#include <functional>

namespace {

using tabletest::PixelOf;
using tabletest::TableTest;

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kGrey = 0xFF808080u;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kCyan = 0xFF00FFFFu;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kYellow = 0xFFFFFF00u;
constexpr QRgb kDarkGreen = 0xFF008000u;
constexpr QRgb kPanel = 0xFFE1FFFFu; // the dialog back colour 0xFFFFE1 as stored (blue, green, red)

table::Area& Bar() { return table::Services.StatusBar; }
platform::Picture& BarPic() { return table::Pic(Bar()); }

double Width(const QString& text)
{
    return QFontMetricsF(table::StatusBarFont(), &BarPic().Image()).horizontalAdvance(text);
}

// How many pixels of the icon-sized square at (x, y) of the bar differ from the square at
// (cellX, cellY) of the buttons' picture sheet.
int PixelsUnlikeSheet(int x, int y, int size, int cellX, int cellY)
{
    const QImage& sheet = table::Display.Buttons.Image();
    int wrong = 0;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            wrong += PixelOf(Bar(), x + i, y + j) != (sheet.pixel(cellX + i, cellY + j) | kBlack);
    return wrong;
}

// The y at which a panel's caption starts: vertically centred in the box from 3 to ButtonSize + 1.
int CaptionTop()
{
    const int T = 3;
    const int B = table::Services.ButtonSize + 1;
    const double h = QFontMetricsF(table::StatusBarFont(), &BarPic().Image()).height();
    return T + (B - T - table::RoundEven(h)) / 2;
}

// Whether the inside of the box [left, right] x [3, ButtonSize + 1] of the bar is exactly the fill
// colour with the text printed at (x, y) in the bar's font, and nothing else.
// `font`, when given, is the font the text is expected in.
::testing::AssertionResult ShowsText(int left, int right, QRgb fill, const QString& text, double x, double y,
                                     QRgb ink = 0xFF000000u, const QFont* font = nullptr)
{
    const platform::Picture& bar = BarPic();
    platform::Picture expected(bar.Width(), bar.Height(), fill);
    expected.Clear();
    expected.SetForeColor(ink);
    expected.SetCurrentX(x);
    expected.SetCurrentY(y);
    platform::Print(expected, font ? *font : table::StatusBarFont(), text);
    const int bottom = table::Services.ButtonSize + 1;
    for (int py = 4; py < bottom; ++py)
        for (int px = left + 1; px < right; ++px) {
            const QRgb want = expected.Image().pixel(px, py) | kBlack;
            const QRgb got = bar.Image().pixel(px, py) | kBlack;
            if (want != got)
                return ::testing::AssertionFailure()
                       << "pixel (" << px << ", " << py << ") is " << std::hex << got << ", expected " << want
                       << " for \"" << text.toStdString() << "\"";
        }
    return ::testing::AssertionSuccess();
}

// Faults stay in the shell's count instead of opening the reporter's box.
struct QuietReporter {
    std::function<void(qint32, const QString&, const QString&, qint32)> kept = shell::Neighbours.ReportError;
    QuietReporter() { shell::Neighbours.ReportError = nullptr; }
    ~QuietReporter() { shell::Neighbours.ReportError = kept; }
};

class StatusBarTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        auto& d = game::Deal;
        d.PackSize = 52;
        d.StockPosition = 27;
        d.RoundNumber = 1;
        d.TrickNumber = 3;
        d.PointsGoal = 50;
        d.Phase = 1;
        d.DealPending = 0;
        d.TrumpSuit = 0;
        prefs::Prefs.DealIndicator = 0;
        prefs::Prefs.DialogBackColor = 0xFFFFE1;
        // A window of 800 outer pixels with 4-pixel frames, and a bar 21 pixels high and 792 wide.
        table::Display.Metrics.FrameWidth = 4;
        SizeWindow(800, 600);
        // The start-up stage that loads the buttons' pictures.
        table::LoadButtons();
        Bar().Height = 21;
        Bar().Width = 792;
        table::SetButtonPositions();
        table::SetVisible(Bar(), true);
        table::ClearStatusBar();
    }
};

// ---- Geometry.

TEST_F(StatusBarTest, TheBarIsLaidOutFromItsHeightAndTheWindowsWidth)
{
    struct Row {
        const char* what;
        double barHeight;
        double barWidth;
        std::function<void()> state;
        qint16 count, size, left, right, third;
    };
    auto& a = strategy::Auto;
    auto& ol = online::Link;
    const Row rows[] = {
        // 800 outer pixels, bar 21 high and 792 wide: the reference layout.
        {"offline play", 21, 792, [] {}, 5, 16, 352, 444, 113},
        {"continuous AutoPlay", 21, 792, [&] { a.AutoPlayRequested = -1; a.AutoPlayMode = -1; }, 5, 16, 352, 444, 113},
        {"the tutorial's AutoStep", 21, 792, [&] { a.AutoPlayRequested = -1; a.TutorialActive = -1; }, 5, 16, 352, 444, 113},
        {"AutoStep", 21, 792, [&] { a.AutoPlayRequested = -1; }, 6, 16, 343, 454, 109},
        {"online", 21, 792, [&] { ol.OnlineConnected = -1; }, 6, 16, 343, 454, 109},
        {"waiting as host", 21, 792, [&] { ol.GameLink.HostWaiting = -1; }, 6, 16, 343, 454, 109},
        // (800 - 5 x 27) / 2 = 332.5, to the even 332; 332 + 135 - 3 = 464; (792 - 464 - 6) \ 3 - 1 = 106.
        {"a taller bar", 29, 792, [] {}, 5, 24, 332, 464, 106},
        // 20.5 high: 15.5 rounds to the even 16.
        {"a fractional height", 20.5, 792, [] {}, 5, 16, 352, 444, 113},
    };
    auto& t = table::Services;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        a = strategy::AutoState{};
        ol = online::LinkState{};
        r.state();
        Bar().Height = r.barHeight;
        Bar().Width = r.barWidth;
        table::SetButtonPositions();
        EXPECT_EQ(t.ButtonCount, r.count);
        EXPECT_EQ(t.StatusButtonCount, 6);
        EXPECT_EQ(t.ButtonSize, r.size);
        EXPECT_EQ(t.ButtonsLeft, r.left);
        EXPECT_EQ(t.ButtonsRight, r.right);
        EXPECT_EQ(t.PanelThird, r.third);
        EXPECT_EQ(t.MiddlePanelLeft, r.right + r.third + 3);
        EXPECT_EQ(t.CounterPanelLeft, r.right + 2 * r.third + 6);
        EXPECT_EQ(t.StockCounterLeft, 3);
        EXPECT_EQ(t.StockCounterRight, t.StockCounterWidth + 6);
        EXPECT_EQ(t.CounterPanelWidth, r.left - t.StockCounterRight - 2);
    }
}

TEST_F(StatusBarTest, TheDealIndicatorWidensTheStockCounterAndNarrowsTheMessagePanel)
{
    auto& t = table::Services;
    const qint16 narrow = t.StockCounterWidth;
    const qint16 panel = t.CounterPanelWidth;
    prefs::Prefs.DealIndicator = -1;
    table::SetButtonPositions();
    EXPECT_GT(t.StockCounterWidth, narrow);
    EXPECT_EQ(t.CounterPanelWidth, panel - (t.StockCounterWidth - narrow));
}

// The stock counter is as wide as its widest caption, "Stock:999" (with room for the deal
// indicator's mark in front when it shows), plus 2, rounded to the nearest pixel. The widths are
// those of the font the bar gets here, DejaVu Sans at 11 pixels.
TEST_F(StatusBarTest, TheStockCounterIsItsWidestCaptionPlusTwoRounded)
{
    struct Row { qint16 indicator; const char* sample; double textWidth; qint16 width; };
    const Row rows[] = {
        {0, "Stock:999", 55.0625, 57},      // 57.0625
        {-1, "  Stock:999", 62.03125, 64}, // 64.03125
    };
    for (const Row& r : rows)
        if (Width(r.sample) != r.textWidth)
            GTEST_SKIP() << "the bar's font here is not the one the widths were worked out in: \"" << r.sample
                         << "\" is " << Width(r.sample) << " pixels wide, not " << r.textWidth;
    auto& t = table::Services;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sample);
        prefs::Prefs.DealIndicator = r.indicator;
        table::SetButtonPositions();
        EXPECT_EQ(t.StockCounterWidth, r.width);
        EXPECT_EQ(t.StockCounterRight, r.width + 6);
        EXPECT_EQ(t.CounterPanelWidth, 352 - (r.width + 6) - 2); // up to the buttons, 352 in the reference layout
    }
}

TEST_F(StatusBarTest, BeforeTheBarIsMadeALayoutChangesNothing)
{
    auto& t = table::Services;
    t.ButtonGroups = 0;
    t.ButtonCount = 4;
    const qint16 left = t.ButtonsLeft;
    Bar().Height = 40;
    table::SetButtonPositions();
    EXPECT_EQ(t.ButtonCount, 4);
    EXPECT_EQ(t.ButtonSize, 16);
    EXPECT_EQ(t.ButtonsLeft, left);
}

TEST_F(StatusBarTest, AWindowFarBeyondAnyScreenOverflowsAndIsReportedWithoutCrashing)
{
    QuietReporter quiet;
    const qint32 faults = shell::App.FaultCount;
    Bar().Height = 100000;
    table::SetButtonPositions();
    EXPECT_EQ(shell::App.FaultCount, faults + 1);
}

// ---- Panels and counters.

TEST_F(StatusBarTest, CountersAndPanelsShowTheirTexts)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    struct Row {
        const char* what;
        std::function<void()> state;
        int item;
        std::function<int()> left, right;
        QRgb fill;
        const char* text;
        QRgb ink = 0xFF000000u;
    };
    auto stockL = [&] { return int(t.StockCounterLeft); };
    auto stockR = [&] { return t.StockCounterLeft + t.StockCounterWidth; };
    auto msgL = [&] { return int(t.StockCounterRight); };
    auto msgR = [&] { return t.StockCounterRight + t.CounterPanelWidth; };
    auto roundL = [&] { return int(t.ButtonsRight); };
    auto roundR = [&] { return t.ButtonsRight + t.PanelThird; };
    auto trickL = [&] { return int(t.MiddlePanelLeft); };
    auto trickR = [&] { return t.MiddlePanelLeft + t.PanelThird; };
    auto goalL = [&] { return int(t.CounterPanelLeft); };
    auto goalR = [&] { return t.CounterPanelLeft + t.PanelThird; };
    const Row rows[] = {
        {"the stock", [] {}, 15, stockL, stockR, kPanel, "Stock:26"},
        {"the stock's last card", [&] { d.StockPosition = 52; }, 15, stockL, stockR, kPanel, "Stock:1"},
        {"the second half", [&] { d.Phase = 2; }, 15, stockL, stockR, kPanel, "Phase 2"},
        {"the round", [] {}, 16, roundL, roundR, kPanel, "Round:1"},
        {"the trick", [] {}, 17, trickL, trickR, kPanel, "Trick:3"},
        {"the goal", [] {}, 14, goalL, goalR, kPanel, "Goal:50 Points"},
        {"the goal when deals win", [&] { p.ScoreByRound = -1; }, 14, goalL, goalR, kPanel, "Goal: 3 Rounds"},
        {"the status text", [&] { d.StatusText = "Play a card."; }, 10, msgL, msgR, kPanel, "Play a card."},
        {"a paused AutoStep", [&] { d.StatusText = "AutoStep Paused: (Player's Turn)"; }, 10, msgL, msgR, kYellow,
         "AutoStep Paused: (Player's Turn)"},
        {"a warning", [&] { d.StatusNoticeText = "Wait for your turn."; p.ErrorBackColor = 0x0000FF; }, 11, msgL, msgR,
         kRed, "Wait for your turn."},
        {"a warning in the chosen ink",
         [&] {
             d.StatusNoticeText = "Wait for your turn.";
             p.ErrorBackColor = 0x0000FF;
             p.ErrorTextColor = 0xFFFFFF;
         },
         11, msgL, msgR, kRed, "Wait for your turn.", kWhite},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        r.state();
        table::DrawButtonDown(r.item);
        EXPECT_TRUE(ShowsText(r.left(), r.right(), r.fill, r.text, r.left() + 3, CaptionTop(), r.ink));
        // The sunken frame: grey above and left, white below and right.
        EXPECT_EQ(PixelOf(Bar(), r.left(), 10), kGrey);
        EXPECT_EQ(PixelOf(Bar(), (r.left() + r.right()) / 2, 3), kGrey);
        EXPECT_EQ(PixelOf(Bar(), r.right(), 10), kWhite);
        EXPECT_EQ(PixelOf(Bar(), (r.left() + r.right()) / 2, t.ButtonSize + 1), kWhite);
    }
    // After a warning the bar writes in black again.
    EXPECT_EQ(BarPic().ForeColor() | kBlack, kBlack);
}

// The bar writes in its window's own face and size, always upright: the start button's "Deal" in
// bold, the panels in the regular weight, underlined while a spoken command waits to be confirmed.
TEST_F(StatusBarTest, TheBarWritesUprightInItsOwnFaceBoldAndUnderlinedOnlyWhereAsked)
{
    auto& t = table::Services;
    enum class Item { MessagePanel, DealButton };
    struct Row {
        const char* what;
        Item item;
        bool underlineAsked;
        bool bold;      // the text is bold
        bool underline; // and underlined
    };
    const Row rows[] = {
        {"the message panel", Item::MessagePanel, false, false, false},
        {"the message panel while a spoken command waits", Item::MessagePanel, true, false, true},
        {"the start button", Item::DealButton, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        QWidget* box = table::BoxOf(Bar());
        ASSERT_TRUE(box);
        QFont font = box->font();
        ASSERT_FALSE(font.italic());
        font.setBold(r.bold);
        font.setUnderline(r.underline);
        t.StatusBarUnderline = r.underlineAsked ? -1 : 0;
        int left = 0;
        int right = 0;
        QString text;
        QRgb fill = kPanel;
        double x = 0;
        if (r.item == Item::MessagePanel) {
            text = "Play a card.";
            game::Deal.StatusText = text;
            table::DrawButtonDown(10);
            left = t.StockCounterRight;
            right = left + t.CounterPanelWidth;
            x = left + 3;
        } else {
            text = "Deal";
            t.WaitingForStart = -1;
            table::DrawButtonUp(998);
            left = t.ButtonsLeft;
            right = left + (t.ButtonSize + 3) * t.ButtonCount - 5;
            fill = kGreen;
            // Centred on the row of buttons.
            const double w = QFontMetricsF(font, &BarPic().Image()).horizontalAdvance(text);
            x = left + ((t.ButtonSize + 3) * t.ButtonCount - 3 - w) / 2;
        }
        EXPECT_TRUE(ShowsText(left, right, fill, text, x, CaptionTop(), kBlack, &font));
        // The checks tell the faces apart.
        QFont other = font;
        other.setBold(!r.bold);
        EXPECT_FALSE(ShowsText(left, right, fill, text, x, CaptionTop(), kBlack, &other));
        QFont slanted = font;
        slanted.setItalic(true);
        EXPECT_FALSE(ShowsText(left, right, fill, text, x, CaptionTop(), kBlack, &slanted));
    }
}

TEST_F(StatusBarTest, AnEmptyStatusTextOrTheStartPointerLeavesTheMessagePanelAsItWas)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    d.StatusText = "Dealing...";
    table::DrawButtonDown(10);
    const int left = t.StockCounterRight;
    const int right = left + t.CounterPanelWidth;
    for (const char* text : {"", "  <--- Press button to start"}) {
        SCOPED_TRACE(text);
        d.StatusText = text;
        table::DrawButtonDown(10);
        EXPECT_TRUE(ShowsText(left, right, kPanel, "Dealing...", left + 3, CaptionTop()));
    }
    // Drawing the whole table again (a size change, a return to the game) keeps that panel too;
    // between deals, as no cards are dealt here.
    d.StatusText = "";
    d.DealPending = -1;
    table::RedrawDisplay();
    EXPECT_TRUE(ShowsText(left, right, kPanel, "Dealing...", left + 3, CaptionTop())) << "after the whole redraw";
}

TEST_F(StatusBarTest, TheRoundCounterCarriesTheTrumpSymbolOnlyInATrumpDeal)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    const int x = t.ButtonsRight + table::RoundEven(Width("Round: 1"));
    auto symbolShown = [&](int suit) {
        // Cell (2, suit) of the standard-size group: left edge 235, pitch 15, 13 pixels.
        for (int j = 0; j < 13; ++j)
            for (int i = 0; i < 13; ++i)
                if (PixelOf(Bar(), x + i, 4 + j) != (table::Display.Buttons.Image().pixel(266 + i, suit * 15 + j) | kBlack))
                    return false;
        return true;
    };
    struct Row { const char* what; qint16 trump; qint16 pending; bool shown; };
    const Row rows[] = {{"clubs", 1, 0, true}, {"hearts", 4, 0, true}, {"no trumps", 0, 0, false},
                        {"no deal on the table", 3, -1, false}, {"a suit code out of range", 9, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        table::ClearStatusBar();
        d.TrumpSuit = r.trump;
        d.DealPending = r.pending;
        table::DrawButtonDown(16);
        EXPECT_EQ(symbolShown(r.trump >= 1 && r.trump <= 4 ? r.trump : 1), r.shown);
        if (!r.shown) {
            EXPECT_EQ(PixelOf(Bar(), x + 6, 10), kPanel);
        }
    }
}

TEST_F(StatusBarTest, TheDealMarkStandsOnTheSideOfWhoeverLeadsTheDeal)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    prefs::Prefs.DealIndicator = -1;
    table::SetButtonPositions();
    const int mark = table::RoundEven(Width("  "));
    const int x = t.StockCounterLeft + 1 + mark / 2;
    struct Row { const char* what; qint16 starter; int upper, lower; };
    // The person starts the first deal when the person started the game.
    const Row rows[] = {{"the person leads", game::kPerson, 5, t.ButtonSize - 1},
                        {"the computer leads", game::kComputer, t.ButtonSize - 1, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        d.GameStarter = r.starter;
        table::DrawButtonDown(15);
        EXPECT_EQ(PixelOf(Bar(), x, r.upper), kDarkGreen);
        EXPECT_NE(PixelOf(Bar(), x, r.lower), kDarkGreen);
        EXPECT_TRUE(ShowsText(t.StockCounterLeft + mark + 1, t.StockCounterLeft + t.StockCounterWidth, kPanel,
                              "  Stock:26", t.StockCounterLeft + 3, CaptionTop()));
    }
}

TEST_F(StatusBarTest, TheStockCounterPutsBackTheBatchFlagItFound)
{
    prefs::Prefs.DealIndicator = -1;
    for (qint16 before : {qint16(0), qint16(-1)}) {
        table::Display.StatusBarBusy = before;
        table::DrawButtonDown(15);
        EXPECT_EQ(table::Display.StatusBarBusy, before);
    }
}

TEST_F(StatusBarTest, TheScoresTakeThePlaceOfTheStatusText)
{
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    p.StatusScores = -1;
    p.PlayerName = "Mara";
    p.OpponentSkill[0] = 3;
    game::Deal.StatusText = "Play a card.";
    table::DrawButtonDown(10);
    const double middle = t.StockCounterRight + t.CounterPanelWidth / 2.0;
    EXPECT_TRUE(ShowsText(t.StockCounterRight, table::RoundEven(middle - 2), kPanel, "Mara:0", t.StockCounterRight + 3,
                          CaptionTop()));
    EXPECT_TRUE(ShowsText(table::RoundEven(middle + 1), t.StockCounterRight + t.CounterPanelWidth, kPanel, "Expert:0",
                          middle + 1 + 3, CaptionTop()));
    // A skill out of range names no one, and still draws.
    p.OpponentSkill[0] = 12;
    table::DrawButtonDown(10);
    EXPECT_TRUE(ShowsText(table::RoundEven(middle + 1), t.StockCounterRight + t.CounterPanelWidth, kPanel, ":0",
                          middle + 1 + 3, CaptionTop()));
}

// ---- Captions that do not fit.

TEST_F(StatusBarTest, ACaptionTooWideForItsBoxIsShortenedWithDots)
{
    const QString caption = "Waiting for online opponent...";
    const double full = Width(caption);
    struct Row { const char* what; double room; bool keepEnd; };
    const Row rows[] = {{"much too narrow", full / 2, false},
                        {"exactly as wide", full, false},
                        {"one pixel too narrow", full - 1, false},
                        {"speech keeps the latest words", full / 2, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const table::FittedCaption f = table::FitCaption(caption, r.room, r.keepEnd);
        EXPECT_LT(Width(f.Text), r.room);
        if (r.keepEnd) {
            ASSERT_TRUE(f.Text.startsWith("..."));
            const QString kept = f.Text.mid(3);
            EXPECT_TRUE(caption.endsWith(kept));
            // One more character would not have fitted.
            EXPECT_GE(Width("..." + caption.right(kept.size() + 1)), r.room);
            // The shift adds up the widths of the characters dropped, one by one.
            double dropped = 0;
            for (const QChar c : caption.left(caption.size() - kept.size()))
                dropped += Width(QString(c));
            EXPECT_DOUBLE_EQ(f.Shift, dropped - Width("..."));
        } else {
            ASSERT_TRUE(f.Text.endsWith("..."));
            const QString kept = f.Text.chopped(3);
            EXPECT_TRUE(caption.startsWith(kept));
            EXPECT_GE(Width(caption.left(kept.size() + 1) + "..."), r.room);
        }
    }
    // A caption that fits is left alone.
    EXPECT_EQ(table::FitCaption(caption, full + 1, false).Text, caption);
}

TEST_F(StatusBarTest, ABoxTooNarrowEvenForTheDotsShowsNoCaption)
{
    for (bool keepEnd : {false, true}) {
        const table::FittedCaption f = table::FitCaption("Stock:26", Width("...") - 1, keepEnd);
        EXPECT_TRUE(f.Text.isEmpty());
    }
    // Drawn in a box a few pixels wide: the box, and nothing past it.
    table::ShowPressLabel(4, 200, 203, 2, table::Services.ButtonSize, kPanel, 1, "Play a card.");
    for (int x = 205; x < 260; ++x)
        EXPECT_NE(PixelOf(Bar(), x, CaptionTop() + 4), kBlack) << x;
}

TEST_F(StatusBarTest, ALongStatusTextIsDrawnShortened)
{
    auto& t = table::Services;
    Bar().Width = 400;
    table::SetButtonPositions();
    const QString text = "Select at least three cards to meld. Select at least three cards to meld.";
    game::Deal.StatusText = text;
    table::DrawButtonDown(10);
    const int left = t.StockCounterRight;
    const int right = left + t.CounterPanelWidth;
    const QString shown = table::FitCaption(text, right - left, false).Text;
    EXPECT_TRUE(shown.endsWith("..."));
    EXPECT_TRUE(ShowsText(left, right, kPanel, shown, left + 3, CaptionTop()));
}

// ---- The centre button and the buttons.

TEST_F(StatusBarTest, TheCentreButtonShowsItsCaptionInItsColour)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    auto& a = strategy::Auto;
    struct Row {
        const char* what;
        std::function<void()> state;
        int item;
        QRgb colour;     // 0: nothing drawn
        qint16 dealShown;
        const char* caption = "";
        bool bold = false;
    };
    const Row rows[] = {
        {"the deal button", [&] { t.WaitingForStart = -1; }, 998, kGreen, -1, "Deal", true},
        // The cut's captions leave the Deal flag as it was.
        {"the cut", [&] { t.WaitingForStart = -1; d.CutState = 1; }, 998, kCyan, -1, "Cut For Deal"},
        {"the cut made", [&] { d.CutState = 2; }, 995, kRed, -1, "Wait!"},
        {"the cut again", [&] { d.CutState = 3; }, 995, kCyan, -1, "Cut Again"},
        {"stop automatic play", [&] { a.AutoPlayActive = a.AutoPlayMode = -1; }, 999, kRed, 0, "Stop AutoPlay"},
        {"automatic play stopping", [&] { a.AutoPlayActive = a.AutoPlayMode = -1; }, 997, kRed, 0, "Please Wait"},
        {"the tutorial", [&] { a.TutorialActive = a.AutoPlayRequested = -1; }, 999, kYellow, 0, "Tutorial Mode"},
        {"the tutorial not running", [&] { a.TutorialActive = -1; }, 999, 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        t.DealButtonShown = -1;
        r.state();
        table::DrawButtonUp(r.item);
        const int left = t.ButtonsLeft;
        const int right = left + (t.ButtonSize + 3) * t.ButtonCount - 5;
        const QRgb inside = PixelOf(Bar(), left + 3, t.ButtonSize - 1);
        EXPECT_EQ(inside, r.colour ? r.colour : PixelOf(Bar(), 1, 1));
        EXPECT_EQ(PixelOf(Bar(), right - 1, t.ButtonSize - 1), r.colour ? r.colour : PixelOf(Bar(), 1, 1));
        EXPECT_EQ(t.DealButtonShown, r.dealShown);
        if (r.colour) {
            // The caption, centred on the row of buttons.
            QFont font = table::StatusBarFont();
            font.setBold(r.bold);
            const double w = QFontMetricsF(font, &BarPic().Image()).horizontalAdvance(r.caption);
            EXPECT_TRUE(ShowsText(left, right, r.colour, r.caption, left + (right - left + 2 - w) / 2, CaptionTop(),
                                  kBlack, &font));
        }
    }
    // "Please Wait" switches pauses and animation off for the rest of the run.
    const auto& p = prefs::Prefs;
    TearDown();
    SetUp();
    table::DrawButtonUp(997);
    EXPECT_EQ(strategy::Auto.AutoPlayStopping, -1);
    EXPECT_EQ(p.QuickDisplay, -1);
    EXPECT_EQ(p.NoAnimation, -1);
    EXPECT_EQ(p.QuickDeal, -1);
    // While it stops, no button is drawn raised.
    table::DrawButtonUp(1);
    EXPECT_EQ(t.ButtonStates[1], 0);
}

// While stepped automatic play stops, the pointer leaving the bar from the button it was on
// leaves the red "Please Wait" whole: the button's highlight is not wiped across it.
TEST_F(StatusBarTest, LeavingTheBarWhileAutomaticPlayStopsLeavesPleaseWaitWhole)
{
    auto& t = table::Services;
    strategy::Auto.AutoPlayActive = -1; // stepped: the mode stays 0
    table::RedrawStatusBar(true);
    platform::PictureBox* box = table::BoxOf(Bar());
    const int S = t.ButtonSize;
    QTest::mouseMove(box, QPoint(t.ButtonsLeft + 2 * (S + 2) + S / 2, 3 + S / 2));
    ASSERT_EQ(t.HiliteButton, 3);
    table::DrawButtonUp(997);
    ASSERT_EQ(PixelOf(Bar(), t.ButtonsLeft + 2 * (S + 2), S - 1), kRed);
    const QImage before = BarPic().Image().copy();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(BarPic().Image(), before);
}

// During automatic play the pointer that leaves the bar shows the wait pointer (the hourglass,
// not the arrow with one): nothing the person points at answers.
TEST_F(StatusBarTest, DuringAutomaticPlayThePointerLeavingTheBarShowsTheWait)
{
    strategy::Auto.AutoPlayActive = strategy::Auto.AutoPlayMode = -1;
    prefs::Prefs.StandardPointers = -1;
    table::RedrawStatusBar(true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(table::BoxOf(Bar()), &leave);
    const QCursor* shown = QGuiApplication::overrideCursor();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shape(), Qt::WaitCursor);
}

TEST_F(StatusBarTest, AButtonShowsItsPictureAndPressedMovesItsFace)
{
    auto& t = table::Services;
    const int S = t.ButtonSize;
    const int x = t.ButtonsLeft + (S + 2); // button 2, the hint
    table::DrawButtonUp(2);
    EXPECT_EQ(t.ButtonStates[2], -1);
    EXPECT_EQ(t.ButtonStates[0], 0);
    // The 13-pixel icon of cell (1, 0) of the standard group, at the button's face.
    const platform::Picture& sheet = table::Display.Buttons;
    auto faceAt = [&](int dx, int dy) {
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i)
                if (PixelOf(Bar(), x + 2 + dx + i, 4 + dy + j) != (sheet.Image().pixel(235 + 15 + 1 + i, 1 + j) | kBlack))
                    return false;
        return true;
    };
    EXPECT_TRUE(faceAt(0, 0));
    table::DrawButtonDown(2);
    EXPECT_TRUE(faceAt(1, 1));
    EXPECT_EQ(PixelOf(Bar(), x, 10), kGrey);
    EXPECT_EQ(PixelOf(Bar(), x + S, 10), kWhite);
    // The face moves inside the sunken box: its white lower edge stays whole.
    for (int i = 1; i < S; ++i)
        EXPECT_EQ(PixelOf(Bar(), x + i, S + 1), kWhite) << i;
    // A button never drawn raised is not drawn pressed, the first as the last.
    for (int b : {5, 1}) {
        SCOPED_TRACE(b);
        const QImage before = BarPic().Image().copy();
        t.ButtonStates[b] = 0;
        table::DrawButtonDown(b);
        EXPECT_EQ(BarPic().Image(), before);
    }
}

// During automatic play the row shows its own faces: pause or resume, step, stop, speed and sound.
// Before a pause the first button shows nothing; the step button marks a step that waits.
TEST_F(StatusBarTest, DuringAutomaticPlayTheButtonsShowTheirOwnFaces)
{
    auto& t = table::Services;
    auto& a = strategy::Auto;
    struct Row {
        const char* what;
        bool paused, stepStop;
        int item;
        int col, row; // the cell of the standard group; col -1: nothing drawn
    };
    const Row rows[] = {
        {"running: the first button", false, false, 1, -1, 0},
        {"running: step", false, false, 2, 1, 5},
        {"running: stop", false, false, 3, 2, 5},
        {"running: speed", false, false, 4, 0, 5},
        {"running: sound", false, false, 5, 4, 5},
        {"paused: resume", true, false, 1, 3, 5},
        {"paused: step", true, false, 2, 4, 4},
        {"paused at a step", true, true, 2, 4, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        a.AutoPlayActive = a.AutoPlayMode = -1;
        a.AutoPlayPaused = r.paused ? -1 : 0;
        a.AutoStepStop = r.stepStop ? -1 : 0;
        const QImage before = BarPic().Image().copy();
        table::DrawButtonUp(r.item);
        if (r.col < 0) {
            EXPECT_EQ(BarPic().Image(), before);
            continue;
        }
        const int S = t.ButtonSize;
        const int icon = std::min(13, S - 4);
        const int margin = (S - 4 - icon) / 2;
        const int x = t.ButtonsLeft + (r.item - 1) * (S + 2) + 2 + margin;
        EXPECT_EQ(PixelsUnlikeSheet(x, margin + 4, icon, 235 + r.col * 15 + 1, r.row * 15 + 1), 0)
            << "pixels of the face unlike its cell";
    }
}

// Each card size draws the buttons from its own group of the picture sheet, at its own pitch and
// icon size: the hint button's face is cell (1, 0) of that group, and the symbol of trump suit 2
// is cell (2, 2), each copied pixel for pixel.
TEST_F(StatusBarTest, EachCardSizeTakesTheButtonsFromItsOwnGroupOfPictures)
{
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    struct Row {
        const char* name;
        qint16 large, huge;
        int barHeight;
        int left, pitch, icon;
    };
    const Row rows[] = {
        {"standard", 0, 0, 22, 235, 15, 13},
        {"large", -1, 0, 27, 135, 20, 18},
        {"extra large", -1, -1, 34, 0, 27, 25},
        {"standard on a tall bar", 0, 0, 34, 235, 15, 13},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        p.CardSizeLarge = r.large;
        p.CardSizeHuge = r.huge;
        p.CardSizeRegular = r.large ? 0 : -1;
        Bar().Height = r.barHeight;
        table::SetButtonPositions();
        table::ClearStatusBar();
        const int S = t.ButtonSize;
        const int icon = std::min(r.icon, S - 4);
        const int margin = (S - 4 - icon) / 2;
        ASSERT_EQ(icon, r.icon) << "the bar holds the whole icon";
        table::DrawButtonUp(2);
        const int x = t.ButtonsLeft + (S + 2) + 2 + margin;
        EXPECT_EQ(PixelsUnlikeSheet(x, margin + 4, icon, r.left + r.pitch + 1, 1), 0)
            << "pixels of the hint button's face unlike its cell";
        // The trump symbol right of the round counter, at its full icon size.
        auto& d = game::Deal;
        d.TrumpSuit = 2;
        table::ClearStatusBar();
        table::DrawButtonDown(16);
        const int symbol = t.ButtonsRight + table::RoundEven(Width("Round: 1"));
        EXPECT_EQ(PixelsUnlikeSheet(symbol, 4, r.icon, r.left + 2 * r.pitch + 1, 2 * r.pitch), 0)
            << "pixels of the trump symbol unlike its cell";
        d.TrumpSuit = 0;
    }
}

// While a host waits, the online button is drawn in one of two looks by the watchdog's phase, so
// it blinks as the watchdog flips the phase; drawing it starts the watchdog when it is off.
TEST_F(StatusBarTest, AWaitingHostsButtonBlinksAndStartsItsWatchdog)
{
    auto& t = table::Services;
    auto& g = online::Link.GameLink;
    g.HostWaiting = -1;
    g.HostWaitingTimerOn = 0;
    int starts = 0;
    const auto kept = table::Neighbours.StartHostWaitingTimer;
    table::Neighbours.StartHostWaitingTimer = [&] { ++starts; };
    table::SetButtonPositions();
    ASSERT_EQ(t.ButtonCount, 6);
    const int S = t.ButtonSize;
    const QRect button(t.ButtonsLeft + 5 * (S + 2), 0, S + 1, int(Bar().Height));
    auto look = [&] { return BarPic().Image().copy(button); };

    table::DrawButtonUp(6);
    EXPECT_EQ(starts, 1);
    EXPECT_NE(g.HostWaitingTimerOn, 0);
    EXPECT_EQ(g.HostWaitingTimerTag, QString("1"));
    const QImage on = look();
    g.HostWaitingTimerTag = "-1";
    table::DrawButtonUp(6);
    const QImage off = look();
    EXPECT_NE(on, off);
    g.HostWaitingTimerTag = "1";
    table::DrawButtonUp(6);
    EXPECT_EQ(look(), on);
    EXPECT_EQ(starts, 1); // already running: not started again
    table::Neighbours.StartHostWaitingTimer = kept;
}

// The whole bar redrawn in each of its states, saved under build/screens/ to look at.
TEST_F(StatusBarTest, TheWholeBarInEachStateIsSavedToLookAt)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    auto& a = strategy::Auto;
    struct Row {
        const char* name;
        std::function<void()> state;
        QRgb centre;     // 0: the button row
        bool counters;   // the Round, Trick and Goal counters are drawn
    };
    const Row rows[] = {
        {"statusbar-play", [&] { d.TrumpSuit = 4; d.StatusText = "Play a card."; }, 0, true},
        {"statusbar-deal", [&] { t.WaitingForStart = -1; }, kGreen, false},
        {"statusbar-cut", [&] { t.WaitingForStart = -1; d.CutState = 1; d.StatusText = "Cutting for deal..."; }, kCyan, true},
        // Once the cut's card is asked for, the start button has gone: the row of buttons stands.
        {"statusbar-cut-turning", [&] { d.CutState = 1; d.StatusText = "Cutting for deal..."; }, 0, true},
        {"statusbar-stop", [&] { a.AutoPlayActive = a.AutoPlayMode = -1; d.StatusText = "AutoPlay: Player's Turn"; }, kRed, true},
    };
    const QString folder = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(folder);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        r.state();
        table::RedrawStatusBar(true);
        EXPECT_NE(t.StatusBar.Visible, 0);
        EXPECT_EQ(PixelOf(Bar(), 100, 0), kBlack);
        const QRgb centre = PixelOf(Bar(), t.ButtonsLeft + 3, t.ButtonSize - 1);
        if (r.centre) {
            EXPECT_EQ(centre, r.centre);
        } else {
            for (int b = 1; b <= 5; ++b)
                EXPECT_EQ(t.ButtonStates[b], -1) << b;
            // No start or stop button covers the row.
            for (QRgb wide : {kGreen, kCyan, kRed})
                EXPECT_NE(centre, wide);
        }
        const bool trick = ShowsText(t.MiddlePanelLeft, t.MiddlePanelLeft + t.PanelThird, kPanel, "Trick:3",
                                     t.MiddlePanelLeft + 3, CaptionTop());
        EXPECT_EQ(trick, r.counters);
        table::BoxOf(Bar())->grab().save(folder + "/" + r.name + ".png");
        if (QString(r.name) == "statusbar-stop") {
            // The stop pressed: "Please Wait" takes its place.
            table::DrawButtonUp(997);
            EXPECT_EQ(PixelOf(Bar(), t.ButtonsLeft + 3, t.ButtonSize - 1), kRed);
            table::BoxOf(Bar())->grab().save(folder + "/statusbar-please-wait.png");
        }
    }
    // The start button's pointer text stands right of the deal button.
    TearDown();
    SetUp();
    t.WaitingForStart = -1;
    table::RedrawStatusBar(true);
    bool inked = false;
    for (int x = t.ButtonsRight; x < t.ButtonsRight + 40 && !inked; ++x)
        for (int y = 2; y < 18 && !inked; ++y)
            inked = PixelOf(Bar(), x, y) != PixelOf(Bar(), 1, 1);
    EXPECT_TRUE(inked);
    EXPECT_EQ(d.StatusText, "  <--- Press button to start");
    tabletest::SaveScreen("statusbar-window");
}

TEST_F(StatusBarTest, TheGamesStatusTextsReachTheBar)
{
    auto& t = table::Services;
    qint16 code = 5;
    game::ShowStatusDisplay(code);
    const int left = t.StockCounterRight;
    EXPECT_TRUE(ShowsText(left, left + t.CounterPanelWidth, kPanel, "Play a card.", left + 3, CaptionTop()));
    // The start button's pointer is printed straight onto the bar, right of the button row.
    table::ClearStatusBar();
    code = 16;
    game::ShowStatusDisplay(code);
    bool inked = false;
    for (int x = t.ButtonsRight; x < t.ButtonsRight + 40 && !inked; ++x)
        for (int y = 2; y < 18 && !inked; ++y)
            inked = PixelOf(Bar(), x, y) != PixelOf(Bar(), 1, 1);
    EXPECT_TRUE(inked);
    EXPECT_EQ(PixelOf(Bar(), left + 10, 10), PixelOf(Bar(), 1, 1)) << "the message panel is not drawn";
}

TEST_F(StatusBarTest, ClearingLeavesOnlyTheTopLineAndAFrozenDisplayDrawsNothing)
{
    table::DrawButtonDown(17);
    table::ClearStatusBar();
    const platform::Picture& pic = BarPic();
    const QRgb back = pic.BackColor() | kBlack;
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x)
            ASSERT_EQ(pic.Image().pixel(x, y) | kBlack, y == 0 ? kBlack : back) << x << "," << y;
    table::Display.Sizes.DrawingSuspended = -1;
    table::DrawButtonDown(17);
    table::RedrawStatusBar(true);
    table::DrawButtonUp(998);
    table::Display.Sizes.DrawingSuspended = 0;
    for (int y = 1; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x)
            ASSERT_EQ(pic.Image().pixel(x, y) | kBlack, back) << x << "," << y;
}

TEST_F(StatusBarTest, TheButtonGroundTakesTheBarsColourOnceAndFollowsItsChanges)
{
    platform::Picture& sheet = table::Display.Buttons;
    const QRgb bar = PixelOf(Bar(), 1, 1);
    table::ColorButtons();
    EXPECT_EQ(sheet.Image().pixel(237, 2) | kBlack, bar);
    EXPECT_EQ(sheet.Image().pixel(2, 2) | kBlack, qRgb(192, 192, 192)) << "other groups stay";
    const QImage once = sheet.Image().copy();
    table::ColorButtons();
    EXPECT_EQ(sheet.Image(), once);
    // A new bar colour: the pixels that had the old one take the new.
    BarPic().SetBackColor(qRgb(10, 20, 30));
    table::ClearStatusBar();
    table::ColorButtons();
    EXPECT_EQ(sheet.Image().pixel(237, 2) | kBlack, qRgb(10, 20, 30));
    // Laying the bar out again follows a new colour too.
    BarPic().SetBackColor(qRgb(40, 50, 60));
    table::ClearStatusBar();
    table::SetButtonPositions();
    EXPECT_EQ(sheet.Image().pixel(237, 2) | kBlack, qRgb(40, 50, 60));
}

// ---- Hover.

// The whole bar drawn again shows every counter with its text.
TEST_F(StatusBarTest, AWholeRedrawShowsEveryCounter)
{
    auto& t = table::Services;
    struct Row {
        const char* text;
        std::function<int()> left, right;
    };
    const Row rows[] = {
        {"Stock:26", [&] { return int(t.StockCounterLeft); }, [&] { return t.StockCounterLeft + t.StockCounterWidth; }},
        {"Round:1", [&] { return int(t.ButtonsRight); }, [&] { return t.ButtonsRight + t.PanelThird; }},
        {"Trick:3", [&] { return int(t.MiddlePanelLeft); }, [&] { return t.MiddlePanelLeft + t.PanelThird; }},
        {"Goal:50 Points", [&] { return int(t.CounterPanelLeft); }, [&] { return t.CounterPanelLeft + t.PanelThird; }},
    };
    table::RedrawStatusBar(true);
    for (const Row& r : rows)
        EXPECT_TRUE(ShowsText(r.left(), r.right(), kPanel, r.text, r.left() + 3, CaptionTop())) << r.text;
}

TEST_F(StatusBarTest, HoveringAButtonHighlightsItAndItsTipFollows)
{
    auto& t = table::Services;
    table::RedrawStatusBar(true);
    prefs::Prefs.NoTips = 0;
    // A bold score sheet still gives the tip its face and size, never its boldness.
    QWidget* sheet = table::BoxOf(table::Services.Scoresheet);
    ASSERT_NE(sheet, nullptr);
    QFont boldSheet = sheet->font();
    boldSheet.setBold(true);
    sheet->setFont(boldSheet);
    QFont plain = boldSheet;
    plain.setBold(false);
    platform::PictureBox* box = table::BoxOf(Bar());
    const int S = t.ButtonSize;
    const QPoint onButton2(t.ButtonsLeft + S + 2 + S / 2, 3 + S / 2);
    QTest::mouseMove(box, onButton2);
    EXPECT_EQ(t.HiliteButton, 2);
    // The highlighted button is drawn raised with its edges.
    const int x = t.ButtonsLeft + S + 2;
    EXPECT_EQ(PixelOf(Bar(), x + S / 2, 3), kWhite);
    EXPECT_TRUE(QTest::qWaitFor([] { return table::Display.Tip.Visible != 0; }, testsupport::kHungMs));
    const table::Area& tip = table::Display.Tip;
    EXPECT_EQ(tip.Top + tip.Height + 1, Bar().Top);
    EXPECT_DOUBLE_EQ(tip.Left + tip.Width / 2, Bar().Left + x);
    EXPECT_EQ(table::ButtonDescText(), " Give me a hint! ");
    // The tip holds its text in the plain face with two pixels to spare on each side.
    const QFontMetricsF plainMetrics(plain, &table::Pic(table::Display.Tip).Image());
    EXPECT_EQ(tip.Width, std::nearbyint(plainMetrics.horizontalAdvance(" Give me a hint! ") + 4));
    EXPECT_EQ(tip.Height, std::nearbyint(plainMetrics.height() + 4));
    EXPECT_EQ(PixelOf(table::Display.Tip, 0, 0), kBlack) << "the tip's border";
    EXPECT_EQ(PixelOf(table::Display.Tip, int(tip.Width) - 2, 1), qRgb(255, 255, 192));
    // Inside its border the tip is its yellow with the text printed from (1, 1), nothing else.
    {
        const int w = int(tip.Width), h = int(tip.Height);
        platform::Picture expected(w, h, qRgb(255, 255, 192));
        expected.Clear();
        platform::DrawBox(expected, 0, 0, w - 1, h - 1, kBlack);
        expected.SetForeColor(kBlack);
        expected.SetCurrentX(1);
        expected.SetCurrentY(1);
        platform::Print(expected, plain, " Give me a hint! ");
        int wrong = 0;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if (PixelOf(table::Display.Tip, px, py) != (expected.Image().pixel(px, py) | kBlack) && ++wrong <= 3)
                    ADD_FAILURE() << "tip pixel " << px << "," << py;
        EXPECT_EQ(wrong, 0);
    }
    tabletest::SaveScreen("statusbar-tip");
    // Off the buttons: the highlight, its frame and the tip go.
    QTest::mouseMove(box, QPoint(t.ButtonsLeft - 5, 3 + S / 2));
    EXPECT_EQ(t.HiliteButton, 0);
    EXPECT_EQ(table::Display.Tip.Visible, 0);
    EXPECT_EQ(PixelOf(Bar(), x + S / 2, 3), PixelOf(Bar(), 1, 1));
}

TEST_F(StatusBarTest, NoHoverOverTheDealButtonOrWhileAnActionRuns)
{
    auto& t = table::Services;
    platform::PictureBox* box = table::BoxOf(Bar());
    const QPoint onButton1(t.ButtonsLeft + 3, 8);
    table::RedrawStatusBar(true);
    game::Deal.MustWait = -1;
    QTest::mouseMove(box, onButton1);
    EXPECT_EQ(t.HiliteButton, 0);
    EXPECT_EQ(game::Deal.MustWait, -1);
    game::Deal.MustWait = 0;
    t.WaitingForStart = -1;
    table::DrawButtonUp(998);
    QTest::mouseMove(box, onButton1 + QPoint(1, 0));
    EXPECT_EQ(t.HiliteButton, 0);
}

TEST_F(StatusBarTest, TipTextsFollowTheButtonAndTheGame)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    auto& ol = online::Link;
    struct Row {
        const char* what;
        std::function<void()> state;
        int button;
        const char* text;
    };
    const Row rows[] = {
        {"help", [] {}, 1, " What can I do? "},
        {"hint", [] {}, 2, " Give me a hint! "},
        {"undo without turn backups", [&] { p.NoTurnSave = -1; }, 3, " Undo is disabled "},
        {"undo with turn backups, nothing done", [] {}, 3, " Nothing to undo "},
        {"undo with a trick to take back", [&] { d.PreviousBackupTurn = 7; }, 3, " Undo Trick 7"},
        {"stagger", [] {}, 4, " Stagger my cards "},
        {"align", [] { cards::Services.HandStaggered = -1; }, 4, " Align my cards "},
        {"sort by value", [&] { d.SortBySuitNow = -1; }, 5, " Sort by value "},
        {"sort by suit", [&] { d.SortBySuitNow = 0; }, 5, " Sort by suit "},
        {"sort locked", [&] { d.SortLocked = -1; }, 5, " Unlock sort (right-click) "},
        {"chat", [&] { ol.OnlineConnected = -1; }, 6, " Open Chat Window "},
        {"hosting", [&] { ol.GameLink.HostWaiting = -1; }, 6, " Stop waiting as host"},
        {"the online button offline", [] {}, 6, ""},
        {"AutoPlay pause", [&] { t.ButtonStates[0] = 1; }, 2, " AutoStep - Pause "},
        {"AutoPlay run, none", [&] { t.ButtonStates[0] = 1; }, 1, ""},
        {"AutoStep run", [&] { t.ButtonStates[0] = 2; }, 1, " AutoStep - Run "},
        {"AutoStep step", [&] { t.ButtonStates[0] = 2; }, 2, " AutoStep - Step "},
        {"stop", [&] { t.ButtonStates[0] = 2; }, 3, " AutoStep - Stop "},
        {"slower at 1000 ms", [&] { t.ButtonStates[0] = 1; p.AutoPlaySpeed = 1000; }, 4, " Decrease Speed To 40%"},
        {"faster at 1000 ms", [&] { t.ButtonStates[0] = 1; p.AutoPlaySpeed = 1000; }, 5, " Increase Speed To 60%"},
        {"fastest", [&] { t.ButtonStates[0] = 2; p.AutoPlaySpeed = 0; }, 5, " Speed is 100% (fastest) "},
        {"slowest", [&] { t.ButtonStates[0] = 2; p.AutoPlaySpeed = 2000; }, 4, " Speed is 0% (slowest) "},
        {"off the grid", [&] { t.ButtonStates[0] = 2; p.AutoPlaySpeed = 500; }, 5, " Increase Speed To 85%"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        r.state();
        t.HiliteButton = qint16(r.button);
        EXPECT_EQ(table::ButtonDescText(), r.text);
    }
}

// ---- The button picture.

TEST_F(StatusBarTest, AMissingOrDamagedButtonPictureIsReportedAndShowsCrossedCells)
{
    QuietReporter quiet;
    const QString kept = shell::App.ProgramFolder;
    const QString folder = testsupport::TempHome() + "/broken-program";
    QDir().mkpath(folder + "/Cards");
    struct Row { const char* what; const char* content; };
    const Row rows[] = {{"missing", nullptr}, {"damaged", "not a picture at all"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QFile::remove(folder + "/Cards/allbutts.wmf");
        if (r.content) {
            QFile f(folder + "/Cards/allbutts.wmf");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(r.content);
        }
        shell::App.ProgramFolder = folder;
        const qint32 faults = shell::App.FaultCount;
        table::LoadButtons();
        EXPECT_EQ(shell::App.FaultCount, faults + 1);
        const platform::Picture& sheet = table::Display.Buttons;
        ASSERT_EQ(sheet.Width(), 310);
        ASSERT_EQ(sheet.Height(), 297);
        // Each cell is crossed out in red: cell (2, 0) of the standard group from (266, 1).
        EXPECT_EQ(sheet.Image().pixel(266 + 6, 1 + 6) | kBlack, kRed);
        // Every cell of the three groups, five across and eleven down: the middle of its cross.
        struct Group { int left, pitch, icon; };
        for (const Group g : {Group{0, 27, 25}, Group{135, 20, 18}, Group{235, 15, 13}})
            for (int row = 0; row <= 10; ++row)
                for (int column = 0; column <= 4; ++column) {
                    const int x = g.left + column * g.pitch + 1 + g.icon / 2, y = row * g.pitch + 1 + g.icon / 2;
                    ASSERT_EQ(sheet.Image().pixel(x, y) | kBlack, kRed) << "group " << g.left << " cell " << column << "," << row;
                }
        // The bar draws its buttons from it without fault.
        table::DrawButtonUp(1);
        EXPECT_EQ(shell::App.FaultCount, faults + 1);
    }
    shell::App.ProgramFolder = kept;
}

TEST_F(StatusBarTest, ValuesOutOfRangeStillDrawTheBar)
{
    QuietReporter quiet;
    auto& t = table::Services;
    for (qint32 colour : {qint32(-1), qint32(0x7FFFFFFF), qint32(0x80000063)}) {
        SCOPED_TRACE(colour);
        prefs::Prefs.DialogBackColor = colour;
        const qint32 faults = shell::App.FaultCount;
        table::DrawButtonDown(17);
        EXPECT_EQ(shell::App.FaultCount, faults);
        EXPECT_EQ(PixelOf(Bar(), t.MiddlePanelLeft, 10), kGrey);
    }
    // A master font far too large or below nothing: the bar is laid out and drawn, or the
    // layout's overflow is reported; either way the program goes on.
    prefs::Prefs.DialogBackColor = 0xFFFFE1;
    for (double size : {5000.0, -3.0, 0.0}) {
        SCOPED_TRACE(size);
        table::Display.MasterFontSize = size;
        table::SetMasterFont();
        table::SetButtonPositions();
        table::RedrawStatusBar(true);
        EXPECT_EQ(PixelOf(Bar(), 100, 0), kBlack);
    }
}

TEST_F(StatusBarTest, RedrawingTheCountersLeavesTheLeftOfTheBarAlone)
{
    auto& t = table::Services;
    game::Deal.StatusText = "Play a card.";
    table::DrawButtonDown(10);
    table::DrawButtonDown(15);
    const QImage left = BarPic().Image().copy(0, 1, t.ButtonsRight, BarPic().Height() - 1);
    table::RedrawCounters();
    EXPECT_EQ(BarPic().Image().copy(0, 1, t.ButtonsRight, BarPic().Height() - 1), left);
    EXPECT_EQ(PixelOf(Bar(), t.ButtonsRight + 5, 0), kBlack);
    EXPECT_TRUE(ShowsText(t.ButtonsRight, t.ButtonsRight + t.PanelThird, kPanel, "Round:1", t.ButtonsRight + 3, CaptionTop()));
    EXPECT_TRUE(ShowsText(t.MiddlePanelLeft, t.MiddlePanelLeft + t.PanelThird, kPanel, "Trick:3", t.MiddlePanelLeft + 3,
                          CaptionTop()));
    EXPECT_TRUE(ShowsText(t.CounterPanelLeft, t.CounterPanelLeft + t.PanelThird, kPanel, "Goal:50 Points",
                          t.CounterPanelLeft + 3, CaptionTop()));
}

// ---- The row, the undo button and the start button.

TEST_F(StatusBarTest, ShowButtonsRedrawsTheRowOrOneButtonAndNothingWhileTheStartButtonWaits)
{
    auto& t = table::Services;
    struct Row { const char* what; int which; qint16 count; bool waiting; std::array<bool, 7> drawn; };
    const Row rows[] = {
        {"the whole row", 0, 5, false, {false, true, true, true, true, true, false}},
        {"the sort button", 2, 5, false, {false, false, false, false, false, true, false}},
        {"the online button with five buttons", 3, 5, false, {}},
        {"the online button with six", 3, 6, false, {false, false, false, false, false, false, true}},
        {"while the start button waits", 0, 5, true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (qint16& s : t.ButtonStates)
            s = 0;
        t.ButtonCount = r.count;
        t.WaitingForStart = r.waiting ? -1 : 0;
        table::ShowButtons(r.which);
        for (int b = 1; b <= 6; ++b)
            EXPECT_EQ(t.ButtonStates[b] != 0, r.drawn[b]) << b;
        EXPECT_EQ(t.RedrawingAllButtons, 0);
    }
}

TEST_F(StatusBarTest, TheUndoButtonShowsWhetherATurnCanBeTakenBack)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    const int x = t.ButtonsLeft + 2 * (t.ButtonSize + 2);
    // Cell (0, 10) when a turn backup exists, (1, 10) otherwise; the standard group's pitch is 15.
    // The whole icon is compared: the two faces share most of their pixels.
    auto undoFace = [&](int col) { return PixelsUnlikeSheet(x + 2, 4, 13, 235 + col * 15 + 1, 150 + 1) == 0; };
    d.PreviousBackupTurn = 4;
    table::SetCanUndo(true);
    EXPECT_EQ(t.CanUndo, -1);
    EXPECT_TRUE(undoFace(0));
    d.PreviousBackupTurn = -99;
    table::SetCanUndo(false);
    EXPECT_EQ(t.CanUndo, 0);
    EXPECT_TRUE(undoFace(1));
    // During the tutorial only the flag changes.
    strategy::Auto.TutorialActive = -1;
    d.PreviousBackupTurn = 4;
    table::SetCanUndo(true);
    EXPECT_EQ(t.CanUndo, -1);
    EXPECT_TRUE(undoFace(1));
    // Offline the computer's turn changes the face as any other turn does.
    strategy::Auto.TutorialActive = 0;
    d.WhoseTurn = game::kComputer;
    d.PlayStatus = game::kComputer;
    table::SetCanUndo(true);
    EXPECT_TRUE(undoFace(0));
    // Online, while the partner moves, only the flag changes.
    online::Link.OnlineConnected = -1;
    d.PreviousBackupTurn = -99;
    table::SetCanUndo(false);
    online::Link.OnlineConnected = 0;
    EXPECT_EQ(t.CanUndo, 0);
    EXPECT_TRUE(undoFace(0));
}

TEST_F(StatusBarTest, TheStartButtonPlacesTheStockOnTheSideOfWhoeverLeads)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.NoAnimation = -1;
    struct Row { const char* what; qint16 starter; qint16 dealCut; bool top; };
    const Row rows[] = {{"the person leads", game::kPerson, 0, true},
                        {"the computer leads", game::kComputer, 0, false},
                        {"the cut keeps the stock where it is", game::kPerson, -1, false}};
    const int width = cards::Services.CardWidth - 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        d.GameStarter = r.starter;
        p.NewGameDealCut = r.dealCut;
        table::Move(t.DeckBox, 5, 7, width, cards::Services.CardHeight);
        game::ShowStartButton(true);
        EXPECT_EQ(t.WaitingForStart, -1);
        EXPECT_EQ(t.DealButtonShown, -1);
        if (r.dealCut) {
            EXPECT_EQ(t.DeckBox.Left, 5);
            EXPECT_EQ(t.DeckBox.Top, 7);
            continue;
        }
        EXPECT_EQ(t.DeckBox.Left, t.Table.Left + table::IntDiv(table::RoundEven(t.Table.Width - width), 2));
        EXPECT_EQ(t.DeckBox.Top, r.top ? t.Table.Top + 10 : t.Table.Top + t.Table.Height - cards::Services.CardHeight - 10);
    }
    // The prompt comes once for the player.
    EXPECT_EQ(t.StartPointerMoved, -1);
}

} // namespace
