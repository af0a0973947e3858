#include "cards/sheetload.h"
#include "table/state.h"

#include "cards/copy.h"
#include "cards/neighbours.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "platform/metafile.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/waits.h"

#include <cmath>

namespace table {

void LoadCardImages(qint16 width, const QString& layoutFile)
{
    shell::Trap("Layout:LoadCardImages", [&] {
        auto& cardsState = cards::Services;
        if (Display.SheetLoad.CardSheetBuilt) {
            cardsState.CardWidth = width;
            cardsState.CardHeight = qint16(std::nearbyint(width * 96 / 72.0));
        }
        cards::Sheet.CardImages.SetSize(13 * width, 5 * cardsState.CardHeight);
        cards::CreateCards();
        shell::GoDoEvents();

        // The back in use into the back cell; a picture back starts from back 1 so that a
        // picture that cannot be read still leaves a proper back there.
        const int pitch = cardsState.CardWidth;
        const int H = cardsState.CardHeight;
        const int n = (prefs::Prefs.CardPicture >= 1 && prefs::Prefs.CardPicture <= 6) ? prefs::Prefs.CardPicture : 1;
        platform::BitBlt(cards::Sheet.CardImages, 11 * pitch, 4 * H, pitch - 1, H, cards::Sheet.CardImages,
                         (n + 1) * pitch, 4 * H, platform::SRCCOPY);

        if (!prefs::Prefs.CardReloadFlag) {
            if (cards::Neighbours.SetSlices)
                cards::Neighbours.SetSlices();
            if (Display.SheetLoad.CardSheetBuilt) {
                if (cards::Neighbours.CheckCardBounds)
                    cards::Neighbours.CheckCardBounds(cards::CardSizeCode(width),
                                                      cards::CardSizeCode(Display.SheetLoad.LastSheetCardWidth));
                Display.SheetLoad.LastSheetCardWidth = width;
            }
        }
        if (prefs::Prefs.CardPicture > 6)
            LoadCustomCard();
        Display.SheetLoad.CardSheetBuilt = -1;
    }, width, layoutFile);
}

void LoadCustomCard()
{
    try {
        const int pitch = cards::Services.CardWidth;
        const int w = pitch - 1;
        const int h = cards::Services.CardHeight;
        const QImage image = platform::LoadPictureFile(prefs::Prefs.CustomCardFile);
        if (image.isNull() || w <= 0 || h <= 0)
            throw std::runtime_error("no picture");

        // Cut to the card's proportions (full width or full height) from the person's pan
        // offsets, kept within the part that lies outside, then stretched.
        platform::Picture source;
        source.Load(image);
        int pw = source.Width();
        int ph = source.Height();
        int sx = 0, sy = 0;
        if (ph > double(pw) * h / w) {
            ph = int(std::nearbyint(double(pw) * h / w));
            sy = qBound(0, int(prefs::Prefs.CustomBackOffsetY), source.Height() - ph);
        } else if (pw > double(ph) * w / h) {
            pw = int(std::nearbyint(double(ph) * w / h));
            sx = qBound(0, int(prefs::Prefs.CustomBackOffsetX), source.Width() - pw);
        }

        platform::Picture card(w, h, platform::FromColorRef(prefs::Prefs.DialogBackColor));
        if (prefs::Prefs.CardFrame) {
            const int f = w / 15;
            platform::FillBox(card, 0, 0, w, h, 0xFFFFFFFFu);
            platform::StretchBlt(card, f, f, w - 2 * f - 1, h - 2 * f - 1, source, sx, sy, pw, ph, platform::SRCCOPY);
            platform::DrawBox(card, f, f, w - f - 1, h - f - 1, 0xFF000000u);
        } else {
            platform::StretchBlt(card, 0, 0, w, h, source, sx, sy, pw, ph, platform::SRCCOPY);
        }
        cards::TrimCard(card, w, h, 0x808080);
        platform::BitBlt(cards::Sheet.CardImages, 11 * pitch, 4 * h, pitch, h, card, 0, 0, platform::SRCCOPY);
    } catch (...) {
        if (cards::Neighbours.CloseSplash)
            cards::Neighbours.CloseSplash();
    }
}

} // namespace table
