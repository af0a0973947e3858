// The reminder while a packet's acknowledgement is awaited (levels 0 and 1), under the test clock.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "shell/message.h"

#include <QApplication>
#include <QHostAddress>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

using namespace onlinetest;

// ---- The reminder while a packet's acknowledgement is awaited (levels 0 and 1), under the
// test clock.

struct ReminderRow {
    const char* name;
    const char* answer;  // the button pressed in each reminder
    int reminders;       // reminders shown before the acknowledgement came
    bool online;         // still online afterwards
};

class Reminder : public OnlineTest, public ::testing::WithParamInterface<ReminderRow> {};

TEST_P(Reminder, ComesOnlyPastFifteenSecondsAndItsAnswerDecidesWhatFollows)
{
    const ReminderRow r = GetParam();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto& w = platform::Winsock();
    w.LocalPort = 0;
    w.RemoteHost = "127.0.0.1";
    w.RemotePort = silent.serverPort();
    ASSERT_TRUE(w.Connect());
    ASSERT_TRUE(PumpUntil([&] { return silent.hasPendingConnections() && online::SocketState() == 7; }));
    QTcpSocket* far = silent.nextPendingConnection();
    auto& link = online::Link;
    link.OnlineConnected = -1;
    link.GameLink.OnlineRole = 1;
    link.GameLink.LinkLevel = 1;
    link.GameLink.AckAwaited = -1;
    link.GameLink.DisconnectNoticeShown = -1;
    link.Frame.LastSentCode = "DF";

    // The clock moves on 100 ms at each pass of the event loop while no box is up, whether the
    // wait reads it or not; the partner acknowledges at 50 s.
    constexpr qint64 kAcknowledged = 50000;
    qint64 now = 0;
    qint64 lastRead = 0, readBefore = 0; // the clock as the program last looked at it, and before
    platform::SetClockForTests([&] {
        readBefore = lastRead;
        return lastRead = now;
    });
    QTimer stepper;
    stepper.setInterval(0);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() || now >= kAcknowledged)
            return;
        now += 100;
        if (now >= kAcknowledged) {
            far->write("~M5/AK=OK");
            far->flush();
        }
    });
    // How long the wait had run (since its start or the last answer) as a reminder came up, and
    // at the look before.
    std::vector<qint64> waited, waitedBefore;
    QStringList texts;
    QStringList defaults; // each reminder's default button
    testsupport::WithModalDriver(
        [&](QWidget* widget) {
            auto* box = qobject_cast<shell::Dialog*>(widget);
            if (!box)
                return false;
            if (box->windowTitle() == "Waiting For Remote Opponent") {
                waited.push_back(lastRead - link.Frame.StopwatchStart);
                waitedBefore.push_back(readBefore - link.Frame.StopwatchStart);
                texts << testsupport::BoxText(box);
                for (QPushButton* b : box->Command1)
                    if (b && b->isVisible() && b->isDefault())
                        defaults << b->text();
                for (QPushButton* b : box->Command1)
                    if (b && b->isVisible() && b->text() == r.answer)
                        b->click();
                return true;
            }
            box->Command1[0]->click();
            return true;
        },
        [&] {
            stepper.start();
            online::IPWaitForAck();
            stepper.stop();
        });

    ASSERT_EQ(int(waited.size()), r.reminders) << texts.join(" | ").toStdString();
    EXPECT_EQ(defaults, QStringList(qsizetype(r.reminders), "Remind")) << "Enter asks to be reminded again";
    // Not at 15 s, but at the first look at the clock past it.
    for (size_t i = 0; i < waited.size(); ++i) {
        EXPECT_GT(waited[i], 15000) << i;
        EXPECT_LE(waitedBefore[i], 15000) << i;
    }
    EXPECT_EQ(texts[0], "Waiting for opponent to acknowledge start of game.\r\n\r\n"
                        "No response has been received in the last 15 seconds.\r\n\r\n"
                        "You can be reminded in another 15 seconds,\r\nwait indefinitely, or disconnect.")
        << "Label1 holds the text as shown";
    if (texts.size() > 1) {
        EXPECT_TRUE(texts[1].startsWith("No response has been received")) << "the start of game is named once";
    }
    EXPECT_EQ(bool(link.OnlineConnected), r.online);
    EXPECT_EQ(link.GameLink.AckAwaited, 0);
    if (r.online) {
        EXPECT_EQ(now, kAcknowledged) << "the wait lasted until the acknowledgement";
    }
}

INSTANTIATE_TEST_SUITE_P(Online, Reminder,
                         ::testing::Values(ReminderRow{"Remind", "Remind", 3, true},
                                           ReminderRow{"Wait", "Wait", 1, true},
                                           ReminderRow{"Disconnect", "Disconnect", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
