#pragma once
// The person plays with the mouse alone: real presses, moves and releases on the offscreen main
// window, started as a person starts it, through the window's own handlers. The events go to the
// area that holds the mouse, as the toolkit's grab sends them between a press and its release.
#include "tests/support/table.h"

#include "cards/state.h"
#include "commands/assist.h"
#include "game/state.h"
#include "prefs/state.h"
#include "prefsdialog/configform.h"
#include "table/areas.h"
#include "table/services.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

namespace mousetest {

class MouseTest : public testsupport::QuickTableTest {
protected:
    // The pixels inside a panel of the status bar, `width` wide from `left`.
    static QList<QRgb> BarPanel(int left, int width)
    {
        auto& t = table::Services;
        QList<QRgb> pixels;
        const QImage& bar = table::Pic(t.StatusBar).Image();
        for (int x = left + 1; x < left + width; ++x)
            for (int y = 4; y < t.ButtonSize + 1; ++y)
                pixels << (bar.pixel(x, y) | 0xFF000000u);
        return pixels;
    }
    QPoint BarButton(int k) const
    {
        const auto& t = table::Services;
        return {t.ButtonsLeft + (k - 1) * (t.ButtonSize + 2) + t.ButtonSize / 2, 3 + t.ButtonSize / 2};
    }
    // A point on a card of the hand: its visible strip, low on the card where no other suit's
    // row lies over it.
    QPoint OnSlot(int slot) const
    {
        const auto& d = game::Deal;
        return {int(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1]) + 2, cards::Services.CardHeight - 8};
    }
    // Dragging as it is by default: animated, the card sliding between the hand's cards, following
    // the pointer, without true slides.
    static void DragAsByDefault()
    {
        auto& p = prefs::Prefs;
        p.NoAnimation = 0;
        p.NoSuperSlide = 0;
        p.NoCardDrag = 0;
        p.TrueSlide = 0;
    }
    // The middle of the table, in pixels of the hand area.
    QPoint TableInHand() const
    {
        const auto& t = table::Services;
        return {int(t.Table.Left + t.Table.Width / 2 - t.PlayerArea.Left),
                int(t.Table.Top + t.Table.Height / 2 - t.PlayerArea.Top)};
    }
    void ClickBar(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(form->picStatusBar, button, {}, at);
        QTest::mouseRelease(form->picStatusBar, button, {}, at);
    }
    // Moves the pressed pointer from `from` to `to` (hand-area pixels) in four steps.
    void MoveInSteps(QPoint from, QPoint to)
    {
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(form->PlayerArea, from + (to - from) * i / 4);
    }
    // Presses the card at `from` (hand-area pixels), lifts it off the hand and lowers it until a
    // few rows stick out above the hand, its left edge over the third card; gives where the
    // pointer is then, the card still held.
    QPoint LiftOverTheThirdCard(QPoint from)
    {
        const auto& d = game::Deal;
        const auto& f = table::FloatCardArea();
        const QPoint area = form->PlayerArea->pos();
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        const QPoint high = from - QPoint(0, cards::Services.CardHeight + 40);
        MoveInSteps(from, high);
        EXPECT_TRUE(f.Visible);
        const int third = area.x() + int(std::nearbyint(d.PlayerHandLeft + 2 * d.PlayerHandWidth[1])) + 2;
        const QPoint low = high + QPoint(int(third - f.Left), int(area.y() - 10 - f.Top));
        MoveInSteps(high, low);
        EXPECT_EQ(QPointF(f.Left, f.Top), QPointF(third, area.y() - 10));
        return low;
    }
    // Presses a card, drags it in steps to `to` (hand-area pixels) and releases it there.
    void Drag(int slot, QPoint to, bool release = true)
    {
        const QPoint from = OnSlot(slot);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        MoveInSteps(from, to);
        if (release)
            QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, to);
    }
    // What an action opens: the preferences window's page heading (closed with Cancel) and the
    // pop-up menu (closed), with whether its Play item shows.
    struct Opened {
        QStringList pages;
        int popups = 0;
        bool playItem = false;
    };
    Opened WhatOpens(const std::function<void()>& act)
    {
        Opened seen;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
                ++seen.popups;
                seen.playItem = commands::PopupPlayItem()->isVisible();
                menu->close();
            } else if (auto* f = dynamic_cast<prefsdialog::ConfigForm*>(QApplication::activeModalWidget());
                       f && f->isVisible()) {
                seen.pages << f->labprefhead->text();
                QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
            }
        });
        watcher.start();
        act();
        watcher.stop();
        return seen;
    }
    // As the desktop delivers it: the press, the menu request that comes with it, the release.
    void RightClick(QPoint at, QWidget* on = nullptr)
    {
        QWidget* area = on ? on : form->PlayerArea;
        QTest::mousePress(area, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
        QApplication::sendEvent(area, &menu);
        QTest::mouseRelease(area, Qt::RightButton, {}, at);
    }
};

} // namespace mousetest
