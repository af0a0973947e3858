/*
 * Keeps texts and bars as lists and redraws them all on each paint. The printing calls only append
 * an item and ask for a repaint; Clear empties both lists. Bars are painted before texts, so a
 * text stays readable over a bar added after it.
 */
#include "scores/textbox.h"

#include "table/state.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace scores {

TextBox::TextBox(QWidget* parent, bool border) : QWidget(parent), border_(border) {}

void TextBox::Clear()
{
    Items.clear();
    Bars.clear();
    update();
}

void TextBox::Print(const QString& text, int x, int y, QRgb color)
{
    Items.push_back({text, x, y, color});
    update();
}

void TextBox::PrintEnding(const QString& text, int x, int y, QRgb color)
{
    // The start is fixed here: a text 40 pixels wide ending at 100 is stored at 60.
    Print(text, x - TextWidth(text), y, color);
}

void TextBox::FillBar(int y, int height, QRgb color)
{
    Bars.push_back({y, height, color});
    update();
}

int TextBox::TextHeight() const
{
    return fontMetrics().height();
}

int TextBox::TextWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

void TextBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(Back));
    for (const Bar& b : Bars)
        p.fillRect(0, b.Y, width(), b.Height, QColor::fromRgb(b.Color));
    const QFontMetrics m = fontMetrics();
    for (const Item& i : Items) {
        p.setPen(QColor::fromRgb(i.Color));
        // drawText wants the baseline, while Y is the top of the text.
        p.drawText(i.X, i.Y + m.ascent(), i.Text);
    }
    if (border_) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TextBox::mousePressEvent(QMouseEvent* e)
{
    if (Pressed)
        Pressed(int(e->position().y()));
}

int TwipsX(int twips)
{
    // With 15 twips per pixel 300 gives 20; qMax prevents division by zero.
    return twips / qMax<int>(1, table::Display.TwipsPerPixelX);
}

int TwipsY(int twips)
{
    return twips / qMax<int>(1, table::Display.TwipsPerPixelY);
}

} // namespace scores
