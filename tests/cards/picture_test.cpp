// The picture layer: block copies with raster operations, turned and transparent copies,
// single pixels, and the picture box that keeps what is drawn into it.
#include "platform/picture.h"
#include "platform/picturebox.h"
#include "tests/cards/colours.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace platform;

namespace {

using cardtest::kBlack;
using cardtest::kWhite;

Picture Gradient(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(p, x, y, qRgb(x * 10, y * 10, (x + y) * 5));
    return p;
}

} // namespace

TEST(PictureTest, RasterOperationsCombineSourceAndDestinationPerChannel)
{
    struct Case { quint32 rop; QRgb src, dst, want; };
    const Case cases[] = {
        {SRCCOPY, qRgb(10, 20, 30), qRgb(200, 200, 200), qRgb(10, 20, 30)},
        {NOTSRCCOPY, qRgb(10, 20, 30), qRgb(200, 200, 200), qRgb(245, 235, 225)},
        {SRCAND, qRgb(0xF0, 0x0F, 0xFF), qRgb(0x3C, 0x3C, 0x00), qRgb(0x30, 0x0C, 0x00)},
        {SRCPAINT, qRgb(0xF0, 0x0F, 0x00), qRgb(0x0F, 0x00, 0x01), qRgb(0xFF, 0x0F, 0x01)},
        {MERGEPAINT, qRgb(255, 255, 255), qRgb(1, 2, 3), qRgb(1, 2, 3)},
        {MERGEPAINT, qRgb(0, 0, 0), qRgb(1, 2, 3), qRgb(255, 255, 255)},
        {SRCINVERT, qRgb(0xFF, 0, 0x0F), qRgb(0x0F, 0x0F, 0x0F), qRgb(0xF0, 0x0F, 0x00)},
        {0x00990066 /* SRC XNOR DST via the general table */, qRgb(0xFF, 0, 0), qRgb(0xFF, 0xFF, 0), qRgb(0xFF, 0, 0xFF)},
    };
    for (const Case& c : cases) {
        Picture src(1, 1), dst(1, 1);
        SetPixel(src, 0, 0, c.src);
        SetPixel(dst, 0, 0, c.dst);
        BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.rop);
        EXPECT_EQ(PixelAt(dst, 0, 0), c.want | kBlack) << std::hex << c.rop;
    }
}

TEST(PictureTest, CopiesAreClippedToBothPictures)
{
    Picture src = Gradient(4, 4);
    Picture dst(5, 5, kWhite);
    // Starts above and left of the source and runs past the destination's edge.
    BitBlt(dst, 3, 3, 6, 6, src, -1, -1, SRCCOPY);
    EXPECT_EQ(PixelAt(dst, 3, 3), kWhite);          // would have come from (-1, -1): left alone
    EXPECT_EQ(PixelAt(dst, 4, 4), PixelAt(src, 0, 0));
    // Wholly outside: nothing happens and nothing is read.
    BitBlt(dst, 0, 0, 3, 3, src, 10, 10, SRCCOPY);
    EXPECT_EQ(PixelAt(dst, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dst, 5, 0), 0xFFFFFFFFll);
    SetPixel(dst, -1, 7, kBlack); // ignored, no fault
    // A picture not loaded (empty) copies nothing, turned or stretched: what is there stays.
    const Picture none;
    Picture drawn = Gradient(5, 5);
    const QImage before = drawn.Image();
    StretchBlt(drawn, 3, 3, -2, -2, none, 0, 0, 2, 2, SRCCOPY);
    StretchBlt(drawn, 0, 0, 4, 4, none, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(drawn.Image(), before);
}

TEST(PictureTest, FilledBoxesAreClippedAndOnesWhollyOutsideFillNothing)
{
    struct Case { const char* what; int x1, y1, x2, y2; int filled; };
    const Case cases[] = {
        {"inside", 1, 1, 2, 2, 4},
        {"corners swapped", 2, 2, 1, 1, 4},
        {"running past the right edge", 3, 0, 40, 0, 2},
        {"wholly right of the picture", 10, 1, 20, 2, 0},
        {"wholly below", 1, 9, 2, 12, 0},
        {"wholly left and above", -9, -9, -2, -1, 0},
    };
    for (const Case& c : cases) {
        Picture pic(5, 5, kWhite);
        pic.Clear();
        FillBox(pic, c.x1, c.y1, c.x2, c.y2, kBlack);
        int filled = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                filled += PixelAt(pic, x, y) == kBlack;
        EXPECT_EQ(filled, c.filled) << c.what;
    }
}

TEST(PictureTest, OverlappingCopyWithinOnePictureComesOutWhole)
{
    Picture p = Gradient(6, 1);
    Picture before = p;
    BitBlt(p, 1, 0, 5, 1, p, 0, 0, SRCCOPY);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(PixelAt(p, x, 0), PixelAt(before, x - 1, 0));
}

TEST(PictureTest, HalfTurnPutsEachPixelTurnedAboutTheAnchor)
{
    Picture src = Gradient(3, 2);
    Picture dst(10, 10, kWhite);
    HalfTurnBlt(dst, 8, 7, 3, 2, src, 0, 0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PixelAt(dst, 8 - i, 7 - j), PixelAt(src, i, j));
    EXPECT_EQ(PixelAt(dst, 5, 7), kWhite);
    // A negative-extent stretch of the same size is the same turn.
    Picture viaStretch(10, 10, kWhite);
    StretchBlt(viaStretch, 8, 7, -3, -2, src, 0, 0, 3, 2, SRCCOPY);
    EXPECT_EQ(viaStretch.Image(), dst.Image());
}

// A stretch of the source's own size with one or both extents negative mirrors the picture
// about the anchor, pixel for pixel; nothing around the copy changes.
TEST(PictureTest, NegativeExtentsOfTheSourcesSizeMirrorEachPixel)
{
    struct Row {
        const char* name;
        int w, h;
    };
    const Row rows[] = {{"left to right", -4, 3}, {"top to bottom", 4, -3}, {"both", -4, -3}};
    const Picture src = Gradient(4, 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Picture dst(12, 10, kWhite);
        const int x = 6, y = 5;
        StretchBlt(dst, x, y, r.w, r.h, src, 0, 0, 4, 3, SRCCOPY);
        for (int dy = 0; dy < 10; ++dy)
            for (int dx = 0; dx < 12; ++dx) {
                const int i = r.w < 0 ? x - dx : dx - x;
                const int j = r.h < 0 ? y - dy : dy - y;
                const QRgb want = (i >= 0 && i < 4 && j >= 0 && j < 3) ? PixelAt(src, i, j) : kWhite;
                EXPECT_EQ(PixelAt(dst, dx, dy), want) << dx << "," << dy;
            }
    }
}

// A mirrored stretch to another size is scaled as well as turned: it covers the whole new extent,
// the source's first column at the anchor.
TEST(PictureTest, ANegativeExtentOfAnotherSizeMirrorsAndScales)
{
    Picture src(2, 1);
    SetPixel(src, 0, 0, qRgb(255, 0, 0));
    SetPixel(src, 1, 0, qRgb(0, 0, 255));
    Picture dst(10, 1, kWhite);
    StretchBlt(dst, 7, 0, -4, 1, src, 0, 0, 2, 1, SRCCOPY);
    for (int x = 4; x <= 7; ++x)
        EXPECT_NE(PixelAt(dst, x, 0), kWhite) << x;
    EXPECT_EQ(PixelAt(dst, 3, 0), kWhite);
    EXPECT_EQ(PixelAt(dst, 8, 0), kWhite);
    EXPECT_GT(qRed(PixelAt(dst, 7, 0)), qBlue(PixelAt(dst, 7, 0))) << "the first column at the anchor";
    EXPECT_GT(qBlue(PixelAt(dst, 4, 0)), qRed(PixelAt(dst, 4, 0)));
}

TEST(PictureTest, TransparentCopyKeepsTheDestinationUnderTheKeyColour)
{
    const QRgb key = qRgb(255, 0, 255);
    Picture src(2, 1);
    SetPixel(src, 0, 0, key);
    SetPixel(src, 1, 0, qRgb(1, 2, 3));
    Picture dst(2, 1, qRgb(9, 9, 9));
    dst.Clear();
    TransparentBlt(dst, 0, 0, 2, 1, src, 0, 0, key);
    EXPECT_EQ(PixelAt(dst, 0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(PixelAt(dst, 1, 0), qRgb(1, 2, 3));
}

TEST(PictureTest, ResizeKeepsTheOverlapAndFillsNewAreaWithBackColour)
{
    Picture p = Gradient(3, 3);
    const QRgb corner = PixelAt(p, 2, 2);
    p.SetBackColor(qRgb(0, 0, 200));
    p.SetSize(5, 4);
    EXPECT_EQ(PixelAt(p, 2, 2), corner);
    EXPECT_EQ(PixelAt(p, 4, 3), qRgb(0, 0, 200));
    EXPECT_EQ(FromColorRef(0x00332211), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(ToColorRef(qRgb(0x11, 0x22, 0x33)), 0x00332211);
}

TEST(PictureTest, PictureBoxKeepsDrawingAcrossRepaintsAndFollowsItsSize)
{
    PictureBox box(nullptr, qRgb(0, 128, 0));
    box.SetPictureSize(20, 10);
    box.Cls();
    FillBox(box.Pic(), 2, 2, 4, 4, kBlack);
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(3, 3) | kBlack, kBlack);
    EXPECT_EQ(shown.pixel(10, 5) | kBlack, qRgb(0, 128, 0));
    box.resize(30, 12);
    EXPECT_EQ(box.Pic().Width(), 30);
    EXPECT_EQ(PixelAt(box.Pic(), 3, 3), kBlack); // still there after the resize
}
