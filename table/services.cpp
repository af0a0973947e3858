#include "table/services.h"

#include "game/state.h"
#include "online/state.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "strategy/state.h"

namespace table {

void DrawButtonDown(int) {}

void DrawButtonUp(int item)
{
    auto& t = Services;
    switch (item) {
    case 995: {
        static const char* const captions[] = {"", "Cut For Deal", "Wait!", "Cut Again"};
        const qint16 state = game::Deal.CutState;
        t.CentreItem = 995;
        t.CentreCaption = state >= 1 && state <= 3 ? captions[state] : "";
        break;
    }
    case 997:
        t.CentreItem = 997;
        t.CentreCaption = "Please Wait";
        break;
    case 998:
        t.CentreItem = 998;
        t.CentreCaption = "Deal";
        break;
    case 999:
        t.CentreItem = 999;
        t.CentreCaption = strategy::Auto.TutorialActive ? "Tutorial Mode" : "Stop AutoPlay";
        break;
    default:
        break;
    }
}

void ShowButtons(int group)
{
    if (group == 0)
        Services.CentreItem = 0;
}

void SetCanUndo(bool canUndo)
{
    Services.CanUndo = canUndo ? -1 : 0;
}

void DisplayGameCounter() {}
void ClearCounters() {}
void ClearStatusBar() {}
void RedrawStatusBar(bool) {}
void RefreshStatusBar() {}
void PrintOnStatusBar(const QString&, int, int) {}

void ClearButtonHilite()
{
    shell::Trap("Statusbar:ClearButtonHilite", [] {
        auto& t = Services;
        const auto& a = strategy::Auto;
        // The hover's tip, timer and highlight frame come with the status bar's buttons; the
        // highlight itself ends here.
        if (a.AutoPlayActive && a.AutoPlayMode && !online::Link.OnlineConnected) {
            shell::SetMousePointer(97);
            return;
        }
        if (t.HiliteButton >= 1 && !a.AutoPlayStopping && !t.WaitingForStart)
            t.HiliteButton = 0;
    });
}

void EnableStatusBar(bool enabled)
{
    Services.StatusBar.Enabled = enabled ? -1 : 0;
}

void DrawRulesPanel(const QString& heading, const QStringList& lines)
{
    Services.RulesHeading = heading;
    Services.RulesLines = lines;
    Services.Rules.Visible = -1;
}

void HideRulesPanel()
{
    Services.Rules.Visible = 0;
}

} // namespace table
