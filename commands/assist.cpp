/*
 * Runs the menu commands that advise the person and those that open the player and preference
 * windows. Each command does its work inside shell::Trap under its own name, and most of them
 * first call BellIfBusy and stop when it returns true. Recall takes two steps: ClickmenuRecall
 * loads the card map, then RecallText turns its codes into sections, with one pass of SuitLines
 * for each section. The other commands mostly hand over to another module.
 */
#include "commands/assist.h"

#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "game/cards.h"
#include "game/state.h"
#include "game/flow.h"
#include "game/siblings.h"
#include "game/switch.h"
#include "prefs/state.h"
#include "prefsdialog/show.h"
#include "prefsdialog/state.h"
#include "scores/entry.h"
#include "scores/players.h"
#include "scores/state.h"
#include "scores/switchform.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/warning.h"
#include "shell/winmin.h"
#include "window/carddist.h"
#include "strategy/cardmap.h"
#include "strategy/hints.h"
#include "strategy/state.h"
#include "table/areas.h"

namespace commands {
namespace {

// Card-map codes the report reads.
constexpr qint16 kUnseen = 0;
constexpr qint16 kStockFaceUp = 1;
constexpr qint16 kPlayedByComputer = 2;
constexpr qint16 kPlayedByPerson = 3;
constexpr qint16 kComputerKnown = 4;
constexpr qint16 kComputerHidden = 5;
constexpr qint16 kPersonKnown = 6;

// Accepts 2 to 14: up to 10 the number itself is the name, and 11 to 14 index the face table from
// 0, so 14 gives faces[3], the A. A larger value would read past the table; the loop in SuitLines
// stops at 14.
QString CardName(int value)
{
    static const char* const faces[] = {"J", "Q", "K", "A"};
    return value >= 11 ? QString(faces[value - 11]) : QString::number(value);
}

// One line per suit holding a card whose code matches, the ace last.
template <class Match>
QString SuitLines(Match match)
{
    QString text;
    for (int s = 1; s <= 4; ++s) {
        QStringList names;
        for (int v = 2; v <= 14; ++v)
            if (match(strategy::Auto.CardMap[s][v]))
                names << CardName(v);
        // A suit without a match adds nothing, so an empty result means that no card matched at
        // all. CardCode gets the value 2 just to have some card of the suit to describe.
        if (!names.isEmpty())
            text += QString(10, ' ') + game::DescribeSuit(strategy::CardCode(s, 2)) + ": " + names.join(", ") + "\n";
    }
    return text;
}

} // namespace

void ClickmenuAssist()
{
    shell::Trap("Menus:ClickmenuAssist", [] {
        if (BellIfBusy())
            return;
        shell::ShowWizard();
    });
}

void ClickmenuHint()
{
    shell::Trap("Menus:ClickmenuHint", [] {
        if (BellIfBusy())
            return;
        // Leaves without a hint or a message while automatic play is on or the stock position is
        // -1.
        if (strategy::Auto.AutoPlayActive || game::Deal.StockPosition == -1)
            return;
        strategy::DoHint(1);
    });
}

// Only reads the map, so the caller must load it first. Mode 3 runs both halves and joins them
// into one text.
QString RecallText(int mode)
{
    const auto& a = strategy::Auto;
    const auto& d = game::Deal;
    QString text;
    if (mode == 1 || mode == 3) {
        if (d.Phase == 1)
            text = "You know that the stock contains:\n" + SuitLines([](qint16 c) { return c == kStockFaceUp; });
        // The count decides whether the section appears, while the cards listed come from the map.
        if (a.KnownOpponentCards > 0) {
            if (!text.isEmpty())
                text += "\r\n";
            text += "You know that the opponent holds:\n" + SuitLines([](qint16 c) { return c == kComputerKnown; });
        }
        if (a.KnownPlayerCards > 0) {
            if (!text.isEmpty())
                text += "\r\n";
            text += "The opponent knows you hold:\n" + SuitLines([](qint16 c) { return c == kPersonKnown; });
        }
        // Both played codes share one list, so the report does not say who played a card.
        if (d.PlayedCount > 0)
            text += "\nYou know that the tricks contain:\n"
                    + SuitLines([](qint16 c) { return c == kPlayedByComputer || c == kPlayedByPerson; });
    }
    if (mode == 2 || mode == 3) {
        // Hidden cards are listed together with the unseen ones, so the report does not give away
        // that the map tells the two apart.
        auto unseen = [](qint16 c) { return c == kUnseen || c == kComputerHidden; };
        const QString lines = SuitLines(unseen);
        if (!lines.isEmpty())
            text += "\nYou have not yet seen:\n" + lines;
    }
    if (text.isEmpty() && mode == 1)
        text = "Nothing seen to recall";
    else if (text.isEmpty() && mode == 2)
        text = "Nothing unseen to deduce";
    return text;
}

void ClickmenuRecall(int mode)
{
    shell::Trap("Menus:ClickmenuRecall", [mode] {
        if (BellIfBusy())
            return;
        strategy::LoadCardMap();
        shell::ShowMessage(RecallText(mode), 5, "OK", "", "", "", 1, "Corvane Duel Assistant");
    }, mode);
}

void ClickmenuShowDistribution()
{
    shell::Trap("Menus:ClickmenuShowDistribution", [] {
        if (BellIfBusy())
            return;
        window::ShowCardDist();
    });
}

void PlaceConfigWindow(QWidget& window)
{
    table::PlaceOverMain(window, kConfigBelowCentre);
}

void ClickmenuConfigure()
{
    shell::Trap("Menus:ClickmenuConfigure", [] {
        if (BellIfBusy())
            return;
        shell::SetMousePointer(97);
        // Each opening starts with neither the colour-depth warning nor the opening steps done.
        prefsdialog::PrefDialog.PrefDialogShown[0] = 0;
        prefsdialog::PrefDialog.PrefDialogShown[1] = 0;
        prefsdialog::ShowConfig(PlaceConfigWindow);
        shell::SetMousePointer(96);
        shell::SetTrayNID();
    });
}

void ClickmenuPlayerChange()
{
    shell::Trap("Menus:ClickmenuPlayerChange", [] {
        if (BellIfBusy())
            return;
        game::ChangePlayers(1);
    });
}

void ClickmenuChangeName()
{
    shell::Trap("Menus:clickmenuchangename", [] {
        if (BellIfBusy())
            return;
        scores::SwitchPlayers(99);
    });
}

void ClickmenuChangeSkill()
{
    shell::Trap("Menus:clickmenuChangeSkill", [] {
        // Read before the form opens, because the comparison below needs the skill as it was: a
        // change from 2 to 3 calls CheckScoremasts, and leaving it at 2 does not.
        const qint16 before = prefs::Prefs.OpponentSkill[0];
        shell::SetMousePointer(97);
        scores::Board.Players.SwitchFormMode = 5;
        scores::ShowSwitchForm();
        if (prefs::Prefs.OpponentSkill[0] != before)
            scores::CheckScoremasts();
    });
}

QMenu* PopupMenu()
{
    return TopMenu("menupopup");
}

QAction* PopupPlayItem()
{
    return Item("menuDiscard");
}

QAction* PopupPlaySeparator()
{
    return Item("discdummy");
}

} // namespace commands
