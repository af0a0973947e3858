// Which card sizes fit, and the preferences window's card-size and window-size lists.
#include "tests/table/table_fixture.h"

#include "prefs/state.h"
#include "table/areas.h"
#include "table/windowsize.h"
#include "table/sizes.h"
#include "table/state.h"

#include <QComboBox>
#include <utility>

namespace {

using tabletest::TableTest;

QStringList Items(const QComboBox& box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

class SizeListTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        table::Display.Sizes = table::WindowSizeState{};
        lists.cboCardSize = &cardBox;
        lists.cboScreenSize = &screenBox;
        lists.Visible = true;
    }
    void Height(int h) { table::MoveMain(0, 0, 800 * 15, h * 15); }
    QComboBox cardBox, screenBox;
    table::SizeLists lists;
};

TEST_F(SizeListTest, A540PixelWindowFitsTheTwoSmallerSizes)
{
    auto& p = prefs::Prefs;
    Height(540);
    table::SetCardLimits();
    EXPECT_EQ(p.CardSizeFits1, -1);
    EXPECT_EQ(p.CardSizeFits2, -1);
    EXPECT_EQ(p.CardSizeFits3, 0);
    EXPECT_EQ(p.CardSizeFits4, 0);
    // Each larger size fits from the window height it needs on, not a pixel lower.
    const struct {
        int height;
        qint16 fits2, fits3, fits4;
    } rows[] = {
        {452, 0, 0, 0}, {453, -1, 0, 0}, {554, -1, 0, 0}, {555, -1, -1, 0}, {689, -1, -1, 0}, {690, -1, -1, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.height);
        Height(r.height);
        table::SetCardLimits();
        EXPECT_EQ(p.CardSizeFits1, -1);
        EXPECT_EQ(p.CardSizeFits2, r.fits2);
        EXPECT_EQ(p.CardSizeFits3, r.fits3);
        EXPECT_EQ(p.CardSizeFits4, r.fits4);
    }
}

TEST_F(SizeListTest, TheWindowSizeListOffersWhatTheScreenHolds)
{
    // Each preset is offered from the screen width it needs on, not a pixel narrower.
    const std::pair<int, QStringList> widths[] = {
        {799, {"640x480", "Maximized"}},
        {800, {"640x480", "800x600", "Maximized"}},
        {1023, {"640x480", "800x600", "Maximized"}},
        {1024, {"640x480", "800x600", "1024x768", "Maximized"}},
        {1279, {"640x480", "800x600", "1024x768", "Maximized"}},
        {1280, {"640x480", "800x600", "1024x768", "1280x1024", "Maximized"}},
    };
    for (const auto& [width, offered] : widths) {
        table::Display.Screen = {width, 1024, width, 1024};
        table::SetScreenSizeControl(lists);
        EXPECT_EQ(Items(screenBox), offered) << "a screen " << width << " pixels wide";
    }
    table::Display.Screen = {1024, 768, 1024, 768};
    table::SetScreenSizeControl(lists);
    EXPECT_EQ(Items(screenBox), QStringList({"640x480", "800x600", "1024x768", "Maximized"}));
    prefs::Prefs.CustomWidth = 900;
    prefs::Prefs.CustomHeight = 700;
    table::Display.Sizes.WindowSizeCustomActive = -1;
    table::SetScreenSizeControl(lists);
    EXPECT_EQ(Items(screenBox), QStringList({"640x480", "800x600", "1024x768", "Custom (900 x 700)", "Maximized"}));
    EXPECT_EQ(screenBox.currentIndex(), 3);
    EXPECT_EQ(table::Display.PendingScreenSize, 5);
    EXPECT_EQ(table::Display.ScreenSizeComboLoading, 0);
}

TEST_F(SizeListTest, ADesignWithTheStandardSizeOnlyOffersIt)
{
    prefs::Prefs.DesignHasAllSizes = 0;
    table::SetCardSizeControl(1, lists);
    EXPECT_EQ(Items(cardBox), QStringList({"Standard"}));
    EXPECT_EQ(prefs::Prefs.CardSizeRegular, -1);
    EXPECT_EQ(table::Display.CardSizeInUse, 2);
}

TEST_F(SizeListTest, ChoosingASmallWindowShrinksTheCardChoice)
{
    auto& p = prefs::Prefs;
    auto& g = table::Display;
    p.DesignHasAllSizes = -1;
    Height(600);
    // "Cu" judges by the custom size's height, "Ma" by the window's own (600 here).
    struct Row { const char* key; int mode, was, now; qint16 customHeight = 0; };
    const Row rows[] = {{"64", 0, 3, 2}, {"64", 1, 3, 1}, {"12", 1, 2, 3}, {"12", 2, 1, 4}, {"80", 0, 4, 3},
                        {"Cu", 0, 4, 1, 400}, {"Cu", 0, 4, 4, 800}, {"Cu", 2, 1, 1, 400}, {"Ma", 0, 4, 3},
                        {"Ma", 2, 1, 3}};
    for (const Row& r : rows) {
        p.CustomHeight = r.customHeight;
        g.CardSizeChoice = qint16(r.was);
        lists.ResizeMode = r.mode;
        table::CheckCardSizes(r.key, lists);
        EXPECT_EQ(g.CardSizeChoice, r.now) << r.key << " mode " << r.mode << " custom height " << r.customHeight;
    }
    p.CardSizeLarge = 0;
    p.CardSizeRegular = -1;
    table::CheckCardSizes("64", lists);
    table::SetCardSizeControl(4, lists);
    EXPECT_EQ(Items(cardBox), QStringList({"Small", "Standard"}));
}

// Each window size of the list, chosen, gives the window that size, and the list then shows it as
// the size in use. A list position stands for its size by the order of the list.
TEST_F(SizeListTest, ChoosingAWindowSizeGivesTheWindowThatSize)
{
    table::Display.Screen = {1280, 1024, 1280, 984}; // task bar 40 px at the bottom
    prefs::Prefs.CustomWidth = 960;
    prefs::Prefs.CustomHeight = 720;
    table::SetScreenSizeControl(lists);
    ASSERT_EQ(Items(screenBox),
              QStringList({"640x480", "800x600", "1024x768", "1280x1024", "Custom (960 x 720)", "Maximized"}));
    struct Row { int code; const char* text; std::pair<int, int> window; };
    const Row rows[] = {
        {3, "1024x768", {1024, 768}},
        {1, "640x480", {640, 480}},
        {2, "800x600", {800, 600}},
        {4, "1280x1024", {1280, 960}}, // the height is three quarters of the width
        {5, "Custom (960 x 720)", {960, 720}},
        {3, "1024x768", {1024, 768}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        table::SwitchRes(r.code);
        EXPECT_EQ(std::make_pair(table::MainWidthTwips() / 15, table::MainHeightTwips() / 15), r.window);
        table::SetScreenSizeControl(lists);
        EXPECT_EQ(screenBox.currentText().toStdString(), r.text);
        EXPECT_EQ(table::Display.ScreenSizeInUse, r.code);
    }
}

} // namespace
