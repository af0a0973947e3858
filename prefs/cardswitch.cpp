/*
 * Changes the card size in use. Each public switch hands its size code, 1 to 4, to one shared
 * routine, which loads the cards at the width listed for that code. On success the menu mark and
 * the automatic save may follow; on failure the player's designs go back to Standard, in memory
 * and in the store.
 */
#include "prefs/cardswitch.h"

#include "cards/sheet.h"
#include "prefs/safemode.h"
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "table/services.h"

namespace prefs {
namespace {

void SwitchCards(const char* where, int code, bool redraw, bool redrawWhileReloading)
{
    shell::Trap(where, [&] {
        // Only the regular size passes false as its last argument, so it alone skips clearing and
        // redrawing while PrefsReloading is set.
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

void SwitchToSmallCards(bool redraw) { SwitchCards("Options:SwitchToSmallCards", 1, redraw, true); }
void SwitchToRegularCards(bool redraw) { SwitchCards("Options:SwitchToRegularCards", 2, redraw, false); }
void SwitchToLargeCards(bool redraw) { SwitchCards("Options:SwitchToLargeCards", 3, redraw, true); }
void SwitchToHugeCards(bool redraw) { SwitchCards("Options:SwitchToHugeCards", 4, redraw, true); }

} // namespace prefs
