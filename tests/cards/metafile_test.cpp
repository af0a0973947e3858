// Metafiles that wrap a bitmap: what we write reads back pixel for pixel, damaged files are
// refused, and the picture loader reads every kind the program offers.
#include "platform/metafile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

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
    for (const char* name : {"Pic.WMF", "pic.bmp", "pic.png"})
        EXPECT_EQ(LoadPictureFile(dir.filePath(name)), img) << name;
    EXPECT_TRUE(LoadPictureFile(dir.filePath("missing.bmp")).isNull());
    EXPECT_TRUE(LoadPictureFile(dir.path()).isNull()); // a folder is no picture
}
