// Screen metrics, the window-size presets, the custom size and the resize handling.
#include "cards/hands.h"
#include "cards/sheet.h"
#include "cards/services.h"
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/layout.h"
#include "table/neighbours.h"
#include "table/windowsize.h"
#include "table/sizes.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "table/arith.h"

#include <QApplication>
#include <cmath>

namespace table {
namespace {

qint32 ScreenWidthTwips() { return qint32(GetSystemMetrics(0)) * Display.TwipsPerPixelX; }
qint32 ScreenHeightTwips() { return qint32(GetSystemMetrics(1)) * Display.TwipsPerPixelY; }

void ClearPresetFlags()
{
    Display.Sizes.WindowSize640 = Display.Sizes.WindowSize800 = Display.Sizes.WindowSize1024 = Display.Sizes.WindowSize1280 = 0;
}

// Raises a flag for the length of a call and puts back what it held before.
class HeldFlag {
public:
    explicit HeldFlag(qint16& flag) : flag_(flag), kept_(flag) { flag_ = -1; }
    ~HeldFlag() { flag_ = kept_; }
    HeldFlag(const HeldFlag&) = delete;
    HeldFlag& operator=(const HeldFlag&) = delete;

private:
    qint16& flag_;
    qint16 kept_;
};

// The fit test of a preset switch: the window's present height against a card size's need.
qint16 Fits(double threshold)
{
    return MainHeightPx() >= threshold + MenuBarOffset() + ToolBarTopOffset() ? -1 : 0;
}

// The size flags a preset switch changes, taken before it and put back when it fails, so a
// switch that could not build its cards or place its window leaves the sizes as they were.
struct SizeFlags {
    WindowSizeState sizes;
    qint16 fits[4];
    qint16 pending;

    static SizeFlags Take()
    {
        const auto& p = prefs::Prefs;
        return {Display.Sizes, {p.CardSizeFits1, p.CardSizeFits2, p.CardSizeFits3, p.CardSizeFits4},
                Display.PresetSwitchPending};
    }
    void Restore() const
    {
        auto& p = prefs::Prefs;
        auto& s = Display.Sizes;
        s.WindowSize640 = sizes.WindowSize640;
        s.WindowSize800 = sizes.WindowSize800;
        s.WindowSize1024 = sizes.WindowSize1024;
        s.WindowSize1280 = sizes.WindowSize1280;
        s.WindowSizeCustomActive = sizes.WindowSizeCustomActive;
        s.WindowSizeCustom = sizes.WindowSizeCustom;
        s.WindowSizeHeight = sizes.WindowSizeHeight;
        p.CardSizeFits1 = fits[0];
        p.CardSizeFits2 = fits[1];
        p.CardSizeFits3 = fits[2];
        p.CardSizeFits4 = fits[3];
        Display.PresetSwitchPending = pending;
    }
};

void SwitchToPreset(const char* where, int width, int height, qint16 WindowSizeState::*flag)
{
    const SizeFlags before = SizeFlags::Take();
    bool done = false;
    shell::Trap(where, [&] {
        auto& p = prefs::Prefs;
        ClearPresetFlags();
        Display.Sizes.WindowSizeCustomActive = 0;
        Display.Sizes.*flag = -1;
        if (p.CustomWidth == 0)
            Display.Sizes.WindowSizeCustom = 0;
        p.CardSizeFits1 = -1;
        switch (width) {
        case 640:
            p.CardSizeFits2 = Fits(453);
            p.CardSizeFits3 = p.CardSizeFits4 = 0;
            break;
        case 800:
            p.CardSizeFits2 = -1;
            p.CardSizeFits3 = Fits(555);
            p.CardSizeFits4 = 0;
            break;
        case 1024:
            p.CardSizeFits2 = p.CardSizeFits3 = -1;
            p.CardSizeFits4 = Fits(690);
            break;
        default:
            p.CardSizeFits2 = p.CardSizeFits3 = p.CardSizeFits4 = -1;
            break;
        }
        Display.PresetSwitchPending = -1;
        // The sheet is rebuilt only for a window that shows it; the size flags follow either way.
        const bool rebuild = Drawing();
        if (width == 640 && (p.CardSizeLarge || p.CardSizeHuge)) {
            if (rebuild && !cards::LoadCards(72))
                return;
            p.CardSizeLarge = p.CardSizeHuge = 0;
            p.CardSizeRegular = -1;
        } else if (width == 800 && p.CardSizeHuge) {
            if (rebuild && !cards::LoadCards(90))
                return;
            p.CardSizeHuge = 0;
            p.CardSizeLarge = -1;
        }
        CheckWindowBounds(width, height);
        Display.Sizes.WindowSizeHeight = qint16(height);
        done = true;
    });
    if (!done)
        before.Restore();
}

// The program's own way out of the maximised state, on the way to a size it then gives the
// window. The window system hands the new size over later: meanwhile the window's resize
// handler, raised at once by the change of state, leaves the still maximised size alone (busy),
// and the resize handling here is told that the window is normal: the switch then moves and
// sizes it, and that later notice is not taken for the person's restore, which would switch the
// window back to its size before it was maximised.
void LeaveMaximised()
{
    {
        HeldFlag ownMove(Display.Sizes.ResizeInProgress);
        SetMainWindowState(0);
    }
    Display.LastResizeState = 0;
}

} // namespace

// ---- Screen.

void SetTaskBarAdjust()
{
    shell::Trap("Layout:SetTaskBarAdjust", [] {
        auto& g = Display;
        const double screenW = double(ScreenWidthTwips()) / g.TwipsPerPixelX;
        const int w = GetSystemMetrics(SM_CXFULLSCREEN);
        g.TaskBarWidth = screenW > w ? RoundEven(screenW - w) : 0;
        g.TaskBarWidth *= g.TwipsPerPixelX;
        const double screenH = double(ScreenHeightTwips()) / g.TwipsPerPixelY;
        const int h = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
        g.TaskBarHeight = screenH > h ? RoundEven(screenH - h) : 0;
        g.TaskBarHeight *= g.TwipsPerPixelY;
    });
}

qint32 RealScreenWidth()
{
    return shell::Trap("Layout:RealScreenWidth", []() -> qint32 {
        SetTaskBarAdjust();
        return ScreenWidthTwips() - Display.TaskBarWidth;
    });
}

qint32 RealScreenHeight()
{
    return shell::Trap("Layout:RealScreenHeight", []() -> qint32 {
        SetTaskBarAdjust();
        return ScreenHeightTwips() - Display.TaskBarHeight;
    });
}

double TwipsPerPixelY()
{
    return Display.TwipsPerPixelY;
}

double ScreenHeightScale()
{
    return shell::Trap("Layout:SetScreenRes", []() -> double {
        Display.Sizes.RealScreenWidthPx = qint16(RoundEven(double(RealScreenWidth()) / Display.TwipsPerPixelX));
        if (Display.Sizes.RealScreenWidthPx == 0)
            CV_RAISE(11, "Division by zero");
        Display.ScreenScale = 640.0 / Display.Sizes.RealScreenWidthPx;
        const double aspect = double(ScreenHeightTwips()) / ScreenWidthTwips();
        return Display.ScreenScale * 0.75 / aspect;
    });
}

void SetScreenRes()
{
    ScreenHeightScale();
}

// ---- Presets, custom size and maximised.

void SwitchToRes640() { SwitchToPreset("Layout:SwitchToRes640", 640, 480, &WindowSizeState::WindowSize640); }
void SwitchToRes800() { SwitchToPreset("Layout:SwitchToRes800", 800, 600, &WindowSizeState::WindowSize800); }
void SwitchToRes1024() { SwitchToPreset("Layout:SwitchToRes1024", 1024, 768, &WindowSizeState::WindowSize1024); }
void SwitchToRes1280() { SwitchToPreset("Layout:SwitchToRes1280", 1280, 1024, &WindowSizeState::WindowSize1280); }

void SwitchToResCustom()
{
    shell::Trap("Layout:SwitchToResCustom", [] {
        const auto& p = prefs::Prefs;
        // Twips in 32 bits: a custom size above 2184 pixels is as good as any other.
        const qint32 height = qint32(Display.TwipsPerPixelY) * p.CustomHeight;
        const qint32 width = qint32(Display.TwipsPerPixelX) * p.CustomWidth;
        const qint32 top = RoundEven((RealScreenHeight() - height) / 2.0);
        const qint32 left = RoundEven((RealScreenWidth() - width) / 2.0);
        if (MainWindowState() == 2)
            LeaveMaximised();
        {
            HeldFlag frozen(Display.Sizes.DrawingSuspended);
            MoveMain(left, top, width, height);
        }
        ClearPresetFlags();
        SetmenuresCustomCaption();
        Display.Sizes.WindowSizeCustomActive = -1;
        Display.Sizes.WindowSizeHeight = p.CustomHeight;
        CheckWindowBounds(p.CustomWidth, p.CustomHeight);
        AdjustTableLayout();
    });
}

void SwitchToResMax()
{
    shell::Trap("Layout:SwitchToResMax", [] {
        if (MainWindowState() != 2)
            MoveMain(Display.Sizes.MainWindowLeft, MainTopTwips(), MainWidthTwips(), MainHeightTwips());
        if (platform::PictureBox* s = MainSurface())
            s->Cls();
        Display.Sizes.WindowSizeHeight = -1;
        SetMainWindowState(2);
    });
}

void SetmenuresCustomCaption()
{
    shell::Trap("Layout:SetmenuresCustomCaption", [] {
        Display.Sizes.CustomSizeCaption = QString("Custom (%1 x %2)").arg(prefs::Prefs.CustomWidth).arg(prefs::Prefs.CustomHeight);
        Display.Sizes.WindowSizeCustom = -1;
    });
}

void WindowPosition(int mode)
{
    shell::Trap("Layout:WindowPosition", [&] {
        qint32* r = Display.SavedWindowRect;
        if (mode == 1) {
            r[0] = MainLeftTwips();
            r[1] = MainWidthTwips();
            r[2] = MainTopTwips();
            r[3] = MainHeightTwips();
        } else {
            MoveMain(r[0], r[2], r[1], r[3]);
        }
    }, mode);
}

void ResizeWindow(int windowState)
{
    shell::Trap("Layout:ResizeWindow", [&] {
        auto& g = Display;
        if (Display.Sizes.ResizeInProgress) {
            Display.Sizes.ResizeNoticeMissed = -1;
            return;
        }
        if (strategy::Auto.TutorialActive) {
            HeldFlag busy(Display.Sizes.ResizeInProgress);
            SetMainWindowState(0);
            return;
        }
        HeldFlag busy(Display.Sizes.ResizeInProgress);
        qint32 r = -999;
        const QString& player = prefs::Prefs.PlayerName;
        if (windowState == 2 && Display.Sizes.WindowSizeHeight != -1)
            prefs::IniWrite(player, "LastNonMaxRes", Display.Sizes.WindowSizeCustomActive ? 0 : Display.Sizes.WindowSizeHeight, -999);
        else if (windowState == 0 && g.LastResizeState == 2)
            r = prefs::IniReadInteger(player, "LastNonMaxRes", -999);
        if (windowState == 0 || windowState == 2)
            ClearDisplay(1);
        if ((windowState == 1 && g.LastResizeState == 0) || (windowState == 0 && g.LastResizeState == 1)) {
            g.LastResizeState = qint16(windowState);
            return;
        }
        if (strategy::Auto.AutoPlayActive) {
            if (MainWindowState() != g.LastResizeState)
                SetMainWindowState(g.LastResizeState);
            else
                WindowPosition(2);
            RedrawDisplay();
            return;
        }
        switch (r) {
        case 480: SwitchToRes640(); break;
        case 600: SwitchToRes800(); break;
        case 768: SwitchToRes1024(); break;
        case 1024: SwitchToRes1280(); break;
        case 0: {
            const qint16 kept = Display.Sizes.ResizeInProgress;
            Display.Sizes.ResizeInProgress = 0;
            SwitchToResCustom();
            Display.Sizes.ResizeInProgress = kept;
            break;
        }
        default: break;
        }
        if (windowState == 0 || windowState == 2) {
            ClearDisplay(1);
            const qint16 keptFrozen = Display.Sizes.DrawingSuspended;
            {
                // The status bar's batch flag stays up through the redraw: the bar is refreshed
                // once at its end.
                HeldFlag bar(Display.StatusBarBusy);
                Display.Sizes.DrawingSuspended = -1;
                CheckResizeOK();
                AdjustTableLayout();
                SetButtonPositions();
                Display.Sizes.DrawingSuspended = keptFrozen;
                RedrawDisplay();
            }
            WindowPosition(1);
        }
        g.LastResizeState = qint16(windowState);
    }, windowState);
    CatchUpResize();
}

void CatchUpResize()
{
    shell::Trap("Layout:CatchUpResize", [] {
        auto& sizes = Display.Sizes;
        if (!sizes.ResizeNoticeMissed || sizes.ResizeInProgress || sizes.DrawingSuspended || !MainVisible())
            return;
        sizes.ResizeNoticeMissed = 0;
        const int state = MainWindowState();
        if (state == 1)
            return;
        if (state != Display.LastResizeState || MainWidthTwips() != sizes.LaidOutWidth
            || MainHeightTwips() != sizes.LaidOutHeight)
            ResizeWindow(state);
    });
}

// ---- Sizing the window for a nominal size, and the resize check.

void CheckWindowBounds(int W, int H)
{
    shell::Trap("Layout:CheckWindowBounds", [&] {
        auto& g = Display;
        const auto& p = prefs::Prefs;
        const double screenW = ScreenWidthTwips();
        const double screenH = ScreenHeightTwips();
        const double aspect = screenH / screenW;
        if (g.PresetSwitchPending)
            SetVisible(Services.Table, false);
        if (Display.Sizes.RealScreenWidthPx <= 0)
            SetScreenRes();
        g.ScreenScale = double(W) / Display.Sizes.RealScreenWidthPx;
        qint32 width = RoundEven(screenW * g.ScreenScale);
        if (RealScreenWidth() < width)
            width = RealScreenWidth();
        qint32 height = RoundEven(screenH * (g.ScreenScale * 0.75 / aspect));
        const int menu = GetSystemMetrics(SM_CYMENU);
        if (menu > 18)
            height += (menu - 17) * g.TwipsPerPixelY;
        if (RealScreenHeight() < height)
            height = RealScreenHeight();
        if (qint32(W) * g.TwipsPerPixelX < width)
            width = qint32(W) * g.TwipsPerPixelX;
        if (qint32(H) * g.TwipsPerPixelY < height)
            height = qint32(H) * g.TwipsPerPixelY;
        const qint32 top = std::max(0, RoundEven((RealScreenHeight() - height) / 2.0));
        const qint32 left = RoundEven((RealScreenWidth() - width) / 2.0);
        const qint16 keptBusy = Display.Sizes.ResizeInProgress;
        Display.Sizes.ResizeInProgress = -1;
        if (MainWindowState() == 2) {
            LeaveMaximised();
            RefreshMain();
        }
        if (!p.PrefsReloading)
            CheckMainEffect(4, double(width) / g.TwipsPerPixelX, double(height) / g.TwipsPerPixelY);
        // A window just brought out of the maximised state above is normal and takes the new
        // size; one that the window system is restoring keeps the size it is given.
        if (g.LastResizeState != 2) {
            MoveMain(left, top, width, height);
            RefreshMain();
        }
        WindowPosition(1);
        Display.Sizes.ResizeInProgress = keptBusy;
        cards::SetSlices();
        if (!p.PrefsReloading) {
            ShowLabels(false);
            ClearScoresheet();
            AdjustTableLayout();
            SetButtonPositions();
            RedrawStatusBar(true);
            if (g.PresetSwitchPending && !p.HoldWindowSize)
                ShowMain();
        }
        g.PresetSwitchPending = 0;
    }, W, H);
}

void CheckResizeOK()
{
    shell::Trap("Layout:CheckResizeOK", [] {
        auto& g = Display;
        const qint32 tbT = ToolBarTopOffset();
        if (MainWidthTwips() < 590 * g.TwipsPerPixelX)
            MoveMain(MainLeftTwips(), MainTopTwips(), 590 * g.TwipsPerPixelX, MainHeightTwips());
        const qint32 minH = (tbT + 400) * g.TwipsPerPixelY;
        if (MainHeightTwips() < minH)
            MoveMain(MainLeftTwips(), MainTopTwips(), MainWidthTwips(), minH);
        CheckMainEffect(4, -1, -1);
        RefreshMain();
        SetCardLimits();
        ClearPresetFlags();
        Display.Sizes.WindowSizeCustom = Display.Sizes.WindowSizeCustomActive = -1;
        AutoSizeCards();
        if (MainHeightPx() < 453 && cards::Services.CardWidth == 72)
            MoveMain(MainLeftTwips(), MainTopTwips(), MainWidthTwips(), 453 * g.TwipsPerPixelY);
        CheckWindowSizeSetting();
        if (!prefs::Prefs.HoldWindowSize && prefs::Prefs.AutoSave)
            prefs::SaveWindowSize(-999);
    });
}

void CheckWindowSizeSetting()
{
    shell::Trap("Layout:CheckWindowSizeSetting", [] {
        auto& p = prefs::Prefs;
        ClearPresetFlags();
        Display.Sizes.WindowSizeCustomActive = 0;
        if (p.CustomWidth == 0)
            Display.Sizes.WindowSizeCustom = 0;
        const qint32 w = RoundEven(double(MainWidthTwips()) / Display.TwipsPerPixelX);
        const qint32 h = RoundEven(double(MainHeightTwips()) / Display.TwipsPerPixelY);
        // A maximised window holds the screen, not a size of the list, even on a screen as large
        // as a preset; and the window system may tell of the state before it hands over the size.
        const int state = MainWindowState();
        const bool maximised = state == 2;
        if (!maximised && w == 640 && h == 480)
            Display.Sizes.WindowSize640 = -1;
        else if (!maximised && w == 800 && h == 600)
            Display.Sizes.WindowSize800 = -1;
        else if (!maximised && w == 1024 && h == 768)
            Display.Sizes.WindowSize1024 = -1;
        else if (!maximised && w == 1280 && h == 1024)
            Display.Sizes.WindowSize1280 = -1;
        else if (state == 0) {
            // A window just restored from maximised may keep the maximised size until the window
            // system hands over the size before it: that size is none of the person's, and only
            // the custom size it comes back to counts.
            const bool restoring = Display.LastResizeState == 2;
            if (!restoring) {
                p.CustomHeight = qint16(h);
                p.CustomWidth = qint16(w);
                prefs::IniWrite(p.PlayerName, "CustomHeight", p.CustomHeight, -1);
                prefs::IniWrite(p.PlayerName, "CustomWidth", p.CustomWidth, -1);
            }
            if (!restoring || (w == p.CustomWidth && h == p.CustomHeight)) {
                SetmenuresCustomCaption();
                Display.Sizes.WindowSizeCustom = Display.Sizes.WindowSizeCustomActive = -1;
            }
        }
    });
}

} // namespace table
