// Double-clicks on the table: after the fourth the person is advised to click once, and only
// again after many more.
#include "tests/support/fixture.h"

#include "shell/pointer.h"
#include "shell/state.h"

namespace {

using testsupport::ProgramTest;

TEST_F(ProgramTest, FrequentDoubleClicksBringOneAdvisoryAndTheNextOnlyMuchLater)
{
    const QString advice = "Corvane Duel has noticed that you use double-clicks\r\n"
                           "rather frequently.\r\n"
                           "\r\n"
                           "Although Corvane Duel protects against this, sometimes\r\n"
                           "this practice can cause unpredictable game processing\r\n"
                           " errors.\r\n"
                           "\r\n"
                           "For safety, please use single mouse-clicks only.";
    // The double-clicks after which the advisory shows: the 4th, then 54 later.
    QList<int> advisedAfter;
    for (int click = 1; click <= 120; ++click) {
        const auto seen = testsupport::PressFirstButtons([] { shell::TrapDoubleClick(); });
        if (seen.captions.isEmpty())
            continue;
        advisedAfter << click;
        EXPECT_EQ(seen.captions, QStringList{"Corvane Duel Advisory"});
        EXPECT_EQ(seen.texts.value(0).toStdString(), advice.toStdString());
    }
    EXPECT_EQ(advisedAfter, (QList<int>{4, 58, 112}));
}

} // namespace
