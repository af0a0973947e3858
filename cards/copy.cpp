/*
 * Copies cards from the sheet of card images to a target picture, and holds the corner trimming
 * and masked copy used when cards are made. SetImageCoords leaves a card's place on the sheet in
 * Sheet.SheetX and Sheet.SheetY, in the form CrdBlt takes as its source position. CrdBlt can tint
 * a card with the highlight colour and leave its corners open; for the tint it repaints a spare
 * cell of the sheet, so the sheet is written to as well as read.
 */
#include "cards/copy.h"

#include "cards/services.h"
#include "cards/state.h"
#include "prefs/state.h"
#include "shell/error.h"

namespace cards {
namespace {

constexpr QRgb kBlack = 0xFF000000u;

int Valueof14(qint16 card)
{
    // A card value is ten times its number in the pack, and the last digit drops out: 140 is
    // number 14, the ace of the second suit, and counts as 14.
    const int n = (card / 10 - 1) % 13 + 1; // 1 ace .. 13 king
    return n == 1 ? 14 : n;
}

int Suitof(qint16 card)
{
    return (card / 10 - 1) / 13 + 1;
}

} // namespace

void SetImageCoords(qint16 card)
{
    shell::Trap("Carddisp:SetImageCoords", [&] {
        // Accepts 10 to 529, that is numbers 1 to 52 with any last digit.
        if (card < 10 || card / 10 > 52)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        const int value = Valueof14(card);
        // The ace comes first on the sheet although it ranks highest; a two is in column 1 and a
        // king in column 12.
        const int column = value == 14 ? 0 : value - 1;
        Sheet.SheetX = qint16(column * Services.CardWidth);
        int row = Suitof(card);
        // The sheet holds the third and fourth suits in the opposite order: card 270, the ace of
        // suit 3, is found in the fourth row.
        if (row == 3)
            row = 4;
        else if (row == 4)
            row = 3;
        Sheet.SheetY = qint16((row - 1) * Services.CardHeight);
    }, card);
}

void CrdBlt(platform::Picture& target, int x, int y, int w, int h, int srcX, int srcY, quint32 rop)
{
    shell::Trap("Carddisp:CrdBlt", [&] {
        platform::Picture& sheet = Sheet.CardImages;
        const int pitch = Services.CardWidth;
        // The card is one pixel narrower than its column on the sheet.
        const int W = pitch - 1;
        const int H = Services.CardHeight;
        const qint32 hilite = prefs::Prefs.CardHiliteColor;
        const bool marked = rop == kAlwaysTinted || rop == platform::NOTSRCCOPY;

        quint32 effective = rop;
        // The tint is laid down first and the card combined with it by AND, so white turns into
        // the highlight colour and black stays black. kAlwaysTinted is replaced here in every case
        // and never reaches BitBlt. With a highlight colour of 0, NOTSRCCOPY stays and inverts the
        // card.
        if (rop == kAlwaysTinted || (rop == platform::NOTSRCCOPY && hilite != 0)) {
            platform::FillBox(sheet, 12 * pitch, 4 * H, 13 * pitch, 5 * H, platform::FromColorRef(hilite));
            effective = platform::SRCAND;
        }
        const int hx = 12 * pitch;
        const int hy = 4 * H;

        // Only a full-width copy gets open corners; narrower strips and the float card's picture
        // are copied as plain rectangles.
        const bool rounded = &target != Sheet.FloatCardPicture && prefs::Prefs.TrueCorners != 0 && w == W;
        if (!rounded) {
            if (marked)
                platform::BitBlt(target, x, y, w, h, sheet, hx, hy, platform::SRCCOPY);
            platform::BitBlt(target, x, y, w, h, sheet, srcX, srcY, effective);
            return;
        }
        if (marked) {
            // The tint's ground under the card, from a row of the highlight cell clear of its edge.
            platform::BitBlt(target, x + 1, y + 1, W - 2, 1, sheet, hx, hy + 3, platform::SRCCOPY);
            // The cell is one colour throughout, so its block gives the same rows in one copy.
            platform::BitBlt(target, x, y + 2, W, H - 4, sheet, hx, hy + 2, platform::SRCCOPY);
            platform::BitBlt(target, x + 1, y + H - 2, W - 2, 1, sheet, hx, hy + 3, platform::SRCCOPY);
        }
        // The first row is drawn in by two pixels and the second by one, so the target shows
        // through at the corners. The black pixels below close the outline across each corner.
        platform::BitBlt(target, x + 2, y, W - 4, 1, sheet, srcX + 2, srcY, effective);
        platform::BitBlt(target, x + 1, y + 1, W - 2, 1, sheet, srcX + 1, srcY + 1, effective);
        platform::BitBlt(target, x, y + 2, W, H - 4, sheet, srcX, srcY + 2, effective);
        platform::SetPixel(target, x + 1, y + 1, kBlack);
        platform::SetPixel(target, x + W - 2, y + 1, kBlack);
        // For a card 96 high, the last two rows and lower corners are drawn only from h = 94 up.
        if (h > H - 3) {
            platform::BitBlt(target, x + 1, y + H - 2, W - 2, 1, sheet, srcX + 1, srcY + H - 2, effective);
            platform::BitBlt(target, x + 2, y + H - 1, W - 4, 1, sheet, srcX + 2, srcY + H - 1, effective);
            platform::SetPixel(target, x + 1, y + H - 2, kBlack);
            platform::SetPixel(target, x + W - 2, y + H - 2, kBlack);
        }
    }, 0, x, y, w, h, srcX, srcY, qint64(rop));
}

void TrimCard(platform::Picture& pic, int width, int height, qint32 colour)
{
    shell::Trap("Carddisp:TrimCard", [&] {
        platform::DrawBox(pic, 0, 0, width - 1, height - 1, kBlack);
        if (!prefs::Prefs.TrueCorners)
            return;
        const QRgb c = platform::FromColorRef(colour);
        const int r = width - 1;
        const int b = height - 1;
        // Three pixels at each corner are painted over the black box in the given colour, then the
        // outline is closed with one black pixel on the diagonal.
        for (auto [px, py] : {std::pair{0, 0}, {1, 0}, {0, 1}, {r - 1, 0}, {r, 0}, {r, 1},
                              {0, b}, {1, b}, {0, b - 1}, {r - 1, b}, {r, b}, {r, b - 1}})
            platform::SetPixel(pic, px, py, c);
        for (auto [px, py] : {std::pair{1, 1}, {r - 1, 1}, {1, b - 1}, {r - 1, b - 1}})
            platform::SetPixel(pic, px, py, kBlack);
    }, 0, width, height, colour);
}

void CreateDCs(const platform::Picture&, int width, int height)
{
    // Picture copies need no memory contexts; what stays is the record that they exist.
    shell::Trap("Cardmake:CreateDCs", [&] { Sheet.TransDCsReady = -1; }, 0, width, height);
}

void TransBlt(platform::Picture& dest, int x, int y, int width, int height,
              const platform::Picture& src, int srcX, int srcY, qint32 transparentColour)
{
    shell::Trap("Cardmake:TransBlt", [&] {
        // The flag is set by the first masked copy, so callers need not call CreateDCs themselves.
        if (!Sheet.TransDCsReady)
            CreateDCs(dest, width, height);
        platform::TransparentBlt(dest, x, y, width, height, src, srcX, srcY,
                                 platform::FromColorRef(transparentColour));
    }, 0, x, y, width, height, 0, srcX, srcY, transparentColour);
}

} // namespace cards
