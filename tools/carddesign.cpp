// Draws the game's card designs: for each design and each of the four card sizes, the design
// picture (faces of the aces and court cards, the jokers, six backs, the overlay and frame
// cells, and the strip of index letters, suit symbols and pips) and its layout file, written
// into the program folder given as the argument. Everything is drawn here with QPainter.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The alpha byte is FF because the cells that receive this value are opaque 32-bit images, so the
// stored pixel and the constant are the same number.
constexpr QRgb kKey = 0xFFFF00FFu;    // transparent colour: pixel (0, 0) of every design picture
constexpr QRgb kMarker = 0xFF00FF00u; // narrow mark: pixel (1, 0)
// A size 1 card of 57 by 77 pixels is painted on a canvas of 228 by 308. A larger factor gives
// finer edges, and the working memory grows with its square.
constexpr int kSuper = 4;             // pictures are drawn this many times larger, then reduced

// Measures of one card size in card pixels: W by H is the cell, S the side of a strip element and
// m the distance from one strip element to the next. MakeGeo fills it once, after which the
// drawing code and LayoutText both read it, so the picture and its layout file agree.
struct Geo {
    int cls, W, H, S, m;
    int CW, CH, YN, YS;
    int pipX, pipY, picX, picY;
    QRectF frame; // the court picture's frame, in card pixels
};

// The share of a pip element's drawn width that the pip itself takes.
double PipScale(int cls)
{
    // MakeGeo uses this share to space the pip columns and DrawStrip uses it to draw the pips, so
    // both must take it from here. At size 1 a pip in a 13 pixel element is about 9.6 pixels wide.
    return cls == 1 ? 0.74 : 0.82;
}

// Works out the positions for one size from three table values. cls must be 1 to 4, since it
// indexes the table without a check. wideCourts lets the court frame start nearer to the card's
// edge.
Geo MakeGeo(int cls, bool wideCourts)
{
    // The columns are card width, card height and strip element side. Row 0 is filler so that the
    // size number can be the index.
    static const int sizes[5][3] = {{0, 0, 0}, {57, 77, 13}, {71, 96, 16}, {89, 120, 20}, {111, 149, 26}};
    Geo g{};
    g.cls = cls;
    g.W = sizes[cls][0];
    g.H = sizes[cls][1];
    g.S = sizes[cls][2];
    g.m = g.S + 1;
    g.CW = g.S;                      // index elements start at x = 1, glyphs at their left
    g.YN = 2;                        // top of the index letter
    g.YS = g.YN + g.S - 1;           // top of the index suit symbol
    g.CH = g.YS + g.S - 1;
    // Pip columns: clear of the index glyphs on the left, and the side pips clear of the
    // centre column (the ten's centre pips stand between two side rows).
    const int f = g.S % 2 == 0 ? 1 : 0;
    // An even element loses one column, as DrawStrip draws its pips one pixel narrower there. Size
    // 3 has S = 20, so 19 pixels are drawn on; size 1 has S = 13 and uses them all.
    const double drawn = g.S - f;
    const double glyph = drawn * PipScale(cls);
    // The pip stands centred in its element, leaving this much empty on both sides. The column
    // limits below are for the visible pip, so they have to take the empty part into account.
    const double pad = (drawn - glyph) / 2;
    // Left edge of the element in the centre column. For size 1 it is (57 - 13) / 2 = 22, and for
    // size 3 it is (89 - 20 + 1) / 2 = 35.
    const int centre = int(std::nearbyint((g.W - g.S + f) / 2.0));
    // Right end of the widest index text: 0.84 of S is the width DrawStrip allows a text of more
    // than one character, such as "10".
    const double indexEnd = 1 + 0.84 * g.S;
    // Leftmost place for the side column: its visible pip starts 0.8 pixels after the index. Size
    // 1 gives 11.92 + 0.8 - 1.69 = 11.03.
    const double lower = indexEnd + 0.8 - pad;
    // Rightmost place for the side column: its visible pip ends 0.8 pixels before the centre pip.
    // The padding cancels out because both elements have the same. Size 1 gives 22 - 9.62 - 0.8 =
    // 11.58.
    const double upper = centre - glyph - 0.8;
    // Halfway between the two limits, rounded to a whole pixel: 11.03 and 11.58 give 11 at size 1.
    const int left = int(std::lround((lower + upper) / 2));
    // Half an element is added, so the stored value is measured to the element's middle and not to
    // its left edge: 11 + 6 = 17 at size 1.
    g.pipX = left + g.S / 2;
    const int top = int(std::lround(g.H * 0.075));
    g.pipY = top + g.S / 2 - 2;
    // Four-corner designs keep the court frame clear of the top-right index as well.
    const double fx = wideCourts ? std::round(g.S * 0.84) + 2.0 : g.S + 2.0;
    const double fy = g.YN + 1.0;
    // At size 1 with wide courts fx is 11 + 2 = 13 and the frame is 30 by 70 pixels at (13, 3).
    // Without them fx is 15 and the frame is 26 wide.
    g.frame = QRectF(fx, fy, g.W - 2 * fx - 1, g.H - 2 * fy - 1);
    // The court symbol goes just inside the frame's top left corner, again measured to its middle:
    // 13 + 2 + 6 = 21 across at size 1 with wide courts.
    g.picX = int(fx) + 2 + g.S / 2;
    g.picY = int(fy) + 2 + g.S / 2 + 1;
    return g;
}

// Clothing colours of one suit's court figures: primary for the robe, secondary for the sleeves
// and front band, trim for the buttons and the jack's hat band.
struct SuitColours {
    QColor primary, secondary, trim;
};

// What makes one design differ from another. Some numbers here are only copied into the layout
// file, but two also steer the drawing: corners decides the width of the court frame in WriteAll,
// and cardFrame decides whether FrameCell draws rules.
struct Style {
    // Also the stem of the output file names, so two designs with the same name would overwrite
    // each other's files.
    QString name;
    QColor face;       // card ground
    QColor red, black; // ink of the red and black suits
    QColor frameInk, frameGround;
    QString fontFile;
    QString fontFamily;
    int corners, pictureSym, cardFrame, fixedJokers, overlayRank, overlaySuit;
    int sideJ, sideQ, sideK;
    // Indexed by suit row: 1 clubs, 2 diamonds, 3 hearts, 4 spades. Entry 0 is left unset and is
    // not used for drawing.
    SuitColours suit[5];
    // Must hold six names in the order of the backs, because LayoutText reads entries 0 to 5
    // without checking the length.
    QStringList backNames;
    std::function<void(QPainter&, QRectF, int)> back; // back n (1..6) into the rectangle
};

// ---- Suit shapes, in a unit box (y down).

QPainterPath UnitSuit(int suitRow)
{
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    switch (suitRow) {
    case 1: { // clubs
        QPainterPath lobes;
        lobes.addEllipse(QPointF(0.5, 0.25), 0.225, 0.225);
        lobes.addEllipse(QPointF(0.245, 0.565), 0.225, 0.225);
        lobes.addEllipse(QPointF(0.755, 0.565), 0.225, 0.225);
        lobes.addEllipse(QPointF(0.5, 0.5), 0.14, 0.14);
        QPainterPath stem;
        stem.moveTo(0.47, 0.55);
        stem.quadTo(0.46, 0.85, 0.33, 0.99);
        stem.lineTo(0.67, 0.99);
        stem.quadTo(0.54, 0.85, 0.53, 0.55);
        stem.closeSubpath();
        p = lobes.united(stem);
        break;
    }
    case 2: // diamonds
        p.moveTo(0.5, 0.0);
        p.quadTo(0.64, 0.27, 0.88, 0.5);
        p.quadTo(0.64, 0.73, 0.5, 1.0);
        p.quadTo(0.36, 0.73, 0.12, 0.5);
        p.quadTo(0.36, 0.27, 0.5, 0.0);
        break;
    case 3: // hearts
        p.moveTo(0.5, 0.97);
        p.cubicTo(0.2, 0.72, 0.0, 0.5, 0.02, 0.3);
        p.cubicTo(0.04, 0.08, 0.36, -0.02, 0.5, 0.22);
        p.cubicTo(0.64, -0.02, 0.96, 0.08, 0.98, 0.3);
        p.cubicTo(1.0, 0.5, 0.8, 0.72, 0.5, 0.97);
        break;
    // Row 4 is spades, and any number outside 1 to 3 ends here as well.
    default: { // spades
        QPainterPath body;
        body.moveTo(0.5, 0.0);
        body.cubicTo(0.62, 0.2, 1.0, 0.36, 0.98, 0.6);
        body.cubicTo(0.96, 0.82, 0.66, 0.86, 0.52, 0.68);
        body.lineTo(0.48, 0.68);
        body.cubicTo(0.34, 0.86, 0.04, 0.82, 0.02, 0.6);
        body.cubicTo(0.0, 0.36, 0.38, 0.2, 0.5, 0.0);
        QPainterPath stem;
        stem.moveTo(0.47, 0.62);
        stem.quadTo(0.46, 0.86, 0.33, 0.99);
        stem.lineTo(0.67, 0.99);
        stem.quadTo(0.54, 0.86, 0.53, 0.62);
        stem.closeSubpath();
        // Body and stem overlap around y = 0.65. Joining them leaves one outline, so a pen, as
        // used for the emblem on the court figures, does not draw a line through the suit.
        p = body.united(stem);
        break;
    }
    }
    return p;
}

// The suit shape fitted into the box, keeping its proportions (diamonds are narrower).
QPainterPath SuitIn(int suitRow, const QRectF& box)
{
    // The shorter side decides, and the square is centred on the longer one: a box of 20 by 30
    // gets a shape 20 high with 5 free above and below.
    const double side = std::min(box.width(), box.height());
    QTransform t;
    // The calls take effect on a point in reverse order, scale first and shift second, so the unit
    // point (0.5, 0.5) lands on the centre of the box.
    t.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    t.scale(side, side);
    return t.map(UnitSuit(suitRow));
}

QColor Ink(const Style& st, int suitRow)
{
    return (suitRow == 2 || suitRow == 3) ? st.red : st.black;
}

// ---- Text as outlines, fitted to a box: all letters the same height, squeezed when wide.

QPainterPath TextIn(const QString& text, const QFont& font, const QRectF& box, bool alignLeft = false)
{
    // The text is laid at the origin and then measured by its real outline, so the font's own size
    // and line spacing have no influence on where the letters end up.
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    // Blank text, or text without outlines, has no size to divide by and is returned as it is.
    if (b.isEmpty())
        return path;
    const double sy = box.height() / b.height();
    // The width never gets a larger factor than the height, so text may be squeezed but is not
    // stretched. An outline of 60 by 70 in a box of 9.1 by 10 takes 0.143 both ways; one 130 wide
    // in a box of 10.92 by 10 is squeezed to 0.084 across.
    const double sx = std::min(sy, box.width() / b.width());
    QTransform t;
    // Index letters share a left edge, while other text is centred. Both ways centre the outline
    // vertically.
    if (alignLeft) {
        t.translate(box.left(), box.center().y());
        t.scale(sx, sy);
        t.translate(-b.left(), -b.center().y());
    } else {
        t.translate(box.center().x(), box.center().y());
        t.scale(sx, sy);
        t.translate(-b.center().x(), -b.center().y());
    }
    return t.map(path);
}

// ---- Pictures drawn large and reduced, so that small cards still get smooth edges.

QImage Supersampled(int w, int h, QColor ground, const std::function<void(QPainter&)>& draw)
{
    // The canvas has an alpha channel for painting, but the result is opaque, since the callers
    // pass an opaque ground.
    QImage big(w * kSuper, h * kSuper, QImage::Format_ARGB32_Premultiplied);
    big.fill(ground);
    {
        // The inner block ends the painter before the canvas is read for scaling.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        // Callers draw in card pixels and need not know about the enlargement.
        p.scale(kSuper, kSuper);
        draw(p);
    }
    return big.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

// An element of the strip: drawn on the card's ground, then the ground becomes the key colour.
QImage Element(int S, bool narrow, QColor ground, const std::function<void(QPainter&, QRectF)>& draw)
{
    // Unlike the large pictures this is painted at its final size. The edges are smoothed against
    // the card's ground, so the half-covered pixels already hold a mixture of ink and card colour
    // and are kept.
    QImage e(S, S, QImage::Format_RGB32);
    e.fill(ground);
    {
        QPainter p(&e);
        p.setRenderHint(QPainter::Antialiasing);
        // A narrow element leaves its last column undrawn, which makes room for the mark set
        // below. With S = 16 the drawing is 15 wide.
        draw(p, QRectF(0, 0, narrow ? S - 1 : S, S));
    }
    // Pixels are compared with the exact ground colour, so a drawing must not use that colour as
    // ink, or those parts become see-through too.
    const QRgb g = ground.rgb() | 0xFF000000u;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            if ((e.pixel(x, y) | 0xFF000000u) == g)
                e.setPixel(x, y, kKey);
    // The mark goes into the top right pixel, after the ground was replaced, so that it is not
    // itself turned into the key colour.
    if (narrow)
        e.setPixel(S - 1, 0, kMarker);
    return e;
}

// Copies an image, or a part of it, into another at the given place. A negative width or height
// means the full size of the source, which is what the calls here use.
void Blit(QImage& to, int x, int y, const QImage& from, int sx = 0, int sy = 0, int w = -1, int h = -1)
{
    QPainter p(&to);
    // Pixels are replaced and not blended, so what stood in the target before does not matter.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(x, y), from, QRect(sx, sy, w < 0 ? from.width() : w, h < 0 ? from.height() : h));
}

// ---- Court pictures. Coordinates are in the upper half of the frame: u across (0..1),
// v down to the middle line (0..1).

struct Half {
    // The area that the fractions refer to. For size 1 of a two-corner design it is 28 by 34
    // pixels at (14, 4), so the face centre (0.57, 0.43) falls at about (29.96, 18.62).
    QRectF r;
    QPointF P(double u, double v) const { return {r.left() + u * r.width(), r.top() + v * r.height()}; }
    // U and V turn fractions into lengths, for radii. They refer to different sides, so equal
    // fractions across and down give an ellipse, not a circle.
    double U(double u) const { return u * r.width(); }
    double V(double v) const { return v * r.height(); }
    QRectF Box(double u0, double v0, double u1, double v1) const { return QRectF(P(u0, v0), P(u1, v1)); }
};

// Paints one figure from back to front: held item, hair, robe, hands, emblem, collar, face and
// headgear. Later shapes hide the ends of earlier ones, so the order matters. rank is 11 to 13 and
// suitRow 1 to 4. The pen and brush are left changed; CourtCell saves and restores the painter
// around the call.
void DrawCourtHalf(QPainter& p, const Half& h, int rank, int suitRow, const Style& st)
{
    const SuitColours& c = st.suit[suitRow];
    const QColor ink(40, 30, 30);
    const QColor skin(246, 212, 178);
    const QColor gold(232, 184, 52);
    // Line width follows the figure but stops at 0.55 pixels, so that small cards keep visible
    // outlines: 28 / 60 would be 0.47 at size 1, while a 60 pixel wide figure gets a full pixel.
    const double lw = std::max(0.55, h.r.width() / 60.0);
    QPen outline(ink, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    const double cx = 0.57; // the figure stands right of the court symbol

    // Held item behind the figure.
    if (rank == 13) { // sword or sceptre
        // Kings of clubs and diamonds hold a sceptre, those of hearts and spades a sword.
        if (suitRow == 1 || suitRow == 2) {
            p.setBrush(gold);
            p.drawRect(h.Box(0.16, 0.22, 0.205, 1.02));
            p.drawEllipse(h.P(0.1825, 0.2), h.U(0.065), h.V(0.06));
            p.drawEllipse(h.P(0.1825, 0.13), h.U(0.03), h.V(0.03));
        } else {
            p.setBrush(QColor(205, 210, 220));
            QPainterPath blade;
            blade.moveTo(h.P(0.18, 0.05));
            blade.lineTo(h.P(0.215, 0.12));
            blade.lineTo(h.P(0.215, 0.78));
            blade.lineTo(h.P(0.145, 0.78));
            blade.lineTo(h.P(0.145, 0.12));
            blade.closeSubpath();
            p.drawPath(blade);
            p.setBrush(gold);
            p.drawRect(h.Box(0.08, 0.78, 0.28, 0.83));
            p.drawRect(h.Box(0.155, 0.83, 0.205, 1.02));
        }
    } else if (rank == 11) { // halberd
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(h.Box(0.855, 0.08, 0.89, 1.02));
        p.setBrush(QColor(200, 205, 215));
        QPainterPath axe;
        axe.moveTo(h.P(0.89, 0.18));
        axe.quadTo(h.P(1.0, 0.22), h.P(0.99, 0.36));
        axe.lineTo(h.P(0.89, 0.32));
        axe.closeSubpath();
        axe.moveTo(h.P(0.872, 0.0));
        axe.lineTo(h.P(0.9, 0.1));
        axe.lineTo(h.P(0.845, 0.1));
        axe.closeSubpath();
        p.drawPath(axe);
    }

    // Queen's hair falls behind the shoulders.
    if (rank == 12) {
        // The queen of spades is dark haired and the other three are fair.
        p.setBrush(suitRow == 4 ? QColor(60, 40, 30) : QColor(196, 140, 60));
        QPainterPath hair;
        hair.moveTo(h.P(cx - 0.2, 0.3));
        hair.cubicTo(h.P(cx - 0.26, 0.55), h.P(cx - 0.24, 0.7), h.P(cx - 0.2, 0.82));
        hair.lineTo(h.P(cx + 0.2, 0.82));
        hair.cubicTo(h.P(cx + 0.24, 0.7), h.P(cx + 0.26, 0.55), h.P(cx + 0.2, 0.3));
        hair.closeSubpath();
        p.drawPath(hair);
    }

    // Robe: rounded shoulders and straight sides, so that the two halves make one tall figure.
    QPainterPath robe;
    // The robe runs to 1.02, just past the middle line at 1.0. CourtCell clips there, so the
    // outline along the robe's foot is cut away and does not show as a seam.
    robe.moveTo(h.P(0.1, 1.02));
    robe.lineTo(h.P(0.1, 0.82));
    robe.quadTo(h.P(0.1, 0.68), h.P(cx - 0.15, 0.64));
    robe.lineTo(h.P(cx + 0.15, 0.64));
    robe.quadTo(h.P(0.96, 0.68), h.P(0.96, 0.82));
    robe.lineTo(h.P(0.96, 1.02));
    robe.closeSubpath();
    p.setBrush(c.primary);
    p.drawPath(robe);
    // Sleeves in the second colour, a band down the front with buttons, and a patterned hem
    // along the middle line, which meets its turned twin.
    p.setBrush(c.secondary);
    QPainterPath sleeves;
    sleeves.moveTo(h.P(0.1, 0.8));
    sleeves.quadTo(h.P(0.12, 0.7), h.P(0.26, 0.67));
    sleeves.lineTo(h.P(0.3, 0.9));
    sleeves.lineTo(h.P(0.1, 0.93));
    sleeves.closeSubpath();
    sleeves.moveTo(h.P(0.96, 0.8));
    sleeves.quadTo(h.P(0.94, 0.7), h.P(0.84, 0.67));
    sleeves.lineTo(h.P(0.8, 0.9));
    sleeves.lineTo(h.P(0.96, 0.93));
    sleeves.closeSubpath();
    p.drawPath(sleeves);
    p.drawRect(h.Box(cx - 0.06, 0.68, cx + 0.06, 0.95));
    p.setBrush(c.trim);
    // Three buttons at 0.74, 0.815 and 0.89, within the band that reaches from 0.68 to 0.95.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(h.P(cx, 0.74 + i * 0.075), h.U(0.022), h.V(0.02));
    p.setBrush(gold);
    p.drawRect(h.Box(0.1, 0.95, 0.96, 1.02));
    p.setBrush(c.primary);
    for (double u = 0.14; u < 0.94; u += 0.1)
        p.drawPath(SuitIn(2, h.Box(u, 0.955, u + 0.06, 1.0)));
    // Hands: the king's on his sword or sceptre, the jack's on his halberd.
    p.setBrush(skin);
    // The queen's hand, in the last branch, sits where the stem of her flower passes; the stem is
    // painted over it further down.
    if (rank == 13)
        p.drawEllipse(h.P(0.1825, 0.86), h.U(0.05), h.V(0.04));
    else if (rank == 11)
        p.drawEllipse(h.P(0.872, 0.86), h.U(0.05), h.V(0.04));
    else
        p.drawEllipse(h.P(0.28, 0.9), h.U(0.05), h.V(0.04));
    // Small suit emblem on the chest.
    p.setBrush(Ink(st, suitRow) == st.red ? QColor(220, 40, 50) : QColor(25, 25, 35));
    // A thin light edge separates the emblem from the robe, which matters for the dark spade on
    // its dark robe.
    p.setPen(QPen(QColor(250, 240, 220), lw * 0.6));
    p.drawPath(SuitIn(suitRow, h.Box(cx + 0.13, 0.8, cx + 0.27, 0.94)));
    p.setPen(outline);

    // Collar.
    p.setBrush(rank == 12 ? gold : QColor(250, 248, 240));
    QPainterPath collar;
    collar.moveTo(h.P(cx - 0.19, 0.64));
    // Seven points across the width, alternating between 0.68 and 0.73, give the lower edge its
    // zigzag; the curve afterwards closes the top around the neck.
    for (int i = 0; i <= 6; ++i) {
        const double u = cx - 0.19 + i * (0.38 / 6);
        collar.lineTo(h.P(u, (i % 2) ? 0.73 : 0.68));
    }
    collar.lineTo(h.P(cx + 0.19, 0.62));
    collar.quadTo(h.P(cx, 0.57), h.P(cx - 0.19, 0.62));
    collar.closeSubpath();
    p.drawPath(collar);

    // Face.
    p.setBrush(skin);
    p.drawEllipse(h.P(cx, 0.43), h.U(0.13), h.V(0.15));
    // Eyes, nose, mouth.
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(h.P(cx - 0.05, 0.41), h.U(0.016), h.V(0.014));
    p.drawEllipse(h.P(cx + 0.05, 0.41), h.U(0.016), h.V(0.014));
    p.setPen(QPen(ink, lw * 0.7));
    p.drawLine(h.P(cx, 0.42), h.P(cx - 0.012, 0.47));
    p.setPen(QPen(QColor(170, 40, 40), lw * 0.8));
    p.drawLine(h.P(cx - 0.03, 0.515), h.P(cx + 0.03, 0.515));
    p.setPen(outline);

    if (rank == 13) { // beard and crown
        // The king of hearts has a reddish beard and the others a pale one.
        p.setBrush(suitRow == 3 ? QColor(190, 120, 60) : QColor(235, 235, 235));
        QPainterPath beard;
        beard.moveTo(h.P(cx - 0.13, 0.45));
        beard.cubicTo(h.P(cx - 0.12, 0.58), h.P(cx - 0.06, 0.66), h.P(cx, 0.7));
        beard.cubicTo(h.P(cx + 0.06, 0.66), h.P(cx + 0.12, 0.58), h.P(cx + 0.13, 0.45));
        beard.quadTo(h.P(cx, 0.56), h.P(cx - 0.13, 0.45));
        p.drawPath(beard);
        p.setPen(QPen(QColor(150, 150, 150), lw * 0.6));
        p.drawLine(h.P(cx - 0.05, 0.5), h.P(cx + 0.05, 0.5));
        p.setPen(outline);
        p.setBrush(gold);
        QPainterPath crown;
        crown.moveTo(h.P(cx - 0.16, 0.3));
        crown.lineTo(h.P(cx - 0.17, 0.1));
        crown.lineTo(h.P(cx - 0.09, 0.2));
        crown.lineTo(h.P(cx, 0.04));
        crown.lineTo(h.P(cx + 0.09, 0.2));
        crown.lineTo(h.P(cx + 0.17, 0.1));
        crown.lineTo(h.P(cx + 0.16, 0.3));
        crown.closeSubpath();
        p.drawPath(crown);
        // A gold jewel would vanish on the gold crown, so the robe colour steps in. In the
        // Standard design this happens for clubs and diamonds; Nocturne's gold is a different
        // shade and does not match.
        p.setBrush(c.secondary == gold ? c.primary : c.secondary);
        p.drawEllipse(h.P(cx, 0.245), h.U(0.03), h.V(0.03));
        p.setBrush(QColor(200, 30, 40));
        p.drawEllipse(h.P(cx, 0.06), h.U(0.02), h.V(0.02));
    } else if (rank == 12) { // coronet and veil
        p.setBrush(c.secondary);
        QPainterPath veil;
        veil.moveTo(h.P(cx - 0.15, 0.34));
        veil.quadTo(h.P(cx, 0.12), h.P(cx + 0.15, 0.34));
        veil.lineTo(h.P(cx + 0.2, 0.36));
        veil.quadTo(h.P(cx, 0.02), h.P(cx - 0.2, 0.36));
        veil.closeSubpath();
        p.drawPath(veil);
        p.setBrush(gold);
        QPainterPath coronet;
        coronet.moveTo(h.P(cx - 0.12, 0.27));
        coronet.quadTo(h.P(cx - 0.08, 0.12), h.P(cx - 0.04, 0.2));
        coronet.quadTo(h.P(cx, 0.08), h.P(cx + 0.04, 0.2));
        coronet.quadTo(h.P(cx + 0.08, 0.12), h.P(cx + 0.12, 0.27));
        coronet.closeSubpath();
        p.drawPath(coronet);
        p.setBrush(QColor(250, 250, 255));
        p.drawEllipse(h.P(cx, 0.13), h.U(0.022), h.V(0.022));
        // A flower held at the left.
        p.setPen(QPen(QColor(40, 120, 50), lw));
        p.drawLine(h.P(0.28, 0.98), h.P(0.2, 0.62));
        p.setPen(outline);
        p.setBrush(suitRow == 1 || suitRow == 4 ? QColor(240, 200, 60) : QColor(225, 50, 70));
        // Five petals stand 72 degrees apart around (0.2, 0.56), and the gold centre is painted
        // last to cover where they meet.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5;
            p.drawEllipse(QPointF(h.P(0.2, 0.56).x() + h.U(0.05) * std::cos(a),
                                  h.P(0.2, 0.56).y() + h.V(0.045) * std::sin(a)),
                          h.U(0.04), h.V(0.035));
        }
        p.setBrush(gold);
        p.drawEllipse(h.P(0.2, 0.56), h.U(0.025), h.V(0.022));
    } else { // jack: hair and a feathered cap
        // This branch also takes any rank other than 12 and 13, although the halberd is drawn for
        // 11 only.
        p.setBrush(suitRow == 2 ? QColor(180, 120, 50) : QColor(110, 70, 35));
        p.drawEllipse(h.P(cx - 0.13, 0.4), h.U(0.04), h.V(0.08));
        p.drawEllipse(h.P(cx + 0.13, 0.4), h.U(0.04), h.V(0.08));
        p.setBrush(c.primary);
        QPainterPath cap;
        cap.moveTo(h.P(cx - 0.17, 0.32));
        cap.cubicTo(h.P(cx - 0.2, 0.12), h.P(cx + 0.16, 0.06), h.P(cx + 0.2, 0.24));
        cap.lineTo(h.P(cx + 0.16, 0.32));
        cap.closeSubpath();
        p.drawPath(cap);
        p.setBrush(c.trim);
        p.drawRect(h.Box(cx - 0.17, 0.28, cx + 0.17, 0.33));
        p.setBrush(c.secondary);
        QPainterPath feather;
        feather.moveTo(h.P(cx - 0.1, 0.2));
        feather.cubicTo(h.P(cx - 0.3, 0.05), h.P(cx - 0.36, 0.02), h.P(cx - 0.4, 0.0));
        feather.cubicTo(h.P(cx - 0.3, 0.1), h.P(cx - 0.22, 0.2), h.P(cx - 0.08, 0.25));
        feather.closeSubpath();
        p.drawPath(feather);
    }
}

// The whole court face: ground, frame, the upper half drawn and the lower half its half turn.
QImage CourtCell(const Geo& g, int rank, int suitRow, const Style& st)
{
    QImage top = Supersampled(g.W, g.H, st.face, [&](QPainter& p) {
        const QRectF f = g.frame;
        p.setPen(Qt::NoPen);
        p.setBrush(st.frameGround);
        p.drawRect(f);
        // One pixel is kept free inside the frame. The height is chosen so that v = 1 falls
        // exactly on the lower edge of the clip area below.
        Half h{QRectF(f.left() + 1, f.top() + 1, f.width() - 2, f.height() / 2 - 1)};
        p.save();
        // Shapes that reach past the frame or the middle line are cut here, which DrawCourtHalf
        // relies on.
        p.setClipRect(QRectF(f.left(), f.top(), f.width(), f.height() / 2));
        DrawCourtHalf(p, h, rank, suitRow, st);
        p.restore();
    });
    // The lower half is the upper half turned about the card's centre.
    QImage card = top;
    // Reading from top while writing to card keeps the source untouched. At 77 rows, rows 0 to 37
    // go to rows 76 to 39, and row 38 keeps its own pixels until the middle line crosses it.
    const int half = g.H / 2;
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < g.W; ++x)
            card.setPixel(g.W - 1 - x, g.H - 1 - y, top.pixel(x, y));
    // Crisp frame lines and the middle line.
    QPainter p(&card);
    // These lines are painted after the reduction and without smoothing, so they stay one pixel
    // wide and sharp. Drawn earlier, they would have been blurred by the scaling.
    const QRect f = g.frame.toRect();
    p.setPen(st.frameInk);
    // A one pixel pen covers one pixel more than the rectangle's width and height, hence the
    // reduction by one.
    p.drawRect(f.adjusted(0, 0, -1, -1));
    p.drawLine(f.left(), g.H / 2, f.right() - 1, g.H / 2);
    return card;
}

QImage AceCell(const Geo& g, int suitRow, const Style& st)
{
    return Supersampled(g.W, g.H, st.face, [&](QPainter& p) {
        // The ace of spades gets the larger symbol: about 32 pixels on a 57 pixel card, against
        // about 23 for the other suits.
        const double size = suitRow == 4 ? g.W * 0.56 : g.W * 0.4;
        const QRectF box(g.W / 2.0 - size / 2, g.H / 2.0 - size / 2, size, size);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink(st, suitRow));
        p.drawPath(SuitIn(suitRow, box));
        if (suitRow == 4) {
            // The ace of spades carries a fine inlay.
            p.setBrush(st.face);
            // A spade in the card's colour is cut into the large one, with a smaller inked spade
            // inside it. The insets leave boxes of 0.4 by 0.38 and 0.24 by 0.22 of the size, both
            // centred at 0.47 of the height, so the two stay concentric.
            p.drawPath(SuitIn(4, box.adjusted(size * 0.3, size * 0.28, -size * 0.3, -size * 0.34)));
            p.setBrush(Ink(st, 4));
            p.drawPath(SuitIn(4, box.adjusted(size * 0.38, size * 0.36, -size * 0.38, -size * 0.42)));
        }
    });
}

// The two jokers share one drawing and differ in the ink, red or black, used for star, hat, body
// and word. Positions are shares of the card's width and height, so the figure scales with the
// cell.
QImage JokerCell(const Geo& g, bool red, const Style& st)
{
    return Supersampled(g.W, g.H, st.face, [&](QPainter& p) {
        const QColor a = red ? st.red : st.black;
        const QColor b = QColor(232, 184, 52);
        const double W = g.W, H = g.H;
        const double lw = std::max(0.5, W / 90.0);
        p.setPen(QPen(QColor(40, 30, 30), lw));
        // Corner mark: a star, repeated in the other corners by the composer.
        auto star = [&](QPointF c, double r) {
            QPainterPath s;
            for (int i = 0; i < 10; ++i) {
                // Ten corners 36 degrees apart, starting straight up because y grows downwards.
                // The odd ones lie at 0.45 of the radius, which gives five points.
                const double ang = -M_PI / 2 + i * M_PI / 5;
                const double rr = (i % 2) ? r * 0.45 : r;
                const QPointF q(c.x() + rr * std::cos(ang), c.y() + rr * std::sin(ang));
                i ? s.lineTo(q) : s.moveTo(q);
            }
            s.closeSubpath();
            return s;
        };
        p.setBrush(a);
        p.drawPath(star(QPointF(2 + g.S / 2.0, g.YN + g.S / 2.0), g.S * 0.48));
        // Hat with three points and bells.
        const double cx = W / 2, top = H * 0.2;
        QPainterPath hat;
        hat.moveTo(cx - W * 0.2, top + H * 0.2);
        hat.quadTo(cx - W * 0.3, top + H * 0.02, cx - W * 0.34, top);
        hat.quadTo(cx - W * 0.12, top + H * 0.05, cx, top - H * 0.06);
        hat.quadTo(cx + W * 0.12, top + H * 0.05, cx + W * 0.34, top);
        hat.quadTo(cx + W * 0.3, top + H * 0.02, cx + W * 0.2, top + H * 0.2);
        hat.closeSubpath();
        p.setBrush(a);
        p.drawPath(hat);
        p.setBrush(b);
        for (QPointF bell : {QPointF(cx - W * 0.34, top), QPointF(cx, top - H * 0.06), QPointF(cx + W * 0.34, top)})
            p.drawEllipse(bell, W * 0.04, W * 0.04);
        // Face with a grin.
        p.setBrush(QColor(246, 212, 178));
        p.drawEllipse(QPointF(cx, top + H * 0.27), W * 0.16, H * 0.1);
        p.setBrush(QColor(40, 30, 30));
        p.drawEllipse(QPointF(cx - W * 0.06, top + H * 0.25), W * 0.02, W * 0.02);
        p.drawEllipse(QPointF(cx + W * 0.06, top + H * 0.25), W * 0.02, W * 0.02);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(170, 40, 40), lw * 1.4));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. From 200
        // degrees over 140 the arc passes the bottom at 270 and curves up at both ends.
        p.drawArc(QRectF(cx - W * 0.08, top + H * 0.26, W * 0.16, H * 0.06), 200 * 16, 140 * 16);
        // Pointed collar and body.
        p.setPen(QPen(QColor(40, 30, 30), lw));
        QPainterPath collar;
        collar.moveTo(cx - W * 0.28, top + H * 0.38);
        for (int i = 0; i <= 6; ++i)
            collar.lineTo(cx - W * 0.28 + i * W * 0.56 / 6, top + H * ((i % 2) ? 0.47 : 0.38));
        collar.closeSubpath();
        p.setBrush(b);
        p.drawPath(collar);
        QPainterPath body;
        body.moveTo(cx - W * 0.24, top + H * 0.45);
        body.lineTo(cx + W * 0.24, top + H * 0.45);
        body.lineTo(cx + W * 0.3, H * 0.86);
        body.lineTo(cx - W * 0.3, H * 0.86);
        body.closeSubpath();
        p.setBrush(a);
        p.drawPath(body);
        p.setBrush(b);
        // The stripe starts at 0.67 of the card's height and its length is worked out so that it
        // ends with the body, at 0.86.
        p.drawRect(QRectF(cx - W * 0.03, top + H * 0.47, W * 0.06, H * 0.86 - top - H * 0.47));
        // The word along the foot.
        QFont f(st.fontFamily);
        f.setBold(true);
        p.setPen(Qt::NoPen);
        p.setBrush(a);
        p.drawPath(TextIn("JOKER", f, QRectF(W * 0.28, H * 0.88, W * 0.44, H * 0.07)));
    });
}

// Leaves a white border around the back and hands the remaining rectangle to the design's own
// painter, so st.back must be set. n runs from 1 to 6.
QImage BackCell(const Geo& g, int n, const Style& st)
{
    return Supersampled(g.W, g.H, QColor(255, 255, 255), [&](QPainter& p) {
        // The border is a twentieth of the width, 2.85 pixels at size 1. The floor of two would
        // matter only for cards narrower than 40 pixels.
        const double margin = std::max(2.0, g.W * 0.05);
        const QRectF inner(margin, margin, g.W - 2 * margin, g.H - 2 * margin);
        st.back(p, inner, n);
    });
}

QImage FrameCell(const Geo& g, const Style& st)
{
    QImage img(g.W, g.H, QImage::Format_RGB32);
    img.fill(st.face);
    // A design without a frame still gets a plain cell in the card's colour, so the picture keeps
    // the same grid.
    if (st.cardFrame != 1)
        return img;
    // A double gold rule along each edge, broken where the four index corners stand, with a
    // small lozenge at the middle of each side.
    QImage art = Supersampled(g.W, g.H, st.face, [&](QPainter& p) {
        const double in = 3.5;
        const double gap = 2.2;
        p.setPen(QPen(st.frameInk, 0.9));
        // Two parallel rules 2.2 pixels apart. At size 1 the horizontal ones run from x = 16 to 40
        // and the vertical ones from y = 29 to 47, clear of the 13 by 26 index corners.
        for (double d : {in, in + gap}) {
            p.drawLine(QPointF(g.CW + 3, d), QPointF(g.W - g.CW - 4, d));
            p.drawLine(QPointF(g.CW + 3, g.H - 1 - d), QPointF(g.W - g.CW - 4, g.H - 1 - d));
            p.drawLine(QPointF(d, g.CH + 3), QPointF(d, g.H - g.CH - 4));
            p.drawLine(QPointF(g.W - 1 - d, g.CH + 3), QPointF(g.W - 1 - d, g.H - g.CH - 4));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(st.frameInk);
        const double r = g.S * 0.22;
        // The lozenges are centred between the two rules, 3.5 + 1.1 = 4.6 pixels from the edge
        // coordinate, and cover the rules where they cross.
        for (QPointF c : {QPointF(g.W / 2.0, in + gap / 2), QPointF(g.W / 2.0, g.H - 1 - in - gap / 2),
                          QPointF(in + gap / 2, g.H / 2.0), QPointF(g.W - 1 - in - gap / 2, g.H / 2.0)})
            p.drawPath(SuitIn(2, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)));
    });
    return art;
}

// The overlay: key colour everywhere except a laurel around the ace of spades.
QImage OverlayCell(const Geo& g, const Style& st)
{
    QImage art = Supersampled(g.W, g.H, QColor(255, 255, 255), [&](QPainter& p) {
        const QPointF c(g.W / 2.0, g.H / 2.0);
        const double r = g.W * 0.36;
        const QColor leaf = st.black;
        p.setPen(Qt::NoPen);
        p.setBrush(leaf);
        for (int side : {-1, 1}) {
            for (int i = 0; i < 7; ++i) {
                // Angle 90 degrees points down here. Seven leaves on either side lie 0.5 to 2.42
                // radians away from it, about 29 to 139 degrees, so the wreath stays open at the
                // foot and, more widely, at the top.
                const double ang = M_PI / 2 + side * (0.5 + i * 0.32);
                const QPointF q(c.x() + r * std::cos(ang), c.y() + r * 1.15 * std::sin(ang));
                p.save();
                p.translate(q);
                // rotate takes degrees whereas the sine and cosine above take radians. The turn
                // and the extra 30 degrees change sign with the side.
                p.rotate(qRadiansToDegrees(ang) + (side > 0 ? 90 : -90) + side * 30);
                p.drawEllipse(QPointF(0, 0), g.W * 0.055, g.W * 0.026);
                p.restore();
            }
        }
    });
    QImage out(g.W, g.H, QImage::Format_RGB32);
    for (int y = 0; y < g.H; ++y)
        for (int x = 0; x < g.W; ++x) {
            // Each pixel becomes either full ink or the key colour, as a mixture with the white
            // ground would show as a pale fringe. With black ink on white, a pixel a fifth covered
            // has a grey of 204 and is dropped; one half covered is about 127 and is kept.
            const QRgb v = art.pixel(x, y);
            // Only pixels clearly inked go over the card; the rest stays see-through.
            out.setPixel(x, y, qGray(v) < 200 ? (st.black.rgb() | 0xFF000000u) : kKey);
        }
    return out;
}

// ---- The strip of index letters, suit symbols and pips.

struct LetterCell {
    // Column and row in the strip for the black copy; DrawStrip puts the red copy two columns
    // further right.
    int k, n;
    QString text;
};

// Lists which text stands in which strip cell. Places without an entry, such as row 8 and the left
// cell of row 9, stay in the key colour. Rows 16 to 18 belong to the suit symbols, so letters must
// stay above them.
QList<LetterCell> Letters()
{
    QList<LetterCell> cells;
    // Numbers fill two columns row by row: 2 goes to (0, 0), 3 to (1, 0) and 10 to (0, 4), beside
    // which the jack follows.
    for (int code = 2; code <= 10; ++code)
        cells.append({(code - 2) % 2, (code - 2) / 2, QString::number(code)});
    cells.append({1, 4, "J"});
    cells.append({0, 5, "Q"});
    cells.append({1, 5, "K"});
    cells.append({0, 6, "A"});
    cells.append({0, 7, "R"});
    cells.append({1, 7, "B"});
    cells.append({1, 9, "D"});
    cells.append({0, 10, "V"});
    cells.append({1, 10, "H"});
    cells.append({0, 11, "E"});
    cells.append({1, 11, "F"});
    cells.append({0, 12, "Kn"});
    cells.append({1, 12, "T"});
    cells.append({0, 13, QString(QChar(0x0414))}); // the Russian queen's letter
    cells.append({1, 13, "1"});
    cells.append({0, 14, "11"});
    cells.append({1, 14, "12"});
    cells.append({0, 15, "13"});
    return cells;
}

// Fills the fifth column of the picture, four cards high, with see-through colour and then places
// the elements on a grid of four columns by nineteen rows. At size 1 the grid takes 56 of 57
// pixels across and 266 of 308 down.
void DrawStrip(QImage& pic, const Geo& g, const Style& st, const QFont& font)
{
    const int x0 = 4 * g.W;
    QPainter fill(&pic);
    fill.fillRect(QRect(x0, 0, g.W, 4 * g.H), QColor::fromRgb(kKey));
    // An image can have one active painter at a time, and Blit opens its own, so this one has to
    // end first.
    fill.end();
    // The pitch is one more than the element, which leaves a see-through line between neighbours.
    // At size 1 cell (2, 4) starts at (257, 57).
    auto at = [&](int k, int n) { return QPoint(x0 + 1 + k * g.m, 1 + n * g.m); };
    const int S = g.S;
    const bool narrow = S % 2 == 0; // an odd drawn width keeps the symbols exactly symmetric

    for (const LetterCell& cell : Letters()) {
        // The same letter is drawn twice, in black for columns 0 and 1 and in red for columns 2
        // and 3.
        for (int red = 0; red < 2; ++red) {
            const QColor ink = red ? st.red : st.black;
            QImage e = Element(S, false, st.face, [&](QPainter& p, QRectF) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                const double hgt = std::round(S * 0.74);
                // Texts of two characters get more room, 10.92 against 9.1 pixels at size 1.
                // MakeGeo counts on the 0.84 when it places the side pips.
                const double wid = cell.text.size() > 1 ? S * 0.84 : S * 0.7;
                p.drawPath(TextIn(cell.text, font, QRectF(1.0, 1.0, wid, hgt), true));
            });
            Blit(pic, at(cell.k + 2 * red, cell.n).x(), at(cell.k + 2 * red, cell.n).y(), e);
        }
    }
    for (int s = 1; s <= 4; ++s) {
        const QColor ink = Ink(st, s);
        // Makes the drawing function for one suit symbol: in the middle of the element for pips
        // and court symbols, near the top left for the index.
        auto glyph = [&](double scale, bool atTop) {
            const bool left = atTop;
            // Captures by value, because scale and atTop are gone once this outer function has
            // returned.
            return [=](QPainter& p, QRectF box) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                const double side = box.width() * scale;
                const double y = atTop ? 0.5 : (box.height() - side) / 2;
                // The index symbol is centred under a single letter, whose box is 0.7 of S wide
                // and starts at 1. At scale 0.7 the symbol fills that width and also starts at 1.
                const double x = left ? 1.0 + (S * 0.7 - side) / 2 : box.center().x() - side / 2;
                p.drawPath(SuitIn(s, QRectF(x, y, side, side)));
            };
        };
        // Pips alone use the narrow form. It applies to sizes 2, 3 and 4, whose S is 16, 20 and
        // 26; size 1 with S = 13 is already odd.
        const QImage pip = Element(S, narrow, st.face, glyph(PipScale(g.cls), false));
        const QImage index = Element(S, false, st.face, glyph(0.7, true));
        const QImage court = Element(S, false, st.face, glyph(0.7, false));
        Blit(pic, at(s - 1, 16).x(), at(s - 1, 16).y(), pip);
        Blit(pic, at(s - 1, 17).x(), at(s - 1, 17).y(), index);
        Blit(pic, at(s - 1, 18).x(), at(s - 1, 18).y(), court);
    }
}

// ---- Backs.

void Rounded(QPainter& p, const QRectF& r, const QColor& c)
{
    // This leaves the painter without a pen and with the fill colour as its brush, so patterns
    // have to set their own after calling it.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(r, r.width() * 0.06, r.width() * 0.06);
}

// Uses the same corner radius as Rounded. The two have to change together, or the clip would no
// longer match the painted ground.
QPainterPath RoundedPath(const QRectF& r)
{
    QPainterPath path;
    path.addRoundedRect(r, r.width() * 0.06, r.width() * 0.06);
    return path;
}

// Paints back n of the Standard design inside r. The patterns run past the edges and rely on the
// clip to trim them; the final restore removes it again.
void StandardBack(QPainter& p, QRectF r, int n)
{
    // Lengths in the patterns are multiples of this unit, which makes a back look alike at the
    // four card sizes.
    const double u = r.width() / 20.0; // a twentieth of the back's width
    p.save();
    p.setClipPath(RoundedPath(r));
    switch (n) {
    case 1: { // blue lattice
        Rounded(p, r, QColor(28, 66, 156));
        p.setPen(QPen(QColor(200, 215, 255), u * 0.35));
        // Slanted lines move sideways by the full height on their way down, so the start points
        // must reach one height beyond either side to cover the lower corners.
        for (double d = -r.height(); d < r.width() + r.height(); d += u * 2.4) {
            p.drawLine(QPointF(r.left() + d, r.top()), QPointF(r.left() + d - r.height(), r.bottom()));
            p.drawLine(QPointF(r.left() + d, r.top()), QPointF(r.left() + d + r.height(), r.bottom()));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 210, 80));
        // Every other row of dots is shifted by half the spacing. The row number is got back from
        // y by rounding, since y has been summed in fractions and cutting it off could give the
        // row before.
        for (double y = r.top(); y <= r.bottom() + u; y += u * 1.2)
            for (double x = r.left() + (int(std::lround((y - r.top()) / (u * 1.2))) % 2) * u * 1.2; x <= r.right() + u; x += u * 2.4)
                p.drawEllipse(QPointF(x, y), u * 0.28, u * 0.28);
        break;
    }
    case 2: { // red rosette
        Rounded(p, r, QColor(168, 24, 36));
        const QPointF c = r.center();
        p.setBrush(Qt::NoBrush);
        for (int ring = 1; ring <= 9; ++ring) {
            p.setPen(QPen(ring % 2 ? QColor(240, 150, 150) : QColor(250, 215, 110), u * 0.3));
            const double rad = ring * u * 1.25;
            // The twelve circles of a ring have half its radius and are centred at that same
            // distance, so they all pass through the centre and touch the ring's rim. The twist of
            // 0.2 per ring keeps them from lining up.
            for (int i = 0; i < 12; ++i) {
                const double a = i * M_PI / 6 + ring * 0.2;
                p.drawEllipse(QPointF(c.x() + rad * 0.5 * std::cos(a), c.y() + rad * 0.5 * std::sin(a)), rad * 0.5, rad * 0.5);
            }
        }
        // The filled disc hides the crowded centre where the circles meet and gives the heart a
        // plain ground.
        p.setPen(QPen(QColor(250, 215, 110), u * 0.4));
        p.setBrush(QColor(168, 24, 36));
        p.drawEllipse(c, u * 2.4, u * 2.4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 215, 110));
        p.drawPath(SuitIn(3, QRectF(c.x() - u * 1.4, c.y() - u * 1.4, u * 2.8, u * 2.8)));
        break;
    }
    case 3: { // green tartan
        Rounded(p, r, QColor(22, 96, 58));
        p.setPen(Qt::NoPen);
        // The colours are partly transparent, so the ground shows through and crossing bands mix
        // as in woven cloth.
        const QColor bands[] = {QColor(12, 40, 90, 150), QColor(230, 200, 70, 150), QColor(160, 20, 30, 130)};
        for (int pass = 0; pass < 2; ++pass)
            for (double t = 0; t < std::max(r.width(), r.height()) + 8 * u; t += 8 * u)
                for (int b = 0; b < 3; ++b) {
                    // Within a repeat of 8 units the wide band covers 0 to 3, and the narrow ones
                    // start at 2.6 and 5.2.
                    const double w = (b == 0 ? 3.0 : 0.6) * u;
                    const double off = t + b * 2.6 * u;
                    p.setBrush(bands[b]);
                    if (pass == 0)
                        p.drawRect(QRectF(r.left() + off, r.top(), w, r.height()));
                    else
                        p.drawRect(QRectF(r.left(), r.top() + off, r.width(), w));
                }
        break;
    }
    case 4: { // starry night
        Rounded(p, r, QColor(16, 22, 64));
        p.setPen(Qt::NoPen);
        // A fixed start value gives the same series of numbers on each call, so the stars do not
        // change between runs.
        quint32 seed = 7;
        // Gives a fraction from 0 up to but not including 1, in steps of a ten-thousandth. The
        // multiplication is meant to wrap, which is well defined for an unsigned number.
        auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 10000 / 10000.0; };
        for (int i = 0; i < 70; ++i) {
            const QPointF s(r.left() + next() * r.width(), r.top() + next() * r.height());
            const double size = u * (0.15 + next() * 0.35);
            // Opacity lies between 120 and 254, so faint and bright stars mix without reaching
            // past the range of a colour.
            p.setBrush(QColor(255, 236, 170, 120 + int(next() * 135)));
            p.drawEllipse(s, size, size);
        }
        const QPointF c(r.center().x(), r.top() + r.height() * 0.38);
        p.setBrush(QColor(250, 228, 140));
        QPainterPath moon;
        moon.addEllipse(c, u * 4, u * 4);
        QPainterPath bite;
        // The second disc is a little smaller and moved up and to the right; taking it away leaves
        // the crescent.
        bite.addEllipse(QPointF(c.x() + u * 1.8, c.y() - u * 1.0), u * 3.4, u * 3.4);
        p.drawPath(moon.subtracted(bite));
        p.setPen(QPen(QColor(250, 228, 140), u * 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(u, u, -u, -u), u, u);
        break;
    }
    case 5: { // ocean waves
        Rounded(p, r, QColor(12, 112, 134));
        p.setBrush(Qt::NoBrush);
        const double step = u * 2.2;
        int row = 0;
        // Rows overlap, being 0.6 of a step apart, and odd rows move by half a step, like scales.
        // Starting one step to the left keeps the left edge covered after the shift.
        for (double y = r.top(); y < r.bottom() + step; y += step * 0.6, ++row) {
            p.setPen(QPen(row % 2 ? QColor(180, 235, 240) : QColor(90, 190, 205), u * 0.35));
            for (double x = r.left() - step + (row % 2) * step / 2; x < r.right() + step; x += step)
                p.drawArc(QRectF(x, y, step, step), 0, 180 * 16);
        }
        break;
    }
    // Back 6, and any other number, gets this picture.
    default: { // raven crest
        Rounded(p, r, QColor(104, 20, 40));
        p.setPen(QPen(QColor(232, 184, 52), u * 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(u, u, -u, -u), u, u);
        p.drawRoundedRect(r.adjusted(1.8 * u, 1.8 * u, -1.8 * u, -1.8 * u), u, u);
        const QPointF c = r.center();
        p.setBrush(QColor(80, 12, 30));
        p.drawEllipse(c, u * 6.5, u * 6.5);
        // A raven in profile.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 184, 52));
        QPainterPath bird;
        bird.moveTo(c.x() - u * 4.5, c.y() + u * 1.5);                       // tail
        bird.quadTo(c.x() - u * 2, c.y() + u * 0.2, c.x() - u * 0.5, c.y() - u * 0.6);
        bird.quadTo(c.x() + u * 0.6, c.y() - u * 3.2, c.x() + u * 2.2, c.y() - u * 2.6); // head
        bird.lineTo(c.x() + u * 4.2, c.y() - u * 2.2);                        // beak
        bird.lineTo(c.x() + u * 2.4, c.y() - u * 1.6);
        bird.quadTo(c.x() + u * 2.4, c.y() + u * 1.2, c.x() + u * 0.4, c.y() + u * 2.0);
        bird.lineTo(c.x() + u * 0.8, c.y() + u * 3.6);                        // legs
        bird.lineTo(c.x() + u * 0.3, c.y() + u * 3.6);
        bird.lineTo(c.x() - u * 0.2, c.y() + u * 2.2);
        bird.quadTo(c.x() - u * 2.2, c.y() + u * 2.4, c.x() - u * 4.5, c.y() + u * 1.5);
        p.drawPath(bird);
        p.setBrush(QColor(80, 12, 30));
        p.drawEllipse(QPointF(c.x() + u * 1.9, c.y() - u * 2.1), u * 0.35, u * 0.35);
        for (QPointF corner : {r.topLeft() + QPointF(3 * u, 3 * u), r.topRight() + QPointF(-3 * u, 3 * u),
                               r.bottomLeft() + QPointF(3 * u, -3 * u), r.bottomRight() + QPointF(-3 * u, -3 * u)}) {
            p.setBrush(QColor(232, 184, 52));
            p.drawPath(SuitIn(2, QRectF(corner.x() - u, corner.y() - u, 2 * u, 2 * u)));
        }
        break;
    }
    }
    p.restore();
}

// Paints back n of the Nocturne design, under the same terms as StandardBack: clipped to r,
// measured in twentieths of its width, painter restored at the end.
void NocturneBack(QPainter& p, QRectF r, int n)
{
    const double u = r.width() / 20.0;
    p.save();
    p.setClipPath(RoundedPath(r));
    const QColor gold(214, 176, 92);
    switch (n) {
    case 1: { // art-deco fans
        Rounded(p, r, QColor(14, 70, 78));
        p.setPen(QPen(gold, u * 0.3));
        p.setBrush(Qt::NoBrush);
        const double s = u * 5;
        int row = 0;
        // A fan is three half circles around one centre, with radii of a sixth, a third and half
        // of s. Rows lie half a fan apart and alternate by half a fan, so the fans interlock.
        for (double y = r.top() - s / 2; y < r.bottom() + s; y += s / 2, ++row)
            for (double x = r.left() - s + (row % 2) * s / 2; x < r.right() + s; x += s)
                for (int k = 1; k <= 3; ++k)
                    p.drawArc(QRectF(x + s / 2 - k * s / 6, y + s / 2 - k * s / 6, k * s / 3, k * s / 3), 0, 180 * 16);
        break;
    }
    case 2: { // houndstooth check
        Rounded(p, r, QColor(236, 228, 206));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 28, 40));
        const double s = u * 2;
        for (double y = r.top(); y < r.bottom(); y += s)
            for (double x = r.left(); x < r.right(); x += s) {
                QPainterPath t;
                t.moveTo(x, y);
                t.lineTo(x + s / 2, y);
                t.lineTo(x + s, y + s / 2);
                t.lineTo(x + s / 2, y + s / 2);
                t.lineTo(x + s / 2, y + s);
                t.lineTo(x, y + s / 2);
                t.closeSubpath();
                p.drawPath(t);
            }
        break;
    }
    case 3: { // sunburst
        Rounded(p, r, QColor(170, 70, 20));
        p.setPen(Qt::NoPen);
        const QPointF c = r.center();
        // Steps of two leave a gap of ten degrees after every ray of ten, which makes 18 rays.
        for (int i = 0; i < 36; i += 2) {
            QPainterPath ray;
            ray.moveTo(c);
            // The radius is the full height of the back, more than the distance from the centre to
            // a corner, so the rays reach the edge everywhere.
            ray.arcTo(QRectF(c.x() - r.height(), c.y() - r.height(), 2 * r.height(), 2 * r.height()), i * 10, 10);
            ray.closeSubpath();
            p.setBrush(QColor(235, 150, 40));
            p.drawPath(ray);
        }
        p.setBrush(gold);
        p.drawEllipse(c, u * 3, u * 3);
        break;
    }
    case 4: { // moon phases
        Rounded(p, r, QColor(20, 20, 28));
        p.setPen(Qt::NoPen);
        const double s = u * 3.2;
        int i = 0;
        // Five moons fit in a row, at 2.24, 6.4, 10.56, 14.72 and 18.88 units, so a phase stays in
        // its column although the counter runs on from row to row.
        for (double y = r.top() + s * 0.7; y < r.bottom(); y += s * 1.3)
            for (double x = r.left() + s * 0.7; x < r.right(); x += s * 1.3, ++i) {
                QPainterPath m;
                m.addEllipse(QPointF(x, y), s / 2, s / 2);
                QPainterPath cut;
                cut.addEllipse(QPointF(x + (i % 5 - 2) * s * 0.3, y), s / 2, s / 2);
                p.setBrush(QColor(200, 205, 220));
                // The cut moves from -0.6 to 0.6 of the diameter over the five phases. In the
                // middle one it would cover the disc completely, so the full moon is drawn uncut.
                p.drawPath(i % 5 == 2 ? m : m.subtracted(cut));
            }
        break;
    }
    case 5: { // honeycomb
        Rounded(p, r, QColor(150, 96, 12));
        p.setPen(QPen(QColor(250, 205, 90), u * 0.35));
        p.setBrush(Qt::NoBrush);
        const double s = u * 1.6;
        int row = 0;
        // Hexagons standing on a point are 1.732 sides wide, and their rows lie 1.5 sides apart.
        // Odd rows move by half a width, 0.866, which lets neighbours share their edges.
        for (double y = r.top() - s; y < r.bottom() + s; y += s * 1.5, ++row)
            for (double x = r.left() - s + (row % 2) * s * 0.866; x < r.right() + s; x += s * 1.732) {
                QPainterPath hex;
                for (int k = 0; k < 6; ++k) {
                    const double a = M_PI / 6 + k * M_PI / 3;
                    const QPointF q(x + s * std::cos(a), y + s * std::sin(a));
                    k ? hex.lineTo(q) : hex.moveTo(q);
                }
                hex.closeSubpath();
                p.drawPath(hex);
            }
        break;
    }
    default: { // monogram
        Rounded(p, r, QColor(62, 24, 92));
        p.setPen(QPen(gold, u * 0.35));
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < 3; ++k)
            p.drawRoundedRect(r.adjusted((1 + k) * u, (1 + k) * u, -(1 + k) * u, -(1 + k) * u), u, u);
        const QPointF c = r.center();
        p.drawEllipse(c, u * 5, u * 5);
        // TextIn scales the outline to the box, so no size needs to be set for this font.
        QFont f("DejaVu Serif");
        f.setBold(true);
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        p.drawPath(TextIn("C", f, QRectF(c.x() - u * 3, c.y() - u * 3.5, u * 6, u * 7)));
        break;
    }
    }
    p.restore();
}

// ---- The design picture and its layout file.

QImage DesignPicture(const Geo& g, const Style& st, const QFont& font)
{
    // A grid of five by six card cells, 285 by 462 pixels at size 1. The top four rows hold one
    // suit each, ace first and then jack, queen and king, with the strip in the fifth column. The
    // last two rows hold jokers, backs, overlay and frame.
    QImage pic(5 * g.W, 6 * g.H, QImage::Format_RGB32);
    pic.fill(Qt::white);
    for (int s = 1; s <= 4; ++s) {
        Blit(pic, 0, (s - 1) * g.H, AceCell(g, s, st));
        for (int rank = 11; rank <= 13; ++rank)
            Blit(pic, (rank - 10) * g.W, (s - 1) * g.H, CourtCell(g, rank, s, st));
    }
    Blit(pic, 0, 4 * g.H, JokerCell(g, true, st));
    Blit(pic, g.W, 4 * g.H, JokerCell(g, false, st));
    // Column and row for backs 1 to 6. Back 3, for example, starts the last row, at (0, 385) in
    // size 1.
    const QPoint backCells[6] = {{2, 4}, {3, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}};
    for (int n = 1; n <= 6; ++n)
        Blit(pic, backCells[n - 1].x() * g.W, backCells[n - 1].y() * g.H, BackCell(g, n, st));
    Blit(pic, 4 * g.W, 4 * g.H, OverlayCell(g, st));
    Blit(pic, 4 * g.W, 5 * g.H, FrameCell(g, st));
    DrawStrip(pic, g, st, font);
    // These two pixels lie inside the cell of the ace of clubs, so they must be set after the
    // cells are copied in.
    pic.setPixel(0, 0, kKey);
    pic.setPixel(1, 0, kMarker);
    return pic;
}

// Writes the measures of one picture as lines of name and value. Positions come from the same Geo
// that the picture was drawn with, so both have to be made in one run.
QString LayoutText(const Geo& g, const Style& st)
{
    QString t;
    QTextStream o(&t);
    o << "' Corvane Duel card design \"" << st.name << "\", size " << g.cls << " (" << g.W + 1 << " pixels wide)\r\n";
    o << "' Drawn by the build; see tools/carddesign.cpp.\r\n\r\n";
    o << "DeckName = " << st.name << "\r\n";
    o << "DeckSizeMake = " << g.cls << "\r\n";
    o << "ImageSource = Cards\r\n";
    // Must match the name under which WriteAll saves the picture, for example Standard1.bmp.
    o << "ImageFile = " << st.name << g.cls << ".bmp\r\n";
    for (int i = 0; i < 6; ++i)
        o << "BackName" << i + 1 << " = " << st.backNames[i] << "\r\n";
    o << "\r\n' Pips and court symbols\r\n";
    o << "PipSuitX = " << g.pipX << "\r\n";
    o << "PipSuitY = " << g.pipY << "\r\n";
    o << "CentPipAdjY = 0, 0, 0, 0\r\n";
    o << "PicSuitX = " << g.picX << "\r\n";
    o << "PicSuitY = " << g.picY << "\r\n";
    o << "PicSuitSide = " << st.sideJ << ", " << st.sideQ << ", " << st.sideK << "\r\n";
    o << "RightPicOffset = 0, 0, 0, 0\r\n";
    o << "PictureSym = " << st.pictureSym << "\r\n";
    o << "CardFrame = " << st.cardFrame << "\r\n";
    o << "CardOverlay = " << st.overlayRank << ", " << st.overlaySuit << "\r\n";
    o << "\r\n' Index corners\r\n";
    o << "Corners = " << st.corners << "\r\n";
    o << "CornerWidth = " << g.CW << "\r\n";
    o << "CornerHeight = " << g.CH << "\r\n";
    o << "CardIndNumY = " << g.YN << "\r\n";
    o << "CardIndSuitY = " << g.YS << "\r\n";
    o << "FixedJokers = " << st.fixedJokers << "\r\n";
    return t;
}

QString LoadFont(const QString& file, const QString& fallback)
{
    // A font that cannot be loaded gives a negative id. That and a file without families lead to
    // the fallback name. The font database needs the application object that main creates first.
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? fallback : families.first();
}

// Builds the two designs. It loads fonts on the way, so it may run only after the application
// object exists.
QList<Style> Styles()
{
    Style standard;
    standard.name = "Standard";
    standard.face = QColor(255, 255, 255);
    standard.red = QColor(204, 0, 20);
    standard.black = QColor(0, 0, 0);
    standard.frameInk = QColor(30, 40, 110);
    standard.frameGround = QColor(252, 244, 222);
    standard.fontFamily = LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "Sans");
    // Any number other than 4 makes WriteAll ask for the wider court frame.
    standard.corners = 2;
    standard.pictureSym = 1;
    standard.cardFrame = 0;
    standard.fixedJokers = 0;
    standard.overlayRank = 1;
    standard.overlaySuit = 4;
    standard.sideJ = 1;
    standard.sideQ = 1;
    standard.sideK = 1;
    standard.suit[1] = {QColor(34, 110, 70), QColor(232, 184, 52), QColor(20, 20, 20)};
    standard.suit[2] = {QColor(190, 30, 40), QColor(232, 184, 52), QColor(30, 60, 150)};
    standard.suit[3] = {QColor(40, 80, 170), QColor(205, 35, 45), QColor(232, 184, 52)};
    standard.suit[4] = {QColor(35, 35, 45), QColor(70, 110, 190), QColor(232, 184, 52)};
    standard.backNames = {"Blue Lattice", "Red Rosette", "Green Tartan", "Starry Night", "Ocean Waves", "Raven Crest"};
    standard.back = StandardBack;

    Style nocturne;
    nocturne.name = "Nocturne";
    nocturne.face = QColor(252, 247, 233);
    nocturne.red = QColor(160, 18, 52);
    nocturne.black = QColor(22, 30, 60);
    nocturne.frameInk = QColor(170, 130, 50);
    nocturne.frameGround = QColor(236, 242, 240);
    nocturne.fontFamily = LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "Serif");
    nocturne.corners = 4;
    nocturne.pictureSym = 0;
    // This turns on the gold rules in FrameCell, whose colour is frameInk, the same as the line
    // around the court pictures.
    nocturne.cardFrame = 1;
    nocturne.fixedJokers = 1;
    nocturne.overlayRank = 0;
    nocturne.overlaySuit = 0;
    nocturne.sideJ = 3;
    nocturne.sideQ = 2;
    nocturne.sideK = 3;
    nocturne.suit[1] = {QColor(20, 90, 100), QColor(214, 176, 92), QColor(60, 20, 60)};
    nocturne.suit[2] = {QColor(150, 20, 60), QColor(214, 176, 92), QColor(20, 90, 100)};
    nocturne.suit[3] = {QColor(90, 40, 120), QColor(200, 60, 80), QColor(214, 176, 92)};
    nocturne.suit[4] = {QColor(25, 35, 70), QColor(120, 140, 190), QColor(214, 176, 92)};
    nocturne.backNames = {"Deco Fans", "Houndstooth", "Sunburst", "Moon Phases", "Honeycomb", "Monogram"};
    nocturne.back = NocturneBack;
    return {standard, nocturne};
}

// Writes a picture and a layout file for two designs in four sizes. The first failure it notices
// ends the work with false, and files written before that stay in place.
bool WriteAll(const QString& folder)
{
    const QString layouts = folder + "/Cards/Layouts";
    const QString images = folder + "/Cards/Images";
    // mkpath also succeeds when the folders already exist, so the tool can be run again over its
    // own output.
    if (!QDir().mkpath(layouts) || !QDir().mkpath(images))
        return false;
    for (const Style& st : Styles()) {
        QFont font(st.fontFamily);
        font.setBold(true);
        // Large outlines keep their detail; TextIn shrinks them to the few pixels of an index
        // letter, so this number does not set the printed size.
        font.setPixelSize(100);
        for (int cls = 1; cls <= 4; ++cls) {
            const Geo g = MakeGeo(cls, st.corners != 4);
            const QImage pic = DesignPicture(g, st, font);
            // The design picture doubles as the design's alternate-back picture: same grid.
            if (!pic.save(images + "/" + st.name + QString::number(cls) + ".bmp", "BMP"))
                return false;
            QFile layout(layouts + "/" + st.name + QString::number(cls) + ".txt");
            if (!layout.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            // The text is stored as Latin-1, so design and back names have to keep to characters
            // that exist there.
            layout.write(LayoutText(g, st).toLatin1());
        }
    }
    return true;
}

} // namespace

// Returns 2 for a wrong call, 1 when writing failed and 0 on success, so that a calling script can
// tell them apart.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: carddesign <program folder>\n");
        return 2;
    }
    // Qt chooses its platform when the application object is created, so this has to come before
    // it. It lets the tool draw on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!WriteAll(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "carddesign: cannot write the card designs\n");
        return 1;
    }
    return 0;
}
