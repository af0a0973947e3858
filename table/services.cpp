#include "table/services.h"

#include "game/state.h"
#include "online/state.h"
#include "platform/picturebox.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"

#include <QFont>
#include <QMainWindow>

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

// Faults reach the trap of the flow's ShowRules or ShowScorePanel, whose locations they carry.
void DrawRulesPanel(const QString& heading, const QStringList& lines)
{
    auto& t = Services;
    const QString none = "(None)";
    t.RulesHeading = heading;
    t.RulesLines = lines.isEmpty() ? QStringList{none} : lines;
    QWidget* panel = BoxOf(t.Rules);
    QWidget* sheet = BoxOf(t.Scoresheet);
    QWidget* main = MainWidget();
    if (Drawing() && panel && sheet && main) {
        const double size = sheet->font().pointSizeF();
        QFont font = panel->font();
        font.setPointSizeF(size);
        Effect3D(t.Rules, true, true);
        platform::Picture& pic = Pic(t.Rules);
        // Centred by the width the main window's font gives the text.
        auto centre = [&](const QString& text) {
            pic.SetCurrentX((t.Rules.Width - platform::TextWidth(pic, main->font(), text)) / 2);
        };
        QFont headingFont = font;
        headingFont.setUnderline(true);
        centre(heading);
        platform::Print(pic, headingFont, heading);
        QFont lineFont = font;
        lineFont.setPointSizeF(size * 0.8);
        if (lines.isEmpty()) {
            pic.SetCurrentY(pic.CurrentY() + 4);
            centre(none);
            platform::Print(pic, lineFont, none);
        }
        for (const QString& line : lines) {
            pic.SetCurrentX(2);
            platform::Print(pic, lineFont, line);
        }
        panel->setFont(font);
        Refresh(t.Rules);
    }
    SetVisible(t.Rules, true);
}

void HideRulesPanel()
{
    SetVisible(Services.Rules, false);
}

} // namespace table
