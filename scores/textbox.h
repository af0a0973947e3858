#pragma once
// A box that the score windows print their rows into: texts at pixel positions and filled bars,
// kept as items so the box can be drawn again at any time.
#include <QRgb>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace scores {

class TextBox : public QWidget {
public:
    struct Item {
        QString Text;
        int X = 0;
        int Y = 0;
        QRgb Color = 0;
    };
    struct Bar {
        int Y = 0;
        int Height = 0;
        QRgb Color = 0;
    };

    explicit TextBox(QWidget* parent, bool border = true);
    void Clear();
    void Print(const QString& text, int x, int y, QRgb color);
    // A text that ends at x.
    void PrintEnding(const QString& text, int x, int y, QRgb color);
    void FillBar(int y, int height, QRgb color);
    int TextHeight() const;        // the height of "Hg"
    int TextWidth(const QString& text) const;
    QRgb Back = 0xFFFFFFFF;
    std::vector<Item> Items;
    std::vector<Bar> Bars;
    std::function<void(int y)> Pressed;   // a press of any mouse button, at this height

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool border_;
};

// The lists' designed font is a narrow 8-point face; the desktop's wider one is set this much
// smaller so the designed column positions still hold the texts apart.
inline constexpr double kListFontPoints = 7.5;

// Twips of a window's design to pixels.
int TwipsX(int twips);
int TwipsY(int twips);

} // namespace scores
