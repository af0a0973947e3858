// The Online panel: filled from the online options and handing them back.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"

#include "online/neighbours.h"
#include "online/state.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::PrefsWindow;
using prefsdialogtest::TypeInto;

// Clicks near the left end, where the tick square is. The default click position is the widget's
// centre, which in a wide box can lie to the right of the caption, where a check box does not
// react.
void ClickCheck(QCheckBox* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Gives the online options known values. Apart from the emptied port, each change in the table
// below leads to a value different from the one here, so a store that did not happen shows up.
void StoreOnlineStart()
{
    auto& o = online::Link.Options;
    o.PrivateServer = "/srv/forum";
    o.OnlineName = "Ann";
    o.OnlineDirectHost = "host.example";
    o.OnlineIPPort = 6000;
    o.OnlineMinDialog = 0;
    o.OnlinePrivate = 1;
    o.OnlineAutoPilotEnable = 0;
    o.OnlinePrefs = 0;
    // Deliberately different from the 0 in OnlinePrefs, so that the copy made while the window
    // fills can be seen as a change from 0 to 5.
    online::Link.Masks.OnlinePrefsWorking = 5;
}

TEST_F(PrefsWindow, TheOnlinePanelShowsTheOnlineOptions)
{
    StoreOnlineStart();
    // Switched on here because the common start leaves it off, and this test wants to see the box
    // ticked.
    online::Link.Options.OnlineAutoPilotEnable = 1;
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 15);
        EXPECT_EQ(f->OLServer->text(), "/srv/forum");
        EXPECT_EQ(f->OLName->text(), "Ann");
        EXPECT_EQ(f->OLFavIP->text(), "host.example");
        EXPECT_EQ(f->OLDefHostPort->text(), "6000");
        EXPECT_FALSE(f->OLMinDiag->isChecked());
        EXPECT_TRUE(f->olprivate->isChecked());
        EXPECT_TRUE(f->OLAutopilot->isChecked());
        // Filling the fields changes their text and ticks, but must not count as an edit by the
        // person.
        EXPECT_FALSE(f->cmdApply->isEnabled());
        // Filling made the agreement window's working mask the player's own.
        EXPECT_EQ(online::Link.Options.OnlinePrefs, 5);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

TEST_F(PrefsWindow, TheOnlineFieldsAreStoredByApplyAndLeftAloneByCancel)
{
    struct Row {
        const char* What;
        // Runs twice in each row, first before Cancel and then before Apply, so it has to work
        // again from the same stored values.
        std::function<void(ConfigForm*)> Change;
        // Turns the option into text, so that one table can hold names, numbers and flags alike.
        // It reads through the reference o, and so sees the value at the moment of the call.
        std::function<QString()> Stored;
        QString Before, AfterApply;
    };
    const auto& o = online::Link.Options;
    const Row rows[] = {
        {"OnlineName", [](ConfigForm* f) { TypeInto(f->OLName, "Bea"); }, [&] { return o.OnlineName; }, "Ann", "Bea"},
        {"PrivateServer", [](ConfigForm* f) { TypeInto(f->OLServer, "/srv/other"); },
         [&] { return o.PrivateServer; }, "/srv/forum", "/srv/other"},
        {"OnlineDirectHost", [](ConfigForm* f) { TypeInto(f->OLFavIP, ""); },
         [&] { return o.OnlineDirectHost; }, "host.example", ""},
        {"OnlineIPPort", [](ConfigForm* f) { TypeInto(f->OLDefHostPort, "7001"); },
         [&] { return QString::number(o.OnlineIPPort); }, "6000", "7001"},
        {"OnlineIPPort by Default", [](ConfigForm* f) { QTest::mouseClick(f->Command5, Qt::LeftButton); },
         [&] { return QString::number(o.OnlineIPPort); }, "6000", "54001"},
        // A box emptied by a stray letter keeps the port held.
        {"OnlineIPPort emptied", [](ConfigForm* f) {
             // Digits go in first so that there is something to lose: the letter empties the whole
             // box and is not merely dropped to leave 54. The stored port then stays 6000 after
             // Apply as well.
             TypeInto(f->OLDefHostPort, "54");
             EXPECT_EQ(f->OLDefHostPort->text(), "54");
             QTest::keyClick(f->OLDefHostPort, Qt::Key_A);
             EXPECT_EQ(f->OLDefHostPort->text(), "");
         },
         [&] { return QString::number(o.OnlineIPPort); }, "6000", "6000"},
        {"OnlineMinDialog", [](ConfigForm* f) { ClickCheck(f->OLMinDiag); },
         [&] { return QString::number(o.OnlineMinDialog); }, "0", "1"},
        {"OnlinePrivate", [](ConfigForm* f) { ClickCheck(f->olprivate); },
         [&] { return QString::number(o.OnlinePrivate); }, "1", "0"},
        {"OnlinePrivate by an empty location", [](ConfigForm* f) {
             // Emptying the location also clears the private tick without a click on it. The
             // stored text joins both options, so it goes from "1 /srv/forum" to "0 " with nothing
             // after the space.
             TypeInto(f->OLServer, "");
             EXPECT_FALSE(f->olprivate->isChecked());
         },
         [&] { return QString::number(o.OnlinePrivate) + " " + o.PrivateServer; }, "1 /srv/forum", "0 "},
        {"OnlineAutoPilotEnable", [](ConfigForm* f) { ClickCheck(f->OLAutopilot); },
         [&] { return QString::number(o.OnlineAutoPilotEnable); }, "0", "1"},
    };
    std::vector<bool> autopilotShown;
    // The hook captures the vector above by reference. This guard is declared later and so runs
    // first, which clears the hook before the vector is gone.
    auto forget = qScopeGuard([] { online::Neighbours.ShowAutopilotMenu = nullptr; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        online::Neighbours.ShowAutopilotMenu = [&](bool shown) { autopilotShown.push_back(shown); };
        StoreOnlineStart();
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 15);
            row.Change(f);
            EXPECT_TRUE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(row.Stored(), row.Before) << "after Cancel";
        // Drops the calls recorded in the cancelled session, so the checks below judge only the
        // window that was applied.
        autopilotShown.clear();
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 15);
            row.Change(f);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            // Apply leaves the window open, so OK is needed to end the steps.
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(row.Stored(), row.AfterApply) << "after Apply";
        // Apply shows the AutoPilot menu entry exactly while AutoPilot is enabled.
        ASSERT_FALSE(autopilotShown.empty());
        // Only the last call counts, as the menu may be set more than once. In the
        // OnlineAutoPilotEnable row the option goes from 0 to 1 and true is expected; in the other
        // rows it stays 0 and false is expected.
        EXPECT_EQ(autopilotShown.back(), o.OnlineAutoPilotEnable != 0);
        // The mask taken over when the window opened must survive Apply, whichever field was
        // changed.
        EXPECT_EQ(o.OnlinePrefs, 5);
    }
}

} // namespace
