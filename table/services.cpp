/*
 * Draws or hides the rules panel. DrawRulesPanel first stores the heading and lines in Services,
 * then paints them if drawing is possible and the panel, score sheet and main window all exist,
 * and marks the area visible in either case.
 */
#include "table/services.h"

#include "platform/picturebox.h"
#include "shell/error.h"
#include "table/areas.h"
#include "table/layout.h"

#include <QFont>
#include <QMainWindow>

namespace table {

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
            // SetCurrentX takes the left edge, so half the unused width goes before the text.
            pic.SetCurrentX((t.Rules.Width - platform::TextWidth(pic, main->font(), text)) / 2);
        };
        QFont headingFont = font;
        headingFont.setUnderline(true);
        centre(heading);
        platform::Print(pic, headingFont, heading);
        QFont lineFont = font;
        lineFont.setPointSizeF(size * 0.8);
        // The stored copy already holds "(None)", but the parameter is still empty, so the
        // placeholder is drawn here and the loop below does nothing.
        if (lines.isEmpty()) {
            pic.SetCurrentY(pic.CurrentY() + 4);
            centre(none);
            platform::Print(pic, lineFont, none);
        }
        for (const QString& line : lines) {
            pic.SetCurrentX(2);
            platform::Print(pic, lineFont, line);
        }
        // The panel keeps the plain font; underline and the 0.8 size stay in the copies.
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
