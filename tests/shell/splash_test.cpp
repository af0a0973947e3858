// The about box: activated, it puts the pointer on its OK button for a person who wants the
// pointer brought to the answer; any other event leaves the pointer where the person put it.
#include "tests/support/fixture.h"

#include "prefs/state.h"
#include "shell/splash.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QPushButton>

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

} // namespace
