// The person's commands from the toolbar and the menus while a packet of the partner's is being
// handled: only the Disconnect acts at once; every other command opens its window after the handling.
#include "tests/online/online_fixture.h"
#include "tests/support/fixture.h"

#include "audio/neighbours.h"
#include "commands/menutable.h"
#include "commands/toolbar.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/start.h"
#include "window/mainform.h"

#include <QAction>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolBar>
#include <functional>
#include <memory>

namespace {

using testsupport::ProgramTest;
using testsupport::PumpUntil;

QAction* BarAction(const char* key)
{
    if (QToolBar* bar = commands::Toolbar())
        for (QAction* a : bar->actions())
            if (a->objectName() == key)
                return a;
    return nullptr;
}

TEST_F(ProgramTest, InsideAHandlingOnlyTheDisconnectActsAtOnceAndOtherCommandsOpenAfterIt)
{
    struct Row {
        const char* name;
        std::function<QAction*()> action;
        bool leaves;
        const char* window; // the caption of the window it opens, "" none
    };
    const Row rows[] = {
        {"the toolbar's Disconnect", [] { return BarAction("OLDisc"); }, true, ""},
        {"the menu's Disconnect", [] { return commands::Item("menuonlinedisconnect"); }, true, ""},
        {"the toolbar's status", [] { return BarAction("OLStat"); }, false, "Guest Online Status"},
        {"the menu's status", [] { return commands::Item("menuonlinestatus"); }, false, "Guest Online Status"},
    };
    prefs::Prefs.PlayerName = "Ann";
    prefs::Prefs.FullToolbar = -1; // the status button is on the full bar
    window::MainForm form;
    commands::BuildMenus(&form);
    commands::LoadToolBar();
    commands::ShowToolbar();
    online::ConnectSocketEvents();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        online::SessionBegins();
        QTcpServer server;
        QTcpSocket* far = ConnectLevelFourHost(server);
        ASSERT_NE(far, nullptr);
        auto& link = online::Link;
        link.GameLink.OnlineRole = 2;
        link.GameLink.LinkLevel = 3; // receipts without confirmations: nothing waits on the partner
        QAction* action = r.action();
        ASSERT_NE(action, nullptr);
        action->setEnabled(true);
        bool endAskedInTheHandling = false, inTheHandling = false;
        int windowsInTheHandling = 0;
        const online::NeighbourCalls kept = online::Neighbours;
        online::Neighbours.CommFormVisible = [] { return true; };
        online::Neighbours.ChatShow = [&] {
            inTheHandling = online::InsideLinkWork();
            action->trigger();
            endAskedInTheHandling = online::EndAsked();
        };
        QStringList opened;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (online::InsideLinkWork())
                    ++windowsInTheHandling;
                opened << w->windowTitle();
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                int last = 0; // the last button keeps the program running
                for (int i = 0; i < 4; ++i)
                    if (box->Command1[i] && box->Command1[i]->isVisible())
                        last = i;
                box->Command1[last]->click();
                return true;
            },
            [&] {
                const qint64 before = link.Frame.PacketsHandedOver;
                far->write("~M5/1%CV=hello\r\n");
                ASSERT_TRUE(PumpUntil([&] { return link.Frame.PacketsHandedOver > before && !online::InsideLinkWork(); }));
                testsupport::PumpPastTimer(100);
            });
        online::Neighbours = kept;
        EXPECT_TRUE(inTheHandling);
        EXPECT_EQ(endAskedInTheHandling, r.leaves);
        EXPECT_EQ(windowsInTheHandling, 0) << "a window opened inside the handling";
        if (*r.window)
            EXPECT_TRUE(opened.contains(r.window)) << opened.join(" | ").toStdString();
        online::IPClose();
    }
}

// A spoken command in a pass of events inside a packet's handling is the person's command like a
// click: the window it opens waits for the handling's end, and packets go on meanwhile.
TEST_F(ProgramTest, InsideAHandlingASpokenCommandOpensItsWindowAfterIt)
{
    prefs::Prefs.PlayerName = "Ann";
    window::MainForm form;
    commands::BuildMenus(&form);
    shell::FillNeighbours(); // the spoken commands reach the menus' commands through these doors
    online::ConnectSocketEvents();
    online::SessionBegins();
    QTcpServer server;
    QTcpSocket* far = ConnectLevelFourHost(server);
    ASSERT_NE(far, nullptr);
    auto& link = online::Link;
    link.GameLink.OnlineRole = 2;
    link.GameLink.LinkLevel = 3; // receipts without confirmations: nothing waits on the partner
    bool inTheHandling = false;
    int windowsInTheHandling = 0;
    const online::NeighbourCalls kept = online::Neighbours;
    online::Neighbours.CommFormVisible = [] { return true; };
    online::Neighbours.ChatShow = [&] {
        inTheHandling = online::InsideLinkWork();
        audio::Neighbours.ClickmenuAssist(); // "Assist", as the recogniser's command list runs it
    };
    QStringList opened;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box || !box->isVisible())
                return false;
            if (online::InsideLinkWork())
                ++windowsInTheHandling;
            opened << w->windowTitle();
            box->Command1[0]->click();
            return true;
        },
        [&] {
            far->write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return !opened.isEmpty(); })) << "the command's window never opened";
        });
    online::Neighbours = kept;
    EXPECT_TRUE(inTheHandling);
    EXPECT_EQ(windowsInTheHandling, 0) << "the spoken command's window opened inside the handling";
    EXPECT_TRUE(opened.first().startsWith("Explaining - ")) << opened.join(" | ").toStdString();
    online::IPClose();
}

} // namespace
