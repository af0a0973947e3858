// Copying cards out of the sheet: rounded corners, part-width and floating-card copies, the
// tinted and inverted looks of marked cards, the frame of a loose card picture, and the
// transparent copy.
#include "tests/cards/support.h"

#include "cards/copy.h"
#include "tests/cards/colours.h"

namespace {

using cardtest::kBlack;
using cardtest::kWhite;

using cardtest::CardTest;
using namespace cards;

const QRgb kCloth = qRgb(0, 100, 40);
constexpr int W = 71, H = 96, P = 72;

// A sheet whose card at (0, 0) is white with a black outline and a grey block inside.
class CopyTest : public CardTest {
protected:
    platform::Picture target{200, 200, 0xFF006428};

    void SetUp() override
    {
        CardTest::SetUp();
        Sheet.CardImages = platform::Picture(13 * P, 5 * H);
        platform::DrawBox(Sheet.CardImages, 0, 0, W - 1, H - 1, kBlack);
        platform::FillBox(Sheet.CardImages, 10, 10, 20, 20, qRgb(128, 128, 128));
        target.Clear();
    }
    QRgb At(int x, int y) const { return platform::PixelAt(target, x, y); }
};

TEST_F(CopyTest, RoundedCopyLeavesThreeOuterPixelsOfEachCornerAndDarkensTheInnerOne)
{
    CrdBlt(target, 50, 60, W, H, 0, 0, platform::SRCCOPY);
    const int r = 50 + W - 1, b = 60 + H - 1;
    for (auto [x, y] : {std::pair{50, 60}, {51, 60}, {50, 61}, {r, 60}, {r - 1, 60}, {r, 61},
                        {50, b}, {51, b}, {50, b - 1}, {r, b}, {r - 1, b}, {r, b - 1}})
        EXPECT_EQ(At(x, y), kCloth) << x << "," << y;
    for (auto [x, y] : {std::pair{51, 61}, {r - 1, 61}, {51, b - 1}, {r - 1, b - 1}, {52, 60}, {50, 62}})
        EXPECT_EQ(At(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(At(65, 75), qRgb(128, 128, 128));
    EXPECT_EQ(At(80, 100), kWhite);
}

TEST_F(CopyTest, CopiesThatAreNeverRounded)
{
    struct Case { const char* what; bool floatCard; qint16 trueCorners; int w; };
    const Case cases[] = {
        {"corners off", false, 0, W},
        {"part of the width", false, -1, 40},
        {"into the floating card", true, -1, W},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target.Clear();
        prefs::Prefs.TrueCorners = c.trueCorners;
        Sheet.FloatCardPicture = c.floatCard ? &target : nullptr;
        CrdBlt(target, 0, 0, c.w, H, 0, 0, platform::SRCCOPY);
        EXPECT_EQ(At(0, 0), kBlack);
        EXPECT_EQ(At(0, H - 1), kBlack);
        EXPECT_EQ(At(c.w, 5), kCloth);
    }
}

TEST_F(CopyTest, ShortRoundedCopyLeavesTheBottomRowsUnwritten)
{
    CrdBlt(target, 0, 0, W, H - 3, 0, 0, platform::SRCCOPY);
    EXPECT_EQ(At(30, H - 3), kWhite); // rows up to H - 3 are copied whatever h is
    EXPECT_EQ(At(30, H - 2), kCloth);
    EXPECT_EQ(At(30, H - 1), kCloth);
    EXPECT_EQ(At(1, H - 2), kCloth);
}

TEST_F(CopyTest, MarkedCardsAreTintedOrInverted)
{
    prefs::Prefs.CardHiliteColor = 0x00FF00; // light green, as 0x00BBGGRR
    CrdBlt(target, 0, 0, W, H, 0, 0, platform::NOTSRCCOPY);
    EXPECT_EQ(At(40, 50), qRgb(0, 255, 0));   // white parts take the tint
    EXPECT_EQ(At(0, 40), kBlack);             // black stays black
    EXPECT_EQ(At(15, 15), qRgb(0, 128, 0));   // grey ANDed with green
    EXPECT_EQ(At(0, 0), kCloth);              // corners still rounded
    EXPECT_EQ(platform::PixelAt(Sheet.CardImages, 12 * P + 5, 4 * H + 5), qRgb(0, 255, 0)); // highlight cell

    target.Clear();
    prefs::Prefs.CardHiliteColor = 0;
    CrdBlt(target, 0, 0, W, H, 0, 0, platform::NOTSRCCOPY);
    EXPECT_EQ(At(40, 50), kBlack);            // inverted
    EXPECT_EQ(At(0, 40), kWhite);

    target.Clear();
    prefs::Prefs.CardHiliteColor = 0x0000FF; // red
    CrdBlt(target, 0, 0, 40, H, 0, 0, kAlwaysTinted);
    EXPECT_EQ(At(30, 50), qRgb(255, 0, 0));
    EXPECT_EQ(At(0, 0), kBlack);              // part width: plain, not rounded
}

TEST_F(CopyTest, TrimCardFramesAndRoundsALoosePicture)
{
    platform::Picture pic(W, H, 0xFF3050A0);
    pic.Clear();
    TrimCard(pic, W, H, 0x808080);
    const QRgb grey = qRgb(128, 128, 128);
    EXPECT_EQ(platform::PixelAt(pic, 0, 0), grey);
    EXPECT_EQ(platform::PixelAt(pic, W - 2, 0), grey);
    EXPECT_EQ(platform::PixelAt(pic, 0, H - 2), grey);
    EXPECT_EQ(platform::PixelAt(pic, W - 1, H - 1), grey);
    EXPECT_EQ(platform::PixelAt(pic, 1, 1), kBlack);
    EXPECT_EQ(platform::PixelAt(pic, W - 2, H - 2), kBlack);
    EXPECT_EQ(platform::PixelAt(pic, 2, 0), kBlack);
    EXPECT_EQ(platform::PixelAt(pic, 20, 20), qRgb(0x30, 0x50, 0xA0));

    prefs::Prefs.TrueCorners = 0;
    pic.Clear();
    TrimCard(pic, W, H, 0x808080);
    EXPECT_EQ(platform::PixelAt(pic, 0, 0), kBlack);
    EXPECT_EQ(platform::PixelAt(pic, 1, 1), qRgb(0x30, 0x50, 0xA0));
}

TEST_F(CopyTest, TransparentCopyOverTheCard)
{
    const QRgb key = qRgb(255, 0, 255);
    platform::Picture src(3, 1);
    platform::SetPixel(src, 0, 0, key);
    platform::SetPixel(src, 1, 0, qRgb(200, 0, 0));
    platform::SetPixel(src, 2, 0, key);
    TransBlt(target, 5, 5, 3, 1, src, 0, 0, platform::ToColorRef(key));
    EXPECT_EQ(At(5, 5), kCloth);
    EXPECT_EQ(At(6, 5), qRgb(200, 0, 0));
    EXPECT_EQ(At(7, 5), kCloth);
    EXPECT_TRUE(Sheet.TransDCsReady);
    // All of the transparent colour: nothing changes.
    platform::Picture blank(4, 4, key);
    blank.Clear();
    const QImage before = target.Image();
    TransBlt(target, 0, 0, 4, 4, blank, 0, 0, platform::ToColorRef(key));
    EXPECT_EQ(target.Image(), before);
}

} // namespace
