/*
 * Keeps track of which card size is in use and stores the card and window sizes as the number
 * codes that the reading of preferences understands. The size in use is held as four separate
 * flags in Prefs, which both selecting functions clear before setting one. The saving functions
 * turn flags back into a code, and neither writes anything while the player name is the finishing
 * marker.
 */
#include "prefs/sizes.h"

#include "cards/sheet.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "table/windowsize.h"
#include "table/areas.h"
#include "table/services.h"
#include "window/state.h"

namespace prefs {
namespace {

// The main window's state when it is loaded; otherwise the size that reading last chose.
bool Maximised()
{
    // The live window state wins because the person may have maximised or restored the window
    // since the size was read.
    if (table::MainWidget() && window::Main.MainLoaded)
        return table::MainWindowState() == 2;
    return table::Display.Sizes.WindowSizeHeight == -1;
}

void ClearInUse()
{
    Prefs.CardSizeSmall = Prefs.CardSizeRegular = Prefs.CardSizeLarge = Prefs.CardSizeHuge = 0;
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
        // Clearing first leaves at most one flag set. A code outside 1 to 4 leaves none, and
        // CurrentCardSize then returns no value.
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

// Works like SelectCardSize but also marks sizes 2 to 4 as fitting. Those marks are only set here,
// not cleared.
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
            // The reverse of the split in ApplyCardSize: large cards give 3, stored as 13 per
            // window or 23 when automatic. If both flags are set, per window wins. With no size in
            // use the text stays empty.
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
        // Stays 0, the custom size, when no preset flag is set and the window is not maximised.
        // Presets are tested before the maximised state and so take precedence.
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

} // namespace prefs
