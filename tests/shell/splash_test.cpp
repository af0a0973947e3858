// The about box: activated, it puts the pointer on its OK button for a person who wants the
// pointer brought to the answer; any other event leaves the pointer where the person put it.
#include "tests/support/fixture.h"

#include "prefs/state.h"
#include "shell/splash.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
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

} // namespace
