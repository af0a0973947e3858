#pragma once
// The program's message boxes seen and answered while the flow runs.
#include "tests/strategy/position.h"

#include "platform/clock.h"
#include "shell/message.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace stest {

// A position played on through the game flow: every pause of the flow ends at once (each
// reading of the clock moves it on a second), so no test waits for one.
class FlowTest : public StrategyTest {
protected:
    void SetUp() override
    {
        StrategyTest::SetUp();
        platform::SetClockForTests([this] { return now += 1000; });
    }
    void TearDown() override
    {
        platform::SetClockForTests({});
        StrategyTest::TearDown();
    }
    qint64 now = 1000;
};

struct SeenBox {
    QString caption;
    QString text;
};

// Runs body, answering every message box that opens with the button of that number (1 to 4);
// returns the boxes seen.
inline std::vector<SeenBox> AnsweringBoxes(int button, const std::function<void()>& body)
{
    std::vector<SeenBox> seen;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            seen.push_back({box->windowTitle(), box->Label1[0]->text()});
            box->Command1[button - 1]->click();
            return true;
        },
        body);
    return seen;
}

} // namespace stest
