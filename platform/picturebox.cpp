#include "platform/picturebox.h"

#include <QPainter>
#include <QResizeEvent>

namespace platform {

PictureBox::PictureBox(QWidget* parent, QRgb back)
    : QWidget(parent), pic_(0, 0, back)
{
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

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(pic_.BackColor()));
    if (!pic_.IsEmpty())
        p.drawImage(0, 0, pic_.Image());
}

void PictureBox::resizeEvent(QResizeEvent* e)
{
    pic_.SetSize(e->size().width(), e->size().height());
    QWidget::resizeEvent(e);
}

} // namespace platform
