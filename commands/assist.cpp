#include "commands/assist.h"

#include "commands/state.h"
#include "prefsdialog/state.h"
#include "shell/bell.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "shell/error.h"
#include "shell/warning.h"
#include "strategy/hints.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "window/mouseact.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace commands {

void ClickmenuConfigure()
{
    shell::Trap("Menus:ClickmenuConfigure", [] {
        if (Menus.MenuBusy) {
            shell::SoundBell();
            return;
        }
        // Each opening starts with neither the colour-depth warning nor the opening steps done.
        // The window itself is not built yet: the page chosen waits in PrefSection and
        // PrefStartNode for it.
        prefsdialog::PrefDialog.PrefDialogShown[0] = 0;
        prefsdialog::PrefDialog.PrefDialogShown[1] = 0;
    });
}

} // namespace commands

// ---- The mouse's commands.

namespace commands {

namespace {

// A menu command refused while the menus are busy only rings the bell.
bool Busy()
{
    if (!Menus.MenuBusy)
        return false;
    shell::SoundBell();
    return true;
}

void menuDiscard_Click()
{
    shell::Trap("Corvane:menuDiscard_Click", [] {
        if (Busy())
            return;
        auto& d = game::Deal;
        d.MustWait = -1;
        window::MouseOnPlayer(3, 0, 0);
        game::ClearMustWait();
    });
}

struct Popup {
    QMenu* menu = nullptr;
    QAction* play = nullptr;
    QAction* separator = nullptr;
};

Popup& ThePopup()
{
    static Popup p;
    if (!p.menu) {
        p.menu = new QMenu;
        p.menu->setObjectName("menupopup");
        p.play = p.menu->addAction("Discard");
        p.play->setObjectName("menuDiscard");
        QObject::connect(p.play, &QAction::triggered, [] { menuDiscard_Click(); });
        p.separator = p.menu->addSeparator();
        p.separator->setObjectName("discdummy");
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete ThePopup().menu;
            ThePopup() = Popup{};
        });
    }
    return p;
}

} // namespace

void ClickmenuAssist()
{
    shell::Trap("Menus:ClickmenuAssist", [] {
        if (Busy())
            return;
        shell::ShowWizard();
    });
}

void ClickmenuHint()
{
    shell::Trap("Menus:ClickmenuHint", [] {
        if (Busy())
            return;
        if (strategy::Auto.AutoPlayActive || game::Deal.StockPosition == -1)
            return;
        strategy::DoHint(1);
    });
}

void ClickmenuReviewTricks(int mode)
{
    shell::Trap("Menus:ClickmenuReviewTricks", [=] {
        auto& t = table::Services;
        const auto& d = game::Deal;
        if (mode == 1 || mode == 0) {
            if (Menus.TrickReviewActive)
                return;
            Menus.TrickReviewActive = -1;
            // The cards played so far, trick by trick: the two cards of a trick one above the
            // other, the tricks side by side at the trick pile's pitch.
            table::ClearDiscard(false);
            if (table::Drawing()) {
                const int height = cards::Services.CardHeight;
                const int step = qMax(1, int(d.TrickPileStep));
                for (int i = 1; i <= d.PlayedCount; ++i) {
                    const int trick = (i - 1) / 2;
                    const int row = (i - 1) % 2;
                    cards::DrawCardAt(t.DiscardArea, 18 + trick * step, 2 + row * (height / 2), d.PlayedCards[i]);
                }
            }
            table::Refresh(t.DiscardArea);
        }
        if (mode == 2 || mode == 0) {
            Menus.TrickReviewActive = 0;
            table::ClearDiscard(false);
            cards::ShowTricks(4);
            table::Refresh(t.DiscardArea);
        }
    }, mode);
}

void ClickmenuRulesBonuses()
{
    shell::Trap("Menus:ClickmenuRulesBonuses", [] {
        if (Busy())
            return;
        auto& d = game::Deal;
        if (d.ScorePanelShown) {
            d.ScorePanelShown = 0;
            game::ShowRules();
        } else {
            game::ShowScorePanel();
        }
    });
}

QMenu* PopupMenu()
{
    return ThePopup().menu;
}

QAction* PopupPlayItem()
{
    return ThePopup().play;
}

QAction* PopupPlaySeparator()
{
    return ThePopup().separator;
}

} // namespace commands
