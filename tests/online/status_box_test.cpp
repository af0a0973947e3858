// The Online Status box: the name, addresses, partner, port and wait it tells, and the list of
// packets behind its Detail button.
#include "tests/online/setup_fixture.h"
#include "tests/support/fixture.h"

#include "game/status.h"
#include "game/state.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <functional>

namespace {

using testsupport::ProgramTest;
using namespace setuptest;

// ---------------------------------------------------------------- the status box

// Show Status tells the person their name, their addresses, whom they are linked with and on
// which port, and what the link waits for: the whole box as read, for each kind of moment.
TEST_F(Addresses, TheStatusBoxTellsTheNameAddressesPartnerPortAndWait)
{
    auto& o = online::Link.Options;
    auto& g = online::Link.GameLink;
    auto& f = online::Link.Frame;
    struct Row {
        const char* name;
        QString publicAddress;  // "X": none apart from the local one
        std::function<void()> set;
        QString caption;
        QStringList middle;     // the lines between the addresses and the status line
        QString status;
    };
    const Row rows[] = {
        {"offline", "X", [] {}, "Online Status", {"Online Status: Not Connected"}, "Status: Ready"},
        {"waiting as host", "198.51.100.23", [&] { g.HostWaiting = -1; g.ListenPort = 54321; },
         "Online Status", {"Online Status: Waiting As Host", "", "Listening on port: 54321"}, "Status: Ready"},
        {"host of a guest", "198.51.100.23",
         [&] {
             online::Link.OnlineConnected = -1;
             g.OnlineRole = 1;
             g.PeerOnlineName = "Bea";
             g.TargetHost = "203.0.113.9";
             g.LinkLevel = 4;
             g.AckAwaited = -1;
             f.AwaitingReceipt = -1;
         },
         "Host Online Status",
         {"Your guest is \"Bea\"", "Guest IP Address: 203.0.113.9", "", "Connected on port: 54001", "Protocol level: 4"},
         "Status: Waiting for acknowledgement"},
        {"guest of a host", "X",
         [&] {
             online::Link.OnlineConnected = -1;
             g.OnlineRole = 2;
             g.PeerOnlineName = "Cal";
             g.TargetHost = "192.0.2.4";
             g.LinkLevel = 3;
             g.ListenPort = 54002;
             f.AwaitingReceipt = -1;
             f.AwaitingConfirm = -1;
         },
         "Guest Online Status",
         {"Your host is \"Cal\"", "Host IP Address: 192.0.2.4", "", "Connected on port: 54002", "Protocol level: 3"},
         "Status: Waiting for read receipt"},
        {"confirm awaited", "X", [&] { online::Link.OnlineConnected = -1; g.OnlineRole = 1; f.AwaitingConfirm = -1; g.DealRendezvous = -1; },
         "Host Online Status", {"Your guest is \"\"", "Guest IP Address: ", "", "Connected on port: 54001", "Protocol level: 0"},
         "Status: Waiting for read receipt confirmation"},
        {"deal awaited", "X", [&] { g.DealRendezvous = -1; g.PlayRendezvous = -1; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Waiting to deal"},
        {"play awaited", "X", [&] { g.PlayRendezvous = -1; g.SendInProgress = -1; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Waiting to play"},
        {"sending", "X", [&] { g.SendInProgress = -1; g.OpponentMoveWait = -1; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Transmitting"},
        {"receiving", "X", [&] { g.OpponentMoveWait = -1; game::Deal.PlayStatus = game::kComputerPlays; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Receiving"},
        {"the partner's turn", "X", [&] { game::Deal.PlayStatus = game::kComputerPlays; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Waiting for opponent"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        platform::SetClockForTests([] { return qint64(5000); });
        o.OnlineName = "Ann";
        // Asked a moment ago: the public address is not looked up again.
        o.PublicIPCheckTime = 4000;
        o.PublicIPAddress = r.publicAddress;
        r.set();
        const auto boxes = testsupport::PressFirstButtons([] { online::ClickOnlineStatus(); });
        const QString local = o.LocalIPAddress;
        ASSERT_FALSE(local.isEmpty());
        ASSERT_NE(local, r.publicAddress);
        QStringList lines{"Your online name is \"Ann\""};
        if (r.publicAddress == "X")
            lines << "Your IP Address is " + local;
        else
            lines << "Your Local IP Address is " + local << "Your Public IP Address is " + r.publicAddress;
        lines << "" << r.middle << "" << r.status;
        EXPECT_EQ(boxes.captions, QStringList{r.caption});
        EXPECT_EQ(boxes.texts.value(0).replace("\r\n", "\n").toStdString(), lines.join("\n").toStdString());
    }
    platform::SetClockForTests({});
}

// The status box and, when it offers it, the list of packets behind its Detail button: each
// box's caption and text.
void StatusWithDetail(QStringList& captions, QStringList& texts)
{
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            captions << box->windowTitle();
            texts << testsupport::BoxText(box);
            // Detail on the status box, OK on the list.
            const bool detail = captions.size() == 1 && box->Command1[1]->isVisible();
            (detail ? box->Command1[1] : box->Command1[0])->click();
            return true;
        },
        [] { online::ClickOnlineStatus(); });
}

// In diagnostic mode the status box offers the packets last sent and received: oldest first,
// receipts and confirmations on their packet's line, repeats counted, long payloads wrapped at
// their fields.
TEST_F(Addresses, TheStatusDetailListsTheLastPacketsOldestFirst)
{
    shell::App.DiagnosticMode = -1;
    auto& o = online::Link.Options;
    o.OnlineName = "Ann";
    o.PublicIPAddress = "X";
    o.PublicIPCheckTime = 4000;
    platform::SetClockForTests([] { return qint64(5000); });
    online::Link.OnlineConnected = -1;
    online::Link.GameLink.OnlineRole = 2;
    online::Link.GameLink.LinkLevel = 4;
    online::Link.Frame.RoundTripTime = 35;
    online::Link.Frame.BestRoundTripTime = 20;
    online::AddToCommStack("Out:", "1", "HC", "Ann");
    online::AddToCommStack("In:", "", "xR", "1");
    online::AddToCommStack("In:", "", "xZ", "1");
    online::AddToCommStack("Out:", "2", "CV", "hello");
    online::AddToCommStack("Out:", "2", "CV", "hello");
    online::AddToCommStack("In:", "3", "PF", QString(45, 'a') + "#" + QString(45, 'b') + "#cc");
    online::AddToCommStack("Out:", "", "xR", "3");
    online::AddToCommStack("Out:", "", "xZ", "0");
    QStringList captions, texts;
    StatusWithDetail(captions, texts);
    EXPECT_EQ(captions, (QStringList{"Guest Online Status", "Guest Online Status"}));
    EXPECT_TRUE(texts.value(0).contains("Protocol level: 4 at 35/20 millisecs")) << texts.value(0).toStdString();
    const QString pad(18, ' ');
    const QString expected = QStringList{
        "Out:(1):HC=Ann",
        "       Received receipt for 1.  Received confirmation",
        "Out:(2):CV=hello (x2)",
        "In:(3):PF=" + QString(45, 'a'),
        pad + "#" + QString(45, 'b'),
        pad + "#cc",
        "       Sent receipt for 3.  Sent confirmation",
    }.join("\n");
    EXPECT_EQ(texts.value(1).replace("\r\n", "\n").toStdString(), expected.toStdString());
    platform::SetClockForTests({});
}

// A log of receipts alone, more than it keeps (a partner that receipts again and again): the
// list still shows the newest of them.
TEST_F(Addresses, TheStatusDetailOfReceiptsAloneShowsTheNewest)
{
    shell::App.DiagnosticMode = -1;
    auto& o = online::Link.Options;
    o.OnlineName = "Ann";
    o.PublicIPAddress = "X";
    o.PublicIPCheckTime = 4000;
    platform::SetClockForTests([] { return qint64(5000); });
    online::Link.OnlineConnected = -1;
    online::Link.GameLink.OnlineRole = 2;
    online::Link.GameLink.LinkLevel = 4;
    for (int n = 1; n <= 16; ++n) {
        online::AddToCommStack("In:", "", "xZ", QString::number(n));
        online::AddToCommStack("In:", "", "xR", QString::number(n));
    }
    QStringList captions, texts;
    StatusWithDetail(captions, texts);
    EXPECT_EQ(captions, (QStringList{"Guest Online Status", "Guest Online Status"}));
    EXPECT_EQ(texts.value(1).toStdString(), "       Received receipt for 16");
    platform::SetClockForTests({});
}

// Enter answers the status box with OK, its default: the box closes and, in diagnostic mode, the
// packet list behind Detail stays shut.
TEST_F(Addresses, EnterClosesTheStatusBoxWithoutItsDetail)
{
    for (const bool diagnostic : {false, true}) {
        SCOPED_TRACE(diagnostic ? "diagnostic" : "plain");
        testsupport::ResetProgramState();
        shell::App.DiagnosticMode = diagnostic ? -1 : 0;
        auto& o = online::Link.Options;
        o.OnlineName = "Ann";
        o.PublicIPAddress = "X";
        o.PublicIPCheckTime = 4000;
        platform::SetClockForTests([] { return qint64(5000); });
        online::AddToCommStack("Out:", "1", "HC", "Ann");
        QStringList captions, unanswered;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                captions << box->windowTitle();
                QTest::keyClick(box, Qt::Key_Return);
                if (box->isVisible()) {
                    unanswered << box->windowTitle();
                    box->Command1[0]->click();
                }
                return true;
            },
            [] { online::ClickOnlineStatus(); });
        EXPECT_EQ(captions, QStringList{"Online Status"});
        EXPECT_EQ(unanswered, QStringList{}) << "Enter left the box open";
    }
    platform::SetClockForTests({});
}

} // namespace
