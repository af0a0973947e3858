// Draws the toolbar's 53 pictures of 16 x 16 pixels side by side into one strip,
// "Toolbar/Toolbar.bmp" in the program folder given as the argument. Light grey (192, 192, 192)
// is the strip's transparent colour, so nothing drawn here uses it.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// Each picture is a function that paints with a QPainter it is handed. Small helpers draw the
// shapes that recur, a table puts one function at each index, and main runs them in index order on
// separate 16 x 16 images, copying image i to x = 16 * i. The helpers leave their pen and brush
// set on the painter, so the order of calls inside a picture matters. This count sizes the table,
// the strip (53 * 16 = 848 pixels wide) and main's loop.
constexpr int kPictures = 53;
// Fills the strip and each single picture before drawing, so a pixel that no shape touches stays
// transparent.
const QColor kClear(192, 192, 192);
const QColor kGreen(0, 150, 0);
const QColor kRed(210, 0, 0);
const QColor kBlue(0, 60, 200);
const QColor kYellow(250, 220, 0);
const QColor kInk(20, 20, 20);
const QColor kPaper(255, 255, 250);

using Draw = std::function<void(QPainter&)>;

// With a one-pixel pen drawRect covers w + 1 by h + 1 pixels, so the default card takes 9 x 12.
// The two dots sit two pixels in from opposite corners: Card(p, 4, 3) spans x 4 to 12 and y 3 to
// 14, with dots at (6, 5) and (10, 12). It leaves a red pen and a paper brush, so a caller that
// draws on sets its own.
void Card(QPainter& p, int x, int y, int w = 8, int h = 11)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(x, y, w, h);
    p.setPen(kRed);
    p.drawPoint(x + 2, y + 2);
    p.drawPoint(x + w - 2, y + h - 2);
}

void Arrow(QPainter& p, QPoint from, QPoint to, const QColor& c)
{
    p.setPen(QPen(c, 2));
    p.drawLine(from, to);
    // The unit vector from start to end. The lower bound of 1.0 on the length avoids a division by
    // zero when both points are the same; the head then shrinks to a point.
    const QPointF d = QPointF(to - from) / std::max(1.0, std::hypot(double(to.x() - from.x()), double(to.y() - from.y())));
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    // The tip lies 2 pixels past the end point and the base 3 pixels before it, 3 to each side.
    // From (9, 9) to (2, 9), d is (-1, 0), which gives the tip (0, 9) and the base corners (5, 6)
    // and (5, 12). An end point close to the border therefore has its tip cut off.
    head << QPointF(to) + d * 2 << QPointF(to) - d * 3 + n * 3 << QPointF(to) - d * 3 - n * 3;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

// Takes 10 x 12 pixels from (x, y), with row y + 8 left undrawn between screen and base. It leaves
// the ink pen and the mid-grey brush of the base set.
void Computer(QPainter& p, int x, int y)
{
    p.setPen(kInk);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(x, y, 9, 7);
    p.setBrush(QColor(40, 90, 160));
    p.drawRect(x + 1, y + 1, 7, 5);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(x + 2, y + 9, 6, 2);
}

void Question(QPainter& p, int x, int y, const QColor& c, int size = 9)
{
    QFont f("DejaVu Sans");
    // A size in pixels, not points, keeps the glyph the same whatever the screen resolution.
    f.setPixelSize(size);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(x, y, size, size + 2), Qt::AlignCenter, "?");
}

// The preferences sheet: a notepad with a blue pen clipped to it, base of the panel pictures.
void Sheet(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 2, 11, 13);
    p.setPen(QPen(kBlue, 2));
    p.drawLine(13, 1, 13, 12);
    p.setPen(kInk);
    p.drawLine(2, 2, 11, 2);
}

// Wraps a drawing so that the sheet is painted first and the drawing on top of it. The inner
// function is captured by value because the returned one runs later, from main. Inside the sheet's
// outline, x 2 to 11 and y 3 to 14 are free.
Draw OnSheet(Draw inner)
{
    return [inner](QPainter& p) {
        Sheet(p);
        p.save();
        inner(p);
        p.restore();
    };
}

void TwoSquares(QPainter& p)
{
    // fillRect uses neither pen nor brush, so each square is exactly 5 x 4 pixels and the
    // painter's state stays as the caller had it.
    p.fillRect(1, 11, 5, 4, kRed);
    p.fillRect(9, 11, 5, 4, kGreen);
}

void Emblem(QPainter& p, const QColor& c)
{
    p.setPen(kInk);
    p.setBrush(c);
    p.drawEllipse(2, 2, 11, 11);
    p.setBrush(kPaper);
    p.drawRect(5, 5, 5, 6);
}

QList<Draw> Pictures()
{
    // Starts as 53 empty functions. Each index must be assigned below, since calling an empty
    // std::function throws.
    QList<Draw> d(kPictures);
    d[0] = [](QPainter& p) {
        Card(p, 4, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        QPolygon star;
        // Ten corners 36 degrees apart, with radius 5 on even steps and 2 on odd ones. The cast to
        // int cuts towards the centre (4, 4): step 0 gives (9, 4), step 1 gives (5, 5), and no
        // corner falls outside the picture.
        for (int i = 0; i < 10; ++i) {
            const double a = i * 3.14159 / 5;
            const int r = i % 2 ? 2 : 5;
            star << QPoint(4 + int(r * std::cos(a)), 4 + int(r * std::sin(a)));
        }
        p.drawPolygon(star);
    };
    d[1] = [](QPainter& p) {
        p.fillRect(1, 1, 14, 2, kInk);
        p.setPen(QPen(kGreen, 2));
        p.drawLine(8, 3, 8, 5);
        Card(p, 4, 5, 8, 10);
    };
    d[2] = [](QPainter& p) {
        Card(p, 6, 3);
        Arrow(p, QPoint(9, 9), QPoint(2, 9), kGreen);
    };
    d[3] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(140, 90, 40));
        p.drawRect(2, 1, 7, 14);
        Arrow(p, QPoint(6, 8), QPoint(14, 8), kGreen);
    };
    d[4] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kGreen);
        p.drawRect(3, 1, 10, 14);
        Question(p, 3, 3, kYellow, 10);
    };
    d[5] = [](QPainter& p) {
        TwoSquares(p);
        p.setBrush(kInk);
        p.setPen(kInk);
        p.drawEllipse(4, 7, 4, 3);
        p.drawLine(8, 8, 8, 1);
        p.drawLine(8, 1, 11, 3);
    };
    d[6] = [](QPainter& p) {
        TwoSquares(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(2, 3, 12, 6);
        p.setPen(kInk);
        p.drawLine(3, 6, 12, 6);
    };
    d[7] = [](QPainter& p) {
        TwoSquares(p);
        p.setPen(kInk);
        p.setBrush(kInk);
        p.drawRect(3, 4, 3, 4);
        p.drawPolygon(QPolygon({QPoint(6, 4), QPoint(10, 1), QPoint(10, 11), QPoint(6, 8)}));
    };
    d[8] = [](QPainter& p) {
        Computer(p, 1, 2);
        p.setPen(kGreen);
        p.setBrush(kPaper);
        p.drawEllipse(9, 7, 6, 6);
        p.drawLine(12, 10, 12, 8);
    };
    d[9] = [](QPainter& p) {
        Computer(p, 0, 0);
        Computer(p, 7, 5);
        Arrow(p, QPoint(4, 12), QPoint(8, 4), kGreen);
    };
    d[10] = [](QPainter& p) {
        Computer(p, 0, 4);
        Arrow(p, QPoint(8, 3), QPoint(14, 3), kGreen);
        Question(p, 8, 6, kGreen);
    };
    d[11] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        for (int y = 5; y <= 12; y += 2)
            p.drawLine(3, y, 10, y);
    });
    d[12] = [](QPainter& p) {
        Computer(p, 0, 3);
        p.setPen(kBlue);
        p.setBrush(QColor(90, 160, 230));
        p.drawEllipse(9, 1, 6, 6);
        Arrow(p, QPoint(10, 9), QPoint(10, 14), kGreen);
    };
    d[13] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(240, 200, 160));
        p.drawEllipse(5, 4, 6, 7);
        p.setPen(QPen(kGreen, 2));
        // Angles count in sixteenths of a degree, counter-clockwise from three o'clock. Green runs
        // from 30 to 180 degrees and red from 210 to 360, which leaves two gaps of 30 degrees.
        p.drawArc(1, 1, 14, 14, 30 * 16, 150 * 16);
        p.setPen(QPen(kRed, 2));
        p.drawArc(1, 1, 14, 14, 210 * 16, 150 * 16);
    };
    d[14] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygon({QPoint(2, 14), QPoint(8, 1), QPoint(14, 14)}));
        p.setPen(kYellow);
        p.drawPoint(8, 8);
        p.drawLine(7, 8, 9, 8);
        p.drawLine(8, 7, 8, 9);
    };
    d[15] = OnSheet([](QPainter& p) {
        p.setPen(QPen(kRed, 2));
        p.drawLine(3, 5, 6, 8);
        p.drawLine(6, 5, 3, 8);
        p.setPen(QPen(kGreen, 2));
        p.drawLine(5, 12, 7, 14);
        p.drawLine(7, 14, 11, 9);
    });
    d[16] = OnSheet([](QPainter& p) {
        QFont f("DejaVu Sans");
        f.setPixelSize(6);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRect(1, 4, 12, 9), Qt::AlignCenter, "103");
    });
    d[17] = [](QPainter& p) {
        p.setPen(kBlue);
        p.setBrush(QColor(60, 120, 220));
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(3, 4, 5, 4);
        p.drawEllipse(8, 8, 5, 5);
    };
    d[18] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(220, 220, 220));
        // Each outlined box covers 5 pixels, so at a step of 5 the three stand side by side over x
        // 1 to 15.
        for (int i = 0; i < 3; ++i)
            p.drawRect(1 + 5 * i, 8, 4, 4);
        Arrow(p, QPoint(2, 4), QPoint(7, 4), kRed);
        // The heads cross in the middle, the red tip reaching x = 9 and this one x = 7; drawn
        // second, green lies on top.
        Arrow(p, QPoint(14, 4), QPoint(9, 4), kGreen);
    };
    d[19] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(150, 150, 150));
        for (int i = 0; i < 3; ++i)
            p.drawRect(1 + 5 * i, 6, 4, 4);
        p.setPen(QPen(kRed, 2));
        p.drawLine(1, 1, 15, 15);
    };
    const QColor emblems[] = {QColor(200, 0, 0),   QColor(0, 0, 200),   QColor(200, 120, 0), QColor(120, 0, 160),
                              QColor(0, 140, 140), QColor(160, 80, 40), QColor(60, 60, 60)};
    // Fills indexes 20 to 26; the bound must match the number of colours above. The colour is
    // copied into each function because the array is gone by the time main calls them.
    for (int i = 0; i < 7; ++i)
        d[20 + i] = [c = emblems[i]](QPainter& p) { Emblem(p, c); };
    d[27] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawEllipse(1, 1, 14, 14);
        Question(p, 3, 2, kGreen, 11);
    };
    d[28] = [](QPainter& p) {
        Computer(p, 3, 2);
        p.setPen(QPen(kRed, 2));
        p.drawLine(1, 1, 15, 15);
        p.drawLine(15, 1, 1, 15);
    };
    d[29] = [](QPainter& p) {
        Computer(p, 0, 3);
        Question(p, 8, 2, kGreen, 10);
    };
    d[30] = OnSheet([](QPainter& p) {
        Card(p, 5, 5, 5, 7);
        p.setPen(kInk);
        p.drawLine(2, 7, 4, 7);
        p.drawLine(2, 10, 4, 10);
    });
    d[31] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kBlue);
        p.drawRect(4, 4, 6, 9);
    });
    d[32] = OnSheet([](QPainter& p) {
        Card(p, 3, 4, 7, 9);
        p.setPen(kInk);
        p.setBrush(kInk);
        p.drawEllipse(5, 7, 3, 3);
    });
    d[33] = OnSheet([](QPainter& p) {
        const QColor bands[] = {kRed, QColor(250, 140, 0), kYellow, kGreen, kBlue};
        // Bands two pixels high without outline, from y = 4 to y = 12, filling rows 4 to 13
        // without a gap.
        for (int i = 0; i < 5; ++i)
            p.fillRect(3, 4 + 2 * i, 8, 2, bands[i]);
    });
    d[34] = OnSheet([](QPainter& p) {
        Card(p, 2, 4, 6, 8);
        Card(p, 5, 6, 6, 8);
    });
    d[35] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(200, 220, 255));
        p.drawRect(3, 5, 8, 6);
        // Drawn after the frame, so it covers the frame's top edge between the corners.
        p.fillRect(4, 5, 7, 2, kBlue);
    });
    d[36] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(230, 230, 230));
        p.drawEllipse(4, 5, 6, 8);
        p.drawLine(7, 5, 7, 8);
    });
    d[37] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kInk);
        p.drawEllipse(3, 10, 4, 3);
        p.drawLine(7, 11, 7, 4);
        p.drawLine(7, 4, 10, 6);
    });
    d[38] = OnSheet([](QPainter& p) {
        Computer(p, 2, 3);
        p.setPen(kInk);
        // No brush is set here: the rectangle is filled with the grey that Computer left.
        p.drawRect(6, 8, 4, 3);
    });
    d[39] = OnSheet([](QPainter& p) {
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(4, 6, 6, 6);
        p.setBrush(kPaper);
        p.drawEllipse(6, 8, 2, 2);
    });
    // Builds a sheet picture for a given colour. The inner function copies c, as the reference
    // would no longer be valid when the picture is drawn.
    const auto figure = [](const QColor& c) {
        return OnSheet([c](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(5, 4, 4, 4);
            p.drawRect(4, 8, 6, 5);
        });
    };
    d[40] = figure(kRed);
    d[41] = figure(kBlue);
    d[42] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kPaper);
        // Runs for y = 4 and y = 8, giving two rows of two boxes.
        for (int y = 4; y <= 11; y += 4) {
            p.drawRect(3, y, 3, 3);
            p.drawRect(7, y, 4, 3);
        }
    });
    d[43] = OnSheet([](QPainter& p) { Arrow(p, QPoint(10, 6), QPoint(4, 10), kGreen); });
    d[44] = OnSheet([](QPainter& p) {
        p.setPen(QColor(80, 50, 20));
        p.setBrush(QColor(0, 110, 40));
        p.drawEllipse(2, 5, 10, 8);
    });
    d[45] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kInk);
        p.drawRect(3, 7, 2, 3);
        p.drawPolygon(QPolygon({QPoint(5, 7), QPoint(9, 4), QPoint(9, 13), QPoint(5, 10)}));
    });
    d[46] = OnSheet([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(3, 6, 8, 5);
    });
    d[47] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kYellow);
        p.drawEllipse(3, 1, 10, 10);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(5, 11, 6, 4);
        p.setPen(QColor(250, 160, 0));
        p.drawLine(0, 6, 2, 6);
        p.drawLine(14, 6, 15, 6);
    };
    d[48] = [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(240, 200, 160));
        p.drawEllipse(5, 0, 6, 7);
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(1, 10, 14, 5);
        for (int x = 3; x < 14; x += 3)
            p.drawPoint(x, 12);
    };
    d[49] = [](QPainter& p) {
        // One column of this computer falls off the left edge and one of the next off the right.
        // The second covers the first where they meet, at x 7 and 8.
        Computer(p, -1, 0);
        Computer(p, 7, 0);
        p.setPen(QPen(kGreen, 1));
        p.drawLine(0, 13, 15, 13);
        p.drawLine(0, 15, 15, 15);
    };
    d[50] = [](QPainter& p) { Emblem(p, QColor(150, 230, 150)); };
    d[51] = [](QPainter& p) {
        TwoSquares(p);
        p.setPen(kInk);
        p.setBrush(QColor(90, 90, 90));
        p.drawRoundedRect(6, 1, 4, 7, 2, 2);
        p.drawLine(8, 8, 8, 10);
    };
    d[52] = OnSheet([](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(90, 90, 90));
        p.drawRoundedRect(5, 4, 4, 6, 2, 2);
        p.drawLine(7, 10, 7, 12);
        p.drawLine(5, 12, 9, 12);
    });
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    // Needed before any text is drawn, as Qt's fonts depend on it. It also takes Qt's own options
    // out of argc and argv, so the test below sees what remains.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolbaricons <program folder>\n");
        return 2;
    }
    QImage strip(16 * kPictures, 16, QImage::Format_RGB32);
    strip.fill(kClear);
    const QList<Draw> pictures = Pictures();
    for (int i = 0; i < kPictures; ++i) {
        // A separate image per picture clips whatever reaches over its border, such as an arrow
        // tip, which would otherwise run into the neighbouring picture.
        QImage one(16, 16, QImage::Format_RGB32);
        one.fill(kClear);
        {
            // The inner block ends this painter before the finished image is copied into the
            // strip.
            QPainter p(&one);
            // Hard edges: a blended edge would come out as a colour near the transparent grey.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            pictures[i](p);
        }
        QPainter s(&strip);
        s.drawImage(16 * i, 0, one);
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/Toolbar";
    // Creates missing parent folders too and accepts an existing one. Its result is not tested:
    // without the folder the save below fails, and the program returns 1.
    QDir().mkpath(folder);
    if (!strip.save(folder + "/Toolbar.bmp", "BMP")) {
        std::fprintf(stderr, "cannot write %s/Toolbar.bmp\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
