/*
 * Builds one large picture with the card faces and backs, from which cards are later copied.
 * LoadCards turns a width into a layout file, has the images loaded if something changed, and then
 * paints alternative backs and other index styles over the result. CreateCards prepares the design
 * picture first, and then either takes back the sheet kept from the last build or draws a new one
 * with MakeCardMap. The steps pass their work on through the shared Sheet state, so their order
 * matters.
 */
#include "cards/sheet.h"

#include "cards/compose.h"
#include "cards/design.h"
#include "cards/files.h"
#include "cards/neighbours.h"
#include "cards/services.h"
#include "cards/sheetload.h"
#include "cards/state.h"
#include "platform/metafile.h"
#include "prefs/state.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "window/state.h"

#include <cmath>

namespace cards {
namespace {

int RoundEven(double v)
{
    // With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// The design name without its custom mark, and whether it had one.
QString Stem(const QString& design, bool& custom)
{
    custom = design.endsWith(" *");
    return custom ? design.left(design.size() - 2) : design;
}

} // namespace

// "Standard" with code 3 gives Standard3.txt in the program's layout folder; "Mine *" with code 2
// gives Mine2.txt in the custom one under the data folder.
QString LayoutFilePath(const QString& design, int sizeCode)
{
    bool custom = false;
    const QString stem = Stem(design, custom);
    const QString folder = custom ? shell::App.DataFolder + "/CustomCards/Layouts/"
                                  : shell::App.ProgramFolder + "/Cards/Layouts/";
    return folder + stem + QString::number(sizeCode) + ".txt";
}

// The width is a reference because a design without all sizes is forced to 72, and the caller sees
// that. The result turns true only in the last block, so it stays false for a missing layout file
// and also while CardReloadFlag is set.
bool LoadCards(qint16& width)
{
    bool result = false;
    const qint16 asked = width;
    shell::Trap("Cardmake:LoadCards", [&] {
        auto& p = prefs::Prefs;
        int sizeCode = SizeCodeOfWidth(width);
        if (!p.DesignHasAllSizes) {
            sizeCode = 2;
            width = 72;
            Services.CardWidth = 72;
            Services.CardHeight = 96;
        }
        const QString name = p.CardDeckDesign.isEmpty() ? QString("Standard") : p.CardDeckDesign;
        bool custom = false;
        const QString stem = Stem(name, custom);
        // A name that could leave the card folders is never looked up: it counts as missing.
        const bool safe = SafeNamePart(stem);
        const QString path = safe ? FindNoCase(LayoutFilePath(name, sizeCode)) : LayoutFilePath(name, sizeCode);
        if (!safe || !CardFileExists(path)) {
            if (Neighbours.CloseSplash)
                Neighbours.CloseSplash();
            shell::SoundBell();
            shell::ShowMessage("Cannot find file: " + path, 3, "OK", "", "", "", 1,
                               QString(shell::kProductName) + " Cannot Change Card Size");
            return;
        }

        const bool altBacks = !p.CardBackDesign.isEmpty() && p.CardBackDesign != p.CardDeckDesign;
        // The path contains both design and size code, so a change of either one leads to a new
        // load.
        if (altBacks || path != Sheet.LoadedLayoutFile || p.CardReloadFlag) {
            Sheet.LoadedLayoutFile = path;
            table::LoadCardImages(width, path);
            if (Neighbours.CheckTesselCards)
                Neighbours.CheckTesselCards(name);
            else
                CheckTesselCardsHere(name);
            // The backs go on after the load because they replace cells of the finished sheet. If
            // their file cannot be used, LoadAltCardBacks does not clear the applied flag.
            if (altBacks) {
                LoadAltCardBacks(p.CardBackDesign, qint16(sizeCode));
                ApplyAltCardbacks();
            } else {
                Sheet.AltCardBacksApplied = -1;
            }
        }
        if (p.CardLang != QLatin1String(kDefaultCardLang))
            SetCardCorners();
        if (!p.CardReloadFlag) {
            if (Neighbours.CheckmenuCards)
                Neighbours.CheckmenuCards(sizeCode);
            if (Neighbours.SetCardLimits)
                Neighbours.SetCardLimits();
            if (Neighbours.ColorButtons)
                Neighbours.ColorButtons();
            if (window::Main.StartupDone && Neighbours.ClearDisplay)
                Neighbours.ClearDisplay(4);
            result = true;
            if (!window::Main.StartupInProgress && Neighbours.SaveCardSize)
                Neighbours.SaveCardSize();
        }
    }, asked);
    return result;
}

// This strong definition replaces the weak one in prefs_hooks.cpp when both are linked. It works
// on a copy, so a width forced to 72 does not reach the caller.
bool LoadCards(int width)
{
    qint16 w = qint16(width);
    return LoadCards(w);
}

namespace {

// What a full build of the sheet is made from, or empty when the design picture is not one made
// ready from a known file in this build.
QString SheetBuildKey()
{
    const QString& source = Sheet.Picture2Source;
    const QString picture = FindNoCase(Sheet.ImageFolder + "/" + Sheet.Design.ImageFile);
    // Picture2Source begins this way only once LoadImageFile has finished with that file. A
    // changed file has another stamp, gives an empty key and so prevents reuse.
    if (Sheet.Design.ImageFile.isEmpty() || !source.startsWith("ready " + FileStamp(picture) + " "))
        return QString();
    const QString layout = FileStamp(Sheet.LoadedLayoutFile);
    if (layout.isEmpty())
        return QString();
    return source + "\n" + layout + "\n" + prefs::Prefs.CardLang;
}

} // namespace

void CreateCards()
{
    shell::Trap("Cardmake:CreateCards", [] {
        // Must come first: the key is made from the design and the picture source that this call
        // brings up to date.
        GetImageFile();
        const QString key = SheetBuildKey();
        if (!key.isEmpty() && key == Sheet.BuiltSheetKey) {
            // The same design, size and index style as the last build: its cards as they were.
            Sheet.CardImages = Sheet.BuiltSheet;
            Sheet.Picture1 = Sheet.BuiltPicture1;
            Sheet.TransDCsReady = -1;
            return;
        }
        // The old key goes before drawing starts, so a build that breaks off cannot be taken for a
        // finished one next time. The new key is likewise set last, after both pictures are kept.
        Sheet.BuiltSheetKey.clear();
        Sheet.BuiltSheet = platform::Picture();
        Sheet.BuiltPicture1 = platform::Picture();
        MakeCardMap(1);
        if (!key.isEmpty()) {
            Sheet.BuiltSheet = Sheet.CardImages;
            Sheet.BuiltPicture1 = Sheet.Picture1;
            Sheet.BuiltSheetKey = key;
        }
    });
}

void GetImageFile()
{
    shell::Trap("Cardmake:GetImageFile", [] {
        GetParameters();
        if (!Sheet.Design.ImageFile.isEmpty())
            LoadImageFile();
    });
}

// Loads the design picture if needed and adds the upside-down suit symbols, made from the upright
// ones. Picture2Source tells how far the picture has got: "read" for decoded, "ready" for
// finished, empty for neither.
void LoadImageFile()
{
    try {
        const QString path = FindNoCase(Sheet.ImageFolder + "/" + Sheet.Design.ImageFile);
        const QString stamp = FileStamp(path);
        const QString ready = "ready " + stamp + " " + QString::number(Sheet.Design.PictureSym);
        platform::Picture& p2 = Sheet.Picture2;
        if (!stamp.isEmpty() && Sheet.Picture2Source == ready)
            return; // made ready from this very file before
        // The layout reader decoded this file just now: the picture is taken as it left it.
        if (stamp.isEmpty() || Sheet.Picture2Source != "read " + stamp) {
            const QImage image = platform::LoadPictureFile(path);
            if (image.isNull())
                return;
            p2.Load(image);
        }
        Sheet.Picture2Source.clear(); // half made ready, should a step fail
        // Pixel (1, 0) holds the marker colour. Where it also shows in a symbol's last column,
        // that symbol is one pixel narrower, and turning it at full width would shift it by that
        // pixel.
        const QRgb marker = platform::PixelAt(p2, 1, 0);
        const int S = Sheet.SymbolSize;
        const int m = S + 1;
        // With SourceWidth 400 and SymbolSize 10, x0 is 321 and the four symbols start at 321,
        // 332, 343 and 354. The first block is read from row 177 and its turned copy is placed
        // from row 219.
        const int x0 = RoundEven(Sheet.SourceWidth * 4 / 5.0) + 1;
        for (int k = 0; k < 4; ++k) {
            const int x = x0 + k * m;
            const int narrow = platform::PixelAt(p2, x + S - 1, 16 * m + 1) == marker ? 1 : 0;
            const int w = S - narrow;
            platform::HalfTurnBlt(p2, x + w - 1, 20 * m - 1, w, m, p2, x, 16 * m + 1);
        }
        if (Sheet.Design.PictureSym == 0) {
            for (int k = 0; k < 4; ++k) {
                const int x = x0 + k * m;
                platform::HalfTurnBlt(p2, x + S - 1, 21 * m - 1, m, m, p2, x, 18 * m + 1);
            }
        }
        // Without a stamp the source stays empty, so the next call loads the picture again.
        if (!stamp.isEmpty())
            Sheet.Picture2Source = ready;
    } catch (...) {
        // A picture that cannot be prepared leaves the build to go on with what it has.
    }
}

// Mode 1 draws the complete sheet. Other modes redraw ranks 1, 11, 12 and 13 in place and skip
// Clear, since the remaining cells have to stay.
void MakeCardMap(qint16 mode)
{
    shell::Trap("Cardmake:MakeCardMap", [&] {
        const int W = Sheet.CellWidth, H = Sheet.CellHeight;
        platform::Picture& sheet = Sheet.CardImages;
        // Columns are one pixel wider than a card: cells of 71 x 96 give a sheet of 13 * 72 = 936
        // by 480.
        sheet.SetSize(13 * (W + 1), 5 * H);
        // Copies whatever Picture1 holds at that moment, so it has to follow the drawing of its
        // card directly.
        auto place = [&](int column, int row) {
            platform::BitBlt(sheet, column * (W + 1), row * H, W, H, Sheet.Picture1, 0, 0, platform::SRCCOPY);
        };
        const qint16 corners = Sheet.Design.Corners;
        if (mode == 1) {
            sheet.Clear();
            for (qint16 s = 1; s <= 4; ++s) {
                for (qint16 r = 1; r <= 13; ++r) {
                    DrawCard(RankIndex(r), s, corners);
                    place(r - 1, s - 1);
                }
            }
            DrawCard(0, 2, corners);
            place(0, 4);
            DrawCard(0, 1, corners);
            place(1, 4);
            for (qint16 n = 1; n <= 6; ++n) {
                DrawCardBack(n);
                // Backs 1 to 6 land in columns 2 to 7 of the fifth row, the same cells that
                // ApplyAltCardbacks overwrites.
                place(n + 1, 4);
            }
        } else {
            for (qint16 s = 1; s <= 4; ++s) {
                for (qint16 r : {1, 11, 12, 13}) {
                    DrawCard(RankIndex(r), s, corners);
                    place(r == 1 ? 0 : r - 1, s - 1);
                }
            }
        }
    }, mode);
}

void SetCardCorners()
{
    shell::Trap("Carddisp:SetCardCorners", [] {
        if (prefs::Prefs.CardLang.isEmpty())
            prefs::Prefs.CardLang = kDefaultCardLang;
        // Any mode but 1 gives the partial redraw, so the other cards keep the look they had.
        MakeCardMap(4);
    });
}

void LoadAltCardBacks(const QString& design, qint16 size)
{
    shell::Trap("Cardmake:LoadAltCardBacks", [&] {
        // Size 0 stands for the size class of the sheet now in use.
        const int digit = size == 0 ? Sheet.CardImageSizeClass : size;
        bool custom = false;
        const QString stem = Stem(design, custom);
        if (!SafeNamePart(stem))
            return;
        const QString folder = custom ? shell::App.DataFolder + "/CustomCards/Images/"
                                      : shell::App.ProgramFolder + "/Cards/Images/";
        const QString path = FindNoCase(folder + stem + QString::number(digit) + ".bmp");
        if (!CardFileExists(path))
            return;
        const QImage image = platform::LoadPictureFile(path);
        if (image.isNull())
            return; // unreadable counts as missing: the design's own backs stay
        Sheet.CardBackImages.Load(image);
        // Zero tells ApplyAltCardbacks that new backs are waiting. It is set after a successful
        // load only, so a failed one cannot copy an old picture.
        Sheet.AltCardBacksApplied = 0;
    }, design, size);
}

void ApplyAltCardbacks()
{
    shell::Trap("Cardmake:ApplyAltCardbacks", [] {
        if (Sheet.AltCardBacksApplied)
            return;
        const int pitch = Services.CardWidth;
        const int W = pitch - 1;
        const int H = Services.CardHeight;
        // Each entry is source column, source row and target column. Source cells touch, while the
        // sheet has a spare pixel between columns: with CardWidth 72, {3, 4, 3} copies from x =
        // 213 to x = 216.
        static constexpr int kCells[6][3] = {{2, 4, 2}, {3, 4, 3}, {0, 5, 4}, {1, 5, 5}, {2, 5, 6}, {3, 5, 7}};
        for (const auto& c : kCells)
            platform::BitBlt(Sheet.CardImages, c[2] * pitch, 4 * H, W, H, Sheet.CardBackImages,
                             c[0] * W, c[1] * H, platform::SRCCOPY);
        Sheet.AltCardBacksApplied = -1;
    });
}

// Gives the digit used in layout and image file names, with 0 for an unlisted width. It is not the
// three-step class of CardSizeCode: 90 is 3 here and 2 there.
int SizeCodeOfWidth(int width)
{
    switch (width) {
    case 58: return 1;
    case 72: return 2;
    case 90: return 3;
    case 112: return 4;
    default: return 0;
    }
}

} // namespace cards
