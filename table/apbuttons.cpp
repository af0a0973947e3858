#include "table/apbuttons.h"

#include "game/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"
#include "strategy/state.h"
#include "strategy/autoplay.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/statusbar.h"

#include <QtGlobal>

namespace table {

namespace {

constexpr int kSlowestMs = 2000;
constexpr int kSpeedStepMs = 200;
constexpr int kSpeedSkipMs = 1000; // the stored default: not written

// The pointer onto the row where the next control shows: x from the bar's left, the middle of
// the button row (client pixels, so no allowance for the title and menu bars).
void PointerToRow(double x)
{
    const auto& t = Services;
    MovePointerTo(t.StatusBar.Left + x, t.StatusBar.Top + t.ButtonSize / 2.0);
}

void StoreSpeed()
{
    const auto& p = prefs::Prefs;
    prefs::IniWrite(p.PlayerName, "AutoPlaySpeed", p.AutoPlaySpeed, kSpeedSkipMs);
}

} // namespace

void ProcessAPButton(int button, int mouseButton)
{
    shell::Trap("Layout:ProcessAPButton", [=] {
        auto& t = Services;
        auto& a = strategy::Auto;
        auto& p = prefs::Prefs;
        const int S = t.ButtonSize;
        const bool running = t.ButtonStates[0] == 1;
        switch (button) {
        case 1:
            if (running)
                return;
            game::Deal.MouseMovedByProgram = -1;
            a.AutoPlayPaused = 0;
            a.AutoStepRunning = 0;
            PointerToRow(t.ButtonsLeft + 5 + S / 2.0);
            ShowButtons(0);
            return;
        case 2:
            if (running) {
                a.AutoPlayPaused = -1;
                // Onto button 2, where the Step control shows next.
                PointerToRow(t.ButtonsLeft + 5 + (3 * S) / 2.0);
                ShowButtons(0);
            } else {
                game::Deal.MouseMovedByProgram = -1;
                a.AutoStepRunning = -1;
                a.AutoStepStop = -1;
                ButtonHilite(-99, 3);
            }
            return;
        case 3:
            t.AutoPlayButtonsShown = 0;
            HidePicTip();
            DrawButtonUp(997);
            RefreshStatusBar();
            strategy::EnactAutoPlay(false);
            return;
        case 4:
            p.AutoPlaySpeed = mouseButton == 2 ? kSlowestMs : qint16(qMin(p.AutoPlaySpeed + kSpeedStepMs, kSlowestMs));
            // The slower control lights button 2, as the bar was designed.
            ButtonHilite(-99, 2);
            ShowButtonDesc();
            StoreSpeed();
            return;
        case 5:
            p.AutoPlaySpeed = mouseButton == 2 ? 0 : qint16(qMax(p.AutoPlaySpeed - kSpeedStepMs, 0));
            StoreSpeed();
            ButtonHilite(-99, 5);
            ShowButtonDesc();
            return;
        default:
            return;
        }
    }, button, mouseButton);
}

} // namespace table
