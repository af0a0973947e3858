#pragma once
// Keys pressed in the program's boxes as a person presses them: on the box once it is the active
// window, where the key reaches the widget holding the focus.
#include "shell/message.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

// Presses Return in `box`; true when that answered it (the box closed).
inline bool PressReturn(shell::Dialog* box)
{
    EXPECT_TRUE(PumpUntil([&] { return box->isActiveWindow(); }));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : box, Qt::Key_Return);
    return !box->isVisible();
}

} // namespace testsupport
