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

} // namespace testsupport
