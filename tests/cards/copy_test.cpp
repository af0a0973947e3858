// Copying cards out of the sheet: rounded corners, part-width and floating-card copies, the
// tinted and inverted looks of marked cards, the frame of a loose card picture, and the
// transparent copy.
#include "tests/cards/support.h"

#include "cards/copy.h"
#include "tests/cards/colours.h"

#include <functional>

namespace {

using cardtest::kBlack;
using cardtest::kWhite;

using cardtest::CardTest;
using namespace cards;

// The same colour as target's background, 0xFF006428: 0x64 is 100 and 0x28 is 40. A pixel that
// still reads kCloth is one the copy left alone, so the two values must change together.
const QRgb kCloth = qRgb(0, 100, 40);
// Card width and height, and the step between card columns in the sheet. P is one more than W, so
// columns are a pixel apart, while rows follow each other every H pixels.
constexpr int W = 71, H = 96, P = 72;

// A sheet whose card at (0, 0) is white with a black outline and a grey block inside.
class CopyTest : public CardTest {
protected:
    platform::Picture target{200, 200, 0xFF006428};

    void SetUp() override
    {
        CardTest::SetUp();
        // A new sheet of 13 columns by 5 rows, 936 by 480 pixels, for each test, so a face painted
        // by one test can't reach the next.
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
    // The first four are the inner corner pixels. They are white in the sheet, so black here
    // proves the copy darkened them. The last two are the outline's first pixels past the cut.
    for (auto [x, y] : {std::pair{51, 61}, {r - 1, 61}, {51, b - 1}, {r - 1, b - 1}, {52, 60}, {50, 62}})
        EXPECT_EQ(At(x, y), kBlack) << x << "," << y;
    // Target (65, 75) is card pixel (15, 15), inside the grey block; (80, 100) is card pixel (30,
    // 40), on plain white.
    EXPECT_EQ(At(65, 75), qRgb(128, 128, 128));
    EXPECT_EQ(At(80, 100), kWhite);
}

// A card face with a black outline, every pixel inside differing from its neighbours.
QRgb Pattern(int x, int y)
{
    if (x == 0 || y == 0 || x == W - 1 || y == H - 1)
        return kBlack;
    // A step in x changes red by 7 and a step in y changes green by 11, both modulo 256, so a copy
    // shifted by one pixel can't match. Pixel (1, 1), for example, is (8, 12, 22).
    return qRgb((x * 7 + 1) % 256, (y * 11 + 1) % 256, (x * y + 1) % 200 + 20);
}

// Takes card coordinates, not target ones: true for the corner pixel and its two neighbours along
// the edges, at each of the four corners.
bool CornerOuter(int x, int y)
{
    const int r = W - 1, b = H - 1;
    for (auto [cx, cy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {r - 1, 0}, {r, 0}, {r, 1},
                          {0, b}, {1, b}, {0, b - 1}, {r - 1, b}, {r, b}, {r, b - 1}})
        if (x == cx && y == cy)
            return true;
    return false;
}

bool CornerInner(int x, int y)
{
    return (x == 1 || x == W - 2) && (y == 1 || y == H - 2);
}

TEST_F(CopyTest, ARoundedCopyIsTheWholeFaceLessItsCornersInEveryLook)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            platform::SetPixel(Sheet.CardImages, x, y, Pattern(x, y));
    struct Case {
        const char* what;
        quint32 rop;
        qint32 hilite;                 // 0x00BBGGRR
        std::function<QRgb(QRgb)> looks; // the face's pixel as the copy shows it
    };
    // A tint is ANDed with the face, and a tint of 0 selects inversion instead. 0xFFFF00 holds
    // blue and green in this byte order, so that look loses its red.
    const Case cases[] = {
        {"plain", platform::SRCCOPY, 0x00FF00, [](QRgb c) { return c; }},
        {"marked with a tint", platform::NOTSRCCOPY, 0x00FF00, [](QRgb c) { return qRgb(0, qGreen(c), 0); }},
        {"marked without a tint", platform::NOTSRCCOPY, 0,
         [](QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }},
        {"always tinted", kAlwaysTinted, 0xFFFF00, [](QRgb c) { return qRgb(0, qGreen(c), qBlue(c)); }},
    };
    const int left = 50, top = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target.Clear();
        prefs::Prefs.CardHiliteColor = c.hilite;
        CrdBlt(target, left, top, W, H, 0, 0, c.rop);
        int wrong = 0;
        // Walks the whole target, not just the card's area, so a write outside the card counts as
        // wrong too.
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                const int cx = x - left, cy = y - top;
                QRgb want = kCloth;
                // The inner corner pixels are expected black in every look, even the inverted one,
                // where the rest of the black outline turns white.
                if (cx >= 0 && cx < W && cy >= 0 && cy < H && !CornerOuter(cx, cy))
                    want = CornerInner(cx, cy) ? kBlack : c.looks(Pattern(cx, cy));
                // The count goes up on each mismatch, but just the first five are printed; the
                // check after the loops fails on the total.
                if (At(x, y) != want && ++wrong <= 5)
                    ADD_FAILURE() << "card pixel " << cx << "," << cy << ": " << std::hex << At(x, y) << " not " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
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
        // Rounding is left out when the target is itself the floating card's picture, though the
        // width is full and TrueCorners is on.
        Sheet.FloatCardPicture = c.floatCard ? &target : nullptr;
        CrdBlt(target, 0, 0, c.w, H, 0, 0, platform::SRCCOPY);
        EXPECT_EQ(At(0, 0), kBlack);
        EXPECT_EQ(At(0, H - 1), kBlack);
        // The first column past the copied width, x = 40 in the part-width case, must stay cloth.
        EXPECT_EQ(At(c.w, 5), kCloth);
    }
}

TEST_F(CopyTest, ShortRoundedCopyLeavesTheBottomRowsUnwritten)
{
    // Here h is 93, yet row 93 is still copied; rows 94 and 95 stay cloth, and so does the inner
    // corner pixel at (1, 94).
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
    // A tinted copy leaves the tint in the sheet's last cell, column 12 of row 4, so this pixel is
    // (869, 389).
    EXPECT_EQ(platform::PixelAt(Sheet.CardImages, 12 * P + 5, 4 * H + 5), qRgb(0, 255, 0)); // highlight cell

    target.Clear();
    prefs::Prefs.CardHiliteColor = 0;
    CrdBlt(target, 0, 0, W, H, 0, 0, platform::NOTSRCCOPY);
    EXPECT_EQ(At(40, 50), kBlack);            // inverted
    EXPECT_EQ(At(0, 40), kWhite);

    target.Clear();
    // Red sits in the low byte, so this value would come out blue if it were read as a QRgb.
    prefs::Prefs.CardHiliteColor = 0x0000FF; // red
    CrdBlt(target, 0, 0, 40, H, 0, 0, kAlwaysTinted);
    EXPECT_EQ(At(30, 50), qRgb(255, 0, 0));
    EXPECT_EQ(At(0, 0), kBlack);              // part width: plain, not rounded
}

TEST_F(CopyTest, TrimCardFramesAndRoundsALoosePicture)
{
    platform::Picture pic(W, H, 0xFF3050A0);
    pic.Clear();
    // The grey has three equal bytes, so it reads the same in either byte order.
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
    // Every pixel: the three outer pixels of each corner in the given colour, the black outline
    // bent inside them, the picture within.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool edge = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            // The outer corner test comes first because those pixels also lie on the edge and
            // would otherwise be expected black.
            const QRgb want = CornerOuter(x, y) ? grey : (edge || CornerInner(x, y)) ? kBlack : qRgb(0x30, 0x50, 0xA0);
            ASSERT_EQ(platform::PixelAt(pic, x, y), want) << x << "," << y;
        }

    // With rounding off the frame is still drawn, but square: (0, 0) is black instead of grey, and
    // (1, 1) keeps the picture's colour.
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
    // Just the middle source pixel differs from the key, so target (6, 5) changes and its
    // neighbours keep the cloth.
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
    // Comparing whole images also catches a stray write outside the 4 by 4 area.
    EXPECT_EQ(target.Image(), before);
}

} // namespace
