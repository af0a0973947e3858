// Metafile pictures a person may pick for the score windows: how much a file may make the reader
// do before it is refused.
#include "platform/metafile.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace platform;

namespace {

void Put16(QByteArray& b, quint16 v) { uchar c[2]; qToLittleEndian(v, c); b.append(reinterpret_cast<char*>(c), 2); }
void Put32(QByteArray& b, quint32 v) { uchar c[4]; qToLittleEndian(v, c); b.append(reinterpret_cast<char*>(c), 4); }

QByteArray Record(quint16 function, const QByteArray& params)
{
    QByteArray r;
    Put32(r, quint32(3 + params.size() / 2));
    Put16(r, function);
    return r + params;
}

QByteArray Metafile(const QByteArray& records)
{
    QByteArray out;
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, quint32(9 + records.size() / 2 + 3));
    Put16(out, 0);
    Put32(out, 0);
    Put16(out, 0);
    out += records;
    Put32(out, 3);
    Put16(out, 0);
    return out;
}

QByteArray Words(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        Put16(b, quint16(qint16(v)));
    return b;
}

// A 2 x 2 bitmap of 24 bits: red green over blue white.
QByteArray Dib24()
{
    QByteArray d;
    Put32(d, 40); Put32(d, 2); Put32(d, 2); Put16(d, 1); Put16(d, 24);
    Put32(d, 0); Put32(d, 16); Put32(d, 0); Put32(d, 0); Put32(d, 0); Put32(d, 0);
    d.append(QByteArray::fromHex("ff0000" "ffffff" "0000"));
    d.append(QByteArray::fromHex("0000ff" "00ff00" "0000"));
    return d;
}

QByteArray Rop() { QByteArray b; Put32(b, 0x00CC0020); return b; }

// One 2 x 2 bitmap copied at (1, 1) into a 3 x 4 frame, after `empty` stretched copies that carry
// their place but no bitmap.
QByteArray PictureAfterEmptyCopies(int empty)
{
    QByteArray records = Record(0x020C, Words({3, 4}));
    const QByteArray noBitmap = Record(0x0B41, Rop() + Words({2, 2, 0, 0, 2, 2, 0, 0}));
    for (int i = 0; i < empty; ++i)
        records += noBitmap;
    records += Record(0x0940, Rop() + Words({0, 0, 2, 2, 1, 1}) + Dib24());
    return Metafile(records);
}

TEST(MetafileWork, EveryStretchedCopyCountsTowardsTheWorkAFileMayAsk)
{
    struct Row {
        int empty;
        bool drawn;
    };
    // Each record is counted as 64 x 64 pixels of work; four largest pictures' worth is allowed.
    const Row rows[] = {{0, true}, {10, true}, {1400, true}, {1500, false}, {3000, false}};
    for (const Row& r : rows) {
        const QImage image = ReadMetafile(PictureAfterEmptyCopies(r.empty));
        EXPECT_EQ(!image.isNull(), r.drawn) << r.empty << " empty stretched copies";
        if (r.drawn && !image.isNull()) {
            EXPECT_EQ(image.size(), QSize(4, 3)) << r.empty;
            EXPECT_EQ(image.pixel(1, 1) | 0xFF000000u, qRgb(255, 0, 0)) << r.empty;
            EXPECT_EQ(image.pixel(2, 2) | 0xFF000000u, qRgb(255, 255, 255)) << r.empty;
        }
    }
}

} // namespace
