// The about box: activated, it puts the pointer on its OK button for a person who wants the
// pointer brought to the answer; any other event leaves the pointer where the person put it.
#include "tests/support/fixture.h"

#include "prefs/state.h"
#include "shell/pointer.h"
#include "shell/splash.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using testsupport::ProgramTest;

TEST_F(ProgramTest, TheAboutBoxBringsThePointerToOKOnlyWhenActivated)
{
    prefs::Prefs.AutoDialog = -1;
    const QPoint away(3, 3);
    QPoint afterOtherEvent, afterActivation, okCentre;
    bool seen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Intro*>(w);
            if (!box)
                return false;
            seen = true;
            okCentre = box->Command2->mapToGlobal(QPoint(box->Command2->width() / 2, box->Command2->height() * 66 / 100));
            QCursor::setPos(away);
            QEvent other(QEvent::WindowTitleChange);
            QCoreApplication::sendEvent(box, &other);
            afterOtherEvent = QCursor::pos();
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(box, &activate);
            afterActivation = QCursor::pos();
            box->Command2->click();
            return true;
        },
        [] { shell::ShowAbout(); });
    ASSERT_TRUE(seen) << "the about box did not open";
    ASSERT_NE(okCentre, away);
    EXPECT_EQ(afterOtherEvent, away);
    EXPECT_EQ(afterActivation, okCentre);
}

// Whatever pointer showed before the about box, its OK leaves the normal pointer.
TEST_F(ProgramTest, TheAboutBoxsOKLeavesTheNormalPointer)
{
    prefs::Prefs.StandardPointers = -1;
    shell::SetMousePointer(97);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    bool seen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Intro*>(w);
            if (!box)
                return false;
            seen = true;
            QTest::mouseClick(box->Command2, Qt::LeftButton);
            return true;
        },
        [] { shell::ShowAbout(); });
    ASSERT_TRUE(seen) << "the about box did not open";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the normal pointer is back";
}

// A click anywhere on the splash, on its face or on one of its names, puts it away.
TEST_F(ProgramTest, AClickOnTheSplashPutsItAway)
{
    const struct {
        const char* where;
        std::function<QWidget*(shell::Intro*)> target;
    } rows[] = {
        {"its face", [](shell::Intro* s) { return static_cast<QWidget*>(s); }},
        {"the maker's name", [](shell::Intro* s) { return static_cast<QWidget*>(s->Label1[0]); }},
        {"the game's name", [](shell::Intro* s) { return static_cast<QWidget*>(s->Label1[1]); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.where);
        shell::App.AboutBoxMode = 0;
        shell::ShowSplash();
        shell::Intro* splash = shell::SplashWindow();
        ASSERT_NE(splash, nullptr);
        ASSERT_TRUE(splash->isVisible());
        QWidget* target = r.target(splash);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, target->height() / 2));
        EXPECT_FALSE(splash->isVisible());
        shell::CloseSplash();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// In the about box the OK button wears the box's own colour on a display of many colours.
TEST_F(ProgramTest, TheAboutBoxsOKWearsItsColour)
{
    QColor okColour;
    bool seen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Intro*>(w);
            if (!box)
                return false;
            seen = true;
            const QImage ok = box->Command2->grab().toImage();
            okColour = ok.pixelColor(QPoint(ok.width() / 2, 3 * ok.height() / 4 + 1) * ok.devicePixelRatio());
            box->Command2->click();
            return true;
        },
        [] { shell::ShowAbout(); });
    ASSERT_TRUE(seen) << "the about box did not open";
    // The button's style shades its colour (181, 142, 148): a rose, not the grey of a plain button.
    EXPECT_GT(okColour.red() - okColour.green(), 10) << okColour.name().toStdString();
}

// The home page's address in the about box lights up under the pointer (underlined, white, a
// hand) and goes back to plain grey once the pointer moves onto the box beside it.
TEST_F(ProgramTest, TheHomePageLinkLightsUpUnderThePointerAndGoesBackBesideIt)
{
    struct Seen {
        bool underline;
        QColor colour;
        Qt::CursorShape cursor;
    };
    QList<Seen> seen;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Intro*>(w);
            if (!box)
                return false;
            QLabel* link = box->weblab;
            auto look = [&] {
                seen << Seen{link->font().underline(), link->palette().color(QPalette::WindowText), box->cursor().shape()};
            };
            auto move = [](QWidget* target) {
                QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &e);
            };
            look();
            move(link);
            look();
            move(box);
            look();
            box->Command2->click();
            return true;
        },
        [] { shell::ShowAbout(); });
    ASSERT_EQ(seen.size(), 3) << "the about box did not open";
    const QColor grey(224, 224, 224);
    const Seen want[] = {{false, grey, Qt::ArrowCursor}, {true, QColor(Qt::white), Qt::PointingHandCursor},
                         {false, grey, Qt::ArrowCursor}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].underline, want[i].underline) << i;
        EXPECT_EQ(seen[i].colour, want[i].colour) << i;
        EXPECT_EQ(seen[i].cursor, want[i].cursor) << i;
    }
}

} // namespace
