/*
 * Computes the pixel places of the table's areas from the window, card, toolbar and frame sizes,
 * keeps them in the shared Services and Display state, and applies them with Place.
 * AdjustTableLayout does the full pass: the table rectangle comes early because the deck, discard,
 * player and scoresheet places are derived from it. CheckCardBounds scales fonts, status bar and
 * banners for a new card class, sets the card-dependent heights, and normally ends in that full
 * pass. AutoSizeCards picks the card width from the window height, and SetMasterFont settles a
 * usable font name before putting it on the surfaces.
 */
#include "table/layout.h"

#include "cards/neighbours.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/hands.h"
#include "cards/stock.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/values.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/neighbours.h"
#include "table/windowsize.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "table/arith.h"
#include "window/state.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMainWindow>
#include <cmath>

namespace table {
namespace {

// One pixel less than the nominal width, so 72-wide cards count as 71 in the sums below.
int DrawnWidth() { return cards::Services.CardWidth - 1; }
int CardHeightPx() { return cards::Services.CardHeight; }

// The fonts of the four surfaces that carry the master font.
QWidget* StatusBarWidget() { return BoxOf(Services.StatusBar); }

// Starts from the widget's own font, so whatever is not set here survives. An empty name or a size
// of 0 leaves that property as it was.
QFont SurfaceFont(QWidget* w, const QString& name, double size)
{
    QFont f = w ? w->font() : QFont();
    if (!name.isEmpty())
        f.setFamily(name);
    if (size > 0)
        f.setPointSizeF(size);
    f.setBold(false);
    f.setItalic(false);
    return f;
}

// The size a font really shows when asked for one: scalable faces give what was asked.
double ShownSize(QFont f, double asked)
{
    f.setPointSizeF(asked);
    // QFontInfo describes the font actually matched, not the request, so a face with fixed sizes
    // reports the size it really has.
    const double shown = QFontInfo(f).pointSizeF();
    return shown > 0 ? shown : asked;
}

} // namespace

// ---- Table layout.

void AdjustTableLayout()
{
    shell::Trap("Layout:AdjustTableLayout", [] {
        auto& t = Services;
        auto& g = Display;
        // Done before the offsets are read below, because restoring the toolbar's layout can
        // change them.
        if (g.ToolbarRelayoutPending) {
            if (Neighbours.CheckToolBarDisplay)
                Neighbours.CheckToolBarDisplay();
            g.ToolbarRelayoutPending = 0;
        }
        g.Sizes.LaidOutWidth = MainWidthTwips();
        g.Sizes.LaidOutHeight = MainHeightTwips();
        const qint16 tbT = qint16(ToolBarTopOffset());
        const qint16 tbL = qint16(ToolBarLeftOffset());
        const qint16 cap = qint16(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
        const int fx = GetSystemMetrics(SM_CXFRAME);
        const int fy = GetSystemMetrics(SM_CYFRAME);
        const int cw = DrawnWidth();
        const int ch = CardHeightPx();
        const bool cut = game::Deal.CutState != 0;

        // Two frame thicknesses go off, one for each edge. Height 600, caption and menu 42, bar
        // 20, frame 4 and no menu offset give 600 - 42 - 20 - 8 + 2 = 532.
        t.StatusBar.Top = MainHeightPx() - cap - t.StatusBar.Height - fy - fy - MenuBarOffset() + 2;
        Place(t.StatusBar);
        SetButtonPositions();

        // The column left of the table never gets narrower than 71 pixels plus the gap, even with
        // smaller cards: with a drawn width of 57 and no toolbar it is still 73.
        t.Table.Left = shell::LargerOf(71, cw) + 2 + tbL;
        // Adding tbL back once keeps the right margin equal to the column without a toolbar. For
        // width 800, frame 4 and tbL 0 this gives 646; with tbL 30 the left is 103, the width 616,
        // and the right edge stays at 719.
        t.Table.Width = MainWidthPx() - 2 * t.Table.Left + tbL - fx - fx;
        t.Table.Top = ch + tbT + 1;
        // Leaves a strip one card high above and below the table. With the numbers above and
        // 96-high cards the top is 97 and the height 338, then 339 after the next line; the table
        // ends at 436, just 96 above the status bar at 532.
        t.Table.Height = MainHeightPx() - cap - 2 * t.Table.Top - t.StatusBar.Height - fy - fy + 2 + tbT;
        t.Table.Height = RoundEven(t.Table.Height - MenuBarOffset()) + 1;
        Place(t.Table);
        Effect3D(t.Table, true, false);

        const bool overview = Neighbours.BriefOverviewShown ? Neighbours.BriefOverviewShown() : true;
        // The deck normally sits in the left column. During the cut, or in the tutorial before its
        // overview was shown, it goes to the middle of the table instead.
        if (!cut && !(strategy::Auto.TutorialActive && !overview)) {
            t.DeckBox.Top = t.Table.Top + 2;
            // Centres the deck between the toolbar and the table; Table.Left already contains tbL,
            // so tbL is added to get the sum of both edges.
            t.DeckBox.Left = IntDiv(t.Table.Left - cw + tbL + 1, 2);
            t.DeckBox.Height = ch;
            t.DeckBox.Width = cw;
        } else {
            // Only the position is set here; width and height stay as they were last set, by
            // CheckCardBounds for instance.
            t.DeckBox.Left = t.Table.Left + IntDiv(t.Table.Width - cw, 2);
            t.DeckBox.Top = t.Table.Top + IntDiv(t.Table.Height - ch, 2);
        }
        cards::SetDeckBoxPlace(t.DeckBox.Left, t.DeckBox.Top);

        if (!cut) {
            t.OpponentArea.Top = tbT + 1;
            t.OpponentArea.Left = t.Table.Left + 6 + tbL;
            t.OpponentArea.Width = t.Table.Width - 12;
        } else {
            // For the cut the two hands become single cards beside the deck: this one 5 pixels to
            // the right and 30 higher, the player's 5 to the left and 30 lower. A 71-wide deck at
            // 300 puts them at 376 and 224.
            t.OpponentArea.Left = t.DeckBox.Left + cw + 5;
            t.OpponentArea.Top = t.DeckBox.Top - 30;
            t.OpponentArea.Width = t.DeckBox.Width;
            t.OpponentArea.Height = t.DeckBox.Height;
        }
        Place(t.OpponentArea);

        t.DiscardArea.Left = t.Table.Left + 2;
        t.DiscardArea.Height = 2 * ch + 2;
        t.DiscardArea.Top = (t.Table.Height - t.DiscardArea.Height) / 2 + t.Table.Top;
        t.DiscardArea.Width = t.Table.Width;
        Place(t.DiscardArea);
        // Cleared while the area still has the table's full width; only then is it narrowed to its
        // working width. A drawn card of 71 and a table of 647 give 718 / 2 - 2 = 357.
        ClearDiscard(true);
        t.DiscardArea.Width = (cw + t.Table.Width) / 2 - 2;
        Place(t.DiscardArea);

        // Five sixths and one sixth of the card height: 80 and 16 for a 96-high card.
        g.TrickOffsets[0] = qint16(RoundEven(ch * 5 / 6.0));
        g.TrickOffsets[1] = qint16(RoundEven(ch / 6.0));

        if (!cut) {
            // The height is not set in this branch, nor for the opponent's area above; both rely
            // on the card height CheckCardBounds gave them.
            t.PlayerArea.Left = tbL + 1;
            t.PlayerArea.Top = t.Table.Top + t.Table.Height;
            t.PlayerArea.Width = MainWidthPx() - fx - fx - 2;
        } else {
            t.PlayerArea.Left = t.DeckBox.Left - cw - 5;
            t.PlayerArea.Top = t.DeckBox.Top + 30;
            t.PlayerArea.Width = t.DeckBox.Width;
            t.PlayerArea.Height = t.DeckBox.Height;
        }
        Place(t.PlayerArea);

        t.StatusBar.Width = MainWidthPx() - fx - fx + 2;
        Place(t.StatusBar);
        // The panels right of the buttons take their width from the bar's new width.
        SetButtonPositions();

        g.Banner[0].Left = tbL + 1;
        // Mirrors the first banner. The toolbar offset cancels out, so the banner ends one pixel
        // inside the right frame: width 800, banner 100 and frame 4 give 691.
        g.Banner[1].Left = MainWidthPx() + tbL - g.Banner[0].Left - g.Banner[1].Width - fx - fx;
        g.Banner[0].Top = g.Banner[1].Top = tbT + 12;
        Place(g.Banner[0]);
        Place(g.Banner[1]);

        PositionScoresheet();
    });
}

// Fills the gap right of the table with the scoresheet and the column under the deck with the
// rules. Both are derived from Services.Table, so the table must have its final place first.
void PositionScoresheet()
{
    shell::Trap("Layout:PositionScoresheet", [] {
        auto& t = Services;
        t.Scoresheet.Top = t.Table.Top + 1;
        t.Scoresheet.Height = t.Table.Height - 1;
        t.Scoresheet.Left = t.Table.Left + t.Table.Width + 2;
        t.Scoresheet.Width = MainWidthPx() - t.Scoresheet.Left - 2 - 2 * GetSystemMetrics(SM_CXFRAME);
        Place(t.Scoresheet);
        ClearScoresheet();
        t.Rules.Top = t.Table.Top + CardHeightPx() + 4;
        const qint32 room = RoundEven(t.Table.Top + t.Table.Height - t.Rules.Top);
        // In a very low window no room is left under the deck; the earlier height is then kept
        // rather than a zero or negative one.
        if (room > 0)
            t.Rules.Height = room;
        t.Rules.Left = ToolBarLeftOffset() + 2;
        t.Rules.Width = t.Table.Left - t.Rules.Left - 1;
        Place(t.Rules);
    });
}

// Any one of the three score displays lets the opponent's area span the window; otherwise it is
// inset 6 pixels at each side of the table. Top and height are untouched.
void PositionOpponentArea()
{
    shell::Trap("Layout:PositionOpponentArea", [] {
        auto& t = Services;
        const auto& p = prefs::Prefs;
        if (p.SheetScores || p.StatusScores || p.TitleBarScores) {
            t.OpponentArea.Left = 0;
            t.OpponentArea.Width = std::floor(MainWidthPx());
        } else {
            t.OpponentArea.Left = t.Table.Left + 6;
            t.OpponentArea.Width = t.Table.Width - 12;
        }
        Place(t.OpponentArea);
    });
}

// Does nothing while drawing is suspended, so the visibility stays as it was. The scoresheet is
// cleared only on hiding; showing it again draws no scores here.
void ShowLabels(bool visible)
{
    shell::Trap("Layout:ShowLabels", [&] {
        if (Display.Sizes.DrawingSuspended)
            return;
        SetVisible(Display.Banner[0], visible);
        SetVisible(Display.Banner[1], visible);
        if (!visible)
            ClearScoresheet();
        SetVisible(Services.Scoresheet, visible);
        SetVisible(Services.StatusBar, visible);
    }, visible);
}

void Effect3D(Area& box, bool sunken, bool clearFirst)
{
    shell::Trap("General:Effect3D", [&] {
        if (!Drawing())
            return;
        platform::Picture& pic = Pic(box);
        // W and H are the coordinates of the last column and row, not sizes: a 100-wide box draws
        // its right edge at 99.
        const int W = RoundEven(box.Width) - 1;
        const int H = RoundEven(box.Height) - 1;
        constexpr QRgb black = 0xFF000000u;
        constexpr QRgb white = 0xFFFFFFFFu;
        constexpr QRgb grey = 0xFF606060u;
        // Filling has to come before the border lines, or it would paint over them.
        if (clearFirst)
            platform::FillBox(pic, 0, 0, W, H, pic.BackColor());
        // With 3D effects off the frame is plain black and sunken makes no difference.
        if (prefs::Prefs.No3D) {
            platform::DrawBox(pic, 0, 0, W, H, black);
        } else if (sunken) {
            // Light falls from the top left: a sunken box has dark top and left edges with white
            // opposite them, a raised one has white there and grey opposite.
            platform::DrawLine(pic, W, H, 0, H, white);
            platform::DrawLine(pic, W, H, W, 0, white);
            platform::DrawLine(pic, 0, 0, W, 0, black);
            platform::DrawLine(pic, 0, 0, 0, H, black);
        } else {
            platform::DrawLine(pic, 0, 0, W, 0, white);
            platform::DrawLine(pic, 0, 0, 0, H, white);
            platform::DrawLine(pic, W, H, 0, H, grey);
            platform::DrawLine(pic, W, H, W, 0, grey);
        }
        // Text printed into a freshly bordered panel starts at its top.
        pic.SetCurrentY(0);
        Refresh(box);
    }, 0, sunken, clearFirst);
}

// ---- Card size.

void AutoSizeCards()
{
    shell::Trap("Layout:AutoSizeCards", [] {
        if (!window::Main.StartupDone)
            return;
        const auto& p = prefs::Prefs;
        const double h = MainHeightPx();
        auto off = [] { return ToolBarTopOffset() + MenuBarOffset(); };
        if (p.CardSizePerWindow) {
            // These steps ignore the toolbar and menu offsets and lie higher than the automatic
            // ones: a height of 690 gives 90-wide cards here but 112 below when the offsets are 0.
            const int width = h >= 1004 ? 112 : h >= 690 ? 90 : h >= 555 ? 72 : 58;
            cards::LoadCards(width);
        } else if (p.CardSizeAuto) {
            const int width = h >= 690 + off() ? 112 : h >= 555 + off() ? 90 : h >= 453 + off() ? 72 : 58;
            cards::LoadCards(width);
        } else {
            // With a fixed size the cards are only ever made smaller. The lowest limit is tested
            // first so that one load reaches the fitting size: with zero offsets, 112-wide cards
            // at height 500 go straight to 72, not to 90.
            const int cw = cards::Services.CardWidth;
            if (cw > 58 && h < 453 + off())
                cards::LoadCards(58);
            else if (cw > 72 && h < 555 + off())
                cards::LoadCards(72);
            else if (cw > 90 && h < 690 + off())
                cards::LoadCards(90);
        }
    });
}

// Widths 58 and 72 share class 1, 90 is class 2 and anything wider is class 3.
qint16 CardSizeCode(int width)
{
    return shell::Trap("Layout:CardSizeCode", [&]() -> qint16 {
        if (width < 90)
            return 1;
        return width == 90 ? 2 : 3;
    }, width);
}

// Scales the stored font size, status bar and banners by a factor, so repeating a call with the
// same two different classes scales them again. Equal classes give factor 1 and only refresh the
// card-dependent sizes.
void CheckCardBounds(int newClass, int oldClass)
{
    shell::Trap("Layout:CheckCardBounds", [&] {
        auto& g = Display;
        auto& t = Services;
        auto& cs = cards::Services;
        double f = 1;
        // One class up is 1.25, as from 72 to 90, and a larger jump is its square. The factors
        // down are the reciprocals, 0.8 and 0.64, so going up and back restores the sizes.
        if (newClass > oldClass)
            f = newClass - oldClass == 1 ? 1.25 : 1.5625;
        else if (newClass < oldClass)
            f = oldClass - newClass == 1 ? 0.8 : 0.64;

        // Keeps the 3 to 4 shape of the cards: width 72 gives 96, width 90 gives 120.
        cs.CardHeight = qint16(RoundEven(cs.CardWidth * 96 / 72.0));
        cards::SetPlayerStagger(100);
        g.MasterFontSize *= f;

        QWidget* bar = StatusBarWidget();
        const QFont barFont = SurfaceFont(bar, g.MasterFontName, 0);
        // Asking for 1 point reveals the smallest size the face can show; below that, scaling the
        // font down would have no effect.
        const double smallest = ShownSize(barFont, 1);
        if (g.MasterFontSize < smallest) {
            if (!g.MasterFontName.isEmpty() && shell::LegalFontName("Small Fonts")) {
                g.MasterFontName = "Small Fonts";
            } else {
                // The cleared name makes SetMasterFont below choose a preferred font.
                g.MasterFontName.clear();
                if (Neighbours.CloseSplash)
                    Neighbours.CloseSplash();
                shell::SoundBell();
                const QString lb = "\n";
                shell::ShowMessage(
                    "To correctly adjust font sizes for good appearance at your resolution setting," + lb
                        + "This program needs to use the \"Small Fonts\" and \"MS Sans Serif\" fonts." + lb + lb
                        + "Because either or both of these have been removed from your system," + lb
                        + "or because non-TrueType fonts have been disabled, this is not possible." + lb + lb
                        + "Please rectify the installation of these fonts for proper display of text.",
                    1, "OK", "", "", "", 1, "Error - Cannot adjust font");
            }
        } else if (g.MasterFontName == "Small Fonts") {
            g.MasterFontName = PreferredMasterFont("Tahoma");
        }

        // Zero means no height has been recorded yet, so the bar's present height becomes the base
        // for scaling.
        if (g.StatusBarHeight == 0)
            g.StatusBarHeight = t.StatusBar.Height;
        g.StatusBarHeight = f * g.StatusBarHeight;
        // Rounds an exact half down: 22 x 1.25 = 27.5 becomes 27.
        t.StatusBar.Height = std::floor(g.StatusBarHeight + 0.49);
        Place(t.StatusBar);

        g.StatusBarFontSize = g.MasterFontSize;
        SetMasterFont();

        const int cw = cs.CardWidth - 1;
        const int ch = cs.CardHeight;
        Move(t.DeckBox, t.DeckBox.Left, t.DeckBox.Top, cw, ch);
        t.OpponentArea.Height = ch;
        Place(t.OpponentArea);
        t.DiscardArea.Left = t.Table.Left + 2;
        t.DiscardArea.Width = (cw + t.Table.Width) / 2 - 2;
        t.DiscardArea.Height = 2 * ch + 2;
        t.DiscardArea.Top = (t.Table.Height - t.DiscardArea.Height) / 2 + t.Table.Top;
        Place(t.DiscardArea);
        ClearDiscard(true);
        Move(t.PlayerArea, 1, t.PlayerArea.Top, MainWidthPx() - 2 * GetSystemMetrics(SM_CXFRAME) - 2, ch);
        // The new widths must be in place before the layout below, which uses the second banner's
        // width to set its left edge.
        for (Area& b : g.Banner) {
            b.Width *= f;
            b.Height *= f;
            Place(b);
        }
        // While the preferences reload, the areas keep the places just set from the old table
        // rectangle.
        if (!prefs::Prefs.PrefsReloading)
            AdjustTableLayout();
    }, newClass, oldClass);
}

// Asks for half the size and sees what the font really shows. For size 8 it asks for 4: a face
// that goes no lower than 6 still passes, one that stops at 10 does not.
std::optional<bool> CanShrinkNames(double size)
{
    std::optional<bool> result;
    shell::Trap("Layout:CanShrinkNames", [&] {
        QWidget* sheet = BoxOf(Services.Scoresheet);
        QFont f = sheet ? sheet->font() : QFont();
        if (!Display.MasterFontName.isEmpty())
            f.setFamily(Display.MasterFontName);
        result = ShownSize(f, size / 2) <= size;
    }, size);
    return result;
}

void CheckTesselCards(const QString& designName)
{
    shell::Trap("Layout:CheckTesselCards", [&] { cards::CheckTesselCardsHere(designName); }, designName);
}

// ---- Master font.

QString PreferredMasterFont(const QString& candidate)
{
    // The candidate is tried last, so it counts only when none of the three fixed names is usable.
    // The status font follows, then a final name that is returned untested.
    return shell::Trap("Layout:PreferredMasterFont", [&]() -> QString {
        QString pick;
        for (const QString& name : {QString("Tahoma"), QString("Arial"), QString("MS Sans Serif"), candidate})
            if (!name.isEmpty() && shell::LegalFontName(name)) {
                pick = name;
                break;
            }
        if (pick.isEmpty())
            pick = GetSystemDefaultFontName();
        if (pick.isEmpty() || !shell::LegalFontName(pick))
            pick = "MS Shell Dlg";
        return pick;
    }, candidate);
}

void SetMasterFont()
{
    shell::Trap("Layout:SetMasterFont", [] {
        auto& g = Display;
        if (g.MasterFontName.isEmpty() || !shell::LegalFontName(g.MasterFontName)) {
            g.MasterFontName = PreferredMasterFont(g.MasterFontName);
            // That last fallback may not be usable either; the surfaces then keep the fonts they
            // have.
            if (!shell::LegalFontName(g.MasterFontName))
                return;
        }
        // "MS Shell Dlg" stands for the system's own font, which Qt knows by its real name.
        const QString family = g.MasterFontName == "MS Shell Dlg"
            ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : g.MasterFontName;
        QWidget* surfaces[] = {MainWidget(), BoxOf(Services.StatusBar), BoxOf(Services.Scoresheet),
                               BoxOf(Services.Rules)};
        // Until the main window is loaded only the font name is settled and no widget is touched.
        for (QWidget* w : surfaces)
            if (w && window::Main.MainLoaded)
                w->setFont(SurfaceFont(w, family, g.MasterFontSize));
    });
}

} // namespace table
