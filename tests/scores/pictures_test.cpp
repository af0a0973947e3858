// The pictures the score windows draw on, and the picture files a person may pick: what each
// drawing operation leaves in a picture, and what a metafile's bitmap records read as.
#include "tests/support/metafile.h"

#include "platform/metafile.h"
#include "platform/picture.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QtEndian>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

using testsupport::Dib24;
using testsupport::Rop;
using testsupport::Wmf;

constexpr QRgb kBlack = 0xFF000000u;

TEST(PlatformPicture, RasterOperationsThatIgnoreOrInvertTheSource)
{
    struct Case { const char* name; quint32 rop; QRgb src, dst, want; };
    const Case cases[] = {
        {"destination inverted", DSTINVERT, qRgb(1, 2, 3), qRgb(0xF0, 0x0F, 0x33), qRgb(0x0F, 0xF0, 0xCC)},
        {"blackness", BLACKNESS, qRgb(200, 200, 200), qRgb(90, 80, 70), qRgb(0, 0, 0)},
        {"whiteness", WHITENESS, qRgb(0, 0, 0), qRgb(90, 80, 70), qRgb(255, 255, 255)},
        // The pattern of a fresh device context is a white brush.
        {"pattern copy", 0x00F00021, qRgb(0, 0, 0), qRgb(90, 80, 70), qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        Picture src(2, 1), dst(2, 1);
        SetPixel(src, 0, 0, c.src);
        SetPixel(src, 1, 0, c.src);
        SetPixel(dst, 0, 0, c.dst);
        SetPixel(dst, 1, 0, qRgb(5, 6, 7));
        BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.rop);
        EXPECT_EQ(PixelAt(dst, 0, 0), c.want | kBlack) << c.name;
        EXPECT_EQ(PixelAt(dst, 1, 0), qRgb(5, 6, 7)) << c.name << ": the pixel beside is left";
    }
}

TEST(PlatformPicture, SystemColoursAreTheDesktopsColours)
{
    const QPalette kept = QGuiApplication::palette();
    QPalette pal = kept;
    pal.setColor(QPalette::Base, QColor(1, 2, 3));
    pal.setColor(QPalette::Text, QColor(4, 5, 6));
    pal.setColor(QPalette::Highlight, QColor(7, 8, 9));
    pal.setColor(QPalette::HighlightedText, QColor(10, 11, 12));
    pal.setColor(QPalette::ButtonText, QColor(13, 14, 15));
    pal.setColor(QPalette::ToolTipBase, QColor(16, 17, 18));
    pal.setColor(QPalette::Button, QColor(19, 20, 21));
    QGuiApplication::setPalette(pal);
    struct Case { qint32 ref; QRgb want; };
    const Case cases[] = {
        {qint32(0x80000005u), qRgb(1, 2, 3)},    {qint32(0x80000008u), qRgb(4, 5, 6)},
        {qint32(0x8000000Du), qRgb(7, 8, 9)},    {qint32(0x8000000Eu), qRgb(10, 11, 12)},
        {qint32(0x80000012u), qRgb(13, 14, 15)}, {qint32(0x80000018u), qRgb(16, 17, 18)},
        {qint32(0x8000000Fu), qRgb(19, 20, 21)}, {qint32(0x80000001u), qRgb(19, 20, 21)},
        // A colour of its own: red in the low byte.
        {0x00302010, qRgb(0x10, 0x20, 0x30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromColorRef(c.ref), c.want) << std::hex << c.ref;
    QGuiApplication::setPalette(kept);
}

TEST(PlatformPicture, DrawingIntoOrFromAnEmptyPictureDoesNothing)
{
    Picture empty;
    Picture pic(3, 3, qRgb(9, 9, 9));
    const QImage before = pic.Image();
    BitBlt(pic, 0, 0, 3, 3, empty, 0, 0, SRCCOPY);
    BitBlt(empty, 0, 0, 3, 3, pic, 0, 0, SRCCOPY);
    HalfTurnBlt(pic, 2, 2, 3, 3, empty, 0, 0);
    HalfTurnBlt(empty, 2, 2, 3, 3, pic, 0, 0);
    TransparentBlt(pic, 0, 0, 3, 3, empty, 0, 0, qRgb(0, 0, 0));
    TransparentBlt(empty, 0, 0, 3, 3, pic, 0, 0, qRgb(0, 0, 0));
    StretchBlt(empty, 0, 0, 3, 3, pic, 0, 0, 3, 3, SRCCOPY);
    DrawLine(empty, 0, 1, 2, 1, qRgb(1, 1, 1));
    DrawLine(empty, 1, 0, 1, 2, qRgb(1, 1, 1));
    Print(empty, QFont(), "12");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.CurrentY(), 0.0);
    EXPECT_EQ(pic.Image(), before);
    // Nothing to copy changes nothing, and a copy wholly outside the picture neither.
    EXPECT_TRUE(CopyChangesNothing(pic, 0, 0, 3, 3, empty, 0, 0));
    Picture other(3, 3, qRgb(200, 0, 0));
    EXPECT_TRUE(CopyChangesNothing(pic, 5, 0, 3, 3, other, 0, 0));
    EXPECT_FALSE(CopyChangesNothing(pic, 2, 0, 3, 3, other, 0, 0));
    // A half turn or a keyed copy wholly outside the picture leaves it as it was.
    HalfTurnBlt(pic, -1, 1, 3, 3, other, 0, 0);
    TransparentBlt(pic, 3, 0, 3, 3, other, 0, 0, qRgb(0, 0, 0));
    EXPECT_EQ(pic.Image(), before);
    // Text is measured the same with or without a picture to draw in.
    QFont font;
    font.setPixelSize(12);
    const double width = TextWidth(pic, font, "Corvane");
    EXPECT_GT(width, 0.0);
    EXPECT_DOUBLE_EQ(TextWidth(empty, font, "Corvane"), width);
}

// The 2 x 2 bitmap every record below carries: red green over blue white.
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255);

// 1 bit with the old core header and its three-byte colour table: red green blue white as
// colours 0 1 2 3 cannot be, so two colours: black (0) and red (1), red black over black red.
QByteArray DibCore1()
{
    QByteArray d;
    Wmf::put32(d, 12); Wmf::put16(d, 2); Wmf::put16(d, 2); Wmf::put16(d, 1); Wmf::put16(d, 1);
    d.append(QByteArray::fromHex("000000" "0000ff"));           // black, red (blue green red)
    d.append(QByteArray::fromHex("40000000"));                  // bottom row: black red
    d.append(QByteArray::fromHex("80000000"));                  // top row: red black
    return d;
}

// 8 bits whose colour table holds only the two colours used: green (0) and blue (1).
QByteArray Dib8TwoColours()
{
    QByteArray d;
    Wmf::put32(d, 40); Wmf::put32(d, 2); Wmf::put32(d, 2); Wmf::put16(d, 1); Wmf::put16(d, 8);
    Wmf::put32(d, 0); Wmf::put32(d, 8); Wmf::put32(d, 0); Wmf::put32(d, 0); Wmf::put32(d, 2); Wmf::put32(d, 0);
    d.append(QByteArray::fromHex("00ff0000" "ff000000"));       // green, blue
    d.append(QByteArray::fromHex("01000000"));                  // bottom row: blue green
    d.append(QByteArray::fromHex("00010000"));                  // top row: green blue
    return d;
}

// 32 bits with colour masks after the info header: red in the lowest byte, blue in the third.
QByteArray Dib32Masks()
{
    QByteArray d;
    Wmf::put32(d, 40); Wmf::put32(d, 2); Wmf::put32(d, 2); Wmf::put16(d, 1); Wmf::put16(d, 32);
    Wmf::put32(d, 3); Wmf::put32(d, 16); Wmf::put32(d, 0); Wmf::put32(d, 0); Wmf::put32(d, 0); Wmf::put32(d, 0);
    Wmf::put32(d, 0x000000FF); Wmf::put32(d, 0x0000FF00); Wmf::put32(d, 0x00FF0000);
    Wmf::put32(d, 0x00FF0000); Wmf::put32(d, 0x00FFFFFF);       // bottom row: blue white
    Wmf::put32(d, 0x000000FF); Wmf::put32(d, 0x0000FF00);       // top row: red green
    return d;
}

// A 2 x 2 bitmap copied whole to (x, y).
QByteArray BitBltAt(int x, int y, const QByteArray& dib)
{
    return Rop() + Wmf::words({0, 0, 2, 2, y, x}) + dib;
}
QByteArray StretchBltAt(int x, int y, const QByteArray& dib)
{
    return Rop() + Wmf::words({2, 2, 0, 0, 2, 2, y, x}) + dib;
}
QByteArray ToDeviceAt(int x, int y, const QByteArray& dib)
{
    return Wmf::words({0, 2, 0, 0, 0, 2, 2, y, x}) + dib;
}

std::vector<std::string> Rows(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | kBlack;
            row += c == (kRed | kBlack) ? 'r' : c == (kGreen | kBlack) ? 'g' : c == (kBlue | kBlack) ? 'b'
                 : c == (kWhite | kBlack) ? 'w' : c == kBlack ? 'k' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PlatformMetafile, EveryKindOfBitmapRecordPaintsItsBitmapWhereItSays)
{
    struct Case {
        const char* name;
        QByteArray data;
        std::vector<std::string> seen; // r g b w k: red green blue white black
    };
    const QByteArray extent = Wmf::words({3, 4}); // three high, four wide
    const Case cases[] = {
        {"block copy", Wmf().Record(0x020C, extent).Record(0x0940, BitBltAt(1, 1, Dib24())).Bytes(),
         {"wwww", "wrgw", "wbww"}},
        // The frame's origin (y first, then x) is the place that shows at its top left corner.
        {"frame with an origin of its own",
         Wmf().Record(0x020B, Wmf::words({5, 7})).Record(0x020C, extent).Record(0x0940, BitBltAt(8, 6, Dib24())).Bytes(),
         {"wwww", "wrgw", "wbww"}},
        {"stretched copy", Wmf().Record(0x020C, extent).Record(0x0B41, StretchBltAt(2, 0, Dib24())).Bytes(),
         {"wwrg", "wwbw", "wwww"}},
        {"bits to the device", Wmf().Record(0x020C, extent).Record(0x0D33, ToDeviceAt(0, 1, Dib24())).Bytes(),
         {"wwww", "rgww", "bwww"}},
        // Part of the bitmap: its left column, then its bottom row (source rows count from the
        // bitmap's bottom), each at its own size.
        {"stretched copy of the left column",
         Wmf().Record(0x020C, extent).Record(0x0B41, Rop() + Wmf::words({2, 1, 0, 0, 2, 1, 0, 0}) + Dib24()).Bytes(),
         {"rwww", "bwww", "wwww"}},
        {"stretched copy of the bottom row",
         Wmf().Record(0x020C, extent).Record(0x0B41, Rop() + Wmf::words({1, 2, 0, 0, 1, 2, 1, 1}) + Dib24()).Bytes(),
         {"wwww", "wbww", "wwww"}},
        {"old header with two colours", Wmf().Record(0x020C, extent).Record(0x0940, BitBltAt(1, 0, DibCore1())).Bytes(),
         {"wrkw", "wkrw", "wwww"}},
        {"eight bits with a short colour table",
         Wmf().Record(0x020C, extent).Record(0x0940, BitBltAt(2, 1, Dib8TwoColours())).Bytes(),
         {"wwww", "wwgb", "wwbg"}},
        {"colour masks", Wmf().Record(0x020C, extent).Record(0x0940, BitBltAt(0, 0, Dib32Masks())).Bytes(),
         {"rgww", "bwww", "wwww"}},
        // No frame given: the first bitmap's place and size are the frame.
        {"no frame", Wmf().Record(0x0940, BitBltAt(7, 5, Dib24())).Bytes(), {"rg", "bw"}},
    };
    for (const Case& c : cases) {
        const QImage image = ReadMetafile(c.data);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(Rows(image), c.seen) << c.name;
    }
}

TEST(PlatformMetafile, BitmapRecordsTooShortOrWithAForeignHeaderPaintNothing)
{
    const QByteArray extent = Wmf::words({3, 4});
    QByteArray badHeader = Dib24();
    qToLittleEndian<quint32>(20, reinterpret_cast<uchar*>(badHeader.data())); // neither header size
    const QByteArray cases[] = {
        Wmf().Record(0x020C, extent).Record(0x0940, Rop() + Wmf::words({0, 0, 2, 2, 1})).Bytes(),
        Wmf().Record(0x020C, extent).Record(0x0B41, Rop() + Wmf::words({2, 2, 0, 0, 2, 2, 1})).Bytes(),
        Wmf().Record(0x020C, extent).Record(0x0D33, Wmf::words({0, 2, 0, 0, 0, 2, 2, 1})).Bytes(),
        Wmf().Record(0x020C, extent).Record(0x0940, BitBltAt(1, 1, badHeader)).Bytes(),
        Wmf().Record(0x020C, extent).Record(0x0940, BitBltAt(1, 1, Dib24().left(10))).Bytes(),
    };
    int n = 0;
    for (const QByteArray& data : cases)
        EXPECT_TRUE(ReadMetafile(data).isNull()) << "case " << n++;
}

} // namespace
