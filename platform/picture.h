#pragma once
// Pictures with a persistent image and the block copies between them with raster operations
// (the gdi32 stand-in). No widget here: plain state may hold a picture.
#include <QImage>
#include <QString>
#include <QtGlobal>

class QFont;

namespace platform {

// Raster operations, with the values the game stores and passes around.
inline constexpr quint32 SRCCOPY = 0x00CC0020;
inline constexpr quint32 NOTSRCCOPY = 0x00330008;
inline constexpr quint32 SRCAND = 0x008800C6;
inline constexpr quint32 SRCPAINT = 0x00EE0086;
inline constexpr quint32 SRCINVERT = 0x00660046;
inline constexpr quint32 MERGEPAINT = 0x00BB0226;
inline constexpr quint32 DSTINVERT = 0x00550009;
inline constexpr quint32 BLACKNESS = 0x00000042;
inline constexpr quint32 WHITENESS = 0x00FF0062;

// Colours are stored as 0x00BBGGRR (as the registry keeps them); pictures hold QRgb.
QRgb FromColorRef(qint32 ref);
qint32 ToColorRef(QRgb rgb);

// An off-screen picture: a 32-bit image that keeps what is drawn into it until it is cleared
// or resized smaller. Pixel units; (0, 0) is the top-left pixel.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, QRgb back = 0xFFFFFFFF);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull(); }

    // Keeps the pixels of the overlap; new area takes the back colour.
    void SetSize(int width, int height);
    // Fills the whole picture with the back colour.
    void Clear();
    // Takes the picture's own size and pixels.
    void Load(const QImage& image);

    QRgb BackColor() const { return back_; }
    void SetBackColor(QRgb back) { back_ = back | 0xFF000000u; }
    QRgb ForeColor() const { return fore_; }
    void SetForeColor(QRgb fore) { fore_ = fore | 0xFF000000u; }

    // The text position: the top-left corner of the next printed text, pixels.
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    QRgb back_ = 0xFFFFFFFF;
    QRgb fore_ = 0xFF000000;
    double currentX_ = 0;
    double currentY_ = 0;
};

// Block copy of w x h pixels from (sx, sy) of src to (x, y) of dst with a raster operation.
// Parts that fall outside either picture are left out; src and dst may be the same picture.
void BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, quint32 rop);

// Whether a plain copy (SRCCOPY) of that block would leave dst as it is. Reads only: a picture
// that shares its pixels with another stays shared.
bool CopyChangesNothing(const Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy);

// Copy that scales the sw x sh block at (sx, sy) into the w x h block at (x, y) (smooth
// scaling). Negative extents with the same size as the source turn the block over that axis:
// source pixel (sx + i, sy + j) lands at (x - i, y - j) for negative w and h.
void StretchBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy,
                int sw, int sh, quint32 rop);

// Half-turn copy of the w x h block at (sx, sy): source pixel (sx + i, sy + j) lands at
// (ax - i, ay - j).
void HalfTurnBlt(Picture& dst, int ax, int ay, int w, int h, const Picture& src, int sx, int sy);

// Copy that leaves the destination unchanged wherever the source pixel has the key colour.
void TransparentBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy,
                    QRgb key);

// Single pixels. GetPixel answers 0xFFFFFFFF (no colour) outside the picture, as CLR_INVALID.
qint64 GetPixel(const Picture& pic, int x, int y);
QRgb PixelAt(const Picture& pic, int x, int y); // inside the picture only; black outside
void SetPixel(Picture& pic, int x, int y, QRgb colour);

// A filled box from (x1, y1) to (x2, y2), both corners included.
void FillBox(Picture& pic, int x1, int y1, int x2, int y2, QRgb colour);
// A one-pixel outline of the box from (x1, y1) to (x2, y2), both corners included.
void DrawBox(Picture& pic, int x1, int y1, int x2, int y2, QRgb colour);
// A one-pixel line from (x1, y1) to (x2, y2), both ends included.
void DrawLine(Picture& pic, int x1, int y1, int x2, int y2, QRgb colour);

// Text. Print draws one line at the text position in the picture's text colour and moves the
// position to the start of the next line (x 0, one line height lower). TextWidth measures a text
// as Print would draw it into that picture.
void Print(Picture& pic, const QFont& font, const QString& text);
double TextWidth(const Picture& pic, const QFont& font, const QString& text);

} // namespace platform
