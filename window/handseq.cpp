#include "window/handseq.h"

#include "cards/state.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "shell/error.h"
#include "window/state.h"

#include <cmath>

namespace window {

namespace {

bool Empty(qint16 card)
{
    return card == game::kEmptySlot;
}

} // namespace

void GetPlayerSelect(int mode, int button, double x, double y)
{
    shell::Trap("Mouseact:GetPlayerSelect", [=] {
        auto& d = game::Deal;
        auto& m = Main;
        const auto& cs = cards::Services;
        m.HitTestX = qint16(std::nearbyint(x));
        m.HitTestY = qint16(std::nearbyint(y));
        d.SelectedHandPosition = 0;
        const double spacing = d.PlayerHandWidth[1];
        const qint16 count = d.HandCount[1];
        if (m.HitTestX > d.PlayerHandLeft + d.PlayerHandWidth[0] || m.HitTestX < d.PlayerHandLeft || spacing <= 0)
            return;
        const int slot = int((m.HitTestX - d.PlayerHandLeft) / spacing) + 1;
        int i = slot;
        int j = 1;
        if (slot > count) {
            i = count;
            j = slot - count + 1;
        }
        if (i < 1)
            return;
        // An empty slot is covered by the nearest card to its left while that card lies fewer
        // than a card's slices away; the last card covers the row's right end.
        while (Empty(d.PlayerHand[i])) {
            if (j >= d.CardSlicesShown)
                return;
            --i;
            ++j;
            if (i < 1)
                return;
        }
        qint16 result = qint16(i);
        if (mode == 1 && cs.HandStaggered) {
            const double top = cs.StaggerOffsets[game::Suitof(d.PlayerHand[i]) - 1];
            if (m.HitTestY < top) {
                // The point lies above a lower suit's card: a card to its left whose top lies
                // above the point takes it, if the point is within that card's drawn width.
                result = 0;
                for (int k = i - 1; k >= 1; --k) {
                    if (Empty(d.PlayerHand[k]))
                        continue;
                    if (cs.StaggerOffsets[game::Suitof(d.PlayerHand[k]) - 1] < m.HitTestY) {
                        if (m.HitTestX < d.PlayerHandLeft + (k - 1) * spacing + (cs.CardWidth - 1))
                            result = qint16(k);
                        break;
                    }
                }
            }
        }
        d.SelectedHandPosition = result;
    }, mode, button, x, y);
}

bool CrossingBox(qint16 a, qint16 b)
{
    const qint16 split = game::Deal.SplitIndex[0];
    if (split == game::kNoSplit)
        return false;
    const auto side = [split](qint16 p) { return p < split + 3 ? 1 : 2; };
    return side(a) != side(b);
}

qint16 CardMousedSeq()
{
    const auto& d = game::Deal;
    const qint16 pressed = d.PressedHandPosition;
    if (pressed == 0)
        return 0;
    if (pressed >= 1 && pressed <= game::kHandSlots && d.PlayerHand[pressed] / 10 == Main.PressedCard / 10)
        return pressed;
    return game::PlayerSeq(Main.PressedCard);
}

} // namespace window
