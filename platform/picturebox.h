#pragma once
// The picture-box widget that shows a persistent picture.
#include "platform/picture.h"

#include <QWidget>
#include <QtGlobal>

namespace platform {

// The picture-box widget: shows its picture, which persists between repaints. The picture
// follows the widget's size.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, QRgb back = 0xFFFFFFFF);

    // The picture, at the widget's size (a hidden widget gets its resize events late).
    Picture& Pic();
    const Picture& Pic() const { return pic_; }

    // Fills the picture with its back colour and shows it.
    void Cls();
    // Shows what the picture holds now.
    void Refresh();
    // Sizes the widget and its picture together.
    void SetPictureSize(int width, int height);

    // How colourful the picture shows: 0 as it is, -100 in shades of grey (values between fade
    // the colours part of the way). Only the showing changes; the picture keeps its colours.
    void SetColorfulness(int colorfulness);
    int Colorfulness() const { return colorfulness_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Picture pic_;
    int colorfulness_ = 0;
};

} // namespace platform
