#pragma once
// The hash of a picture's pixels, as the kept recordings of the window hold it: the same pixels
// give the same hash whatever the picture's own format.
#include <QCryptographicHash>
#include <QImage>
#include <QString>

namespace testsupport {

inline QString PixelHash(const QImage& picture)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (int y = 0; y < img.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 4));
    return QString::fromLatin1(h.result().toHex());
}

// How many pixels of `a` differ from the same place in `b` (pictures of one size).
inline int DifferingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace testsupport
