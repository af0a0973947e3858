#include "cards/services.h"

#include "game/sort.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "table/services.h"
#include "window/state.h"

#include <cmath>

namespace cards {

CardServicesState Services;

namespace {

// Drawing and animation happen only with a main window; the game state is kept either way.
bool Drawing()
{
    return window::Main.MainLoaded != 0;
}

qint16 RoundEven(double v)
{
    return qint16(std::nearbyint(v));
}

qint16 SliceWidth()
{
    return RoundEven(double(Services.CardWidth) / game::Deal.CardSlices);
}

} // namespace

// ---- Floating card.

void MoveFloatCard(int pace, bool flip, double x, double y)
{
    Q_UNUSED(pace);
    Q_UNUSED(flip);
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void HideFloatCard()
{
    Services.FloatCardVisible = 0;
    Services.SuperSlideActive = 0;
}

void FloatCardToDeck(bool showFace, bool singleSize)
{
    Q_UNUSED(showFace);
    Q_UNUSED(singleSize);
    const auto& d = game::Deal;
    if (Drawing() && !prefs::Prefs.NoAnimation)
        Services.FloatCardVisible = -1;
    if (d.PlayStatus != 1 && d.StockPosition == d.PackSize)
        ShowDeckNone();
}

void FloatCardToOpponent(qint16 card, qint16 slot, bool played, bool extra)
{
    Q_UNUSED(card);
    Q_UNUSED(slot);
    Q_UNUSED(played);
    Q_UNUSED(extra);
}

void FloatCardToPlayer(qint16 card, double x, bool flag)
{
    Q_UNUSED(card);
    Q_UNUSED(x);
    Q_UNUSED(flag);
}

void FloatCardToTrick(qint16 winner)
{
    Q_UNUSED(winner);
}

void ReturnFloatCardToPlayer()
{
    if (!Services.FloatCardVisible)
        return;
    if (Services.SuperSlideActive) {
        game::Deal.PressedHandPosition = 0;
        game::Deal.SelectedHandPosition = 0;
        HideFloatCard();
    }
}

void SetFlipInfo(qint16 packet, qint16 count, qint16 card)
{
    Services.FlipPacket = packet;
    Services.FlipCount = count;
    Services.FlipCard = card;
}

void GetFloatCorners(double, double, double, double) {}
void SetFloatCorners(bool) {}

// ---- Stock box.

void ShowDeckBack(int rasterOp)
{
    if (rasterOp != 999)
        table::Services.Table.Visible = -1;
    Services.DeckBoxVisible = -1;
    Services.DeckBoxEmpty = 0;
}

void ShowDeckFace(int)
{
    Services.DeckBoxVisible = -1;
    Services.DeckBoxEmpty = 0;
}

void ShowTopDeckCard()
{
    ShowDeckFace(kSrcCopy);
    HideFloatCard();
}

void ShowDeckNone()
{
    Services.DeckBoxVisible = 0;
    Services.DeckBoxEmpty = -1;
}

void SlideDeckBox(double left, double top)
{
    Services.DeckBoxLeft = RoundEven(left);
    Services.DeckBoxTop = RoundEven(top);
}

void ReturnCardsToStock()
{
    shell::Trap("Carddisp:ReturnCardsToStock", [] {
        auto& d = game::Deal;
        d.StockPosition = qint16(d.PackSize - 1);
        d.HandCount[1] = 0;
        Services.SkipNextCardReturn = 0;
    });
}

qint16 StockCount()
{
    const auto& d = game::Deal;
    if (d.StockPosition > d.PackSize)
        return 0;
    if (d.StockPosition >= 1)
        return qint16(d.PackSize + 1 - d.StockPosition);
    return d.PackSize;
}

// ---- Hands.

void ShowPlayer(bool visibleNow)
{
    game::Deal.PlayerAreaCleared = 0;
    if (visibleNow)
        table::Services.PlayerArea.Visible = -1;
}

void ShowOpponent(int) {}

void ClearPlayer(bool)
{
    if (table::Services.LayoutHeld)
        return;
    game::Deal.PlayerAreaCleared = -1;
}

void ClearPlayerLeft() {}
void ClearOpponent() {}
void UpdatePlayer(qint16, bool) {}
void RefreshPlayer() {}

void SetHorizontalOffset(qint16 side, qint16 places, qint16& step, qint16& slices)
{
    shell::Trap("Carddisp:SetHorizontalOffset", [&] {
        const auto& t = table::Services;
        int spacing = SliceWidth();
        int s = game::Deal.CardSlices;
        const int w = int(std::nearbyint(side == game::kComputer ? t.OpponentArea.Width : t.PlayerArea.Width));
        const int d = DrawnCardWidth();
        const int count = places;
        if (count * spacing + s * spacing > w && count > 0 && w >= count) {
            spacing = w / count;
            s = d / spacing;
            if (spacing % 2 == 1)
                spacing += 1;
            while (count * spacing + s * spacing > w && spacing > 1) {
                spacing -= 1;
                s = d / spacing;
                if (s * spacing < d)
                    s += 1;
            }
        }
        step = qint16(spacing);
        slices = qint16(s);
    }, side, places);
}

void AdjustPlayerDisplay()
{
    shell::Trap("Carddisp:AdjustPlayerDisplay", [] {
        auto& d = game::Deal;
        const qint16 before = d.CardSlicesShown;
        qint16 spacing = 0;
        SetHorizontalOffset(game::kPerson, d.HandCount[1], spacing, d.CardSlicesShown);
        if (d.CardSlicesShown != before) {
            game::SortPlayer(4);
            SetHorizontalOffset(game::kPerson, d.HandCount[1], spacing, d.CardSlicesShown);
        }
        d.PlayerHandWidth[1] = spacing;
        d.PlayerHandWidth[0] = (d.HandCount[1] - 1) * spacing + DrawnCardWidth();
        d.PlayerHandLeft = RoundEven((table::Services.PlayerArea.Width - d.PlayerHandWidth[0]) / 2);
    });
}

void AdjustPlayerWidth()
{
    shell::Trap("Carddisp:AdjustPlayerWidth", [] {
        auto& d = game::Deal;
        if (d.Phase != 1 || d.HandCount[1] <= 0)
            return;
        for (int i = d.HandCount[1]; i >= 1 && d.PlayerHand[i] == game::kEmptySlot; --i)
            d.PlayerHandWidth[0] -= d.PlayerHandWidth[1];
    });
}

void AdjustOpponentDisplay(int mode)
{
    shell::Trap("Carddisp:AdjustOpponentDisplay", [] {
        auto& d = game::Deal;
        SetHorizontalOffset(game::kComputer, d.HandCount[0], d.OpponentHandStep, d.OpponentSlices);
        d.OpponentHandWidth = (d.HandCount[0] - 1) * d.OpponentHandStep + DrawnCardWidth();
        d.OpponentHandLeft = RoundEven((table::Services.OpponentArea.Width - d.OpponentHandWidth) / 2);
    }, mode);
}

void SetPlayerStagger(int percent)
{
    const int base = RoundEven(Services.CardHeight * 17 / 100.0);
    const int step = (percent * base) / 100;
    Services.StaggerPercent = qint16(percent);
    Services.StaggerOffsets[3] = 0;
    Services.StaggerOffsets[2] = qint16(step);
    Services.StaggerOffsets[1] = qint16(2 * step);
    Services.StaggerOffsets[0] = qint16(3 * step);
}

void SlideStagger(int percent)
{
    SetPlayerStagger(percent);
}

qint16 LastOpponentLive()
{
    const auto& d = game::Deal;
    const int end = d.SplitIndex[1] != game::kNoSplit ? d.SplitIndex[1] - 1 : d.HandCount[0];
    for (int i = end; i >= 1; --i)
        if (d.OpponentHand[i] != game::kEmptySlot && d.OpponentHand[i] != 0)
            return qint16(i);
    return 0;
}

void ClearPlayerHilites()
{
    auto& d = game::Deal;
    for (int i = 1; i <= game::kHandSlots; ++i)
        d.PlayerHilites[i] = 0;
    d.MeldSelectCount = 0;
}

namespace {

// Moves the box cards left over the gap; the next sort then ends the split.
void CloseGap(qint16* hand, qint16 count, qint16& split)
{
    int to = split;
    for (int i = split; i <= count; ++i) {
        const qint16 c = hand[i];
        if (c == game::kEmptySlot || c == 0)
            continue;
        hand[i] = game::kEmptySlot;
        hand[to++] = c;
    }
    split = count;
}

} // namespace

void CollapseOpponentBox()
{
    shell::Trap("Carddisp:CollapseOpponentBox", [] {
        auto& d = game::Deal;
        if (d.SplitIndex[1] == game::kNoSplit)
            return;
        CloseGap(d.OpponentHand, d.HandCount[0], d.SplitIndex[1]);
        game::SortOpponent();
        AdjustOpponentDisplay(1);
        ShowOpponent(1);
    });
}

void CheckPlayerSplit()
{
    shell::Trap("Carddisp:CheckPlayerSplit", [] {
        auto& d = game::Deal;
        const qint16 split = d.SplitIndex[0];
        if (split == game::kNoSplit)
            return;
        auto holds = [&](int i) { return d.PlayerHand[i] != game::kEmptySlot && d.PlayerHand[i] != 0; };
        bool main = false;
        for (int i = 1; i <= split; ++i)
            main = main || holds(i);
        bool box = false;
        for (int i = split; i <= d.HandCount[1]; ++i)
            box = box || holds(i);
        if (main && box)
            return;
        d.SplitIndex[0] = game::kNoSplit;
        game::SortPlayer(4);
        AdjustPlayerDisplay();
    });
}

void CollapsePlayerBox()
{
    shell::Trap("Carddisp:CollapsePlayerBox", [] {
        auto& d = game::Deal;
        if (d.SplitIndex[0] == game::kNoSplit)
            return;
        CloseGap(d.PlayerHand, d.HandCount[1], d.SplitIndex[0]);
        CheckPlayerSplit();
        game::SortPlayer(-1);
        ShowPlayer(true);
    });
}

void FlipPlayerBox()
{
    shell::Trap("Carddisp:FlipPlayerBox", [] {
        game::Deal.PlayerBoxActive = 0;
        ShowPlayer(true);
        if (prefs::Prefs.SimpleBoxPlay)
            CollapsePlayerBox();
    });
}

void SuperSlideInit(double, qint16, qint16, bool) {}
void SuperSlidePrepare(qint16&, double, double) {}
void SuperSlideApply(int, bool) {}

// ---- Trick area.

void AddToDiscardDisplay(int) {}
void PutImageDiscard(int, qint16) {}

void PutImageTrick(int pile, qint16 completed, bool record)
{
    shell::Trap("Carddisp:PutImageTrick", [=] {
        if (record && completed >= 0 && completed < game::kTrickSlots)
            game::Deal.TrickWinners[completed + 1] = pile == 1 ? game::kComputer : game::kPerson;
    }, pile, completed, record);
}

void RemoveTricks() {}
void ShowTricks(int) {}

} // namespace cards
