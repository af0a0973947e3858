#pragma once
// Windows metafiles that wrap a bitmap (".wmf"), and the one picture loader of the program.
// Only the bitmap-in-metafile case is read: the device-independent bitmaps of the metafile's
// bitmap records are drawn into a picture of the metafile's window extent. Vector records are
// skipped.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// The largest picture the program draws from a file: the widest card sheet (13 cards of 112
// pixels) by the tallest window (1024 pixels; backgrounds are tiled or stretched to it). A
// picture, a metafile's frame or one of its bitmaps that is larger is taken as unreadable,
// before anything of its size is allocated.
constexpr int kMaxPictureWidth = 13 * 112;
constexpr int kMaxPictureHeight = 1024;

// Decodes a metafile held in memory; a null image when it holds no readable bitmap, is larger
// than the largest picture, or would take more drawing than a few largest pictures (its bitmap
// records and the area they paint together).
QImage ReadMetafile(const QByteArray& data);
// Reads a ".wmf" file; a null image on any failure.
QImage ReadMetafileFile(const QString& path);

// A placeable metafile that wraps the image as one 24-bit bitmap, its window extent the
// image's size.
QByteArray MetafileFromImage(const QImage& image);
bool WriteMetafileFile(const QString& path, const QImage& image);

// Any picture file the program offers (bitmap, JPEG, PNG, GIF, metafile) at its natural
// pixel size; a null image when the file is missing, cannot be decoded or is larger than the
// largest picture.
QImage LoadPictureFile(const QString& path);

} // namespace platform
