/*
 * Callers draw into a picture held in memory, and paintEvent copies it to the widget, so drawing
 * must be followed by Refresh to be sure it shows. The picture is matched to the widget's size on
 * resize events, in SetPictureSize and on non-const access through Pic().
 */
#include "platform/picturebox.h"

#include <QPainter>
#include <algorithm>
#include <QResizeEvent>

namespace platform {

PictureBox::PictureBox(QWidget* parent, QRgb back)
    : QWidget(parent), pic_(0, 0, back)
{
    // Qt then skips erasing the background before a paint, so paintEvent has to cover the whole
    // widget itself, hence its fill with the back colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    pic_.SetSize(width(), height());
    pic_.Clear();
}

Picture& PictureBox::Pic()
{
    if (pic_.Width() != width() || pic_.Height() != height())
        pic_.SetSize(width(), height());
    return pic_;
}

void PictureBox::Cls()
{
    Pic().Clear();
    update();
}

void PictureBox::Refresh()
{
    update();
}

void PictureBox::SetPictureSize(int width, int height)
{
    resize(width, height);
    pic_.SetSize(width, height);
}

void PictureBox::SetColorfulness(int colorfulness)
{
    // Keeps the fade in paintEvent within 0 to 100, so a mixed channel never leaves the range
    // between its own value and the grey.
    colorfulness = std::clamp(colorfulness, -100, 0);
    if (colorfulness == colorfulness_)
        return;
    colorfulness_ = colorfulness;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor back = QColor::fromRgb(pic_.BackColor());
    if (colorfulness_ == 0) {
        p.fillRect(rect(), back);
        if (!pic_.IsEmpty())
            p.drawImage(0, 0, pic_.Image());
        return;
    }
    // Draw as usual into a copy, then fade that copy towards its grey.
    QImage shown(size(), QImage::Format_RGB32);
    {
        QPainter q(&shown);
        q.fillRect(shown.rect(), back);
        if (!pic_.IsEmpty())
            q.drawImage(0, 0, pic_.Image());
    }
    const int fade = -colorfulness_;
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb c = line[x];
            const int grey = qGray(c);
            // With channel 200, grey 100 and fade 50 this gives 200 + (-100 * 50) / 100 = 150.
            auto mix = [&](int channel) { return channel + (grey - channel) * fade / 100; };
            line[x] = qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
        }
    }
    p.drawImage(0, 0, shown);
}

void PictureBox::resizeEvent(QResizeEvent* e)
{
    pic_.SetSize(e->size().width(), e->size().height());
    QWidget::resizeEvent(e);
}

} // namespace platform
