#include "platform/metafile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7u;
constexpr quint16 kSetWindowOrg = 0x020B;
constexpr quint16 kSetWindowExt = 0x020C;
constexpr quint16 kDibBitBlt = 0x0940;
constexpr quint16 kDibStretchBlt = 0x0B41;
constexpr quint16 kStretchDib = 0x0F43;
constexpr quint16 kSetDibToDev = 0x0D33;
constexpr quint16 kEof = 0x0000;

quint16 U16(const uchar* p) { return qFromLittleEndian<quint16>(p); }
qint16 S16(const uchar* p) { return qFromLittleEndian<qint16>(p); }
quint32 U32(const uchar* p) { return qFromLittleEndian<quint32>(p); }
qint32 S32(const uchar* p) { return qFromLittleEndian<qint32>(p); }

bool WithinLargestPicture(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxPictureWidth && height <= kMaxPictureHeight;
}

// The work of drawing a metafile, counted in pixels: each bitmap record costs its decoding and a
// call of the painter (taken as a block of 64 by 64 pixels) and then the pixels it paints on the
// frame. Many small records stretched over the whole frame would otherwise keep the window's
// thread for many seconds; this bound lets any file it accepts load well within a second.
constexpr qint64 kRecordWork = 64 * 64;
constexpr qint64 kMaxDrawWork = qint64(4) * kMaxPictureWidth * kMaxPictureHeight;

// A metafile file is read whole before its records are: one largest picture of 32-bit bitmap
// (the deepest a metafile's bitmap holds), and as much again for headers, colours and the
// vector records that are skipped.
constexpr qint64 kMaxFileBytes = qint64(kMaxPictureWidth) * kMaxPictureHeight * 4 * 2;

// Qt's own ceiling for one decoded image, in whole megabytes: the largest picture at the
// deepest pixel a decoder may give (four 32-bit floats), so a 16-bit PNG of that size still reads.
constexpr qint64 kDeepestPixelBytes = 16;
constexpr int kAllocationLimitMb =
    int((qint64(kMaxPictureWidth) * kMaxPictureHeight * kDeepestPixelBytes + (1 << 20) - 1) >> 20);

// Reads through the image reader with its allocation ceiling lowered to the largest picture,
// for decoders whose header gives no size; the program's other images keep Qt's ceiling.
QImage ReadWithinLargestPicture(QImageReader& reader)
{
    const QSize claimed = reader.size();
    if (claimed.isValid() && !WithinLargestPicture(claimed.width(), claimed.height()))
        return {};
    const int kept = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    const QImage image = reader.read();
    QImageReader::setAllocationLimit(kept);
    if (image.isNull() || !WithinLargestPicture(image.width(), image.height()))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

// The card designs are plain 24-bit bitmaps of a megabyte or more; the general reader takes
// them a pixel at a time. A file of exactly that kind (the common info header, 24 bits, no
// compression, no colour table, rows from the bottom up, all of its bits present) is turned
// into the same picture here a row at a time; any other file gives a null picture and goes
// through the reader.
QImage DecodePlainBitmap(const QByteArray& bytes)
{
    constexpr qint64 kFileHeader = 14;
    constexpr qint64 kInfoHeader = 40;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < kFileHeader + kInfoHeader || p[0] != 'B' || p[1] != 'M')
        return {};
    const qint64 bitsOffset = U32(p + 10);
    const uchar* info = p + kFileHeader;
    const qint64 width = S32(info + 4);
    const qint64 height = S32(info + 8);
    if (U32(info) != kInfoHeader || U16(info + 12) != 1 || U16(info + 14) != 24 || U32(info + 16) != 0
        || U32(info + 32) != 0 || bitsOffset != kFileHeader + kInfoHeader || !WithinLargestPicture(width, height))
        return {};
    const qint64 stride = (width * 3 + 3) & ~qint64(3);
    if (bitsOffset + stride * height > size)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (qint64 y = 0; y < height; ++y) {
        const uchar* s = p + bitsOffset + (height - 1 - y) * stride;
        auto* d = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x, s += 3)
            d[x] = qRgb(s[2], s[1], s[0]);
    }
    return image;
}

QImage ReadPlainBitmapFile(const QString& path, qint64 size)
{
    if (size < 2 || size > kMaxFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    char magic[2] = {};
    if (file.peek(magic, 2) != 2 || magic[0] != 'B' || magic[1] != 'M')
        return {};
    return DecodePlainBitmap(file.readAll());
}

// A device-independent bitmap (info header, colours, bits) decoded through the bitmap reader
// by putting the file header in front of it.
QImage DecodeDib(const uchar* dib, qint64 size)
{
    if (size < 12)
        return {};
    const quint32 headerSize = U32(dib);
    if (headerSize > size)
        return {};
    qint64 colours = 0;
    qint64 masks = 0;
    qint64 width = 0;
    qint64 height = 0;
    if (headerSize == 12) { // the old core header
        width = U16(dib + 4);
        height = U16(dib + 6);
        const int bits = U16(dib + 10);
        colours = bits <= 8 ? (qint64(1) << bits) * 3 : 0;
    } else if (headerSize >= 40) {
        width = S32(dib + 4);
        height = S32(dib + 8);
        const int bits = U16(dib + 14);
        const quint32 compression = U32(dib + 16);
        const quint32 used = U32(dib + 32);
        if (bits <= 8)
            colours = qint64(used ? used : (1u << bits)) * 4;
        else
            colours = qint64(used) * 4;
        if (headerSize == 40 && compression == 3)
            masks = 12;
    } else {
        return {};
    }
    height = std::abs(height);
    if (!WithinLargestPicture(width, height))
        return {};
    const qint64 bitsOffset = 14 + qint64(headerSize) + colours + masks;
    if (bitsOffset - 14 > size)
        return {};
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + size), reinterpret_cast<uchar*>(file.data()) + 2);
    qToLittleEndian<quint32>(quint32(bitsOffset), reinterpret_cast<uchar*>(file.data()) + 10);
    file.append(reinterpret_cast<const char*>(dib), int(size));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    return ReadWithinLargestPicture(reader);
}

struct Placed {
    QImage image;
    int x, y, w, h;          // destination in logical units
    int sx, sy, sw, sh;      // source block in bitmap pixels
};

} // namespace

QImage ReadMetafile(const QByteArray& data)
{
    const auto* base = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    qint64 pos = 0;
    int boundW = 0, boundH = 0;
    if (size >= 22 && U32(base) == kPlaceableKey) {
        boundW = std::abs(S16(base + 10) - S16(base + 6));
        boundH = std::abs(S16(base + 12) - S16(base + 8));
        pos = 22;
    }
    if (size - pos < 18)
        return {};
    const quint16 type = U16(base + pos);
    const quint16 headerWords = U16(base + pos + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return {};
    pos += 18;

    int orgX = 0, orgY = 0, extW = 0, extH = 0;
    QList<Placed> placed;
    // Bitmaps stay decoded until the frame is drawn: together they may hold no more than one
    // largest picture, or many small records could add up to any amount.
    qint64 decodedPixels = 0;
    qint64 work = 0;
    while (pos + 6 <= size) {
        const qint64 words = U32(base + pos);
        const quint16 function = U16(base + pos + 4);
        if (function == kEof)
            break;
        if (words < 3 || pos + words * 2 > size)
            return {}; // a record that runs past the file: damaged
        const uchar* p = base + pos + 6;
        const qint64 params = words * 2 - 6;
        auto dibAt = [&](qint64 offset) {
            work += kRecordWork;
            if (work > kMaxDrawWork)
                return QImage();
            const QImage img = offset < params ? DecodeDib(p + offset, params - offset) : QImage();
            decodedPixels += qint64(img.width()) * img.height();
            return img;
        };
        switch (function) {
        case kSetWindowOrg:
            if (params >= 4) { orgY = S16(p); orgX = S16(p + 2); }
            break;
        case kSetWindowExt:
            if (params >= 4) { extH = S16(p); extW = S16(p + 2); }
            break;
        case kStretchDib:
            if (params >= 22) {
                QImage img = dibAt(22);
                if (!img.isNull())
                    placed.append({img, S16(p + 20), S16(p + 18), S16(p + 16), S16(p + 14),
                                   S16(p + 12), S16(p + 10), S16(p + 8), S16(p + 6)});
            }
            break;
        case kDibStretchBlt:
            if (params >= 20) {
                QImage img = dibAt(20);
                if (!img.isNull())
                    placed.append({img, S16(p + 18), S16(p + 16), S16(p + 14), S16(p + 12),
                                   S16(p + 10), S16(p + 8), S16(p + 6), S16(p + 4)});
            }
            break;
        case kDibBitBlt:
            if (params >= 16) {
                QImage img = dibAt(16);
                const int w = S16(p + 10), h = S16(p + 8);
                if (!img.isNull())
                    placed.append({img, S16(p + 14), S16(p + 12), w, h, S16(p + 6), S16(p + 4), w, h});
            }
            break;
        case kSetDibToDev:
            if (params >= 18) {
                QImage img = dibAt(18);
                if (!img.isNull())
                    placed.append({img, S16(p + 16), S16(p + 14), S16(p + 12), S16(p + 10),
                                   S16(p + 8), S16(p + 6), S16(p + 12), S16(p + 10)});
            }
            break;
        default:
            break; // vector records: not drawn
        }
        if (decodedPixels > qint64(kMaxPictureWidth) * kMaxPictureHeight || work > kMaxDrawWork)
            return {};
        pos += words * 2;
    }
    if (placed.isEmpty())
        return {};

    int width = std::abs(extW), height = std::abs(extH);
    if (width == 0 || height == 0) {
        width = boundW;
        height = boundH;
    }
    if (width == 0 || height == 0) {
        width = placed.first().image.width();
        height = placed.first().image.height();
        orgX = placed.first().x;
        orgY = placed.first().y;
    }
    if (!WithinLargestPicture(width, height))
        return {};
    // What the records paint lies on the frame; a record painted outside it costs little.
    const QRect frame(0, 0, width, height);
    for (const Placed& d : placed) {
        const QRect painted = QRect(d.x - orgX, d.y - orgY, d.w, d.h).normalized().intersected(frame);
        work += qint64(painted.width()) * painted.height();
    }
    if (work > kMaxDrawWork)
        return {};
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Placed& d : placed) {
        // Source rows count from the bitmap's bottom in the records' terms only for the
        // bottom-up case of a partial source; whole-bitmap copies are the usual case.
        const QRect source(d.sx, d.image.height() - d.sy - d.sh, d.sw, d.sh);
        const QRect whole(0, 0, d.image.width(), d.image.height());
        const QRect from = (d.sw == d.image.width() && d.sh == d.image.height()) ? whole : source.intersected(whole);
        if (from.isEmpty())
            continue;
        const QRect target(d.x - orgX, d.y - orgY, d.w, d.h);
        painter.drawImage(target.normalized(), d.image.mirrored(d.w < 0, d.h < 0), from);
    }
    painter.end();
    return canvas;
}

QImage ReadMetafileFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    return ReadMetafile(file.readAll());
}

QByteArray MetafileFromImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int rowBytes = ((w * 3) + 3) & ~3;
    const qint64 dibBytes = 40 + qint64(rowBytes) * h;

    QByteArray dib(int(dibBytes), '\0');
    auto* d = reinterpret_cast<uchar*>(dib.data());
    qToLittleEndian<quint32>(40, d);
    qToLittleEndian<qint32>(w, d + 4);
    qToLittleEndian<qint32>(h, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(24, d + 14);
    qToLittleEndian<quint32>(quint32(rowBytes * h), d + 20);
    qToLittleEndian<qint32>(3780, d + 24); // 96 dots per inch
    qToLittleEndian<qint32>(3780, d + 28);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
        uchar* row = d + 40 + qint64(y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            row[x * 3] = uchar(qBlue(src[x]));
            row[x * 3 + 1] = uchar(qGreen(src[x]));
            row[x * 3 + 2] = uchar(qRed(src[x]));
        }
    }

    QByteArray out;
    auto put16 = [&](quint16 v) { uchar b[2]; qToLittleEndian(v, b); out.append(reinterpret_cast<char*>(b), 2); };
    auto put32 = [&](quint32 v) { uchar b[4]; qToLittleEndian(v, b); out.append(reinterpret_cast<char*>(b), 4); };

    // Placeable header, with its checksum over the first ten words.
    put32(kPlaceableKey);
    put16(0);
    put16(0); put16(0); put16(quint16(w)); put16(quint16(h));
    put16(96);
    put32(0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= U16(reinterpret_cast<const uchar*>(out.constData()) + i);
    put16(sum);

    const quint32 stretchWords = quint32(3 + 11 + (dibBytes + 1) / 2);
    const quint32 totalWords = 9 + 5 + 5 + stretchWords + 3;
    put16(1); put16(9); put16(0x0300); put32(totalWords); put16(0); put32(stretchWords); put16(0);
    put32(5); put16(kSetWindowOrg); put16(0); put16(0);
    put32(5); put16(kSetWindowExt); put16(quint16(h)); put16(quint16(w));
    put32(stretchWords); put16(kStretchDib);
    put32(0x00CC0020); // source copy
    put16(0);          // colours are RGB values
    put16(quint16(h)); put16(quint16(w)); put16(0); put16(0);
    put16(quint16(h)); put16(quint16(w)); put16(0); put16(0);
    out.append(dib);
    if (dibBytes % 2)
        out.append('\0');
    put32(3); put16(kEof);
    return out;
}

bool WriteMetafileFile(const QString& path, const QImage& image)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = MetafileFromImage(image);
    return file.write(data) == data.size();
}

QImage LoadPictureFile(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {};
    if (info.suffix().compare("wmf", Qt::CaseInsensitive) == 0)
        return ReadMetafileFile(path);
    if (QImage plain = ReadPlainBitmapFile(path, info.size()); !plain.isNull())
        return plain;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return ReadWithinLargestPicture(reader);
}

} // namespace platform
