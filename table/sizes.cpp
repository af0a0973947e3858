/*
 * Decides which card sizes fit the window, fills the two size lists and switches the window's
 * size. The CardSizeFits flags in Prefs link the parts: SetCardLimits and CheckCardSizes set them,
 * and SetCardSizeControl offers the sizes they allow. CheckCardSizes also lowers or picks the card
 * size to suit the flags. SetScreenSizeControl raises ScreenSizeComboLoading while it fills its
 * list, and CheckCardSizes then leaves the card choice alone. SwitchRes suspends drawing round the
 * change of size and redraws afterwards.
 */
#include "table/sizes.h"

#include "cards/sheet.h"
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/windowsize.h"
#include "table/state.h"

#include <QComboBox>
#include <QScopeGuard>

namespace table {
namespace {

// Codes run from 1 to 4. Code 1 has no minimum height, and element 0 is there so that the code can
// be the index.
constexpr double kNeeds[5] = {0, 0, 453, 555, 690}; // window height a card size needs, by code

double Offsets()
{
    return ToolBarTopOffset() + MenuBarOffset();
}

// Clears flags and sets none, so AllFit has to run first. With h at 600 and offsets of 50 the
// limits are 503, 605 and 740: Standard stays, Large and Extra Large go.
void FitByHeight(double h)
{
    auto& p = prefs::Prefs;
    if (h < kNeeds[2] + Offsets())
        p.CardSizeFits2 = 0;
    if (h < kNeeds[3] + Offsets())
        p.CardSizeFits3 = 0;
    if (h < kNeeds[4] + Offsets())
        p.CardSizeFits4 = 0;
}

void AllFit()
{
    auto& p = prefs::Prefs;
    p.CardSizeFits1 = p.CardSizeFits2 = p.CardSizeFits3 = p.CardSizeFits4 = -1;
}

bool Maximised()
{
    return MainWindowState() == 2;
}

} // namespace

void SetCardLimits()
{
    shell::Trap("Options:SetCardLimits", [] {
        AllFit();
        FitByHeight(MainHeightPx());
    });
}

// The range test also guards the index into kCardWidths; another code loads nothing.
void LoadCardSize(int code)
{
    shell::Trap("Options:LoadCardSize", [&] {
        if (code >= 1 && code <= 4)
            cards::LoadCards(prefs::kCardWidths[code]);
    }, code);
}

// The key names a window size and resets the fit flags for it; an empty key keeps the flags as
// they are. The current choice is then lowered to a size that fits, and the resize mode may
// replace it.
void CheckCardSizes(const QString& key, const SizeLists& lists)
{
    shell::Trap("Options:CheckCardSizes", [&] {
        auto& p = prefs::Prefs;
        auto& g = Display;
        if (!lists.Visible)
            return;
        if (!key.isEmpty()) {
            AllFit();
            const double h = MainHeightPx();
            // The larger sizes are ruled out whatever the window's present height; the height can
            // only rule out one more.
            if (key == "64") {
                p.CardSizeFits3 = p.CardSizeFits4 = 0;
                if (h < kNeeds[2] + Offsets())
                    p.CardSizeFits2 = 0;
            } else if (key == "80") {
                p.CardSizeFits4 = 0;
                if (h < kNeeds[3] + Offsets())
                    p.CardSizeFits3 = 0;
            } else if (key == "Cu") {
                // Uses the stored custom height, not the height the window has now.
                FitByHeight(p.CustomHeight);
            } else if (key == "Ma") {
                FitByHeight(h);
            }
        }
        if (g.ScreenSizeComboLoading)
            return;
        // The smallest limit is tested first. With Large and Extra Large ruled out, a choice of 4
        // becomes 2 in one step.
        qint16 choice = g.CardSizeChoice;
        if (!p.CardSizeFits2 && choice > 1)
            choice = 1;
        else if (!p.CardSizeFits3 && choice > 2)
            choice = 2;
        else if (!p.CardSizeFits4 && choice > 3)
            choice = 3;
        if (choice != g.CardSizeChoice) {
            g.CardSizeChoice = choice;
            prefs::SelectCardSize(choice);
        }
        // Mode 1 stays one size below the largest that fits: Large when Extra Large fits, Standard
        // when Large fits, otherwise Small.
        if (lists.ResizeMode == 1) {
            g.CardSizeChoice = p.CardSizeFits4 ? 3 : p.CardSizeFits3 ? 2 : 1;
            prefs::SelectCardSize(g.CardSizeChoice);
        } else if (lists.ResizeMode == 2) {
            g.CardSizeChoice = p.CardSizeFits4 ? 4 : p.CardSizeFits3 ? 3 : p.CardSizeFits2 ? 2 : 1;
            prefs::SelectCardSize(g.CardSizeChoice);
        }
    }, key);
}

void SetCardSizeControl(int mode, const SizeLists& lists)
{
    shell::Trap("Options:SetCardSizeControl", [&] {
        auto& p = prefs::Prefs;
        QComboBox* box = lists.cboCardSize;
        if (box)
            box->clear();
        // The position counts the offered entries from 1, while the code names the size itself, so
        // the code stays right when an entry is left out. Position 0 means that no offered size is
        // in use.
        int position = 0;
        int code = 0;
        if (!p.DesignHasAllSizes) {
            if (box)
                box->addItem("Standard");
            // A design without all sizes has one entry, so Standard is made the selected size as
            // well as the one listed.
            prefs::SelectCardSize(2);
            position = 1;
            code = 2;
        } else {
            const struct {
                const char* text;
                bool offered;
                qint16 inUse;
                int code;
            } entries[] = {{"Small", true, p.CardSizeSmall, 1},
                           {"Standard", p.CardSizeFits2 != 0, p.CardSizeRegular, 2},
                           {"Large", p.CardSizeFits3 != 0, p.CardSizeLarge, 3},
                           {"Extra Large", p.CardSizeFits4 != 0, p.CardSizeHuge, 4}};
            int count = 0;
            for (const auto& e : entries) {
                if (!e.offered)
                    continue;
                ++count;
                if (box)
                    box->addItem(e.text);
                if (e.inUse) {
                    position = count;
                    code = e.code;
                }
            }
        }
        // With position 0 the index is -1, which clears the combo box's selection.
        if (box)
            box->setCurrentIndex(position - 1);
        if (lists.Visible && position > 0)
            Display.CardSizeChoice = qint16(code);
        if (mode == 1)
            Display.CardSizeInUse = qint16(code);
    }, mode);
}

void SetScreenSizeControl(const SizeLists& lists)
{
    shell::Trap("Options:SetScreenSizeControl", [&] {
        auto& g = Display;
        const auto& p = prefs::Prefs;
        // The screen is measured first because its width decides which presets are offered: 1152
        // pixels offers 1024x768 but not 1280x1024.
        SetScreenRes();
        const int screen = Display.Sizes.RealScreenWidthPx;
        const bool custom = p.CustomWidth >= 1 && p.CustomHeight >= 1;
        Display.Sizes.WindowSizeCustom = custom ? -1 : 0;
        QComboBox* box = lists.cboScreenSize;
        // Filling the list selects each first entry on the way; the list's handler must not take
        // that for the person choosing 640x480, which lowered the card size just applied.
        g.ScreenSizeComboLoading = -1;
        const auto filled = qScopeGuard([&g] { g.ScreenSizeComboLoading = 0; });
        if (box)
            box->clear();
        int position = 0;
        int count = 0;
        // A size in use that is not offered changes neither ScreenSizeInUse nor the position.
        auto add = [&](const QString& text, bool offered, bool inUse, int code) {
            if (!offered)
                return;
            ++count;
            if (box)
                box->addItem(text);
            if (inUse) {
                g.ScreenSizeInUse = qint16(code);
                position = count;
            }
        };
        add("640x480", true, Display.Sizes.WindowSize640, 1);
        add("800x600", screen >= 800, Display.Sizes.WindowSize800, 2);
        add("1024x768", screen >= 1024, Display.Sizes.WindowSize1024, 3);
        add("1280x1024", screen >= 1280, Display.Sizes.WindowSize1280, 4);
        if (custom)
            SetmenuresCustomCaption();
        add(Display.Sizes.CustomSizeCaption, custom, Display.Sizes.WindowSizeCustomActive, 5);
        // Added last, so a maximised window overrides a preset whose in-use flag is still set.
        add("Maximized", true, Maximised(), 6);
        if (box)
            box->setCurrentIndex(position - 1);
        g.PendingScreenSize = g.ScreenSizeInUse;
    });
}

// The display is cleared, drawing is suspended for the switch, and the table is redrawn at its new
// size. An unknown code changes no size but still clears and redraws.
void SwitchRes(int code)
{
    shell::Trap("Options:SwitchRes", [&] {
        ClearDisplay(1);
        Display.Sizes.DrawingSuspended = -1;
        switch (code) {
        case 1: SwitchToRes640(); break;
        case 2: SwitchToRes800(); break;
        case 3: SwitchToRes1024(); break;
        case 4: SwitchToRes1280(); break;
        case 5: SwitchToResCustom(); break;
        case 6: SwitchToResMax(); break;
        default: break;
        }
    }, code);
    // Drawing comes back even when a switch failed half way, so the table is never left blank.
    Display.Sizes.DrawingSuspended = 0;
    // Must follow the reset of DrawingSuspended, because RedrawStatusBar returns at once while
    // that flag is up.
    RedrawDisplay();
}

} // namespace table
