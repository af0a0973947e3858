#include "cards/sheetload.h"
#include "table/state.h"

#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/neighbours.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "game/state.h"
#include "platform/metafile.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/waits.h"
#include "table/pictures.h"

#include <cmath>
#include <stdexcept>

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
        auto& sheet = cards::Sheet;
        // A sheet taken from the last build already holds this back there: copying it again
        // would only give the sheet a second copy of its pixels.
        if (!platform::CopyChangesNothing(sheet.CardImages, 11 * pitch, 4 * H, pitch - 1, H, sheet.CardImages,
                                          (n + 1) * pitch, 4 * H))
            platform::BitBlt(sheet.CardImages, 11 * pitch, 4 * H, pitch - 1, H, sheet.CardImages,
                             (n + 1) * pitch, 4 * H, platform::SRCCOPY);
        // The build kept is the sheet as it is now: the two share their pixels until either
        // changes. The back cell is all that differs from the bare build, and a later load
        // puts its own back there again.
        if (!sheet.BuiltSheetKey.isEmpty())
            sheet.BuiltSheet = sheet.CardImages;

        if (!prefs::Prefs.CardReloadFlag) {
            // The trick spread's step (the game's pile step) is worked out afresh for the width.
            game::Deal.TrickPileStep = 0;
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
        const QString& file = prefs::Prefs.CustomCardFile;
        // A back that cannot be read leaves the back cell as the build put it, without a word.
        if (!shell::FileExists(file) || platform::LoadPictureFile(file).isNull())
            throw std::runtime_error("no picture");
        PicfileToFloat(file, w, h, true);
        platform::Picture& card = cards::FloatPic();
        cards::TrimCard(card, w, h, 0x808080);
        platform::BitBlt(cards::Sheet.CardImages, 11 * pitch, 4 * h, pitch, h, card, 0, 0, platform::SRCCOPY);
    } catch (...) {
        if (cards::Neighbours.CloseSplash)
            cards::Neighbours.CloseSplash();
    }
}

} // namespace table
