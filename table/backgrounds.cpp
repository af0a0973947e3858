/*
 * Paints the main surface and the table with a tiled pattern or a flat colour, and clears the
 * smaller areas to whatever should show behind them. CheckMainEffect and CheckTableEffect load a
 * pattern into Display and set its loaded flag; the clearing functions tile that pattern only when
 * both the preference and the flag are set, and otherwise fall back to a plain clear or fill.
 * Tiling ends in TilePattern, with a phase worked out from where the area lies, so the pattern
 * runs on across the edges of separate boxes. RedrawDisplay shows the order for a full repaint:
 * colours, backgrounds, then cards.
 */
#include "table/backgrounds.h"

#include "cards/hands.h"
#include "cards/services.h"
#include "cards/stock.h"
#include "cards/tricks.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/metafile.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/bell.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/colours.h"
#include "table/layout.h"
#include "table/statusbar.h"
#include "table/neighbours.h"
#include "table/windowsize.h"
#include "table/state.h"
#include "table/arith.h"

#include <QApplication>
#include <QPalette>
#include <cmath>

namespace table {
namespace {

QRgb Colour(qint32 ref) { return platform::FromColorRef(ref); }

int Whole(double v) { return RoundEven(v); }

// The toolbar's strip of the main surface gets the button-face colour; returns where the
// background's origin lies.
QPoint ToolbarStrip()
{
    // Without a visible toolbar or a main surface nothing is filled and the background starts at
    // (0, 0). Otherwise only one coordinate moves: a left toolbar 40 pixels wide fills columns 0
    // to 39 and gives the origin (40, 0).
    QPoint origin(0, 0);
    QWidget* bar = Neighbours.Toolbar ? Neighbours.Toolbar() : nullptr;
    platform::PictureBox* surface = MainSurface();
    if (!bar || !bar->isVisible() || !surface)
        return origin;
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
    platform::Picture& pic = surface->Pic();
    if (prefs::Prefs.LeftToolbar) {
        origin.setX(bar->width());
        platform::FillBox(pic, 0, 0, origin.x() - 1, MainHeightTwips() + 100, face);
    } else {
        origin.setY(bar->height());
        platform::FillBox(pic, 0, 0, MainWidthTwips() + 100, origin.y() - 1, face);
    }
    return origin;
}

// A picture that has gone or cannot be read: the bell, the message, and the effect goes off.
void MissingPicture(const QString& caption, const QString& lead, const QString& file)
{
    // Only tells the user; the callers switch their own preference off afterwards. The splash hook
    // may be unset, hence the test before it is called.
    shell::SoundBell();
    if (Neighbours.CloseSplash)
        Neighbours.CloseSplash();
    shell::ShowMessage(lead + file + "\n\nAdjust Screen Preferences.", 1, "OK", "", "", "", 1, caption);
}

bool LoadPattern(platform::Picture& holder, const QString& file)
{
    // The holder is touched only after the file has been read, so a failed load leaves the earlier
    // pattern in place.
    const QImage image = platform::LoadPictureFile(file);
    if (image.isNull())
        return false;
    holder.Load(image);
    return true;
}

// Areas are told apart by address, so callers must pass the registered object itself; a copy with
// equal fields would not match.
bool IsArea(const Area& a, const Area& b) { return &a == &b; }

} // namespace

// Works row by row, copying the largest piece that fits both the rest of the rectangle and the
// rest of the pattern. Only the first piece of a row or column may start inside the pattern; later
// ones start at its edge. With a 64-pixel pattern, w = 100 and sx0 = 70, the phase becomes 6 and
// the row is copied as 58 and then 42 pixels.
void TilePattern(platform::Picture& target, int x, int y, int w, int h, const platform::Picture& pattern,
                 int sx0, int sy0)
{
    const int PW = pattern.Width();
    const int PH = pattern.Height();
    if (PW <= 0 || PH <= 0 || w <= 0 || h <= 0)
        return;
    // The remainder of a negative number is negative in C++, so the pattern size is added and the
    // remainder taken again: -10 with a width of 64 gives 54. An area lying left of or above the
    // origin thus still gets a valid source pixel.
    sx0 = ((sx0 % PW) + PW) % PW;
    sy0 = ((sy0 % PH) + PH) % PH;
    int curY = y;
    int sy = sy0;
    for (;;) {
        int curX = x;
        int sx = sx0;
        int cy = 0;
        for (;;) {
            int cx = x + w - curX;
            if (cx > PW - sx)
                cx = PW - sx;
            else if (cx == 0)
                break;
            // Neither curY nor sy changes within a row, so each piece of the row gets the same
            // height, and the last cy is the right step down to the next row.
            cy = y + h - curY;
            if (cy > PH - sy)
                cy = PH - sy;
            platform::BitBlt(target, curX, curY, cx, cy, pattern, sx, sy, platform::SRCCOPY);
            curX += cx;
            sx = 0;
            if (curX >= x + w)
                break;
        }
        curY += cy;
        if (curY >= y + h || cy == 0)
            break;
        sy = 0;
    }
}

void DrawBackground(Area& target, double x, double y, double w, double h, const platform::Picture& pattern)
{
    shell::Trap("Layout:DrawBackground", [&] {
        if (!Drawing())
            return;
        const auto& t = Services;
        int ox = Whole(target.Left);
        int oy = Whole(target.Top);
        // The cloth is tiled from the table's own corner, so areas lying on the table take their
        // phase relative to it; others use their place in the window. With the table at 100, the
        // discard area at 250 and x = 10, the first source column is 160 before wrapping.
        if (IsArea(target, t.DiscardArea) || (IsArea(target, t.DeckBox) && target.Left >= t.Table.Left)) {
            ox = Whole(target.Left - t.Table.Left);
            oy = Whole(target.Top - t.Table.Top);
        }
        TilePattern(Pic(target), Whole(x), Whole(y), Whole(w), Whole(h), pattern, Whole(x) + ox, Whole(y) + oy);
    }, 0, x, y, w, h, 0);
}

// There is no test of Drawing() because the target is a picture handed in by the caller. That
// picture has no place of its own, so PlayerArea's corner is added to make its pattern line up
// with the main surface.
void DrawBackgroundHand(platform::Picture& target, double x, double y, double w, double h)
{
    shell::Trap("Layout:DrawBackground", [&] {
        const auto& t = Services;
        TilePattern(target, Whole(x), Whole(y), Whole(w), Whole(h), Display.picBackground,
                    Whole(x + t.PlayerArea.Left), Whole(y + t.PlayerArea.Top));
    }, 0, x, y, w, h, 0);
}

void DrawBackgroundMain(double x, double y, double w, double h)
{
    shell::Trap("Layout:DrawBackgroundMain", [&] {
        platform::PictureBox* surface = MainSurface();
        if (!surface)
            return;
        // The phase is the window position itself, so starting beyond the toolbar does not shift
        // the pattern: x = 40 starts at source column 40. DrawBackground relies on the same origin
        // for areas lying outside the table.
        TilePattern(surface->Pic(), Whole(x), Whole(y), Whole(w), Whole(h), Display.picBackground, Whole(x), Whole(y));
        surface->Refresh();
    }, x, y, w, h);
}

void DrawBackgroundTable(double x, double y, double w, double h)
{
    shell::Trap("Layout:DrawBackgroundTable", [&] {
        if (!Drawing())
            return;
        Area& table = Services.Table;
        // Coordinates here are the table's own, and its corner takes pattern pixel (0, 0).
        // DrawBackground subtracts the table's place to match this, so the two must change
        // together.
        TilePattern(Pic(table), Whole(x), Whole(y), Whole(w), Whole(h), Display.picTableCloth, Whole(x), Whole(y));
        Refresh(table);
    }, x, y, w, h);
}

// A width of -1 asks for the whole window. Mode 1 also clears and redraws both hands, unless a
// deal is pending; other modes leave the hands to the caller, as RedrawDisplay does with mode 4.
// Once the loaded flag is set the file is not read again, even if its name in the preferences has
// changed.
void CheckMainEffect(int mode, double w, double h)
{
    auto& g = Display;
    auto& p = prefs::Prefs;
    // Pictures are loaded and painted only for a window on screen.
    if (!Drawing())
        return;
    bool failed = false;
    QPoint origin;
    try {
        origin = ToolbarStrip();
        if (p.TableEffect) {
            if (!g.MainEffectLoaded) {
                if (!LoadPattern(g.picBackground, p.TableEffectFile))
                    CV_RAISE(shell::kErrFileNotFound, "File not found");
                shell::GoDoEvents();
                // Set only once the pattern is in its holder, because ClearMain, ClearDeckBox and
                // BoxClear take a nonzero flag to mean that it can be tiled.
                g.MainEffectLoaded = -1;
                // The first painting after a load covers the whole screen, whatever w and h were
                // passed; the screen size is converted from twips to pixels for it.
                DrawBackgroundMain(origin.x(), origin.y(), double(RealScreenWidth()) / g.TwipsPerPixelX,
                                   double(RealScreenHeight()) / g.TwipsPerPixelY);
            } else if (w == -1) {
                DrawBackgroundMain(origin.x(), origin.y(), MainWidthPx(), MainHeightPx());
            } else {
                DrawBackgroundMain(origin.x(), origin.y(), w, h);
            }
        } else {
            // Dropping the pattern together with its flag makes the file be read afresh when the
            // effect is next switched on.
            if (g.MainEffectLoaded) {
                g.picBackground = platform::Picture();
                g.MainEffectLoaded = 0;
            }
            ClearMain();
            RefreshMain();
        }
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // With the preference cleared, the next call takes the plain branch instead of trying the
        // same file again. This call ends here, before the border, the deck and the hands are
        // drawn.
        MissingPicture("Missing Main Effect File", "Can no longer find file: ", p.TableEffectFile);
        p.TableEffect = 0;
        return;
    }
    if (platform::PictureBox* surface = MainSurface()) {
        // The last column inside the window, found by taking both side frames off the outer width:
        // 800 pixels with 4-pixel frames gives 791.
        const int right = Whole(MainWidthPx()) - 2 * GetSystemMetrics(SM_CXFRAME) - 1;
        platform::DrawBox(surface->Pic(), 0, origin.y(), right, Whole(MainHeightPx()), 0xFF000000u);
        surface->Refresh();
    }
    // The deck box keeps its own picture, so it has to be cleared to the new background before the
    // deck is drawn on it again.
    ClearDeckBox();
    if (Services.DeckBox.Visible)
        cards::ShowDeck();
    if (mode == 1 && !game::Deal.DealPending) {
        cards::ClearPlayer(false);
        cards::ClearOpponent();
        cards::ShowPlayer(true);
        cards::ShowOpponent(1);
    }
}

// Mode 1 also puts the tricks back, since repainting the table covers them. A file that cannot be
// read raises inside the try block, so a missing picture and an error while painting both end in
// the same message and switch the effect off.
void CheckTableEffect(int mode)
{
    auto& g = Display;
    auto& p = prefs::Prefs;
    if (!Drawing())
        return;
    try {
        if (p.MatEffect) {
            if (!g.MatEffectLoaded) {
                if (!LoadPattern(g.picTableCloth, p.MatEffectFile))
                    CV_RAISE(shell::kErrFileNotFound, "File not found");
                shell::GoDoEvents();
                g.MatEffectLoaded = -1;
            }
            // Comes after the load, because ClearDiscard tiles the cloth only when the loaded flag
            // is set.
            ClearDiscard(true);
            DrawBackgroundTable(0, 0, Whole(Services.Table.Width), Whole(Services.Table.Height));
            Effect3D(Services.Table, true, false);
            if (mode == 1)
                cards::ShowTricks(4);
        } else {
            if (g.MatEffectLoaded) {
                g.picTableCloth = platform::Picture();
                g.MatEffectLoaded = 0;
            }
            Effect3D(Services.Table, true, true);
            ClearDiscard(true);
            if (mode == 1)
                cards::ShowTricks(4);
            Refresh(Services.Table);
        }
    } catch (...) {
        MissingPicture("Missing Table Effect File", "Can no longer find  file: ", p.MatEffectFile);
        p.MatEffect = 0;
    }
}

void ClearMain()
{
    shell::Trap("Layout:ClearMain", [] {
        platform::PictureBox* surface = MainSurface();
        if (!surface)
            return;
        const QPoint origin = ToolbarStrip();
        if (prefs::Prefs.TableEffect && Display.MainEffectLoaded) {
            DrawBackgroundMain(origin.x(), origin.y(), MainWidthPx(), MainHeightPx());
            RefreshMain();
        } else {
            surface->Cls();
        }
    });
}

void ClearDeckBox()
{
    shell::Trap("Layout:ClearDeckBox", [] {
        auto& t = Services;
        // Runs before the drawing test, so it happens even while drawing is suspended, and before
        // box.Left is used to choose the background.
        cards::TakeDeckBoxPlace();
        if (Display.Sizes.DrawingSuspended || !Drawing())
            return;
        Area& box = t.DeckBox;
        platform::Picture& pic = Pic(box);
        // A box to the right of the table's left edge is cleared to the cloth or the table's
        // colour; one further left is cleared to the main background or to its own back colour,
        // which ShowColors sets to the main colour.
        if (box.Left > t.Table.Left) {
            if (prefs::Prefs.MatEffect && Display.MatEffectLoaded)
                DrawBackground(box, 0, 0, box.Width, box.Height, Display.picTableCloth);
            else
                platform::FillBox(pic, 0, 0, Whole(box.Width) - 1, Whole(box.Height) - 1, Pic(t.Table).BackColor());
        } else if (prefs::Prefs.TableEffect && Display.MainEffectLoaded) {
            DrawBackground(box, 0, 0, box.Width, box.Height, Display.picBackground);
        } else {
            pic.Clear();
        }
    });
}

// The plain fill takes its colour from the table's picture, so the area blends into the table
// around it. Passing false for refresh lets a caller draw more before the area is shown.
void ClearDiscard(bool refresh)
{
    shell::Trap("Layout:ClearDiscard", [&] {
        auto& t = Services;
        if (Display.Sizes.DrawingSuspended || !Drawing())
            return;
        Area& box = t.DiscardArea;
        if (prefs::Prefs.MatEffect && Display.MatEffectLoaded)
            DrawBackground(box, 0, 0, box.Width, box.Height, Display.picTableCloth);
        else
            platform::FillBox(Pic(box), 0, 0, Whole(box.Width) - 1, Whole(box.Height) - 1, Pic(t.Table).BackColor());
        if (refresh)
            Refresh(box);
    }, refresh);
}

void ClearScoresheet()
{
    shell::Trap("Layout:ClearScoresheet", [] {
        if (Display.Sizes.DrawingSuspended || !Drawing())
            return;
        Effect3D(Services.Scoresheet, false, true);
    });
}

// Mode 1 clears the whole window, with the main surface, table and status bar included; other
// modes leave those three as they are. The areas are hidden before their pictures are cleared, so
// the clearing goes on out of sight.
void ClearDisplay(int mode)
{
    shell::Trap("Layout:ClearDisplay", [&] {
        auto& t = Services;
        if (mode == 1)
            SetVisible(t.StatusBar, false);
        for (Area* a : {&Display.Banner[0], &Display.Banner[1], &t.Scoresheet, &t.Rules, &t.OpponentArea,
                        &t.PlayerArea, &t.DiscardArea, &t.DeckBox})
            SetVisible(*a, false);
        if (mode == 1) {
            ClearMain();
            SetVisible(t.Table, false);
            ClearStatusBar();
        }
        ClearScoresheet();
        cards::ClearOpponent();
        cards::ClearPlayer(true);
        ClearDiscard(true);
        ClearDeckBox();
    }, mode);
}

void BoxClear(Area& box, double x, double y, double width, double height, qint32 colour)
{
    shell::Trap("Carddisp:BoxClear", [&] {
        if (!Drawing())
            return;
        const auto& t = Services;
        const auto& p = prefs::Prefs;
        // The two groups decide which pattern may lie behind a box. An area in neither, such as
        // the scoresheet, gets the plain colour, which is otherwise used only when the group's
        // pattern is off or not loaded.
        const bool hand = IsArea(box, t.PlayerArea) || IsArea(box, t.OpponentArea) || IsArea(box, t.DeckBox);
        const bool onTable = IsArea(box, t.DiscardArea) || IsArea(box, t.Table);
        // A fractional rectangle is cleared whole: every pixel it touches, so that no edge of a
        // card drawn at the rounded place stays behind.
        const int x0 = int(std::floor(x));
        const int y0 = int(std::floor(y));
        // Measured from the floored start to the raised end, not by rounding the width: x = 10.4
        // and width 5.2 end at 15.6, giving 6 pixels, columns 10 to 15.
        const int w = int(std::ceil(x + width)) - x0;
        const int h = int(std::ceil(y + height)) - y0;
        // Tests the sizes as passed, because rounding outward would turn a zero width at 10.4 into
        // one whole pixel.
        if (width <= 0 || height <= 0)
            return;
        if (hand && p.TableEffect && Display.MainEffectLoaded)
            DrawBackground(box, x0, y0, w, h, Display.picBackground);
        else if (onTable && p.MatEffect && Display.MatEffectLoaded)
            DrawBackground(box, x0, y0, w, h, Display.picTableCloth);
        else
            platform::FillBox(Pic(box), x0, y0, x0 + w - 1, y0 + h - 1, Colour(colour));
    }, 0, x, y, width, height, colour);
}

void RedrawDisplay()
{
    shell::Trap("Layout:RedrawDisplay", [] {
        auto& t = Services;
        const auto& d = game::Deal;
        if (Display.Sizes.DrawingSuspended)
            return;
        // Colours come first, since the plain clears further down read the back colours set here.
        ApplyAreaColours();
        ClearScoresheet();
        scores::CheckScoremasts();
        CheckMainEffect(4, -1, -1);
        RefreshMain();
        CheckTableEffect(4);
        SetVisible(t.Table, true);
        ClearDeckBox();
        cards::ShowDeck();
        DrawButtonDown(15);
        DisplayGameCounter();
        if (!d.DealPending) {
            cards::ShowDiscard();
            Refresh(t.DiscardArea);
            cards::AdjustOpponentDisplay(1);
            cards::ShowOpponent(1);
            cards::AdjustPlayerDisplay();
            cards::ShowPlayer(true);
            // The table is painted a second time after the hands, now in mode 1 so that the tricks
            // return with it.
            CheckTableEffect(1);
            Refresh(t.DiscardArea);
            cards::ShowTricks(4);
        }
        RedrawStatusBar(false);
        scores::RedrawScoresheet();
        SetVisible(t.Scoresheet, true);
        shell::Knock(Neighbours.ShowRules);
        // For a window that is loaded but not yet visible, showing it waits until its areas have
        // been drawn. The test on StockPosition also guards the index into Stock below.
        if (Drawing() && !MainVisible()) {
            if (d.DealPending)
                ShowMain();
            if (d.GameNumber % 2 == 0 && d.CutState != 0 && d.StockPosition >= 1) {
                cards::DrawCardAt(t.OpponentArea, 0, 0, d.Stock[d.StockPosition]);
                SetVisible(t.OpponentArea, true);
            }
        }
        // Raised last so that other boxes do not cover them; the tip follows the status bar and so
        // ends up above it. Either box may be null.
        if (platform::PictureBox* bar = BoxOf(t.StatusBar))
            bar->raise();
        if (platform::PictureBox* tip = BoxOf(Display.Tip))
            tip->raise();
        if (t.WaitingForStart)
            cards::ShowDeckBack(cards::kSrcCopy);
    });
}

void ApplyAreaColours()
{
    ShowColors();
}

} // namespace table
