/*
 * Paints the status bar and works out which part of it the pointer is over. Parts go by item
 * numbers: DrawButtonUp paints raised buttons and centre labels, DrawButtonDown paints pressed
 * buttons and text panels, and ShowPressLabel draws the boxes for both. SetButtonPositions
 * computes the geometry in Services that drawing, hover and hit testing share, so it has to run
 * again when the bar's size, font or button count changes. RedrawStatusBar paints the whole bar
 * with one refresh at the end. State such as CanUndo is kept even when no bar is shown.
 */
#include "table/statusbar.h"

#include "audio/state.h"
#include "cards/files.h"
#include "cards/state.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/metafile.h"
#include "platform/picture.h"
#include "platform/picturebox.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "window/state.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace table {
namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kCyan = qRgb(0, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kPaleGreen = qRgb(149, 255, 149);
constexpr QRgb kPaleRed = qRgb(255, 85, 85);
constexpr QRgb kDarkGreen = qRgb(0, 128, 0);
constexpr QRgb kTipYellow = qRgb(255, 255, 192);

// The sheet just holds the three icon groups: the last one ends at column 235 + 74 = 309, and the
// tallest ends at row 296.
constexpr int kBitmapWidth = 310;
constexpr int kBitmapHeight = 297;
constexpr int kTipDelayMs = 400;

// The face the bar is made with; the master font replaces it once the preferences are applied.
constexpr char kBarFace[] = "MS Sans Serif";
constexpr double kBarSize = 8.25;

// One group of pictures in the button bitmap, chosen by the card size.
struct Group {
    int Left;
    // Distance between cells in both directions. An icon starts one pixel inside its cell, so
    // column 2, row 1 of the group at 135 with pitch 20 starts at x = 135 + 40 + 1 = 176, y = 21.
    int Pitch;
    int Icon;
    int Extent;  // the group's last column, from its left edge
    int Bottom;  // its last row
};

// Huge is tested before large, and every other size uses the smallest group. Extent and Bottom
// span five columns and eleven rows: a pitch of 20 gives 5 * 20 - 1 = 99 and 11 * 20 - 1 = 219.
Group ButtonGroup()
{
    const auto& p = prefs::Prefs;
    if (p.CardSizeHuge)
        return {0, 27, 25, 134, 296};
    if (p.CardSizeLarge)
        return {135, 20, 18, 99, 219};
    return {235, 15, 13, 74, 164};
}

// The bar's widget: its picture, and the hover's one-shot tip timer.
class StatusBarBox : public platform::PictureBox {
public:
    StatusBarBox(QWidget* parent, QRgb back) : PictureBox(parent, back)
    {
        // Without tracking, Qt reports pointer moves only while a mouse button is held, and
        // hovering would go unnoticed.
        setMouseTracking(true);
        Timer1.setSingleShot(true);
        QObject::connect(&Timer1, &QTimer::timeout, this, [this] {
            shell::Trap("Corvane:Timer1_Timer", [this] {
                Timer1.stop();
                // The highlight and the preference are read when the pause ends, not when it
                // began, since either may have changed in between.
                if (Services.HiliteButton != 0 && !prefs::Prefs.NoTips)
                    ShowButtonDesc();
            });
        });
    }
    QTimer Timer1;

protected:
    void leaveEvent(QEvent* e) override
    {
        // Leaving the bar is leaving its buttons.
        ClearButtonHilite();
        PictureBox::leaveEvent(e);
    }
};

// Null when no box is registered for the bar or the box is of another type, so callers test the
// result before they use the timer.
StatusBarBox* Bar()
{
    return dynamic_cast<StatusBarBox*>(BoxOf(Services.StatusBar));
}

bool Frozen()
{
    // DrawingSuspended is the bulk-change flag that the status bar's callers call DisplayFrozen.
    return Display.Sizes.DrawingSuspended != 0;
}

// Taken from the bar's own picture while it is shown, so that fills and erased edges match its
// ground. The fallback is the same palette colour that CreateStatusBar gives the box.
QRgb BarBack()
{
    if (Drawing())
        return Pic(Services.StatusBar).BackColor();
    return QApplication::palette().color(QPalette::Button).rgb();
}

QRgb Colour(qint32 ref)
{
    return platform::FromColorRef(ref);
}

int BarHeight()
{
    return RoundEven(Services.StatusBar.Height);
}

// Geometry is kept in 16 bits; a bar or window far beyond any screen overflows.
qint16 Int16(double v)
{
    // Raises a fault instead of letting the cast wrap, which would turn 40000 into -25536 and
    // place the panels far off the bar.
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        CV_RAISE(shell::kErrOverflow, "Overflow");
    return qint16(v);
}

// Measured against the bar's picture when there is one, so that the height belongs to the surface
// the text is printed on.
double TextHeightHg()
{
    if (Drawing())
        return QFontMetricsF(StatusBarFont(), &Pic(Services.StatusBar).Image()).height();
    return QFontMetricsF(StatusBarFont()).height();
}

// Puts a flag back to the value it had, however the drawing that raised it ends.
class KeptFlag {
public:
    explicit KeptFlag(qint16& flag) : flag_(flag), kept_(flag) {}
    ~KeptFlag() { flag_ = kept_; }
    // A copy would write the kept value back a second time, when its own scope ends.
    KeptFlag(const KeptFlag&) = delete;
    KeptFlag& operator=(const KeptFlag&) = delete;

private:
    qint16& flag_;
    qint16 kept_;
};

// The bar's own fills and lines, drawn only while the window shows the bar.
void BarFill(double x1, double y1, double x2, double y2, QRgb colour)
{
    if (Drawing())
        platform::FillBox(Pic(Services.StatusBar), RoundEven(x1), RoundEven(y1), RoundEven(x2), RoundEven(y2), colour);
}

// Fills that start at row 0 wipe out this edge, so it is drawn again after them.
void TopLine()
{
    if (Drawing())
        platform::DrawLine(Pic(Services.StatusBar), 0, 0, RoundEven(Services.StatusBar.Width), 0, kBlack);
}

// One label over the whole button row. With five buttons of 22 pixels it ends at ButtonsLeft + 5 *
// 25 - 5 = ButtonsLeft + 120, just past the last button's edge at 118.
void CentreLabel(int style, QRgb colour, const QString& caption)
{
    const auto& t = Services;
    ShowPressLabel(style, t.ButtonsLeft, t.ButtonsLeft + (t.ButtonSize + 3) * t.ButtonCount - 5, 2, t.ButtonSize,
                   colour, 1, caption);
}

// A text panel or counter: a sunken box of style 4 from x left to right.
void Panel(double left, double right, QRgb colour, const QString& caption)
{
    ShowPressLabel(4, left, right, 2, Services.ButtonSize, colour, 1, caption);
}

// Shows one of three things in the space between the stock counter and the buttons: the status
// text, the two players' game counts when StatusScores is on, or plain background when NoStatus is
// on without scores.
void DrawMessagePanel()
{
    const auto& t = Services;
    const auto& p = prefs::Prefs;
    const auto& d = game::Deal;
    const double left = t.StockCounterRight;
    const double right = left + t.CounterPanelWidth;
    const QRgb dialog = Colour(p.DialogBackColor);
    if (!p.StatusScores && !p.NoStatus) {
        // "<--" is the start button's pointer, printed beside the button by the status text itself.
        if (d.StatusText.isEmpty() || d.StatusText.contains("<--"))
            return;
        Panel(left, right, d.StatusText.contains("AutoStep Paused") ? kYellow : dialog, d.StatusText);
    } else if (p.StatusScores) {
        // Two boxes share the panel with a cleared gap between them. From left = 80 and a width of
        // 200 the middle is 180, and the boxes run from 80 to 178 and from 181 to 280.
        const double middle = left + t.CounterPanelWidth / 2.0;
        BarFill(middle - 2, 1, middle + 2, BarHeight() - 2, BarBack());
        const qint16 skill = p.OpponentSkill[0];
        // The skill is an index into SkillNames, so a value outside 0 to 5 gives an empty name
        // instead of a read past the names.
        const QString skillName = skill >= 0 && skill <= 5 ? window::Main.SkillNames[skill] : QString();
        Panel(left, middle - 2, dialog, p.PlayerName + ":" + QString::number(scores::Board.GamesWon));
        Panel(middle + 1, right, dialog, skillName + ":" + QString::number(scores::Board.GamesLost));
    } else {
        BarFill(left, 1, right, BarHeight() - 2, BarBack());
    }
}

void DrawNoticePanel()
{
    const auto& t = Services;
    const auto& p = prefs::Prefs;
    platform::Picture* pic = Drawing() ? &Pic(Services.StatusBar) : nullptr;
    if (pic)
        pic->SetForeColor(Colour(p.ErrorTextColor));
    // ShowPressLabel sets no text colour of its own and prints with the picture's current one. The
    // colour is therefore set before this call and put back to black after it, or later panels
    // would inherit the error colour.
    Panel(t.StockCounterRight, t.StockCounterRight + t.CounterPanelWidth, Colour(p.ErrorBackColor),
          game::Deal.StatusNoticeText);
    if (pic)
        pic->SetForeColor(kBlack);
}

void DrawSpeechPanel()
{
    const auto& t = Services;
    const auto& h = audio::Audio.Heard;
    const double left = t.StockCounterRight;
    const double right = left + t.CounterPanelWidth;
    // Indicators 1 and 2 fill the box with one colour. Indicator 3 uses style 41, which splits the
    // box at the spoken width, and any other value leaves the panel as last painted.
    switch (h.SpeechRecIndicator) {
    case 1: Panel(left, right, kYellow, h.SpokenCommandText); break;
    case 2: Panel(left, right, kPaleGreen, h.SpokenCommandText); break;
    case 3: ShowPressLabel(41, left, right, 2, t.ButtonSize, kPaleRed, 1, h.SpokenCommandText); break;
    default: break;
    }
}

void DrawStockCounter()
{
    auto& t = Services;
    auto& g = Display;
    const auto& p = prefs::Prefs;
    const auto& d = game::Deal;
    // The box and the deal mark appear with one refresh; the caller's batch flag comes back after.
    KeptFlag batch(g.StatusBarBusy);
    QString prefix;
    int markWidth = 0;
    if (p.DealIndicator) {
        g.StatusBarBusy = -1;
        // The two spaces push the caption right, and their width is the room in which the deal
        // mark is painted. SetButtonPositions puts the same two spaces in its sample text, so the
        // box is wide enough.
        prefix = "  ";
        // The mark's width only places the mark; with no bar shown nothing is drawn to place.
        if (Drawing())
            markWidth = RoundEven(StatusBarTextWidth(prefix));
    }
    const QString caption = prefix + (d.Phase == 2 ? QString("Phase 2") : "Stock:" + QString::number(game::StockCount()));
    Panel(t.StockCounterLeft, t.StockCounterLeft + t.StockCounterWidth, Colour(p.DialogBackColor), caption);
    if (p.DealIndicator) {
        // The mark fills the upper half when the person starts the round and the lower half
        // otherwise. With 22-pixel buttons those are rows 4 to 13 and rows 13 to 22.
        const int S = t.ButtonSize;
        const int left = t.StockCounterLeft;
        if (game::WhoStartsRound(d.RoundNumber) == game::kPerson)
            BarFill(left + 1, 4, left + markWidth, (S - 2) / 2.0 + 3, kDarkGreen);
        else
            BarFill(left + 1, S / 2.0 + 2, left + markWidth, S, kDarkGreen);
        // Needed because the raised StatusBarBusy flag kept ShowPressLabel from refreshing the
        // box.
        RefreshStatusBar();
    }
}

void DrawRoundCounter()
{
    const auto& t = Services;
    const auto& d = game::Deal;
    const QString number = QString::number(d.RoundNumber);
    Panel(t.ButtonsRight, t.ButtonsRight + t.PanelThird, Colour(prefs::Prefs.DialogBackColor), "Round:" + number);
    // The round number is already painted here. The trump symbol is added only when no deal is
    // pending and the suit is 1 to 4, since the suit picks the row in the icon sheet.
    if (d.DealPending == -1 || d.TrumpSuit < 1 || d.TrumpSuit > 4 || !Drawing())
        return;
    // The trump symbol at its full icon size, even where the bar is lower than the icon.
    const Group gr = ButtonGroup();
    // Measured with a space after the colon that the printed caption does not have, which leaves a
    // gap between the number and the symbol.
    const int x = t.ButtonsRight + RoundEven(StatusBarTextWidth("Round: " + number));
    platform::BitBlt(Pic(Services.StatusBar), x, 4, gr.Icon, gr.Icon, Display.Buttons, gr.Left + 2 * gr.Pitch + 1,
                     d.TrumpSuit * gr.Pitch, platform::SRCCOPY);
}

// A picture that cannot be read leaves a plain grey sheet with a red cross in every cell, so
// that a damaged installation shows on the bar instead of blank buttons.
void PlaceholderButtons(platform::Picture& sheet)
{
    sheet.SetSize(kBitmapWidth, kBitmapHeight);
    platform::FillBox(sheet, 0, 0, kBitmapWidth - 1, kBitmapHeight - 1, qRgb(192, 192, 192));
    // The same figures as in ButtonGroup. A change to one has to be made in the other, or the
    // crosses will miss the cells that DrawButtonUp copies from.
    const Group groups[] = {{0, 27, 25, 134, 296}, {135, 20, 18, 99, 219}, {235, 15, 13, 74, 164}};
    for (const Group& g : groups)
        for (int r = 0; r <= 10; ++r)
            for (int c = 0; c <= 4; ++c) {
                const int x = g.Left + c * g.Pitch + 1;
                const int y = r * g.Pitch + 1;
                platform::DrawLine(sheet, x, y, x + g.Icon - 1, y + g.Icon - 1, kRed);
                platform::DrawLine(sheet, x + g.Icon - 1, y, x, y + g.Icon - 1, kRed);
            }
}

} // namespace

// ---- The bar itself.

platform::PictureBox* CreateStatusBar(QWidget* parent)
{
    // The box starts hidden; RedrawStatusBar makes it visible once it has painted the contents.
    auto* box = new StatusBarBox(parent, QApplication::palette().color(QPalette::Button).rgb());
    box->setObjectName("picStatusBar");
    QFont font(kBarFace);
    font.setPointSizeF(kBarSize);
    box->setFont(font);
    box->hide();
    // From here on BoxOf and Bar can find the box. The non-zero ButtonGroups set below is what
    // lets SetButtonPositions do its work.
    RegisterArea(Services.StatusBar, box);
    auto& t = Services;
    // The three panels right of the buttons; the row has its start-up counts until the first layout.
    t.ButtonGroups = 3;
    t.ButtonCount = 4;
    t.StatusButtonCount = 5;
    return box;
}

// Prepares the icon sheet that the button drawing copies from. The sheet gets its full size before
// the file is read, so it has valid cells even when loading fails.
void LoadButtons()
{
    shell::Trap("Layout:LoadButtons", [] {
        platform::Picture& sheet = Display.Buttons;
        sheet = platform::Picture(kBitmapWidth, kBitmapHeight, kWhite);
        const QString file = cards::FindNoCase(shell::App.ProgramFolder + "/Cards/allbutts.wmf");
        const QImage image = platform::LoadPictureFile(file);
        if (image.isNull()) {
            // The placeholder is painted before either fault is raised, because raising leaves the
            // function. The two faults tell a missing file from one that cannot be read as a
            // picture.
            PlaceholderButtons(sheet);
            if (!QFile::exists(file))
                CV_RAISE(shell::kErrFileNotFound, "File not found");
            CV_RAISE(481, "Invalid picture");
        }
        // The picture is drawn at the sheet's top-left corner; a smaller one leaves the rest white,
        // a larger one is cut at the sheet's edges.
        platform::Picture loaded;
        loaded.Load(image);
        platform::BitBlt(sheet, 0, 0, kBitmapWidth, kBitmapHeight, loaded, 0, 0, platform::SRCCOPY);
        shell::GoDoEvents();
    });
}

// Recolours the icons' ground to match the bar. One pixel of the current group gives the ground
// colour, one pixel of the bar gives the new colour, and each exact match within the group is
// replaced. Other groups stay as they are until the card size selects them.
void ColorButtons()
{
    shell::Trap("Layout:ColorButtons", [] {
        if (!Drawing())
            return;
        const Group g = ButtonGroup();
        platform::Picture& sheet = Display.Buttons;
        const qint64 ground = platform::GetPixel(sheet, g.Left + 2, 2);
        // Column 1, row 1 lies left of the stock counter, which starts at column 3, and below the
        // black top edge, so it shows plain background.
        const qint64 bar = platform::GetPixel(Pic(Services.StatusBar), 1, 1);
        // Equal colours mean there is nothing to replace, which makes repeated calls from
        // SetButtonPositions cheap. Negative or all-ones readings are not used as colours.
        if (ground == bar || ground < 0 || bar < 0 || ground == 0xFFFFFFFF || bar == 0xFFFFFFFF)
            return;
        // Alpha is forced to opaque on both sides of the comparison, so that pixels differing only
        // in alpha still match.
        const QRgb to = QRgb(bar) | 0xFF000000u;
        const QRgb from = QRgb(ground) | 0xFF000000u;
        for (int x = g.Left; x <= g.Left + g.Extent && x < sheet.Width(); ++x)
            for (int y = 0; y <= g.Bottom && y < sheet.Height(); ++y)
                if ((platform::PixelAt(sheet, x, y) | 0xFF000000u) == from)
                    platform::SetPixel(sheet, x, y, to);
    });
}

// Builds the font afresh from the bold and underline flags in Services, so a caller sets those
// flags before it measures or prints. Without a bar it uses the face and size that CreateStatusBar
// would give one.
QFont StatusBarFont()
{
    QWidget* bar = BoxOf(Services.StatusBar);
    QFont font = bar ? bar->font() : QFont(kBarFace);
    if (!bar)
        font.setPointSizeF(kBarSize);
    font.setBold(Services.StatusBarBold != 0);
    font.setUnderline(Services.StatusBarUnderline != 0);
    font.setItalic(false);
    return font;
}

double StatusBarTextWidth(const QString& text)
{
    if (Drawing())
        return platform::TextWidth(Pic(Services.StatusBar), StatusBarFont(), text);
    return QFontMetricsF(StatusBarFont()).horizontalAdvance(text);
}

// Works from the outside in: button size from the bar's height, stock counter from its text,
// button row centred in the window, then the panels in the space left over. Later fields read
// earlier ones, so the order matters, and a fault part way leaves the earlier fields changed.
void SetButtonPositions()
{
    shell::Trap("Layout:SetButtonPositions", [] {
        auto& t = Services;
        const auto& a = strategy::Auto;
        const auto& ol = online::Link;
        // Zero groups means that CreateStatusBar has not run yet.
        if (t.ButtonGroups == 0)
            return;
        t.StatusButtonCount = 6;
        const bool autoStep = a.AutoPlayRequested && !a.AutoPlayMode && !a.TutorialActive;
        // The sixth button is present while waiting as host, while online, or when automatic play
        // was requested outside both AutoPlayMode and the tutorial.
        t.ButtonCount = ol.GameLink.HostWaiting || ol.OnlineConnected || autoStep ? 6 : 5;
        ColorButtons();
        t.ButtonSize = Int16(RoundEven(t.StatusBar.Height - 5));
        t.StockCounterLeft = 3;
        // Measured with three digits, so the box keeps its width as the stock count falls.
        const QString sample = prefs::Prefs.DealIndicator ? "  Stock:999" : "Stock:999";
        t.StockCounterWidth = Int16(RoundEven(StatusBarTextWidth(sample) + 2));
        t.StockCounterRight = Int16(t.StockCounterWidth + 3 + 3);
        const double windowWidth = double(MainWidthTwips()) / Display.TwipsPerPixelX;
        // With a 640-pixel window, six buttons and a size of 22, the row takes 6 * 25 = 150
        // pixels, so ButtonsLeft is 245 and ButtonsRight is 245 + 150 - 3 = 392.
        t.ButtonsLeft = Int16(RoundEven((windowWidth - (t.ButtonSize + 3) * t.ButtonCount) / 2));
        t.ButtonsRight = Int16(t.ButtonsLeft + (t.ButtonSize + 3) * t.ButtonCount - 3);
        // Continuing with a bar 640 wide: 640 - 392 - 6 = 242, a third of that is 80, less one is
        // 79. The middle panel then starts at 474 and the last one at 556.
        t.PanelThird = Int16(RoundEven(t.StatusBar.Width - t.ButtonsRight - 6) / 3 - 1);
        t.CounterPanelWidth = Int16(t.ButtonsLeft - t.StockCounterRight - 2);
        t.MiddlePanelLeft = Int16(t.PanelThird + t.ButtonsRight + 3);
        t.CounterPanelLeft = Int16(t.MiddlePanelLeft + t.PanelThird + 3);
    });
}

// Shortens a caption with dots until it is narrower than the room. Shift tells how far the kept
// text moved left, so that a position measured in the full caption can be found in the shortened
// one.
FittedCaption FitCaption(const QString& caption, double room, bool keepEnd)
{
    FittedCaption fitted{caption, 0};
    // The test is strict: a caption exactly as wide as the room is shortened too.
    if (caption.isEmpty() || StatusBarTextWidth(caption) < room)
        return fitted;
    const QString dots = "...";
    const double dotsWidth = StatusBarTextWidth(dots);
    QString text = caption;
    if (keepEnd) {
        // The latest words stay in view: the caption loses its first characters.
        double dropped = 0;
        while (!text.isEmpty() && StatusBarTextWidth(dots + text) >= room) {
            dropped += StatusBarTextWidth(text.left(1));
            text.remove(0, 1);
        }
        // The dots take back part of the space the dropped characters freed: 40 pixels dropped and
        // dots of 9 give a shift of 31.
        fitted.Shift = dropped - dotsWidth;
    } else {
        while (!text.isEmpty() && StatusBarTextWidth(text + dots) >= room)
            text.chop(1);
    }
    // A box too narrow even for the dots shows no caption rather than one that runs over its edge.
    if (text.isEmpty() && dotsWidth >= room) {
        fitted.Text.clear();
        return fitted;
    }
    fitted.Text = keepEnd ? dots + text : text + dots;
    return fitted;
}

void ShowPressLabel(int style, double left, double right, double top, double bottom, QRgb colour, int fill,
                    const QString& caption)
{
    shell::Trap("Layout:ShowPressLabel", [&] {
        if (!Drawing())
            return;
        // Styles 0 and 1 are raised, 2, 4, 5 and 41 are sunken, and 1 and 5 centre their text over
        // the button row. Another style paints nothing and goes straight to the refresh.
        const auto& t = Services;
        const auto& a = strategy::Auto;
        platform::Picture& pic = Pic(Services.StatusBar);
        const QFont font = StatusBarFont();
        // Both rows move down by one: a top of 2 and a bottom of 22 paint rows 3 to 23, which
        // ClearButtonHilite has to match when it erases the edges.
        const int T = RoundEven(top + 1);
        const int B = RoundEven(bottom + 1);
        const int L = RoundEven(left);
        const int R = RoundEven(right);
        colour |= 0xFF000000u;
        FittedCaption fitted{caption, 0};
        // While speech is being shown the end of the caption is kept, so the newest words stay
        // visible; otherwise the beginning is.
        if (!caption.isEmpty())
            fitted = FitCaption(caption, right - left, audio::Audio.Heard.SpeechRecIndicator != 0);
        const QString& text = fitted.Text;
        const int middleY = T + (B - T - RoundEven(TextHeightHg())) / 2;
        auto print = [&](double x, double y) {
            pic.SetCurrentX(x);
            pic.SetCurrentY(y);
            platform::Print(pic, font, text);
        };
        auto centredX = [&] {
            // Centres on the width of the button row, not on the box passed in. Trimming keeps the
            // trailing space of "Deal " from shifting the label.
            return ((t.ButtonSize + 3) * t.ButtonCount - 3 - StatusBarTextWidth(text.trimmed())) / 2;
        };
        if (style == 0 || style == 1) {
            if (fill == 1)
                platform::FillBox(pic, L, T, R, B, colour);
            else
                platform::DrawBox(pic, L, T, R, B, colour);
            // A button is flat unless one of these states holds. ButtonHilite depends on this: it
            // sets HiliteButton before it draws, and the edges appear.
            const bool edges = t.HiliteButton != 0 || (a.AutoPlayMode && a.AutoPlayActive) || t.WaitingForStart
                               || a.TutorialActive;
            if (edges) {
                // The grey box goes first and white then covers its top and left sides, which
                // looks raised. The sunken styles put white on the right and bottom instead.
                platform::DrawBox(pic, L, T, R, B, kGrey);
                platform::DrawLine(pic, L, T, R, T, kWhite);
                platform::DrawLine(pic, L, T, L, B, kWhite);
            }
            if (!text.isEmpty())
                print(style == 1 ? left + centredX() : left + 5, middleY);
        } else if (style == 2 || style == 4 || style == 5 || style == 41) {
            if (fill == 1) {
                if (style == 41) {
                    platform::FillBox(pic, L, T, R, B, kYellow);
                    // The part beyond the spoken width gets the second colour. With a spoken width
                    // of 120 and a shift of 31 the change comes at left + 89, and the fill ends
                    // where the text ends.
                    const double from = left + audio::Audio.Heard.SpokenCommandWidth - fitted.Shift;
                    const double to = left + StatusBarTextWidth(text);
                    if (to > from)
                        platform::FillBox(pic, RoundEven(from), T, RoundEven(to), B, colour);
                } else {
                    platform::FillBox(pic, L, T, R, B, colour);
                }
            } else {
                // An outline leaves the inside untouched. DrawButtonDown passes fill 4 for this
                // reason: it still needs the icon that is already on the bar.
                platform::DrawBox(pic, L, T, R, B, colour);
            }
            platform::DrawBox(pic, L, T, R, B, kGrey);
            if (!text.isEmpty()) {
                if (style == 4 || style == 41)
                    print(left + 3, middleY);
                else if (style == 5)
                    print(left + 1 + centredX(), T + 1);
                else
                    print(left + 6, T + 1);
            }
            platform::DrawLine(pic, R, B, L, B, kWhite);
            platform::DrawLine(pic, R, B, R, T, kWhite);
        }
        // During a batch the caller refreshes once at the end.
        if (Display.StatusBarBusy == 0)
            Refresh(Services.StatusBar);
    }, style, left, right, top, bottom, qint32(platform::ToColorRef(colour)), fill, caption);
}

// ---- Items.

void DrawButtonUp(int item)
{
    // Items 1 to 6 are the icon buttons, and 995 to 999 are labels across the row. For a button
    // the code decides whether it may be shown, picks a column and row in the icon sheet, draws
    // the box if one is needed and copies the icon over it.
    shell::Trap("Layout:DrawButtonUp", [&] {
        auto& t = Services;
        auto& a = strategy::Auto;
        auto& ol = online::Link;
        auto& p = prefs::Prefs;
        const auto& d = game::Deal;
        // While the bar is frozen or AutoPlayButtonsShown is up, only button 3 and label 999 get
        // through, and only during active automatic play.
        if ((t.AutoPlayButtonsShown || Frozen()) && !(a.AutoPlayActive && (item == 3 || item == 999)))
            return;
        HidePicTip();
        t.StatusBarBold = 0;
        const bool online = ol.OnlineConnected != 0;
        const bool hostWaiting = ol.GameLink.HostWaiting != 0;
        // During the online partner's move only the last button of the row is drawn.
        const bool partnersMove = online && (d.WhoseTurn == game::kComputer || d.PlayStatus == game::kComputer);
        const bool last = item == t.ButtonCount;
        if (item >= 1 && item <= 6 && (last || (item <= t.ButtonCount && !partnersMove))) {
            if (a.AutoPlayStopping || (t.WaitingForStart && !(last && hostWaiting)))
                return;
            // Marked live first; the automatic-play branch below can take it back for a button
            // that has no use in its current state.
            t.ButtonStates[item] = -1;
            const int S = t.ButtonSize;
            // Buttons are S + 2 apart: with a row starting at 245 and a size of 22, button 3
            // starts at 245 + 2 * 24 = 293.
            const int x = t.ButtonsLeft + (item - 1) * (S + 2);
            int col = 0;
            int row = 0;
            // An online game shows the ordinary icons even while automatic play is active.
            if (!a.AutoPlayActive || online) {
                t.ButtonStates[0] = 0;
                switch (item) {
                case 1: col = 2; row = 0; break;
                case 2: col = 1; row = 0; break;
                case 3: col = d.PreviousBackupTurn > 0 ? 0 : 1; row = 10; break;
                case 4: col = cards::Services.HandStaggered ? 0 : 1; row = 1; break;
                case 5: col = d.SortBySuitNow ? 0 : 1; row = d.SortLocked ? 4 : 2; break;
                default:
                    if (online) {
                        col = 3; row = 4;
                    } else if (hostWaiting) {
                        // The first draw of the waiting button starts the timer and sets the tag
                        // to "1". Later draws find the flag up and only read the tag, which picks
                        // one of two rows.
                        if (!ol.GameLink.HostWaitingTimerOn) {
                            ol.GameLink.HostWaitingTimerOn = -1;
                            ol.GameLink.HostWaitingTimerTag = "1";
                            shell::Knock(Neighbours.StartHostWaitingTimer);
                        }
                        col = 4;
                        row = ol.GameLink.HostWaitingTimerTag.trimmed().toDouble() == 1 ? 2 : 1;
                    }
                    break;
                }
            } else {
                const bool paused = a.AutoPlayPaused != 0;
                t.ButtonStates[0] = paused ? 2 : 1;
                // Running play has no use for button 1, so its state goes to 0 and the code below
                // draws neither box nor icon for it. Buttons above 5 are dead throughout automatic
                // play.
                if (item > 5 || (item == 1 && !paused))
                    t.ButtonStates[item] = 0;
                switch (item) {
                case 1: col = 3; row = 5; break;
                case 2:
                    col = paused ? 4 : 1;
                    row = paused ? (a.AutoStepStop ? 3 : 4) : 5;
                    break;
                case 3: col = 2; row = 5; break;
                case 4: col = 0; row = 5; break;
                case 5: col = 4; row = 5; break;
                default: break;
                }
            }
            const Group g = ButtonGroup();
            // An icon larger than the face is cut, not scaled. With a size of 22 the face is 18: a
            // 25-pixel icon is cut to 18 with no margin, and a 13-pixel one gets a margin of 2.
            const int icon = std::min(g.Icon, S - 4);
            const int margin = (S - 4 - icon) / 2;
            // No box is drawn for a dead button, or while ShowButtons repaints the whole row on
            // ground it has just cleared.
            const bool bare = t.ButtonStates[item] == 0 || t.RedrawingAllButtons
                              || (last && hostWaiting && t.WaitingForStart)
                              || (item == 2 && a.AutoPlayPaused && a.AutoStepStop);
            if (!bare)
                ShowPressLabel(0, x, x + S, 2, S, BarBack(), 1, "");
            // Drawing an ordinary button means the Deal label is no longer the last thing in the
            // row. The online or host button in last place does not change that.
            if (!((online || hostWaiting) && last))
                t.DealButtonShown = 0;
            if (t.ButtonStates[item] != 0 && icon > 0 && Drawing())
                platform::BitBlt(Pic(Services.StatusBar), x + 2 + margin, margin + 4, icon + 1, icon, Display.Buttons,
                                 g.Left + col * g.Pitch + 1, row * g.Pitch + 1, platform::SRCCOPY);
            return;
        }
        // While a cut is under way, a request for the Deal label shows the cut's own label
        // instead.
        if (item == 995 || (item == 998 && d.CutState != 0)) {
            switch (d.CutState) {
            case 1: CentreLabel(1, kCyan, "Cut For Deal"); break;
            case 2: CentreLabel(1, kRed, "Wait!"); break;
            case 3: CentreLabel(1, kCyan, "Cut Again"); break;
            default: break;
            }
        } else if (item == 998) {
            t.DealButtonShown = -1;
            // Bold must be on before CentreLabel, which measures the text to centre it, and off
            // afterwards so that later panels are plain.
            t.StatusBarBold = -1;
            CentreLabel(1, kGreen, "Deal");
            RefreshStatusBar();
            t.StatusBarBold = 0;
            EnableStatusBar(true);
        } else if (item == 999 && a.TutorialActive) {
            // In the tutorial, label 999 shows the mode instead of the stop label, and nothing at
            // all when automatic play was not requested.
            if (a.AutoPlayRequested) {
                t.DealButtonShown = 0;
                CentreLabel(1, kYellow, "Tutorial Mode");
            }
        } else if (item == 997 || item == 999) {
            if (item == 997) {
                // The rest of the automatic play runs without pauses or animation; the loop puts
                // the three preferences back when it ends.
                a.AutoPlayStopping = -1;
                p.QuickDisplay = -1;
                p.NoAnimation = -1;
                p.QuickDeal = -1;
            }
            t.DealButtonShown = 0;
            CentreLabel(1, kRed, item == 997 ? "Please Wait" : "Stop AutoPlay");
        }
    }, item);
}

void DrawButtonDown(int item)
{
    // Items 1 to 6 are shown pressed, 995, 998 and 999 are pressed centre labels, and the
    // remaining numbers paint text panels. The tests at the top drop requests that do not suit the
    // present state.
    shell::Trap("Layout:DrawButtonDown", [&] {
        auto& t = Services;
        const auto& a = strategy::Auto;
        const auto& d = game::Deal;
        if ((Frozen() || t.AutoPlayButtonsShown) && !(a.AutoPlayActive && (item == 3 || item >= 10)))
            return;
        // While the start button waits only the message panel and the centre button may change.
        if (item < 990 && item != 10 && t.WaitingForStart && d.CutState == 0)
            return;
        if (item == 4 && d.SortLocked && !a.AutoPlayActive)
            return;
        // A button that DrawButtonUp left dead cannot be pressed.
        if (item >= 1 && item <= 6 && t.ButtonStates[item] == 0)
            return;
        // The step button cannot be pressed during a step.
        if (item == 2 && a.AutoPlayPaused && a.AutoStepStop)
            return;
        // Item 13 is still asked for by RedrawStatusBar and RedrawCounters, but it draws nothing.
        if (item == 13)
            return;
        t.StatusBarBold = 0;
        // Every item below only draws on the bar; with no bar shown there is nothing to do.
        if (!Drawing())
            return;
        const int S = t.ButtonSize;
        if (item >= 1 && item <= 6) {
            const int x = t.ButtonsLeft + (item - 1) * (S + 2);
            ShowPressLabel(2, x, x + S, 2, S, BarBack(), 4, "");
            if (Drawing()) {
                // The face moves one pixel right and down into the sunken box.
                platform::Picture& pic = Pic(Services.StatusBar);
                // Source and target overlap in the same picture. The copy leaves the old first row
                // of the icon behind at row 4, which the next line paints over with background.
                platform::BitBlt(pic, x + 2, 5, S - 2, S - 4, pic, x + 1, 4, platform::SRCCOPY);
                platform::DrawLine(pic, x + 1, 4, x + S - 1, 4, BarBack());
            }
            return;
        }
        const auto& p = prefs::Prefs;
        switch (item) {
        case 995: CentreLabel(5, kCyan, d.CutState == 1 ? "Cut For Deal" : "Cut Again"); break;
        case 998:
            t.StatusBarBold = -1;
            CentreLabel(5, kGreen, "Deal ");
            t.StatusBarBold = 0;
            break;
        case 999: CentreLabel(5, kRed, "Stop AutoPlay"); break;
        case 10: DrawMessagePanel(); break;
        case 11: DrawNoticePanel(); break;
        case 111: DrawSpeechPanel(); break;
        case 14:
            Panel(t.CounterPanelLeft, t.CounterPanelLeft + t.PanelThird, Colour(p.DialogBackColor), GoalCaption());
            break;
        case 15: DrawStockCounter(); break;
        case 16: DrawRoundCounter(); break;
        case 17:
            Panel(t.MiddlePanelLeft, t.MiddlePanelLeft + t.PanelThird, Colour(p.DialogBackColor),
                  "Trick:" + QString::number(d.TrickNumber));
            break;
        default: break;
        }
    }, item);
}

QString GoalCaption()
{
    return prefs::Prefs.ScoreByRound ? QString("Goal: 3 Rounds")
                                     : "Goal:" + QString::number(game::Deal.PointsGoal) + " Points";
}

void HidePicTip()
{
    shell::Trap("Layout:HidePicTip", [] {
        Area& tip = Display.Tip;
        // Moved off the left edge as well as hidden; -300 is also the tip's starting position.
        tip.Left = -300;
        SetVisible(tip, false);
    });
}

// ---- The whole bar.

void ShowButtons(int which)
{
    // A value of 0 repaints the whole row and the stock counter, while 1, 2 and 3 repaint only
    // buttons 4, 5 and 6.
    shell::Trap("Layout:ShowButtons", [&] {
        auto& t = Services;
        if (t.WaitingForStart)
            return;
        if (which == 0) {
            // Tells DrawButtonUp to leave out the boxes, since the fill below has already cleared
            // the ground. It has to be down again at the end, or single buttons drawn later would
            // have no box.
            t.RedrawingAllButtons = -1;
            BarFill(t.ButtonsLeft, 1, t.ButtonsRight - 1, BarHeight(), BarBack());
            DrawButtonUp(1);
            DrawButtonUp(2);
            DrawButtonUp(3);
        }
        if (which == 0 || which == 1)
            DrawButtonUp(4);
        if ((which == 0 || which == 2) && t.ButtonCount > 4)
            DrawButtonUp(5);
        if ((which == 0 || which == 3) && t.ButtonCount > 5)
            DrawButtonUp(6);
        if (which == 0)
            DrawButtonDown(15);
        RefreshStatusBar();
        t.RedrawingAllButtons = 0;
    }, which);
}

// Order matters here: the counters and the button row come first, then the panels, then any label
// that lies across the buttons. The top edge, the refresh and the showing of the bar come last.
void RedrawStatusBar(bool clearFirst)
{
    shell::Trap("Layout:RedrawStatusBar", [&] {
        auto& t = Services;
        const auto& a = strategy::Auto;
        const auto& d = game::Deal;
        if (Frozen())
            return;
        {
            // One refresh at the end; a fault part way leaves the flag as the caller had it.
            KeptFlag batch(Display.StatusBarBusy);
            Display.StatusBarBusy = -1;
            if (clearFirst)
                ClearStatusBar();
            ClearCounters();
            // Waiting for a start without a cut under way shows a bare bar with the start button;
            // the panels are not drawn.
            if (d.CutState == 0 && t.WaitingForStart) {
                ClearStatusBar();
                shell::Knock(Neighbours.ShowStartButton, true);
            } else {
                if (a.TutorialActive && a.AutoPlayRequested)
                    DrawButtonUp(999);
                else
                    ShowButtons(0);
                // A notice takes the place of the status message, and WhereMouseOnStatus makes the
                // same choice between 10 and 11.
                DrawButtonDown(d.StatusNoticeText.isEmpty() ? 10 : 11);
                if (d.DealPending != -1)
                    DrawButtonDown(13);
                for (int item : {16, 14, 17, 15})
                    DrawButtonDown(item);
                if (d.CutState != 0 && t.WaitingForStart)
                    DrawButtonUp(995);
                else if (!online::Link.OnlineConnected && a.AutoPlayMode && a.AutoPlayActive)
                    DrawButtonUp(999);
            }
            if (prefs::Prefs.StatusScores)
                scores::CheckScoremasts();
        }
        TopLine();
        // Called directly, after the batch flag has been put back.
        Refresh(t.StatusBar);
        SetVisible(t.StatusBar, true);
    }, clearFirst);
}

void SetCanUndo(bool canUndo)
{
    shell::Trap("Layout:SetCanUndo", [&] {
        auto& t = Services;
        const auto& a = strategy::Auto;
        const auto& d = game::Deal;
        // Stored before any early return, because the game reads it even when the button is not
        // redrawn.
        t.CanUndo = canUndo ? -1 : 0;
        const bool partnersMove = online::Link.OnlineConnected
                                  && (d.PlayStatus == game::kComputer || d.WhoseTurn == game::kComputer);
        // Button 3 means stop during automatic play, so it is not redrawn as undo then, nor during
        // the tutorial or the online partner's move.
        if (a.TutorialActive || a.AutoPlayActive || partnersMove)
            return;
        DrawButtonUp(3);
        RefreshStatusBar();
    }, canUndo);
}

void RedrawCounters()
{
    shell::Trap("Layout:RedrawCounters", [] {
        const auto& t = Services;
        // This fill begins at row 0 and removes part of the top edge, which is why TopLine follows
        // it.
        BarFill(t.ButtonsRight, 0, t.StatusBar.Width, BarHeight(), BarBack());
        TopLine();
        for (int item : {13, 14, 16, 17, 18})
            DrawButtonDown(item);
        RefreshStatusBar();
    });
}

void ClearCounters()
{
    shell::Trap("Layout:ClearCounters", [] {
        if (Frozen())
            return;
        // Repaints the round and trick panels with their current numbers; nothing is blanked or
        // reset.
        DrawButtonDown(16);
        DrawButtonDown(17);
        RefreshStatusBar();
    });
}

void ClearStatusBar()
{
    shell::Trap("Layout:ClearStatusBar", [] {
        if (Frozen())
            return;
        const auto& t = Services;
        BarFill(0, 0, t.StatusBar.Width, BarHeight(), BarBack());
        // A fill one row high puts back the black top edge that the first fill covered.
        BarFill(0, 0, t.StatusBar.Width, 0, kBlack);
    });
}

void ClearButtonArea()
{
    shell::Trap("Layout:ClearButtonArea", [] {
        const auto& t = Services;
        // Starts at row 1, so the top edge survives and need not be drawn again.
        BarFill(t.ButtonsLeft, 1, t.ButtonsRight - 1, BarHeight(), BarBack());
    });
}

void ClearStatusBarFrom(double left)
{
    shell::Trap("Layout:ClearStatusBarFrom", [left] {
        if (Frozen())
            return;
        const auto& t = Services;
        BarFill(left, 0, t.StatusBar.Width, BarHeight(), BarBack());
        // The edge is redrawn over its full width, although only the part right of the given
        // position was cleared.
        BarFill(0, 0, t.StatusBar.Width, 0, kBlack);
    });
}

void DisplayGameCounter()
{
    shell::Trap("Layout:DisplayGameCounter", [] {
        // With a PlayStatus of 0 or 1 the trick panel keeps what it last showed.
        const qint16 status = game::Deal.PlayStatus;
        if (status != 0 && status != 1)
            DrawButtonDown(17);
    });
}

void RefreshStatusBar()
{
    // Does not look at StatusBarBusy, so a call inside a batch refreshes at once.
    Refresh(Services.StatusBar);
}

void PrintOnStatusBar(const QString& text, int x, int y)
{
    shell::Trap("Layout:PrintOnStatusBar", [&] {
        if (!Drawing())
            return;
        // Prints over whatever is there and does not refresh; the caller clears and refreshes as
        // needed.
        platform::Picture& pic = Pic(Services.StatusBar);
        pic.SetCurrentX(x);
        pic.SetCurrentY(y);
        platform::Print(pic, StatusBarFont(), text);
    }, text, x, y);
}

void EnableStatusBar(bool enabled)
{
    Services.StatusBar.Enabled = enabled ? -1 : 0;
    Place(Services.StatusBar);
}

// ---- Hover.

void ButtonHilite(int interval, int item)
{
    // The highlight is set before the button is drawn because ShowPressLabel adds the raised edges
    // only when it is. A positive interval starts the tip's timer, 0 shows the tip now, and a
    // negative one shows none.
    shell::Trap("Layout:ButtonHilite", [&] {
        Services.HiliteButton = qint16(item);
        DrawButtonUp(item);
        RefreshStatusBar();
        StatusBarBox* bar = Bar();
        if (interval > 0) {
            // Whatever the caller's interval, the tip follows after the same pause.
            if (bar)
                bar->Timer1.start(kTipDelayMs);
            return;
        }
        if (bar)
            bar->Timer1.stop();
        if (interval == 0 && !prefs::Prefs.NoTips)
            ShowButtonDesc();
    }, interval, item);
}

void ClearButtonHilite()
{
    shell::Trap("Layout:ClearButtonHilite", [] {
        auto& t = Services;
        const auto& a = strategy::Auto;
        shell::ResetMousePointer();
        // In this mode the pointer is set and the function returns, leaving the highlight, the tip
        // and the timer as they are.
        if (a.AutoPlayActive && a.AutoPlayMode && !online::Link.OnlineConnected) {
            shell::App.MousePointerRefresh = -1;
            shell::SetMousePointer(97);
            shell::App.MousePointerRefresh = 0;
            return;
        }
        if (t.HiliteButton < 1 || t.HiliteButton > t.StatusButtonCount || a.AutoPlayStopping || t.WaitingForStart)
            return;
        if (StatusBarBox* bar = Bar())
            bar->Timer1.stop();
        HidePicTip();
        // A button still held down when the pointer leaves is drawn raised first; its edges are
        // then erased with the others.
        if (game::Deal.StatusButtonDown == t.HiliteButton)
            DrawButtonUp(t.HiliteButton);
        const int S = t.ButtonSize;
        const int x = t.ButtonsLeft + (S + 2) * (t.HiliteButton - 1);
        // Draws over the same outline that ShowPressLabel used, rows 3 to S + 1, in the background
        // colour, which leaves a flat button.
        if (Drawing())
            platform::DrawBox(Pic(Services.StatusBar), x, 3, x + S, S + 1, BarBack());
        // Cleared last, because the lines above still need the button's number.
        t.HiliteButton = 0;
    });
}

// The wording follows ButtonStates[0], the set of buttons last drawn, and not the play flags, so
// the tip matches the icons on the bar. An empty result means that no tip is shown.
QString ButtonDescText()
{
    const auto& t = Services;
    const auto& d = game::Deal;
    const auto& p = prefs::Prefs;
    const int n = t.HiliteButton;
    if (t.ButtonStates[0] == 0) {
        switch (n) {
        case 1: return " What can I do? ";
        case 2: return " Give me a hint! ";
        case 3: {
            const bool saving = shell::Knock(Neighbours.SavingTurns);
            if (saving && d.PreviousBackupTurn > 0)
                return " Undo Trick " + QString::number(d.PreviousBackupTurn);
            return saving ? " Nothing to undo " : " Undo is disabled ";
        }
        case 4: return cards::Services.HandStaggered ? " Align my cards " : " Stagger my cards ";
        case 5:
            if (d.SortLocked)
                return " Unlock sort (right-click) ";
            return d.SortBySuitNow ? " Sort by value " : " Sort by suit ";
        default: break;
        }
        if (n == t.StatusButtonCount) {
            if (online::Link.OnlineConnected)
                return " Open Chat Window ";
            if (online::Link.GameLink.HostWaiting)
                return " Stop waiting as host";
        }
        return QString();
    }
    // The speed as the person sees it: 2000 ms is 0 %, 0 ms 100 %.
    const int speed = (2000 - p.AutoPlaySpeed) / 20;
    const bool paused = t.ButtonStates[0] != 1;
    switch (n) {
    case 1: return paused ? " AutoStep - Run " : QString();
    case 2: return paused ? " AutoStep - Step " : " AutoStep - Pause ";
    case 3: return " AutoStep - Stop ";
    case 4:
        if (p.AutoPlaySpeed >= 2000)
            return " Speed is 0% (slowest) ";
        return " Decrease Speed To " + QString::number(speed - 10) + "%";
    case 5:
        if (p.AutoPlaySpeed <= 0)
            return " Speed is 100% (fastest) ";
        return " Increase Speed To " + QString::number(speed + 10) + "%";
    default: return QString();
    }
}

void ShowButtonDesc()
{
    // Measures the text in the score sheet's font, places the tip above the bar, then paints it.
    // Any of the tests at the top, or an empty text, leaves the tip as it is.
    shell::Trap("Layout:ShowButtonDesc", [] {
        const auto& t = Services;
        const auto& a = strategy::Auto;
        // While the game must wait, tips appear only during automatic play that is stepped, not in
        // AutoPlayMode.
        if (game::Deal.MustWait && !(a.AutoPlayActive && !a.AutoPlayMode))
            return;
        if (t.AutoPlayButtonsShown && a.AutoPlayActive && t.HiliteButton != 3)
            return;
        if (a.AutoPlayStopping)
            return;
        const QString text = ButtonDescText();
        if (text.isEmpty() || !Drawing())
            return;
        QWidget* sheet = BoxOf(Services.Scoresheet);
        QFont font = sheet ? sheet->font() : StatusBarFont();
        font.setBold(false);
        Area& tip = Display.Tip;
        platform::Picture& probe = Pic(tip);
        const QFontMetricsF metrics(font, &probe.Image());
        // The four extra pixels leave room for the border and for the text's start at 1, 1.
        const int width = RoundEven(metrics.horizontalAdvance(text) + 4);
        const int height = RoundEven(metrics.height() + 4);
        const Area& bar = Services.StatusBar;
        // Centres the tip on the button's left edge. For button 3 in a row starting at 245 with
        // size 22, a tip 100 wide starts at 245 + 48 - 50 = 243 from the bar's left.
        const double left = bar.Left + t.ButtonsLeft + (t.ButtonSize + 2) * (t.HiliteButton - 1) - width / 2.0;
        Move(tip, left, bar.Top - height - 1, width, height);
        platform::Picture& pic = Pic(tip);
        platform::FillBox(pic, 0, 0, width - 1, height - 1, kTipYellow);
        // The single-line border; the text starts inside it.
        platform::DrawBox(pic, 0, 0, width - 1, height - 1, kBlack);
        pic.SetForeColor(kBlack);
        pic.SetCurrentX(1);
        pic.SetCurrentY(1);
        platform::Print(pic, font, text);
        SetVisible(tip, true);
        if (platform::PictureBox* box = BoxOf(tip))
            box->raise();
        Refresh(tip);
    });
}

// Returns the item number that the draw functions use, or 0 for none. The first match wins: the
// wide centre label, then the buttons, then the panels.
int WhereMouseOnStatus(double x, double y)
{
    return shell::Trap("Mouseact:WhereMouseOnStatus", [=]() -> int {
        const auto& t = Services;
        const auto& a = strategy::Auto;
        const int S = t.ButtonSize;
        const int left = t.ButtonsLeft;
        const int pitch = S + 2;
        // Only the rows of the buttons count; with a size of 22 those are 3 to 24.
        if (y < 3 || y >= S + 3)
            return 0;
        // Online the wide centre button is never hit: the row's buttons answer.
        if (((a.AutoPlayActive && a.AutoPlayMode) || t.WaitingForStart) && !online::Link.OnlineConnected
            && x >= left && x < left + t.ButtonCount * pitch)
            return t.WaitingForStart ? 998 : 999;
        // Two pixels between neighbours belong to no button. With the row at 245 and a size of 22,
        // button 1 covers 245 to 266 and button 2 starts at 269. Buttons 5 and 6 are passed over
        // when the row does not have them.
        for (int k = 1; k <= 6; ++k) {
            if ((k == 5 && t.ButtonCount < 5) || (k == 6 && t.ButtonCount < 6))
                continue;
            const double from = left + (k - 1) * pitch;
            if (x >= from && x < from + S)
                return k;
        }
        // Tested before item 13, so the message panel wins where the two ranges overlap.
        if (x >= t.StockCounterRight && x < t.StockCounterRight + t.CounterPanelWidth)
            return game::Deal.StatusNoticeText.isEmpty() ? 10 : 11;
        if (x >= 0 && x < t.PanelThird)
            return 13;
        if (x >= t.CounterPanelLeft && x < t.CounterPanelLeft + t.PanelThird)
            return 14;
        return 0;
    }, x, y);
}

} // namespace table
