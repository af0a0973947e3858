#include "cards/showntable.h"

#include "cards/copy.h"
#include "cards/neighbours.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/rules.h"
#include "game/sort.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/services.h"

#include <cmath>

namespace cards {

namespace {

constexpr qint32 kLightGrey = 0x00C0C0C0; // the hand's cards are tinted so on the grid
constexpr int kRows = 4;
constexpr int kColumns = 13;

// What the view keeps from its opening to its closing.
struct Kept {
    qint16 DiscardVisible = 0;
    qint16 TableEnabled = -1;
};
Kept g_kept;

double StepX()
{
    return (table::Services.Table.Width - Services.CardWidth - 2) / (kColumns - 1);
}

double StepY()
{
    return (table::Services.Table.Height - Services.CardHeight - 2) / (kRows - 1);
}

// Card n (13 x (suit - 1) + value, ace 1) as a code with the marker of the slot it replaces.
qint16 WithMarker(int n, qint16 slot)
{
    return qint16(n * 10 + slot % 10);
}

void DrawGrid()
{
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    table::DrawBackgroundTable(0, 0, t.Table.Width, t.Table.Height);
    if (!table::BoxOf(t.Table))
        return;
    const qint32 keptHilite = p.CardHiliteColor;
    p.CardHiliteColor = kLightGrey;
    struct PutBack {
        qint32 colour;
        ~PutBack() { prefs::Prefs.CardHiliteColor = colour; }
    } putBack{keptHilite};
    platform::Picture& pic = table::Pic(t.Table);
    double y = 0;
    for (int suit = 1; suit <= kRows; ++suit, y += StepY()) {
        double x = 0;
        for (int value = 1; value <= kColumns; ++value, x += StepX()) {
            const qint16 card = qint16((13 * (suit - 1) + value) * 10);
            SetImageCoords(card);
            const bool held = game::PlayerSeq(card) > 0;
            CrdBlt(pic, int(std::nearbyint(x)), int(std::nearbyint(y)), DrawnCardWidth(), Services.CardHeight, Sheet.SheetX,
                   Sheet.SheetY, held ? platform::NOTSRCCOPY : platform::SRCCOPY);
        }
    }
    table::Refresh(t.Table);
}

} // namespace

void ShowCardsOnTable(bool show, int first)
{
    shell::Trap("Carddisp:ShowCardsOnTable", [=] {
        auto& t = table::Services;
        auto& s = Services;
        if (show) {
            if (first == 1) {
                s.CardsShownOnTable = -1;
                shell::Knock(Neighbours.DisableMenus);
                g_kept.DiscardVisible = t.DiscardArea.Visible;
                g_kept.TableEnabled = t.Table.Enabled;
                t.Table.Enabled = -1;
                table::SetVisible(t.DiscardArea, false);
                game::Deal.SelectedHandPosition = 0;
            }
            DrawGrid();
            return;
        }
        table::CheckTableEffect(1);
        if (g_kept.DiscardVisible) {
            table::SetVisible(t.DiscardArea, true);
            table::Refresh(t.DiscardArea);
        }
        t.Table.Enabled = g_kept.TableEnabled;
        s.CardsShownOnTable = 0;
        shell::Knock(Neighbours.EnableMenus);
    }, show, first);
}

void SelectedCardOnTable(double x, double y)
{
    shell::Trap("Carddisp:SelectedCardOnTable", [=] {
        auto& d = game::Deal;
        const int column = int(std::floor(x / StepX()));
        const int row = int(std::floor(y / StepY()));
        // The table keeps the release of a press it took, also when the pointer has left it: a
        // point before the grid maps to its first cells, as one past it maps to its last, and
        // never to a card that does not exist.
        const int suit = qBound(1, row + 1, kRows);
        const int value = qBound(1, column + 1, kColumns);
        const int n = 13 * (suit - 1) + value;
        if (d.SelectedHandPosition == 0 || game::PlayerSeq(qint16(n * 10)) > 0)
            return;
        const int h = d.PlayerHand[d.SelectedHandPosition] / 10;

        // The two cards trade places in the shuffled pack.
        bool stockChanged = false;
        for (int i = 1; i <= d.PackSize; ++i) {
            if (d.Stock[i] / 10 == n) {
                d.Stock[i] = WithMarker(h, d.Stock[i]);
                stockChanged = true;
            } else if (d.Stock[i] / 10 == h) {
                d.Stock[i] = WithMarker(n, d.Stock[i]);
                stockChanged = true;
            }
        }
        bool fromComputer = false;
        for (int i = 1; i <= d.HandCount[0]; ++i)
            if (d.OpponentHand[i] != game::kEmptySlot && d.OpponentHand[i] / 10 == n) {
                d.OpponentHand[i] = WithMarker(h, d.OpponentHand[i]);
                fromComputer = true;
                break;
            }
        if (fromComputer && d.OpponentHandFaceUp && !d.DealInProgress) {
            game::SortOpponent();
            ShowOpponent(1);
        }
        if (!fromComputer)
            for (int i = 1; i <= d.PlayedCount; ++i)
                if (d.PlayedCards[i] / 10 == n) {
                    d.PlayedCards[i] = WithMarker(h, d.PlayedCards[i]);
                    break;
                }
        d.PlayerHand[d.SelectedHandPosition] = WithMarker(n, d.PlayerHand[d.SelectedHandPosition]);
        // The stock's face-up card may be one of the two: the stock shows what it now holds.
        if (stockChanged && d.StockPosition >= 1 && d.StockPosition <= d.PackSize)
            ShowTopDeckCard();
        ClearPlayerHilites();
        d.SelectedHandPosition = 0;
        game::SortPlayer(1);
        ShowPlayer(true);
        ShowCardsOnTable(true, 4);
    }, x, y);
}

} // namespace cards
