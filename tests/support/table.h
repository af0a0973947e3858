#pragma once
// Shared by the tests that play on the real table: a main window loaded as a returning person's
// start would load it, and the check that the pack is whole.
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QFile>
#include <QList>
#include <QPoint>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace testsupport {

// A main window on a fresh store and a 1280x1024 screen, after an earlier start so no first-run
// box shows; empty when its start does not finish. `stored` writes into that store what the
// earlier start left there (the stored player is "Player").
inline std::unique_ptr<window::MainForm> LoadFreshMainWindow(const std::function<void()>& stored = {})
{
    QFile::remove(platform::RegistryFile());
    SeedEarlierStart(TempHome());
    platform::RegForgetCache();
    if (stored)
        stored();
    table::Display.Sizes = table::WindowSizeState{};
    table::Display.Screen = {1280, 1024, 1280, 1024};
    auto form = std::make_unique<window::MainForm>();
    form->Form_Load();
    if (!PumpUntil([] { return window::Main.StartupDone != 0; }))
        return nullptr;
    return form;
}

// Quick play on that table: no animation, no dealing show and no start reminders.
inline void UseQuickPlay()
{
    auto& p = prefs::Prefs;
    p.NoAnimation = -1;
    p.QuickDeal = -1;
    p.NoStartReminder = -1;
}

// The real main window with quick play, no pointer moves of the game's own and a clock that runs
// on by itself, so the game's pauses pass without waiting; the start button waits when SetUp ends.
class QuickTableTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        form = LoadFreshMainWindow();
        ASSERT_TRUE(form);
        UseQuickPlay();
        prefs::Prefs.AutoMouse = 0;
        platform::SetClockForTests([this] { return 1000 + (reads += 5); });
        ASSERT_TRUE(PumpUntil([] { return table::Services.WaitingForStart != 0; }));
    }
    void TearDown() override
    {
        form.reset();
        window::Main.MainLoaded = 0;
        platform::SetClockForTests({});
    }
    // The centre button of the status bar: the start (deal) button while it waits.
    QPoint DealButton() const
    {
        const auto& t = table::Services;
        return {t.ButtonsLeft + t.ButtonCount * (t.ButtonSize + 2) / 2, 3 + t.ButtonSize / 2};
    }
    // Presses the start button, answering the boxes of the deal with their first button.
    void ClickDeal()
    {
        AnswerFirstButton([&] {
            QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
            QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, DealButton());
        });
    }

    std::unique_ptr<window::MainForm> form;
    qint64 reads = 0;
};

// The person's first card that the rules let them play now; 0 when there is none.
inline qint16 FirstLegalSlot()
{
    for (qint16 s = 1; s <= game::Deal.HandCount[1]; ++s)
        if (game::PlayRefusal(game::kPerson, s) == 0)
            return s;
    return 0;
}

// Every card of the pack lies in exactly one place: a hand, the stock still to take or the played
// cards.
inline ::testing::AssertionResult PackIsWhole()
{
    const auto& d = game::Deal;
    std::multiset<int> seen;
    for (int i = 1; i <= d.HandCount[1]; ++i)
        if (d.PlayerHand[i] != game::kEmptySlot && d.PlayerHand[i] != 0)
            seen.insert(d.PlayerHand[i] / 10);
    for (int i = 1; i <= d.HandCount[0]; ++i)
        if (d.OpponentHand[i] != game::kEmptySlot && d.OpponentHand[i] != 0)
            seen.insert(d.OpponentHand[i] / 10);
    for (int i = 1; i <= d.PlayedCount; ++i)
        seen.insert(d.PlayedCards[i] / 10);
    for (int i = qMax<int>(d.StockPosition, 1); i <= d.PackSize; ++i)
        seen.insert(d.Stock[i] / 10);
    for (int c = 1; c <= 52; ++c)
        if (seen.count(c) != 1)
            return ::testing::AssertionFailure() << "card " << c * 10 << " seen " << seen.count(c) << " times";
    if (seen.size() != 52)
        return ::testing::AssertionFailure() << seen.size() << " cards instead of 52";
    return ::testing::AssertionSuccess();
}

// With a deal on the table: the stock is set run out, then the second half begins. Once it does
// the stock counter says so at once: what it shows then is what the whole status bar drawn afresh
// shows, and no longer the empty stock's count.
inline void ExpectTheStockCounterToNameTheSecondHalf()
{
    auto& d = game::Deal;
    auto& t = table::Services;
    ASSERT_GT(t.StockCounterWidth, 0);
    const auto counter = [&] {
        const QImage& bar = table::Pic(t.StatusBar).Image();
        QList<QRgb> pixels;
        for (int x = t.StockCounterLeft + 2; x < t.StockCounterLeft + t.StockCounterWidth - 2; ++x)
            for (int y = 3; y < t.ButtonSize - 2; ++y)
                pixels << (bar.pixel(x, y) | 0xFF000000u);
        return pixels;
    };
    // The stock has run out: the counter shows its count.
    d.StockPosition = qint16(d.PackSize + 1);
    table::DrawButtonDown(15);
    const QList<QRgb> emptyStock = counter();
    AnswerFirstButton([] { game::SetPhase2(); });
    ASSERT_EQ(d.Phase, 2);
    const QList<QRgb> shown = counter();
    EXPECT_NE(shown, emptyStock) << "the second half is named, not the stock's count";
    table::RedrawStatusBar(true);
    EXPECT_EQ(shown, counter()) << "the counter as the status bar draws it";
}

} // namespace testsupport
