/*
 * Draws on pictures held in memory with the block copies, raster operations, lines, boxes and text
 * of the Windows drawing calls. Block operations first clip their rectangle to both pictures, then
 * work on 32-bit rows through raw pointers. Colours are combined on their low 24 bits, and the top
 * byte is set to opaque when a result is stored. StretchBlt prepares a turned or scaled block and
 * leaves the final combining to BitBlt. Print also moves the picture's current position, so
 * successive calls write successive lines.
 */
#include "platform/picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The row copies here count four bytes a pixel, so a picture's image must stay in this format;
// SetSize and Load both produce it.
constexpr QImage::Format kFormat = QImage::Format_RGB32;
constexpr quint32 kRgbMask = 0x00FFFFFFu;
constexpr quint32 kOpaque = 0xFF000000u;
// The brush of a fresh device context is white: the pattern operand of every operation.
constexpr quint32 kPattern = 0x00FFFFFFu;

// One pixel of a ternary raster operation: bit (P<<2 | S<<1 | D) of the operation's index.
quint32 Ternary(quint32 index, quint32 s, quint32 d)
{
    // The set bits of the index are the rows of a truth table to be joined. As the pattern is
    // white, the rows with P at 0 (bits 0 to 3) add nothing to the colour. Index 0x5A has bits 1,
    // 3, 4 and 6: bit 4 gives ~S & ~D, bit 6 gives S & ~D, and together they make ~D.
    quint32 out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(index & (1u << bit)))
            continue;
        const quint32 p = (bit & 4) ? kPattern : ~kPattern;
        const quint32 sv = (bit & 2) ? s : ~s;
        const quint32 dv = (bit & 1) ? d : ~d;
        out |= p & sv & dv;
    }
    return out & kRgbMask;
}

inline quint32 Combine(quint32 rop, quint32 s, quint32 d)
{
    // Both operands come with the top byte cleared, and the result must too, hence the mask after
    // each complement. An operation without a case of its own is worked out from the index in bits
    // 16 to 23, so 0x005A0049 uses index 0x5A.
    switch (rop) {
    case SRCCOPY: return s;
    case NOTSRCCOPY: return ~s & kRgbMask;
    case SRCAND: return s & d;
    case SRCPAINT: return s | d;
    case SRCINVERT: return s ^ d;
    case MERGEPAINT: return (~s | d) & kRgbMask;
    case DSTINVERT: return ~d & kRgbMask;
    case BLACKNESS: return 0;
    case WHITENESS: return kRgbMask;
    default: return Ternary((rop >> 16) & 0xFF, s, d);
    }
}

// Clips a w x h copy from (sx, sy) to (x, y) to both pictures; false when nothing is left.
bool Clip(int& x, int& y, int& w, int& h, int& sx, int& sy, int dw, int dh, int srcW, int srcH)
{
    if (w <= 0 || h <= 0)
        return false;
    auto cut = [](int& d, int& s, int& n, int dLimit, int sLimit) {
        // Moving one start moves the other by the same amount, so pixels keep their partners:
        // target -3, source 0, length 10 becomes target 0, source 3, length 7. The second step can
        // only raise the target, so it cannot undo the first.
        if (d < 0) { s -= d; n += d; d = 0; }
        if (s < 0) { d -= s; n += s; s = 0; }
        n = std::min({n, dLimit - d, sLimit - s});
        return n > 0;
    };
    return cut(x, sx, w, dw, srcW) && cut(y, sy, h, dh, srcH);
}

// The rows of a 32-bit picture, reached through its bits once instead of through a call a row.
class Rows {
public:
    // Asking for writable bits detaches an image that shares its data. The pointer holds only
    // while the image is neither replaced nor detached again, so a Rows object is for brief use
    // within one operation.
    explicit Rows(QImage& image) : bits_(image.bits()), stride_(image.bytesPerLine()) {}
    // The cast lets both kinds share one class; rows taken from a const image must only be read.
    explicit Rows(const QImage& image) : bits_(const_cast<uchar*>(image.constBits())), stride_(image.bytesPerLine()) {}
    quint32* Row(int y) const { return reinterpret_cast<quint32*>(bits_ + qsizetype(y) * stride_); }

private:
    uchar* bits_;
    qsizetype stride_;
};

// A copy within one picture reads from a snapshot, so overlapping blocks come out whole.
const QImage* CopySource(const Picture& dst, const Picture& src, int& sx, int& sy, int w, int h, QImage& snapshot)
{
    if (&src != &dst)
        return &src.Image();
    // The snapshot holds just the block, so the source position becomes its corner, 0, 0. The
    // block must already be clipped, and the caller's snapshot must live as long as the returned
    // pointer.
    snapshot = src.Image().copy(sx, sy, w, h);
    sx = 0;
    sy = 0;
    return &snapshot;
}

} // namespace

QRgb FromColorRef(qint32 ref)
{
    const quint32 v = quint32(ref);
    // A set top bit names a system colour by its index instead of a colour of its own.
    if (v & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        // An index without an entry here reads as the button face.
        switch (v & 0xFF) {
        case 5: return pal.color(QPalette::Base).rgb();           // window background
        case 8: return pal.color(QPalette::Text).rgb();           // window text
        case 13: return pal.color(QPalette::Highlight).rgb();
        case 14: return pal.color(QPalette::HighlightedText).rgb();
        case 18: return pal.color(QPalette::ButtonText).rgb();
        case 24: return pal.color(QPalette::ToolTipBase).rgb();
        case 15:                                                  // button face
        default: return pal.color(QPalette::Button).rgb();
        }
    }
    // Red sits in the lowest byte, the reverse of QRgb: 0x00302010 becomes red 0x10, green 0x20,
    // blue 0x30. ToColorRef is the inverse and drops the alpha.
    return qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 ToColorRef(QRgb rgb)
{
    return qint32(quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16));
}

Picture::Picture(int width, int height, QRgb back)
    : back_(back | kOpaque)
{
    SetSize(width, height);
    Clear();
}

// Keeps the pixels that fit, from the top left corner, and fills new area with the background
// colour. Negative sizes count as 0, and an unchanged size leaves the picture as it is.
void Picture::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == image_.width() && height == image_.height())
        return;
    QImage next(width, height, kFormat);
    next.fill(back_);
    if (!image_.isNull()) {
        const int cw = std::min(width, image_.width());
        const int ch = std::min(height, image_.height());
        for (int j = 0; j < ch; ++j)
            std::memcpy(next.scanLine(j), image_.constScanLine(j), size_t(cw) * 4);
    }
    image_ = std::move(next);
}

void Picture::Clear()
{
    if (!image_.isNull())
        image_.fill(back_);
}

// The picture takes on the size of the loaded image; the background colour stays for later calls
// of SetSize and Clear.
void Picture::Load(const QImage& image)
{
    image_ = image.convertToFormat(kFormat);
}

void BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, quint32 rop)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    if (!Clip(x, y, w, h, sx, sy, dst.Width(), dst.Height(), src.Width(), src.Height()))
        return;
    QImage snapshot;
    const QImage* from = CopySource(dst, src, sx, sy, w, h, snapshot);
    const Rows in(*from);
    Rows out(dst.Image());
    for (int j = 0; j < h; ++j) {
        const quint32* s = in.Row(sy + j) + sx;
        quint32* d = out.Row(y + j) + x;
        // A plain copy needs no combining, so whole rows are moved, top byte included.
        if (rop == SRCCOPY) {
            std::memcpy(d, s, size_t(w) * 4);
            continue;
        }
        for (int i = 0; i < w; ++i)
            d[i] = kOpaque | Combine(rop, s[i] & kRgbMask, d[i] & kRgbMask);
    }
}

// Tells whether a SRCCOPY BitBlt with the same arguments would leave the target as it is. It has
// to clip exactly as BitBlt does; a copy with nothing left after clipping counts as no change. The
// comparison covers the top byte as well, so it relies on the opaque byte being stored
// consistently.
bool CopyChangesNothing(const Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return true;
    if (!Clip(x, y, w, h, sx, sy, dst.Width(), dst.Height(), src.Width(), src.Height()))
        return true;
    const Rows in(src.Image());
    const Rows out(dst.Image());
    for (int j = 0; j < h; ++j)
        if (std::memcmp(out.Row(y + j) + x, in.Row(sy + j) + sx, size_t(w) * 4) != 0)
            return false;
    return true;
}

// Copies a block turned by 180 degrees: (ax, ay) is where the source's top left pixel lands, which
// makes it the bottom right corner of the target.
void HalfTurnBlt(Picture& dst, int ax, int ay, int w, int h, const Picture& src, int sx, int sy)
{
    if (dst.IsEmpty() || src.IsEmpty() || w <= 0 || h <= 0)
        return;
    // Only pixels inside both pictures move: columns i and rows j with the source pixel
    // (sx + i, sy + j) and the target pixel (ax - i, ay - j) both inside.
    const int dw = dst.Width(), dh = dst.Height(), srcW = src.Width(), srcH = src.Height();
    // Derived from 0 <= ax - i < dw and 0 <= sx + i < srcW. With ax 9, a target 8 wide, w 5 and
    // the source wide enough, i runs from 2 to 4 and lands on columns 7, 6 and 5.
    const int i0 = std::max({0, -sx, ax - dw + 1});
    const int i1 = std::min({w, srcW - sx, ax + 1});
    const int j0 = std::max({0, -sy, ay - dh + 1});
    const int j1 = std::min({h, srcH - sy, ay + 1});
    if (i0 >= i1 || j0 >= j1)
        return;
    const int n = i1 - i0;
    // The block is read whole before any of it is written: source and target may overlap.
    std::vector<quint32> block(size_t(n) * size_t(j1 - j0));
    const Rows in(src.Image());
    for (int j = j0; j < j1; ++j)
        std::memcpy(&block[size_t(j - j0) * size_t(n)], in.Row(sy + j) + sx + i0, size_t(n) * 4);
    Rows out(dst.Image());
    for (int j = j0; j < j1; ++j) {
        const quint32* s = &block[size_t(j - j0) * size_t(n)];
        // Starts at the rightmost target pixel of the row and is written leftwards.
        quint32* d = out.Row(ay - j) + (ax - i0);
        for (int k = 0; k < n; ++k)
            d[-k] = s[k] | kOpaque;
    }
}

void StretchBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy,
                int sw, int sh, quint32 rop)
{
    if (dst.IsEmpty() || src.IsEmpty() || w == 0 || h == 0 || sw <= 0 || sh <= 0)
        return;
    // A negative width or height mirrors that axis, and x or y then names the last column or row:
    // x 9 with width -10 covers columns 0 to 9. This branch avoids the smooth scaling, which is
    // for blocks that change size.
    if ((w < 0 || h < 0) && std::abs(w) == sw && std::abs(h) == sh) {
        // A turned copy without scaling: pixel for pixel.
        Picture turned(sw, sh);
        BitBlt(turned, 0, 0, sw, sh, src, sx, sy, SRCCOPY);
        Picture placed(sw, sh);
        QImage& out = placed.Image();
        for (int j = 0; j < sh; ++j) {
            const auto* s = reinterpret_cast<const quint32*>(turned.Image().constScanLine(j));
            auto* d = reinterpret_cast<quint32*>(out.scanLine(h < 0 ? sh - 1 - j : j));
            for (int i = 0; i < sw; ++i)
                d[w < 0 ? sw - 1 - i : i] = s[i];
        }
        const int left = w < 0 ? x - sw + 1 : x;
        const int top = h < 0 ? y - sh + 1 : y;
        // The operation is applied once, here, against the real target; the two copies before it
        // only arrange the pixels.
        BitBlt(dst, left, top, sw, sh, placed, 0, 0, rop);
        return;
    }
    // Taken as a separate image before the target is written, so source and target may be the same
    // picture. Parts of the block outside the source come out as zero, which is black.
    QImage part = src.Image().copy(sx, sy, sw, sh);
    const bool flipX = w < 0;
    const bool flipY = h < 0;
    const int aw = std::abs(w);
    const int ah = std::abs(h);
    QImage scaled = part.scaled(aw, ah, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .mirrored(flipX, flipY)
                        .convertToFormat(kFormat);
    Picture tmp;
    tmp.Load(scaled);
    BitBlt(dst, flipX ? x - aw + 1 : x, flipY ? y - ah + 1 : y, aw, ah, tmp, 0, 0, rop);
}

// Copies the pixels that differ from the key colour and leaves the target as it was under the
// others. The key's alpha is ignored, and there is no scaling: w and h serve for both blocks.
void TransparentBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy,
                    QRgb key)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    if (!Clip(x, y, w, h, sx, sy, dst.Width(), dst.Height(), src.Width(), src.Height()))
        return;
    QImage snapshot;
    const QImage* from = CopySource(dst, src, sx, sy, w, h, snapshot);
    const quint32 k = key & kRgbMask;
    const Rows in(*from);
    Rows out(dst.Image());
    for (int j = 0; j < h; ++j) {
        const quint32* s = in.Row(sy + j) + sx;
        quint32* d = out.Row(y + j) + x;
        for (int i = 0; i < w; ++i)
            if ((s[i] & kRgbMask) != k)
                d[i] = s[i] | kOpaque;
    }
}

qint64 GetPixel(const Picture& pic, int x, int y)
{
    if (x < 0 || y < 0 || x >= pic.Width() || y >= pic.Height())
        return 0xFFFFFFFFll;
    return qint64(pic.Image().pixel(x, y) | kOpaque);
}

QRgb PixelAt(const Picture& pic, int x, int y)
{
    // Outside the picture the answer is opaque black, so callers need no bounds check of their
    // own.
    if (x < 0 || y < 0 || x >= pic.Width() || y >= pic.Height())
        return qRgb(0, 0, 0);
    return pic.Image().pixel(x, y) | kOpaque;
}

void SetPixel(Picture& pic, int x, int y, QRgb colour)
{
    // The slanted lines of DrawLine rely on this check, since they step through points outside the
    // picture.
    if (x < 0 || y < 0 || x >= pic.Width() || y >= pic.Height())
        return;
    pic.Image().setPixel(x, y, colour | kOpaque);
}

void FillBox(Picture& pic, int x1, int y1, int x2, int y2, QRgb colour)
{
    if (pic.IsEmpty())
        return;
    // The corners may come in either order and both are part of the box: x1 5 and x2 2 fill
    // columns 2 to 5, four pixels.
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), pic.Width() - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), pic.Height() - 1);
    // A box wholly outside the picture fills nothing.
    if (left > right || top > bottom)
        return;
    Rows out(pic.Image());
    for (int j = top; j <= bottom; ++j) {
        quint32* d = out.Row(j);
        std::fill(d + left, d + right + 1, colour | kOpaque);
    }
}

void DrawLine(Picture& pic, int x1, int y1, int x2, int y2, QRgb colour)
{
    // A level or upright line is the run of pixels between its ends, both drawn, cut to the
    // picture: a box's edges and the card frames are drawn a run at a time.
    if (y1 == y2 || x1 == x2) {
        if (pic.IsEmpty())
            return;
        const int w = pic.Width(), h = pic.Height();
        Rows out(pic.Image());
        const quint32 c = colour | kOpaque;
        if (y1 == y2) {
            // A line wholly beside the picture gives a reversed run: from 12 to 15 in a picture 10
            // wide leaves from 12 and to 9, which std::fill must not be given.
            const int from = std::max(std::min(x1, x2), 0), to = std::min(std::max(x1, x2), w - 1);
            if (y1 >= 0 && y1 < h && from <= to)
                std::fill(out.Row(y1) + from, out.Row(y1) + to + 1, c);
        } else {
            const int from = std::max(std::min(y1, y2), 0), to = std::min(std::max(y1, y2), h - 1);
            if (x1 >= 0 && x1 < w)
                for (int y = from; y <= to; ++y)
                    out.Row(y)[x1] = c;
        }
        return;
    }
    // Bresenham, both ends drawn.
    int dx = std::abs(x2 - x1), sxs = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sys = y1 < y2 ? 1 : -1;
    // dy is kept negative, so one error term serves both axes and lines in all directions. From
    // (0, 0) to (3, 1), dx is 3, dy is -1 and err starts at 2; the points drawn are (0, 0), (1,
    // 0), (2, 1) and (3, 1).
    int err = dx + dy;
    for (;;) {
        SetPixel(pic, x1, y1, colour);
        if (x1 == x2 && y1 == y2)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sxs; }
        if (e2 <= dx) { err += dx; y1 += sys; }
    }
}

void DrawBox(Picture& pic, int x1, int y1, int x2, int y2, QRgb colour)
{
    // Neighbouring edges share their corner pixel; drawing it twice changes nothing, as the colour
    // is stored and not combined.
    DrawLine(pic, x1, y1, x2, y1, colour);
    DrawLine(pic, x2, y1, x2, y2, colour);
    DrawLine(pic, x2, y2, x1, y2, colour);
    DrawLine(pic, x1, y2, x1, y1, colour);
}

void Print(Picture& pic, const QFont& font, const QString& text)
{
    if (pic.IsEmpty())
        return;
    const QFontMetricsF metrics(font, &pic.Image());
    {
        QPainter p(&pic.Image());
        p.setFont(font);
        p.setPen(QColor::fromRgb(pic.ForeColor()));
        // drawText places the baseline, while the current position is the top of the line, so the
        // ascent is added: at 10 with an ascent of 12 the baseline is 22. With a height of 15 the
        // next line starts at 25.
        p.drawText(QPointF(pic.CurrentX(), pic.CurrentY() + metrics.ascent()), text);
    }
    pic.SetCurrentX(0);
    pic.SetCurrentY(pic.CurrentY() + metrics.height());
}

double TextWidth(const Picture& pic, const QFont& font, const QString& text)
{
    if (pic.IsEmpty())
        return QFontMetricsF(font).horizontalAdvance(text);
    // Measures against the picture's own image, as Print does, so the width matches what Print
    // draws; an empty picture falls back to the font alone.
    return QFontMetricsF(font, &pic.Image()).horizontalAdvance(text);
}

} // namespace platform
