#include "prefs/sizes.h"

#include "cards/neighbours.h"
#include "cards/sheet.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "table/prefs_hooks.h"
#include "table/services.h"
#include "window/mainform.h"
#include "window/state.h"

namespace prefs {
namespace {

// The main window's state when it is loaded; otherwise the size that reading last chose.
bool Maximised()
{
    if (window::MainForm* w = window::MainWindow(); w && window::Main.MainLoaded)
        return w->isMaximized();
    return table::Display.Sizes.WindowSizeHeight == -1;
}

void ClearInUse()
{
    Prefs.CardSizeSmall = Prefs.CardSizeRegular = Prefs.CardSizeLarge = Prefs.CardSizeHuge = 0;
}

void SwitchCards(const char* where, int code, bool redraw, bool redrawWhileReloading)
{
    shell::Trap(where, [&] {
        const bool draw = redraw && (redrawWhileReloading || !Prefs.PrefsReloading);
        if (draw)
            table::ClearDisplay(4);
        if (cards::LoadCards(kCardWidths[code])) {
            if (!Prefs.CardSizeAuto && !Prefs.CardSizePerWindow) {
                CheckmenuCards(code);
                CheckAutoSaveConfig();
            }
        } else {
            // The design cannot be built at this size: this player goes back to the standard designs.
            Prefs.CardDeckDesign = "Standard";
            Prefs.CardBackDesign = "Standard";
            IniWriteString(Prefs.PlayerName, "CardDeckDesign", Prefs.CardDeckDesign, "");
            IniWriteString(Prefs.PlayerName, "CardBackDesign", Prefs.CardBackDesign, "");
        }
        if (draw)
            table::RedrawDisplay();
    }, redraw);
}

} // namespace

std::optional<qint16> CurrentCardSize()
{
    if (Prefs.CardSizeSmall)
        return 1;
    if (Prefs.CardSizeRegular)
        return 2;
    if (Prefs.CardSizeLarge)
        return 3;
    if (Prefs.CardSizeHuge)
        return 4;
    return std::nullopt;
}

void SelectCardSize(int code)
{
    shell::Trap("Options:SelectCardSize", [&] {
        ClearInUse();
        switch (code) {
        case 1: Prefs.CardSizeSmall = -1; break;
        case 2: Prefs.CardSizeRegular = -1; break;
        case 3: Prefs.CardSizeLarge = -1; break;
        case 4: Prefs.CardSizeHuge = -1; break;
        default: break;
        }
    }, code);
}

void CheckmenuCards(int code)
{
    shell::Trap("Oppnent:CheckmenuCards", [&] {
        ClearInUse();
        switch (code) {
        case 1: Prefs.CardSizeSmall = -1; break;
        case 2: Prefs.CardSizeFits2 = Prefs.CardSizeRegular = -1; break;
        case 3: Prefs.CardSizeFits3 = Prefs.CardSizeLarge = -1; break;
        case 4: Prefs.CardSizeFits4 = Prefs.CardSizeHuge = -1; break;
        default: break;
        }
    }, code);
}

void SaveCardSize()
{
    shell::Trap("Options:SaveCardSize", [] {
        const std::optional<qint16> size = CurrentCardSize();
        QString text;
        if (size) {
            qint32 code = *size;
            if (Prefs.CardSizePerWindow)
                code += 10;
            else if (Prefs.CardSizeAuto)
                code += 20;
            text = QString::number(code);
        }
        // Stored as text against a numeric skip value, so it is always written.
        if (Prefs.PlayerName != kFinishingMarker)
            IniWrite(Prefs.PlayerName, "CardSize", IniValue(text), IniValue(2));
    });
}

void SaveWindowSize(qint32 skip)
{
    shell::Trap("Options:SaveWindowSize", [&] {
        if (Prefs.PlayerName == kFinishingMarker)
            return;
        const table::WindowSizeState& s = table::Display.Sizes;
        qint32 resolution = 0;
        if (s.WindowSize640)
            resolution = 480;
        else if (s.WindowSize800)
            resolution = 600;
        else if (s.WindowSize1024)
            resolution = 768;
        else if (s.WindowSize1280)
            resolution = 1024;
        else if (Maximised())
            resolution = -1;
        IniWrite(Prefs.PlayerName, "Resolution", resolution, skip);
        IniWrite(Prefs.PlayerName, "CustomHeight", Prefs.CustomHeight, 0);
        IniWrite(Prefs.PlayerName, "CustomWidth", Prefs.CustomWidth, 0);
    }, skip);
}

void ConnectNeighbours()
{
    if (!cards::Neighbours.CheckmenuCards)
        cards::Neighbours.CheckmenuCards = [](int code) { CheckmenuCards(code); };
    if (!cards::Neighbours.SaveCardSize)
        cards::Neighbours.SaveCardSize = [] { SaveCardSize(); };
}

void SwitchToSmallCards(bool redraw) { SwitchCards("Options:SwitchToSmallCards", 1, redraw, true); }
void SwitchToRegularCards(bool redraw) { SwitchCards("Options:SwitchToRegularCards", 2, redraw, false); }
void SwitchToLargeCards(bool redraw) { SwitchCards("Options:SwitchToLargeCards", 3, redraw, true); }
void SwitchToHugeCards(bool redraw) { SwitchCards("Options:SwitchToHugeCards", 4, redraw, true); }

} // namespace prefs
