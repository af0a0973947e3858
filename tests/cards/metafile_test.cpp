// Metafiles that wrap a bitmap: what we write reads back pixel for pixel, damaged files and
// pictures larger than any the program draws are refused, and the picture loader reads every
// kind the program offers.
#include "platform/metafile.h"
#include "tests/support/metafile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <tuple>

using namespace platform;

namespace {

QImage Sample(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37) & 255, (y * 53) & 255, (x * y) & 255));
    return img;
}

} // namespace

TEST(MetafileTest, WrittenBitmapReadsBackExactlyAtItsOwnSize)
{
    for (auto [w, h] : {std::pair{7, 5}, {310, 297}, {1, 1}}) {
        const QImage img = Sample(w, h);
        const QByteArray data = MetafileFromImage(img);
        EXPECT_EQ(qFromLittleEndian<quint32>(data.constData()), 0x9AC6CDD7u); // placeable header
        const QImage back = ReadMetafile(data);
        ASSERT_EQ(back.size(), img.size()) << w << "x" << h;
        EXPECT_EQ(back, img.convertToFormat(QImage::Format_RGB32));
    }
}

// What is written is, byte for byte, the standard layout that other programs read: the
// placeable header, the metafile header, the frame and one stretched 24-bit bitmap.
TEST(MetafileTest, WrittenFileHoldsTheStandardLayoutByteForByte)
{
    // Widths whose rows need no padding: the crafted file fills its padding as its pixels.
    for (auto [w, h] : {std::pair{4, 3}, {8, 1}, {12, 2}}) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(0x40, 0x40, 0x40)); // the bits that the crafted file holds
        EXPECT_EQ(MetafileFromImage(img).toHex().toStdString(),
                  testsupport::CraftedMetafile(w, h, w, h).toHex().toStdString())
            << w << "x" << h;
    }
}

TEST(MetafileTest, DamagedOrForeignDataGivesNoPicture)
{
    const QByteArray good = MetafileFromImage(Sample(8, 8));
    EXPECT_TRUE(ReadMetafile(QByteArray()).isNull());
    EXPECT_TRUE(ReadMetafile(QByteArray("not a metafile at all, just text....")).isNull());
    EXPECT_TRUE(ReadMetafile(good.left(60)).isNull());            // cut inside the bitmap record
    QByteArray huge = good;
    qToLittleEndian<qint32>(100000, huge.data() + 22 + 18 + 10 + 10 + 28 + 4); // width in the bitmap header
    EXPECT_TRUE(ReadMetafile(huge).isNull());
    QByteArray bad = good;
    qToLittleEndian<quint16>(7, bad.data() + 22 + 2); // header size other than nine words
    EXPECT_TRUE(ReadMetafile(bad).isNull());
}

TEST(MetafileTest, LoaderReadsMetafilesBitmapsAndPngByContent)
{
    QTemporaryDir dir;
    const QImage img = Sample(12, 9);
    ASSERT_TRUE(WriteMetafileFile(dir.filePath("Pic.WMF"), img));
    ASSERT_TRUE(img.save(dir.filePath("pic.bmp"), "BMP"));
    ASSERT_TRUE(img.save(dir.filePath("pic.png"), "PNG"));
    // A picture whose name says another kind is read as what it holds.
    ASSERT_TRUE(img.save(dir.filePath("png-named.jpg"), "PNG"));
    ASSERT_TRUE(img.save(dir.filePath("png-named.gif"), "PNG"));
    // A name the bitmap reader takes for a headerless bitmap.
    ASSERT_TRUE(img.save(dir.filePath("png-named.dib"), "PNG"));
    for (const char* name : {"Pic.WMF", "pic.bmp", "pic.png", "png-named.jpg", "png-named.gif", "png-named.dib"})
        EXPECT_EQ(LoadPictureFile(dir.filePath(name)), img) << name;
    // A bitmap of 256 colours (which the loader's own decoder leaves to the reader) under the
    // other name bitmaps go by.
    const QImage few = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    ASSERT_TRUE(few.save(dir.filePath("colours256.dib"), "BMP"));
    EXPECT_EQ(LoadPictureFile(dir.filePath("colours256.dib")), few.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(LoadPictureFile(dir.filePath("missing.bmp")).isNull());
    EXPECT_TRUE(LoadPictureFile(dir.path()).isNull()); // a folder is no picture
}

// Plain 24-bit bitmaps are decoded by the loader itself; every bitmap, plain or not, whole or
// cut, must come out as the image reader gives it (a null picture where the reader gives none).
TEST(MetafileTest, BitmapsReadAsTheImageReaderReadsThem)
{
    QTemporaryDir dir;
    auto viaReader = [](const QString& path) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    };
    auto check = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QImage expected = viaReader(file.fileName());
        const QImage got = LoadPictureFile(file.fileName());
        EXPECT_EQ(got.isNull(), expected.isNull()) << name.toStdString();
        if (!expected.isNull()) {
            EXPECT_EQ(got.format(), QImage::Format_RGB32) << name.toStdString();
            EXPECT_EQ(got, expected) << name.toStdString();
        }
    };
    auto bmpOf = [](const QImage& img) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "BMP");
        return bytes;
    };
    // Row padding of every remainder, a single pixel, and the size of a card design.
    for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {3, 2}, {5, 7}, {12, 9}, {555, 894}}) {
        const QByteArray plain = bmpOf(Sample(w, h));
        ASSERT_EQ(qFromLittleEndian<quint16>(plain.constData() + 28), 24); // the plain kind
        check(QString("plain%1x%2.bmp").arg(w).arg(h), plain);
    }
    const QByteArray plain = bmpOf(Sample(13, 6));
    check("header-only.bmp", plain.left(54));
    QByteArray topDown = plain;
    qToLittleEndian<qint32>(-6, topDown.data() + 22);                        // rows from the top
    check("topdown.bmp", topDown);
    QByteArray gap = plain;
    gap.insert(54, QByteArray(8, '\x11'));                                   // bits further on
    qToLittleEndian<quint32>(62, gap.data() + 10);
    check("gap.bmp", gap);
    QByteArray noPlanes = plain;
    qToLittleEndian<quint16>(0, noPlanes.data() + 26);                       // no colour planes: damaged
    check("noplanes.bmp", noPlanes);
    // Wider than any picture the program draws: refused, as every other kind of picture is.
    const QByteArray wide = bmpOf(Sample(1457, 1));
    QFile wideFile(dir.filePath("wide.bmp"));
    ASSERT_TRUE(wideFile.open(QIODevice::WriteOnly));
    wideFile.write(wide);
    wideFile.close();
    EXPECT_TRUE(LoadPictureFile(wideFile.fileName()).isNull());
    check("alpha.bmp", bmpOf(Sample(4, 4).convertToFormat(QImage::Format_ARGB32)));
    check("named.png", bmpOf(Sample(3, 3)));                                  // by content, not name
}

namespace {

using testsupport::CraftedMetafile;

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An all-black PNG of the given size: one-bit grey, or 48-bit colour when deep. With
// rows == height it is a whole picture; fewer rows leave a header that claims more than the
// file holds.
QByteArray CraftedPng(int width, int height, int rows, bool deep = false)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* type, const QByteArray& body) {
        uchar n[4];
        qToBigEndian<quint32>(quint32(body.size()), n);
        out.append(reinterpret_cast<char*>(n), 4);
        const QByteArray typed = QByteArray(type, 4) + body;
        out.append(typed);
        qToBigEndian<quint32>(Crc32(typed), n);
        out.append(reinterpret_cast<char*>(n), 4);
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = deep ? 16 : 1; // bits per sample
    header[9] = deep ? 2 : 0;  // colour type: RGB or grey; no interlace
    chunk("IHDR", header);
    const qsizetype rowBytes = deep ? qsizetype(width) * 6 : (width + 7) / 8;
    const QByteArray raw(qsizetype(rows) * (1 + rowBytes), '\0'); // filter byte, then the row
    chunk("IDAT", qCompress(raw).mid(4)); // the zlib stream without Qt's length prefix
    chunk("IEND", QByteArray());
    return out;
}

} // namespace

TEST(MetafileTest, FrameOrBitmapLargerThanAnyPictureWeDrawGivesNoPicture)
{
    struct Case {
        const char* what;
        int frameW, frameH, bitmapW, bitmapH;
        bool withExtent;
        bool readable;
    };
    const Case cases[] = {
        {"the largest picture", 1456, 1024, 1, 1, true, true},
        {"one pixel frame", 1, 1, 1, 1, true, true},
        {"huge frame around one pixel", 16384, 16384, 1, 1, true, false},
        {"huge frame from the placeable bounds", 16384, 16384, 1, 1, false, false},
        {"one column too wide", 1457, 1024, 1, 1, true, false},
        {"one row too tall", 1456, 1025, 1, 1, true, false},
        {"bitmap one column too wide", 1456, 1, 1457, 1, true, false},
        {"bitmap one row too tall", 1, 1024, 1, 1025, true, false},
    };
    for (const Case& c : cases) {
        const QByteArray data = CraftedMetafile(c.frameW, c.frameH, c.bitmapW, c.bitmapH, c.withExtent);
        const QImage image = ReadMetafile(data);
        EXPECT_EQ(image.isNull(), !c.readable) << c.what;
        if (c.readable) {
            EXPECT_EQ(image.size(), QSize(c.frameW, c.frameH)) << c.what;
        }
    }
    // The same as files, through the loader the preferences' pictures go through.
    QTemporaryDir dir;
    const QByteArray huge = CraftedMetafile(16384, 16384, 1, 1);
    ASSERT_EQ(huge.size(), 138);
    const QByteArray normal = CraftedMetafile(40, 30, 1, 1);
    for (auto [name, bytes, readable] : {std::tuple{"huge.wmf", huge, false}, {"normal.wmf", normal, true}}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(LoadPictureFile(file.fileName()).isNull(), !readable) << name;
    }
    EXPECT_EQ(LoadPictureFile(dir.filePath("normal.wmf")).pixel(39, 29), qRgb(0x40, 0x40, 0x40));
}

// Where no record paints, the picture is white paper, not whatever the memory held.
TEST(MetafileTest, FramePartsNoRecordPaintsAreWhite)
{
    const QImage image = ReadMetafile(CraftedMetafile(40, 30, 1, 1, true, 1, 0, QSize(10, 10)));
    ASSERT_EQ(image.size(), QSize(40, 30));
    int painted = 0, white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb expected = x < 10 && y < 10 ? qRgb(0x40, 0x40, 0x40) : qRgb(255, 255, 255);
            (expected == qRgb(255, 255, 255) ? white : painted) += image.pixel(x, y) == expected;
        }
    EXPECT_EQ(painted, 100);
    EXPECT_EQ(white, 40 * 30 - 100);
}

// The bitmaps together may hold one largest picture at most, and the drawing they ask for is
// bounded too: each bitmap record counts as 64 * 64 pixels and then the pixels it paints on the
// frame, four largest pictures (4 * 1456 * 1024 = 5,963,776) in all. Many small records stretched
// over the frame would otherwise keep the window's thread for many seconds.
TEST(MetafileTest, BitmapsThatTogetherHoldOrPaintTooMuchGiveNoPicture)
{
    const QSize frame;           // each record painted over the whole 1456 x 1024 frame
    const QSize tile(64, 64);
    const QSize dot(1, 1);
    struct Case {
        const char* what;
        int bitmapW, bitmapH, copies;
        QSize place;
        bool readable;
    };
    const Case cases[] = {
        {"two half-size bitmaps over the frame", 728, 1024, 2, frame, true},
        {"364 small bitmaps in their own places, exactly one largest picture", 64, 64, 364, tile, true},
        {"two largest bitmaps", 1456, 1024, 2, frame, false},
        {"365 small bitmaps", 64, 64, 365, tile, false},
        // 3 * (4,096 + 1,490,944) = 4,485,120; four come to 5,980,160.
        {"three one-pixel bitmaps stretched over the frame", 1, 1, 3, frame, true},
        {"four one-pixel bitmaps stretched over the frame", 1, 1, 4, frame, false},
        {"364 small bitmaps each stretched over the frame", 64, 64, 364, frame, false},
        // 1,455 * 4,097 = 5,961,135; 1,456 come to 5,965,232.
        {"1,455 one-pixel records painting one pixel each", 1, 1, 1455, dot, true},
        {"1,456 one-pixel records painting one pixel each", 1, 1, 1456, dot, false},
    };
    for (const Case& c : cases) {
        const QImage image = ReadMetafile(CraftedMetafile(1456, 1024, c.bitmapW, c.bitmapH, true, c.copies, 0, c.place));
        EXPECT_EQ(image.isNull(), !c.readable) << c.what;
    }
}

TEST(MetafileTest, FileLargerThanTwiceTheLargestPictureIsNotReadIn)
{
    // The largest picture at 32 bits, twice over: 1456 * 1024 * 4 * 2 bytes.
    constexpr qint64 limit = 11927552;
    const qint64 plain = CraftedMetafile(40, 30, 1, 1).size();
    struct Case {
        const char* name;
        qint64 fileBytes;
        bool readable;
    };
    const Case cases[] = {
        {"at-limit.wmf", limit, true},
        {"over-limit.wmf", limit + 2, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QByteArray data = CraftedMetafile(40, 30, 1, 1, true, 1, quint32((c.fileBytes - plain - 6) / 2));
        ASSERT_EQ(data.size(), c.fileBytes) << c.name;
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        EXPECT_EQ(LoadPictureFile(file.fileName()).isNull(), !c.readable) << c.name;
    }
}

TEST(MetafileTest, PictureFileClaimingMoreThanAnyPictureWeDrawGivesNoPicture)
{
    struct Case {
        const char* name;
        int width, height, rows;
        bool deep;
        bool readable;
    };
    const Case cases[] = {
        {"largest.png", 1456, 1024, 1024, false, true},
        {"small.png", 3, 2, 2, false, true},
        {"wide.png", 1457, 1, 1, false, false},
        {"tall.png", 1, 1025, 1025, false, false},
        {"photo.png", 4000, 3000, 3000, false, false},
        {"claims.png", 16384, 16384, 16384, false, false},
        {"deep-largest.png", 1456, 1024, 1024, true, true}, // decoded at 64 bits a pixel
        {"deep-wide.png", 1457, 1, 1, true, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CraftedPng(c.width, c.height, c.rows, c.deep));
        file.close();
        const QImage image = LoadPictureFile(file.fileName());
        EXPECT_EQ(image.isNull(), !c.readable) << c.name;
        if (c.readable) {
            EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
            EXPECT_EQ(image.pixel(c.width - 1, c.height - 1), qRgb(0, 0, 0)) << c.name;
        }
    }
}

TEST(MetafileTest, LoaderLeavesQtsAllocationCeilingForOtherImagesAsItFoundIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Sample(5, 4).save(dir.filePath("pic.png"), "PNG"));
    const int kept = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(77);
    const bool read = !LoadPictureFile(dir.filePath("pic.png")).isNull();
    const int after = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(kept);
    EXPECT_TRUE(read);
    EXPECT_EQ(after, 77);
}
