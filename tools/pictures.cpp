// Draws the program folder's other pictures, each written as a Windows metafile that wraps a
// bitmap (the names the preferences store and the install check look for end in ".wmf"):
// the status-bar button bitmap, the two table backgrounds and the picture card back.
#include "platform/metafile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ButtonBitmap's last pass compares pixels with the literal 192 and not with this constant, so a
// new ground colour has to be changed in both places.
const QColor kGround(192, 192, 192); // the button groups' background, recoloured at run time

// The outline fits a unit square with y running downwards, so callers scale and shift it to size.
// A code other than 1, 2 or 4 gives the spade.
QPainterPath UnitSuit(int suit) // 1 clubs, 2 diamonds, 3 spades, 4 hearts (the game's codes)
{
    QPainterPath p;
    // The parts of the club and spade overlap. Qt's default odd-even rule would leave holes where
    // two parts cross, while the winding rule fills them.
    p.setFillRule(Qt::WindingFill);
    if (suit == 2) {
        p.moveTo(0.5, 0.0);
        p.lineTo(0.88, 0.5);
        p.lineTo(0.5, 1.0);
        p.lineTo(0.12, 0.5);
        p.closeSubpath();
    } else if (suit == 4) {
        p.moveTo(0.5, 0.97);
        p.cubicTo(0.2, 0.72, 0.0, 0.5, 0.02, 0.3);
        p.cubicTo(0.04, 0.08, 0.36, -0.02, 0.5, 0.22);
        p.cubicTo(0.64, -0.02, 0.96, 0.08, 0.98, 0.3);
        p.cubicTo(1.0, 0.5, 0.8, 0.72, 0.5, 0.97);
    } else if (suit == 1) {
        p.addEllipse(QPointF(0.5, 0.27), 0.22, 0.22);
        p.addEllipse(QPointF(0.26, 0.58), 0.22, 0.22);
        p.addEllipse(QPointF(0.74, 0.58), 0.22, 0.22);
        p.addRect(QRectF(0.44, 0.5, 0.12, 0.48));
    } else {
        p.moveTo(0.5, 0.0);
        p.cubicTo(0.62, 0.2, 1.0, 0.36, 0.98, 0.6);
        p.cubicTo(0.96, 0.82, 0.6, 0.86, 0.5, 0.7);
        p.cubicTo(0.4, 0.86, 0.04, 0.82, 0.02, 0.6);
        p.cubicTo(0.0, 0.36, 0.38, 0.2, 0.5, 0.0);
        p.addRect(QRectF(0.44, 0.6, 0.12, 0.38));
    }
    return p;
}

// One icon in a unit square; each is drawn at the three icon sizes.
using Icon = std::function<void(QPainter&)>;

void Arrow(QPainter& p, bool left, double x)
{
    QPainterPath t;
    t.moveTo(x + (left ? 0.0 : 0.35), 0.5);
    t.lineTo(x + (left ? 0.35 : 0.0), 0.22);
    t.lineTo(x + (left ? 0.35 : 0.0), 0.78);
    t.closeSubpath();
    p.drawPath(t);
}

// Pairs each icon's cell (column, row) with the function that draws it. The functions run after
// this one has returned, so they capture their colours and flags by value; a reference would
// dangle.
QList<std::pair<QPoint, Icon>> Icons()
{
    const QColor blue(20, 60, 170), red(200, 20, 30), green(20, 140, 50), dark(30, 30, 30), grey(128, 128, 128);
    QList<std::pair<QPoint, Icon>> icons;
    auto add = [&](int c, int r, Icon icon) { icons.append({QPoint(c, r), std::move(icon)}); };
    add(2, 0, [=](QPainter& p) { // help
        p.setBrush(blue);
        p.drawEllipse(QRectF(0.08, 0.08, 0.84, 0.84));
        QFont f("DejaVu Sans");
        f.setBold(true);
        // QFont takes whole pixel sizes only, which are useless inside a unit square. The glyph
        // outline is therefore made large, measured and shrunk.
        f.setPixelSize(100);
        QPainterPath q;
        q.addText(0, 0, f, "?");
        const QRectF b = q.boundingRect();
        QTransform t;
        // QTransform applies the last call first: the glyph's centre moves to the origin, is
        // scaled to a height of 0.5, then lands in the middle of the square.
        t.translate(0.5, 0.5);
        t.scale(0.5 / b.height(), 0.5 / b.height());
        t.translate(-b.center().x(), -b.center().y());
        p.setBrush(Qt::white);
        p.drawPath(t.map(q));
    });
    add(1, 0, [=](QPainter& p) { // hint: a lamp
        p.setBrush(QColor(255, 220, 40));
        p.drawEllipse(QRectF(0.22, 0.06, 0.56, 0.56));
        p.setBrush(grey);
        p.drawRect(QRectF(0.36, 0.62, 0.28, 0.26));
    });
    auto undo = [=](QColor c) {
        return [=](QPainter& p) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, 0.14, Qt::SolidLine, Qt::RoundCap));
            // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The
            // arc starts at the bottom and passes the right and the top to end at the left, at
            // (0.2, 0.53), which is the middle of the arrowhead's base.
            p.drawArc(QRectF(0.2, 0.25, 0.62, 0.56), -90 * 16, 270 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            QPainterPath t;
            t.moveTo(0.06, 0.53);
            t.lineTo(0.34, 0.53);
            t.lineTo(0.2, 0.76);
            t.closeSubpath();
            p.drawPath(t);
        };
    };
    add(0, 10, undo(blue));
    add(1, 10, undo(grey));
    auto hand = [=](bool staggered) {
        return [=](QPainter& p) {
            p.setBrush(Qt::white);
            p.setPen(QPen(dark, 0.06));
            // Each card starts 0.22 further right but is 0.36 wide, so a later card covers part of
            // the one before. When staggered, the tops step down through 0.1, 0.28 and 0.46.
            for (int i = 0; i < 3; ++i)
                p.drawRect(QRectF(0.1 + i * 0.22, staggered ? 0.1 + i * 0.18 : 0.2, 0.36, 0.5));
        };
    };
    add(0, 1, hand(false)); // aligns a staggered hand
    add(1, 1, hand(true));
    auto sort = [=](bool bySuit, bool locked) {
        return [=](QPainter& p) {
            p.setBrush(bySuit ? red : dark);
            p.drawPath(QTransform::fromScale(0.45, 0.45).map(UnitSuit(bySuit ? 4 : 3)).translated(0.05, 0.05));
            // This pen is set only after the suit sign is painted, so the sign stays without an
            // outline.
            p.setPen(QPen(dark, 0.1));
            p.drawLine(QPointF(0.7, 0.15), QPointF(0.7, 0.85));
            p.drawLine(QPointF(0.58, 0.7), QPointF(0.7, 0.85));
            p.drawLine(QPointF(0.82, 0.7), QPointF(0.7, 0.85));
            if (locked) {
                p.setPen(QPen(QColor(160, 110, 20), 0.08));
                p.setBrush(QColor(240, 190, 40));
                p.drawRect(QRectF(0.08, 0.6, 0.36, 0.3));
                p.setBrush(Qt::NoBrush);
                // Half an ellipse makes the shackle. Its ends lie at y = 0.59, just touching the
                // lock's body, which starts at 0.6.
                p.drawArc(QRectF(0.14, 0.44, 0.24, 0.3), 0, 180 * 16);
            }
        };
    };
    add(0, 2, sort(false, false)); // sorted by suit: the button sorts by value
    add(1, 2, sort(true, false));
    add(0, 4, sort(false, true));
    add(1, 4, sort(true, true));
    add(3, 4, [=](QPainter& p) { // chat
        p.setBrush(Qt::white);
        p.setPen(QPen(blue, 0.07));
        p.drawRoundedRect(QRectF(0.08, 0.12, 0.84, 0.56), 0.15, 0.15);
        // The path is left open: filling closes it, but stroking does not. The white fill hides
        // most of the bubble's border beneath, so the tail and the bubble read as one shape.
        QPainterPath tail;
        tail.moveTo(0.3, 0.66);
        tail.lineTo(0.22, 0.9);
        tail.lineTo(0.48, 0.66);
        p.drawPath(tail);
    });
    auto host = [=](bool lit) {
        return [=](QPainter& p) {
            p.setBrush(lit ? red : QColor(120, 20, 20));
            p.drawEllipse(QRectF(0.15, 0.15, 0.7, 0.7));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(0.32, 0.44, 0.36, 0.12));
        };
    };
    add(4, 2, host(true));
    add(4, 1, host(false));
    add(0, 0, [=](QPainter& p) { // menu
        p.setBrush(dark);
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(0.15, 0.2 + i * 0.25, 0.7, 0.1));
    });
    // The suit code is also the row in column 2. Capturing it by value gives each function its own
    // suit after the loop has moved on.
    for (int suit = 1; suit <= 4; ++suit)
        add(2, suit, [=](QPainter& p) {
            p.setBrush(suit == 2 || suit == 4 ? red : dark);
            p.drawPath(QTransform::fromScale(0.8, 0.8).map(UnitSuit(suit)).translated(0.1, 0.1));
        });
    add(0, 5, [=](QPainter& p) { p.setBrush(green); Arrow(p, true, 0.12); Arrow(p, true, 0.45); });   // slower
    add(1, 5, [=](QPainter& p) { p.setBrush(dark); p.drawRect(QRectF(0.22, 0.2, 0.18, 0.6)); p.drawRect(QRectF(0.6, 0.2, 0.18, 0.6)); });
    add(2, 5, [=](QPainter& p) { p.setBrush(red); p.drawRect(QRectF(0.22, 0.22, 0.56, 0.56)); });
    add(3, 5, [=](QPainter& p) { p.setBrush(green); Arrow(p, false, 0.32); });
    add(4, 5, [=](QPainter& p) { p.setBrush(green); Arrow(p, false, 0.2); Arrow(p, false, 0.53); }); // faster
    add(4, 4, [=](QPainter& p) { p.setBrush(blue); Arrow(p, false, 0.2); p.drawRect(QRectF(0.62, 0.22, 0.14, 0.56)); });
    add(4, 3, [=](QPainter& p) { p.setBrush(grey); Arrow(p, false, 0.2); p.drawRect(QRectF(0.62, 0.22, 0.14, 0.56)); });
    return icons;
}

// Paints the same grid of icons three times, in a large, a medium and a small group side by side,
// then cleans up the edges. The area below the two shorter groups stays white.
QImage ButtonBitmap()
{
    QImage img(310, 297, QImage::Format_RGB32);
    img.fill(Qt::white);
    struct Group { int left, right, pitch, icon, bottom; };
    // Each pitch is the icon size plus a one-pixel margin on both sides, and each group holds 5
    // columns and 11 rows. For the first group 5 x 27 = 135 gives columns 0 to 134, and 11 x 27 =
    // 297 gives rows 0 to 296. A new column or row needs these limits and the image size enlarged.
    const Group groups[] = {{0, 134, 27, 25, 296}, {135, 234, 20, 18, 219}, {235, 309, 15, 13, 164}};
    QPainter p(&img);
    for (const Group& g : groups) {
        p.fillRect(QRect(g.left, 0, g.right - g.left + 1, g.bottom + 1), kGround);
        for (const auto& [cell, icon] : Icons()) {
            // Drawn large and reduced so that the small icons stay smooth.
            const int big = g.icon * 8;
            QImage art(big, big, QImage::Format_ARGB32_Premultiplied);
            art.fill(Qt::transparent);
            QPainter a(&art);
            a.setRenderHint(QPainter::Antialiasing);
            // The unit square now fills the art, and pen widths scale with it: a pen of 0.14 is 28
            // pixels wide at 200 and 3.5 in the finished 25-pixel icon.
            a.scale(big, big);
            // Icons rely on starting without an outline. A new painter for each one keeps its pen
            // and brush from reaching the next.
            a.setPen(Qt::NoPen);
            icon(a);
            a.end();
            const QImage small = art.scaled(g.icon, g.icon, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            p.drawImage(g.left + cell.x() * g.pitch + 1, cell.y() * g.pitch + 1, small);
        }
    }
    p.end();
    // Soft edges would leave a fringe of near-ground colours around each icon on another bar
    // colour: pixels close to the ground become the ground exactly.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel of (186, 188, 199) differs by 6 + 4 + 7 = 17 and becomes ground; (184, 184,
            // 184) differs by exactly 24 and stays. An icon colour nearer to the ground than this
            // would vanish into it.
            if (std::abs(c.red() - 192) + std::abs(c.green() - 192) + std::abs(c.blue() - 192) < 24)
                img.setPixelColor(x, y, kGround);
        }
    return img;
}

// Seamless textures: every term is periodic over the picture's size.
QImage Mahogany()
{
    const int n = 256;
    QImage img(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Both angles make one full turn over the picture. Their multipliers below must stay
            // whole numbers, or the opposite edges would no longer meet.
            const double u = 2 * M_PI * x / n, v = 2 * M_PI * y / n;
            const double warp = 0.9 * std::sin(u + 0.5 * std::sin(2 * v)) + 0.4 * std::sin(3 * u + v);
            // Gives 14 bands from top to bottom, about 18 pixels each, bent by the warp. The
            // factor 3.0 sets only the strength of the bend and need not be whole, because warp
            // itself repeats.
            const double grain = std::sin(v * 14 + warp * 3.0) * 0.5 + 0.5;
            const double fine = std::sin(v * 61 + std::sin(u * 5) * 2) * 0.5 + 0.5;
            const double t = 0.65 * grain + 0.35 * fine;
            // t stays between 0 and 1, so red runs from 88 to 128, green from 30 to 46 and blue
            // from 18 to 28.
            img.setPixel(x, y, qRgb(int(88 + 40 * t), int(30 + 16 * t), int(18 + 10 * t)));
        }
    return img;
}

QImage GreenCloth()
{
    const int n = 128;
    QImage img(n, n, QImage::Format_RGB32);
    // The fixed seed gives the same cloth on each run. The unsigned arithmetic below wraps at 32
    // bits, which the generator depends on.
    quint32 seed = 12345;
    std::vector<double> noise(n * n);
    for (double& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        v = ((seed >> 9) & 0xFFFF) / 65535.0;
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A little blur of the noise, wrapping at the edges, gives the felt's nap.
            double s = 0;
            // Adding n before the remainder keeps the index from going negative: row 0 with dy =
            // -1 reads row 127.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    s += noise[((y + dy + n) % n) * n + (x + dx + n) % n];
            // The mean of nine values, centred on zero, lies within 0.5 either way, so green runs
            // from 89 to 119.
            const double t = s / 9 - 0.5;
            img.setPixel(x, y, qRgb(int(18 + 14 * t), int(104 + 30 * t), int(52 + 18 * t)));
        }
    return img;
}

// The picture back: a sunlit vineyard in tiles.
QImage Tavel()
{
    QImage img(240, 330, QImage::Format_RGB32);
    img.fill(QColor(250, 244, 228));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 170);
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(250, 200, 120));
    p.fillRect(QRect(0, 0, 240, 170), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 90));
    p.drawEllipse(QPointF(170, 110), 34, 34);
    p.setBrush(QColor(120, 90, 140));
    QPainterPath hills;
    hills.moveTo(0, 170);
    hills.cubicTo(60, 120, 110, 140, 150, 150);
    hills.cubicTo(190, 160, 220, 130, 240, 140);
    hills.lineTo(240, 180);
    hills.lineTo(0, 180);
    p.drawPath(hills);
    // Painted after the hills, so it covers their lower edge and leaves a straight horizon at y =
    // 170.
    p.fillRect(QRect(0, 170, 240, 160), QColor(150, 120, 60));
    for (int row = 0; row < 9; ++row) {
        // The gaps widen towards the viewer: the first rows lie at 178, 184, 194 and 208.
        const double y = 178 + row * row * 2.0 + row * 4;
        p.setBrush(QColor(40 + row * 6, 110 + row * 5, 40));
        // Bushes grow while their spacing shrinks, so the far rows show gaps and the near ones
        // close up. Odd rows shift by 6 to break the columns.
        for (double x = -10; x < 250; x += 18 - row * 0.8)
            p.drawEllipse(QPointF(x + (row % 2) * 6, y), 6 + row * 0.8, 3 + row * 0.6);
    }
    p.setPen(QPen(QColor(90, 60, 40), 6));
    p.setBrush(Qt::NoBrush);
    // The 6-pixel pen is centred on this line, so the frame covers exactly the outermost 6 pixels.
    p.drawRect(QRect(3, 3, 234, 324));
    return img;
}

bool Write(const QString& path, const QImage& image)
{
    // The folder is made first; if that fails, nothing is written and the result is false.
    return QDir().mkpath(QFileInfo(path).path()) && platform::WriteMetafileFile(path, image);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictures <program folder>\n");
        return 2;
    }
    // Qt picks its platform when the application object is built, so this has to come before it.
    // No display is then needed, yet fonts work for the question mark in Icons.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The chain stops at the first failure: later pictures are not drawn, and files already
    // written remain.
    const bool ok = Write(folder + "/Cards/allbutts.wmf", ButtonBitmap())
                    && Write(folder + "/Effects/Mahogany.wmf", Mahogany())
                    && Write(folder + "/Effects/GreenCloth.wmf", GreenCloth())
                    && Write(folder + "/CardBack/Tavel.wmf", Tavel());
    if (!ok) {
        std::fprintf(stderr, "pictures: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
