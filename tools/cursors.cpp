// Draws the program's own mouse pointers: 32 x 32 pictures in 16 colours, each in a colour form and
// a black-and-white form ("bw" in front of the name), with the hot spot kept in the picture's text
// ("HotX", "HotY") so the pointer code reads it with the picture.
//
// Usage: cursors <program folder>; writes <program folder>/Cursors/<name>.png.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSize = 32;

// The 16 colours every picture is drawn with, and nothing else: painting runs without
// anti-aliasing so no blended shade appears.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kLime = qRgb(0, 255, 0);
const QRgb kMaroon = qRgb(128, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kOlive = qRgb(128, 128, 0);
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kAqua = qRgb(0, 255, 255);
const QRgb kPurple = qRgb(128, 0, 128);
const QRgb kFuchsia = qRgb(255, 0, 255);

QImage Blank()
{
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void Pen(QPainter& p, QRgb colour, int width = 1)
{
    p.setPen(QPen(QColor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

// The arrow with its tip at (x, y): black outline on white, as a person expects a pointer.
void Arrow(QPainter& p, int x, int y, QRgb fill = kWhite)
{
    const QPolygon shape({{x, y}, {x, y + 16}, {x + 4, y + 12}, {x + 7, y + 19}, {x + 9, y + 18},
                          {x + 6, y + 11}, {x + 11, y + 11}});
    p.setBrush(QColor(fill));
    Pen(p, kBlack);
    p.drawPolygon(shape);
}

// A small hourglass, the sign of waiting, with its top-left at (x, y).
void Hourglass(QPainter& p, int x, int y, int w, int h)
{
    Pen(p, kBlack);
    p.setBrush(QColor(kSilver));
    p.drawRect(x, y, w, 2);
    p.drawRect(x, y + h - 2, w, 2);
    const int mid = x + w / 2;
    const QPolygon glass({{x + 1, y + 2}, {x + w - 1, y + 2}, {mid + 1, y + h / 2}, {x + w - 1, y + h - 2},
                          {x + 1, y + h - 2}, {mid - 1, y + h / 2}});
    p.setBrush(QColor(kWhite));
    p.drawPolygon(glass);
    // The sand: the most in the lower bulb.
    p.setBrush(QColor(kYellow));
    Pen(p, kOlive);
    p.drawPolygon(QPolygon({{x + 3, y + h - 3}, {x + w - 3, y + h - 3}, {mid, y + h / 2 + 2}}));
    p.drawLine(mid, y + h / 2, mid, y + h / 2 + 2);
    p.drawPolygon(QPolygon({{x + w / 2 - 2, y + 5}, {x + w / 2 + 2, y + 5}, {mid, y + 7}}));
}

// The online mark: two linked machines, drawn at (x, y), 12 x 10.
void OnlineMark(QPainter& p, int x, int y)
{
    Pen(p, kBlack);
    p.setBrush(QColor(kTeal));
    p.drawRect(x, y, 5, 4);
    p.drawRect(x + 7, y + 5, 5, 4);
    Pen(p, kLime, 1);
    p.drawLine(x + 5, y + 2, x + 9, y + 2);
    p.drawLine(x + 9, y + 2, x + 9, y + 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kAqua));
    p.drawRect(x + 1, y + 1, 3, 2);
    p.drawRect(x + 8, y + 6, 3, 2);
}

// A small card face with a red pip, top-left at (x, y).
void Card(QPainter& p, int x, int y, int w, int h)
{
    Pen(p, kBlack);
    p.setBrush(QColor(kWhite));
    p.drawRect(x, y, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kRed));
    const int cx = x + w / 2;
    const int cy = y + h / 2;
    p.drawPolygon(QPolygon({{cx, cy - 3}, {cx + 3, cy}, {cx, cy + 3}, {cx - 3, cy}}));
}

QImage MousePoint()
{
    QImage img = Blank();
    QPainter p(&img);
    Arrow(p, 11, 6);
    return img;
}

QImage PointOnline()
{
    QImage img = Blank();
    QPainter p(&img);
    Arrow(p, 5, 3);
    OnlineMark(p, 17, 19);
    return img;
}

QImage PointWait()
{
    QImage img = Blank();
    QPainter p(&img);
    Arrow(p, 5, 3);
    Hourglass(p, 18, 16, 9, 14);
    return img;
}

QImage PwOnline()
{
    QImage img = Blank();
    QPainter p(&img);
    Arrow(p, 5, 3);
    Hourglass(p, 18, 8, 9, 14);
    OnlineMark(p, 16, 22);
    return img;
}

QImage MouseWait()
{
    QImage img = Blank();
    QPainter p(&img);
    Hourglass(p, 9, 4, 15, 23);
    return img;
}

QImage CardDrop()
{
    QImage img = Blank();
    QPainter p(&img);
    Card(p, 9, 4, 14, 19);
    // The arrow down onto the table: the card goes there.
    Pen(p, kBlack);
    p.setBrush(QColor(kGreen));
    p.drawPolygon(QPolygon({{13, 22}, {19, 22}, {19, 25}, {23, 25}, {16, 31}, {9, 25}, {13, 25}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBlack));
    p.drawRect(16, 16, 1, 1);
    return img;
}

QImage CardShift()
{
    QImage img = Blank();
    QPainter p(&img);
    Card(p, 10, 5, 12, 17);
    // Arrows both ways along the hand.
    Pen(p, kBlack);
    p.setBrush(QColor(kBlue));
    p.drawPolygon(QPolygon({{1, 15}, {7, 10}, {7, 13}, {10, 13}, {10, 17}, {7, 17}, {7, 20}}));
    p.drawPolygon(QPolygon({{31, 15}, {25, 10}, {25, 13}, {22, 13}, {22, 17}, {25, 17}, {25, 20}}));
    return img;
}

QImage CardNoDrop()
{
    QImage img = Blank();
    QPainter p(&img);
    Card(p, 5, 4, 13, 18);
    // The forbidding sign over the card's corner.
    Pen(p, kRed, 3);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(4, 5, 15, 15));
    p.drawLine(7, 8, 16, 17);
    Pen(p, kMaroon, 1);
    p.drawPoint(11, 13);
    return img;
}

QImage Hand()
{
    QImage img = Blank();
    QPainter p(&img);
    Pen(p, kBlack);
    p.setBrush(QColor(kWhite));
    // The pointing finger ends at the hot spot (16, 8).
    p.drawRect(14, 8, 4, 11);
    // The other fingers, folded, and the palm.
    p.drawRect(18, 15, 3, 5);
    p.drawRect(21, 16, 3, 5);
    p.drawRect(24, 17, 3, 5);
    const QPolygon palm({{10, 18}, {14, 17}, {27, 20}, {27, 27}, {24, 30}, {15, 30}, {10, 23}});
    p.drawPolygon(palm);
    Pen(p, kFuchsia);
    p.drawPoint(16, 10);
    Pen(p, kPurple);
    p.drawLine(15, 28, 24, 28);
    Pen(p, kNavy);
    p.drawLine(10, 20, 13, 21);
    p.drawPoint(16, 8);
    return img;
}

// The black-and-white form: light pixels white, dark ones black, the see-through ones kept.
QImage BlackAndWhite(const QImage& colour)
{
    QImage bw = colour.copy();
    for (int y = 0; y < bw.height(); ++y)
        for (int x = 0; x < bw.width(); ++x) {
            const QRgb px = bw.pixel(x, y);
            if (qAlpha(px) == 0)
                continue;
            bw.setPixel(x, y, qGray(px) >= 128 ? kWhite : kBlack);
        }
    return bw;
}

struct Pointer {
    const char* name;
    int hotX;
    int hotY;
    std::function<QImage()> draw;
};

bool Write(const QString& folder, const QString& name, QImage img, int hotX, int hotY)
{
    // Every pixel is opaque or see-through: the pointer is drawn without shades.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0 && qAlpha(img.pixel(x, y)) != 255)
                img.setPixel(x, y, img.pixel(x, y) | 0xFF000000u);
    img.setText("HotX", QString::number(hotX));
    img.setText("HotY", QString::number(hotY));
    const QString path = folder + "/" + name + ".png";
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cursors: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cursors <program folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/Cursors";
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cursors: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    const Pointer pointers[] = {
        {"mousepoint", 11, 6, MousePoint}, {"pointonline", 5, 3, PointOnline}, {"pointwait", 5, 3, PointWait},
        {"pwonline", 5, 3, PwOnline},      {"mousewait", 16, 15, MouseWait},   {"carddrop", 16, 16, CardDrop},
        {"cardshift", 16, 15, CardShift},  {"cardnodrop", 11, 13, CardNoDrop}, {"hand", 16, 8, Hand},
    };
    for (const auto& ptr : pointers) {
        const QImage colour = ptr.draw();
        if (!Write(folder, ptr.name, colour, ptr.hotX, ptr.hotY)
            || !Write(folder, QString("bw") + ptr.name, BlackAndWhite(colour), ptr.hotX, ptr.hotY))
            return 1;
    }
    return 0;
}
