#pragma once
// Metafiles made byte by byte for the tests of the picture reader and of its callers.
#include <QByteArray>
#include <QSize>
#include <QtEndian>
#include <initializer_list>

namespace testsupport {

// A placeable metafile laid out as the build's pictures are: frame origin and extent, then a
// stretched 24-bit bitmap of the given size (the build writes one; copies repeats the record),
// painted over the whole frame or over `place` at the frame's corner.
// Written byte by byte so a crafted frame or bitmap size reaches the reader as a file on disk would.
inline QByteArray CraftedMetafile(int frameW, int frameH, int bitmapW, int bitmapH, bool withExtent = true,
                                  int copies = 1, quint32 skippedWords = 0, QSize place = {})
{
    QByteArray out;
    auto put16 = [&](quint16 v) { uchar b[2]; qToLittleEndian(v, b); out.append(reinterpret_cast<char*>(b), 2); };
    auto put32 = [&](quint32 v) { uchar b[4]; qToLittleEndian(v, b); out.append(reinterpret_cast<char*>(b), 4); };
    const int rowBytes = (bitmapW * 3 + 3) & ~3;
    const quint32 dibBytes = 40 + quint32(rowBytes) * quint32(bitmapH);
    const quint32 stretchWords = 3 + 11 + (dibBytes + 1) / 2;

    put32(0x9AC6CDD7u); // placeable key
    put16(0);
    put16(0); put16(0); put16(quint16(frameW)); put16(quint16(frameH));
    put16(96);
    put32(0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= qFromLittleEndian<quint16>(out.constData() + i);
    put16(sum);
    put16(1); put16(9); put16(0x0300); put32(9 + 5 + 5 + quint32(copies) * stretchWords + (skippedWords ? 3 + skippedWords : 0) + 3); put16(0); put32(stretchWords); put16(0);
    put32(5); put16(0x020B); put16(0); put16(0);                                   // window origin
    put32(5); put16(0x020C);                                                        // window extent
    put16(quint16(withExtent ? frameH : 0)); put16(quint16(withExtent ? frameW : 0));
    for (int k = 0; k < copies; ++k) {
        put32(stretchWords); put16(0x0F43);                                         // stretched bitmap
        put32(0x00CC0020); put16(0);
        put16(quint16(bitmapH)); put16(quint16(bitmapW)); put16(0); put16(0);
        put16(quint16(place.isValid() ? place.height() : frameH));
        put16(quint16(place.isValid() ? place.width() : frameW)); put16(0); put16(0);
        put32(40); put32(quint32(bitmapW)); put32(quint32(bitmapH)); put16(1); put16(24);
        put32(0); put32(dibBytes - 40); put32(3780); put32(3780); put32(0); put32(0);
        out.append(QByteArray(int(dibBytes - 40), char(0x40)));
        if (dibBytes % 2)
            out.append('\0');
    }
    if (skippedWords) { // one record the reader skips (an escape), to make the file larger
        put32(3 + skippedWords); put16(0x0626);
        out.append(QByteArray(qsizetype(skippedWords) * 2, '\0'));
    }
    put32(3); put16(0);
    return out;
}

// A metafile written byte by byte: header, the given records, end record.
class Wmf {
public:
    Wmf& Record(quint16 function, const QByteArray& params)
    {
        put32(records_, quint32(3 + (params.size() + 1) / 2));
        put16(records_, function);
        records_.append(params);
        if (params.size() % 2)
            records_.append('\0');
        return *this;
    }
    QByteArray Bytes() const
    {
        QByteArray out;
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        put32(out, quint32(9 + records_.size() / 2 + 3));
        put16(out, 0);
        put32(out, 0);
        put16(out, 0);
        out.append(records_);
        put32(out, 3);
        put16(out, 0);
        return out;
    }
    static void put16(QByteArray& b, quint16 v) { uchar c[2]; qToLittleEndian(v, c); b.append(reinterpret_cast<char*>(c), 2); }
    static void put32(QByteArray& b, quint32 v) { uchar c[4]; qToLittleEndian(v, c); b.append(reinterpret_cast<char*>(c), 4); }
    static QByteArray words(std::initializer_list<int> values)
    {
        QByteArray b;
        for (int v : values)
            put16(b, quint16(qint16(v)));
        return b;
    }

private:
    QByteArray records_;
};

// A 2 x 2 bitmap of 24 bits with the common info header, red green over blue white; rows from the
// bottom up, each padded to four bytes.
inline QByteArray Dib24()
{
    QByteArray d;
    Wmf::put32(d, 40); Wmf::put32(d, 2); Wmf::put32(d, 2); Wmf::put16(d, 1); Wmf::put16(d, 24);
    Wmf::put32(d, 0); Wmf::put32(d, 16); Wmf::put32(d, 0); Wmf::put32(d, 0); Wmf::put32(d, 0); Wmf::put32(d, 0);
    d.append(QByteArray::fromHex("ff0000" "ffffff" "0000"));   // blue, white
    d.append(QByteArray::fromHex("0000ff" "00ff00" "0000"));   // red, green
    return d;
}

// The raster operation that copies the source as it is.
inline QByteArray Rop()
{
    QByteArray b;
    Wmf::put32(b, 0x00CC0020);
    return b;
}

} // namespace testsupport
