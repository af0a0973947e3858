// The toolbar over the real table: its right button and a double-click on it open the customise
// window (never while a card is in flight), a left click is the button's own, and a move over the
// bar or a release off it brings the mute buttons' pressed look in line with the mixer.
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "cards/state.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "table/state.h"
#include "window/mainform.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace {

class ToolbarOnTheTable : public testsupport::QuickTableTest {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
        if (HasFatalFailure())
            return;
        // The effects are on, so the bar shows its Sound button.
        prefs::Prefs.SoundEnabled = -1;
        commands::CheckSoundButts();
        QApplication::processEvents();
        bar = commands::Toolbar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        ASSERT_NE(Button("Sound"), nullptr);
        ASSERT_TRUE(Button("Sound")->isVisible());
    }
    QToolButton* Button(const char* key) const
    {
        for (QAction* a : bar->actions())
            if (a->objectName() == key)
                return qobject_cast<QToolButton*>(bar->widgetForAction(a));
        return nullptr;
    }
    // The button's pressed look.
    bool Pressed(const char* key) const
    {
        for (QAction* a : bar->actions())
            if (a->objectName() == key)
                return a->isChecked();
        return false;
    }
    // A point of the bar's own surface, right of its last button, where no button lies.
    QPoint BareBar() const
    {
        for (int x = bar->width() - 3; x > 0; --x)
            if (!bar->childAt(x, bar->height() / 2))
                return {x, bar->height() / 2};
        return {-1, -1};
    }
    // What opened while the body ran: customise windows (each closed with Cancel) and pop-up
    // menus (each closed).
    struct Opened {
        int customise = 0;
        int popups = 0;
    };
    static Opened WhatOpens(const std::function<void()>& body)
    {
        Opened seen;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (QWidget* menu = QApplication::activePopupWidget(); menu && menu->isVisible()) {
                ++seen.popups;
                menu->close();
            } else if (QWidget* w = QApplication::activeModalWidget();
                       w && w->isVisible() && w->objectName() == "CustomizeToolbar") {
                ++seen.customise;
                static_cast<QDialog*>(w)->reject();
            }
        });
        watcher.start();
        body();
        watcher.stop();
        return seen;
    }
    // The mouse's events as the window system hands them to the widget under the pointer.
    static void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                          ? Qt::NoButton
                                          : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void Click(QWidget* w, Qt::MouseButton button, QPoint at)
    {
        Send(w, QEvent::MouseButtonPress, button, at);
        Send(w, QEvent::MouseButtonRelease, button, at);
    }
    // Holds the last card of the hand up over the table, as a drag does; false when no card flies.
    bool HoldACardUp()
    {
        const auto& d = game::Deal;
        const int n = d.HandCount[1];
        from = QPoint(int(std::nearbyint(d.PlayerHandLeft + (n - 1) * d.PlayerHandWidth[1])) + 10,
                      cards::Services.CardHeight / 2);
        const QPoint to = from - QPoint(60, cards::Services.CardHeight + 40);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(form->PlayerArea, from + (to - from) * i / 4);
        return form->picFloatCard->isVisible();
    }
    void LetTheCardGo() { QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, from); }

    QToolBar* bar = nullptr;
    QPoint from;
};

TEST_F(ToolbarOnTheTable, TheRightButtonAndADoubleClickOpenTheCustomiseWindowOnceAndALeftClickIsTheButtons)
{
    auto& p = prefs::Prefs;
    p.NoAnimation = p.NoSuperSlide = p.NoCardDrag = 0;
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    QToolButton* sound = Button("Sound");
    const QPoint onSound = sound->rect().center();
    const QPoint bare = BareBar();
    ASSERT_NE(bare, QPoint(-1, -1));
    struct Row {
        const char* name;
        bool cardInFlight;
        std::function<void()> act;
        int windows;       // customise windows opened
        bool soundMuted;   // the effects are silenced after it
    };
    const Row rows[] = {
        {"right click on a button", false, [&] { Click(sound, Qt::RightButton, onSound); }, 1, false},
        {"right click on the bar", false, [&] { Click(bar, Qt::RightButton, bare); }, 1, false},
        {"double-click on the bar", false, [&] { Send(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, bare); }, 1,
         false},
        {"left click on the Sound button", false, [&] { Click(sound, Qt::LeftButton, onSound); }, 0, true},
        // Each of the two clicks of a double-click is the button's own: the sound is muted and
        // back again.
        {"double-click on a button", false,
         [&] {
             Click(sound, Qt::LeftButton, onSound);
             Send(sound, QEvent::MouseButtonDblClick, Qt::LeftButton, onSound);
             Send(sound, QEvent::MouseButtonRelease, Qt::LeftButton, onSound);
         },
         1, false},
        {"right click on a button, card in flight", true, [&] { Click(sound, Qt::RightButton, onSound); }, 0, false},
        {"right click on the bar, card in flight", true, [&] { Click(bar, Qt::RightButton, bare); }, 0, false},
        {"double-click on the bar, card in flight", true,
         [&] { Send(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, bare); }, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        commands::Menus.Mutes.SoundMuted = 0;
        if (r.cardInFlight) {
            ASSERT_TRUE(HoldACardUp());
        }
        const Opened seen = WhatOpens(r.act);
        EXPECT_EQ(seen.customise, r.windows);
        EXPECT_EQ(seen.popups, 0) << "the right button on the bar never raises the table's pop-up menu";
        EXPECT_EQ(commands::Menus.Mutes.SoundMuted != 0, r.soundMuted);
        if (r.cardInFlight) {
            LetTheCardGo();
            EXPECT_FALSE(form->picFloatCard->isVisible());
        }
    }
    // Laid out anew (as after a change of the buttons), the bar still answers each click once.
    commands::LoadToolbarButtons();
    QApplication::processEvents();
    sound = Button("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(WhatOpens([&] { Click(sound, Qt::RightButton, sound->rect().center()); }).customise, 1);
}

// The mixer can silence the effects behind the bar's back; the Sound button shows it pressed
// once the pointer moves over the bar, or once a press on the bar is let go off it. A release on
// the bar, its edges included, leaves the look as it was.
TEST_F(ToolbarOnTheTable, AMoveOverTheBarOrAReleaseOffItShowsTheMixersMute)
{
    auto& mutes = commands::Menus.Mutes;
    const QPoint bare = BareBar();
    ASSERT_NE(bare, QPoint(-1, -1));
    QToolButton* sound = Button("Sound");

    struct MoveRow {
        const char* name;
        QWidget* over;
        QPoint at;
    };
    const MoveRow moves[] = {
        {"a move over the Sound button", sound, sound->rect().center()},
        {"a move over the bar between buttons", bar, bare},
    };
    for (const MoveRow& r : moves) {
        SCOPED_TRACE(r.name);
        mutes.SoundMuted = 0;
        commands::CheckMuteButtons();
        ASSERT_FALSE(Pressed("Sound"));
        mutes.SoundMuted = -1;
        Send(r.over, QEvent::MouseMove, Qt::NoButton, r.at);
        EXPECT_TRUE(Pressed("Sound"));
    }

    const int w = bar->width();
    const int h = bar->height();
    const int midX = bare.x();
    const int midY = h / 2;
    struct ReleaseRow {
        const char* name;
        QWidget* pressed;  // pressed at its middle
        QPoint at;         // let go here, in bar pixels
        bool off;
    };
    const QPoint onSound = sound->mapTo(bar, sound->rect().center());
    const ReleaseRow releases[] = {
        {"left of the bar", bar, {-1, midY}, true},
        {"on its left edge", bar, {0, midY}, false},
        {"on its right edge", bar, {w, midY}, false},
        {"right of the bar", bar, {w + 1, midY}, true},
        {"above the bar", bar, {midX, -1}, true},
        {"on its top edge", bar, {midX, 0}, false},
        {"on its bottom edge", bar, {midX, h}, false},
        {"below the bar", bar, {midX, h + 1}, true},
        // A button pressed and let go off it clicks nothing.
        {"a button let go below the bar", sound, {onSound.x(), h + 1}, true},
        {"a button let go on the bar beside it", sound, bare, false},
    };
    for (const ReleaseRow& r : releases) {
        SCOPED_TRACE(r.name);
        mutes.SoundMuted = 0;
        commands::CheckMuteButtons();
        ASSERT_FALSE(Pressed("Sound"));
        mutes.SoundMuted = -1;
        Send(r.pressed, QEvent::MouseButtonPress, Qt::LeftButton, r.pressed == bar ? bare : r.pressed->rect().center());
        Send(r.pressed, QEvent::MouseButtonRelease, Qt::LeftButton, r.pressed->mapFrom(bar, r.at));
        EXPECT_EQ(Pressed("Sound"), r.off);
        EXPECT_EQ(mutes.SoundMuted, -1) << "the button was not clicked";
    }
}

} // namespace
