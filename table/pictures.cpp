/*
 * Draws a picture file into the float card at a requested size, and gives a single control the
 * flat dialog look. PicfileToFloat loads the file into the shared picture picfloattemp, sizes the
 * float area and its picture, paints the dialog colour, then copies in either a fitted cut of the
 * picture or its unscaled top-left part. A fitted draw also records the pan range in Display and
 * can lower the pan offsets held in Prefs. Both functions run under shell::Trap and take their
 * background from StoredColour.
 */
#include "table/pictures.h"

#include "cards/floatcard.h"
#include "cards/services.h"
#include "platform/metafile.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/files.h"
#include "table/areas.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "table/arith.h"

#include <QApplication>
#include <QFrame>
#include <QPalette>
#include <cmath>

namespace table {
namespace {

// A stored colour, or with the top bit set the system colour of that index (the dialog face).
QRgb StoredColour(qint32 ref)
{
    // The index in the low bits is not read: 0x80000005 and 0x8000000F both give the palette's
    // window colour.
    if (quint32(ref) & 0x80000000u)
        return QApplication::palette().color(QPalette::Window).rgb();
    return platform::FromColorRef(ref);
}

} // namespace

void PicfileToFloat(const QString& file, int width, int height, bool fit)
{
    // A missing file leaves the float card, the pan range and the offsets as they were, and raises
    // no fault.
    if (!shell::FileExists(file))
        return;
    shell::Trap("General:PicfileToFloat", [&] {
        auto& g = Display;
        auto& p = prefs::Prefs;
        const QImage image = platform::LoadPictureFile(file);
        if (image.isNull())
            CV_RAISE(481, "Invalid picture");
        platform::Picture& temp = cards::Services.picfloattemp;
        temp.Load(image);
        const int pw = temp.Width();
        const int ph = temp.Height();
        const int w = width;
        const int h = height;
        // Width of the white margin round a framed picture: a 71-pixel card gives 4, so the
        // picture inside is 71 - 8 - 1 = 62 wide.
        const int f = w / 15;
        Area& fc = FloatCardArea();
        fc.Width = w;
        fc.Height = h;
        Place(fc);
        cards::Services.FloatImage.SetSize(w, h);
        platform::Picture& pic = cards::FloatPic();
        platform::FillBox(pic, 0, 0, pic.Width() - 1, pic.Height() - 1, StoredColour(p.DialogBackColor));
        if (fit) {
            int tw = pw;
            int th = ph;
            g.CustomBackSlackX = g.CustomBackSlackY = 0;
            // The side that is too long for the card's proportions is cut, not squeezed. A 200 x
            // 400 picture on a 71 x 96 card keeps 200 * 96 / 71 = 270 rows, which leaves a slack
            // of 130 and a drag scale of 270 / 96, rounded to 3.
            if (ph > double(pw) * h / w) {
                th = RoundEven(double(pw) * h / w);
                g.CustomBackSlackY = qint16(ph - th);
                if (g.CustomBackSlackY > 1)
                    g.CustomBackDragScale = qint16(RoundEven(double(th) / h));
                else
                    g.CustomBackSlackY = 0;
            } else if (pw > double(ph) * w / h) {
                tw = RoundEven(double(ph) * w / h);
                g.CustomBackSlackX = qint16(pw - tw);
                if (g.CustomBackSlackX > 1)
                    g.CustomBackDragScale = qint16(RoundEven(double(tw) / w));
                else
                    g.CustomBackSlackX = 0;
            }
            // Offsets left from an earlier picture are lowered to the new slack, so the copied
            // rectangle does not run past the picture's edge.
            if (g.CustomBackSlackX < p.CustomBackOffsetX)
                p.CustomBackOffsetX = g.CustomBackSlackX;
            if (g.CustomBackSlackY < p.CustomBackOffsetY)
                p.CustomBackOffsetY = g.CustomBackSlackY;
            const bool selector = Neighbours.FileSelectorShowing && Neighbours.FileSelectorShowing();
            if (p.CardFrame && !selector) {
                platform::FillBox(pic, 0, 0, w, h, 0xFFFFFFFFu);
                platform::StretchBlt(pic, f, f, w - 2 * f - 1, h - 2 * f - 1, temp, p.CustomBackOffsetX,
                                     p.CustomBackOffsetY, tw, th, platform::SRCCOPY);
                platform::DrawBox(pic, f, f, w - f - 1, h - f - 1, 0xFF000000u);
            } else {
                platform::StretchBlt(pic, 0, 0, w, h, temp, p.CustomBackOffsetX, p.CustomBackOffsetY, tw, th,
                                     platform::SRCCOPY);
            }
        } else {
            // Without fitting, a smaller picture shrinks the area to its own size, and a larger
            // one is cut at w by h.
            if (pw < w)
                fc.Width = pw;
            if (ph < h)
                fc.Height = ph;
            Place(fc);
            platform::BitBlt(pic, 0, 0, w, h, temp, 0, 0, platform::SRCCOPY);
        }
        cards::RefreshFloat();
    }, file, width, height, fit);
}

void SetControl2D(QWidget* control)
{
    shell::Trap("Layout:SetControl2D", [&] {
        if (!control)
            return;
        QPalette pal = control->palette();
        pal.setColor(QPalette::Window, StoredColour(prefs::Prefs.DialogBackColor));
        // Qt does not paint a child widget's window colour by itself, so the palette change alone
        // could stay unseen.
        control->setAutoFillBackground(true);
        control->setPalette(pal);
        if (auto* frame = qobject_cast<QFrame*>(control))
            frame->setFrameShape(QFrame::NoFrame);
    }, control ? control->objectName() : QString());
}

} // namespace table
