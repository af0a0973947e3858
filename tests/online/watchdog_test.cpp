// The waiting host's watchdog on the shown table.
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "window/icons.h"
#include "table/state.h"

#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

using testsupport::ProgramTest;

// ---------------------------------------------------------------- the waiting host's watchdog

// A host waiting for a direct guest on the shown table. Its watchdog beats once a second; the
// test looks at the table after each beat (its own look is connected after the program's, so
// it runs once the beat's work is done).
class Watchdog : public testsupport::QuickTableTest {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
        if (HasFatalFailure())
            return;
        {
            QTcpServer probe; // a port nothing else holds
            ASSERT_TRUE(probe.listen(QHostAddress::AnyIPv4, 0));
            port = probe.serverPort();
        }
        const QString section = prefs::Prefs.PlayerName;
        prefs::IniWrite(section, "OnlineIPPort", port, -1);
        prefs::IniWriteString(section, "OnlineName", "Ann", "");
        online::Link.Options.EchoPages = {};
        const auto boxes = testsupport::PressButton(1, [] { online::ClickOnlineDirectConnect(); });
        ASSERT_EQ(boxes.captions, QStringList{"Wait For Corvane Duel Guest (Direct)"});
        ASSERT_EQ(online::SocketState(), 2) << "listening";
        ASSERT_EQ(table::Services.ButtonCount, 6) << "the online button is on the bar";
        ASSERT_TRUE(window::IconsWindow());
        beat = QObject::connect(&window::IconsWindow()->HostWaitingTimer, &QTimer::timeout, [this] {
            ++beats;
            if (afterBeat)
                afterBeat();
        });
    }
    void TearDown() override
    {
        QObject::disconnect(beat);
        if (online::Link.GameLink.HostWaiting)
            testsupport::AnswerFirstButton([] { online::IPLinkDisconnect(false); });
        online::IPClose();
        QuickTableTest::TearDown();
    }
    QImage Bar() const { return form->picStatusBar->grab().toImage(); }
    // The status box's line that says whether this side waits as a host.
    static QString StatusLine()
    {
        const auto boxes = testsupport::PressFirstButtons([] { online::ClickOnlineStatus(); });
        for (const QString& line : boxes.texts.value(0).split("\r\n"))
            if (line.startsWith("Online Status:"))
                return line;
        return {};
    }
    quint16 port = 0;
    int beats = 0;
    std::function<void()> afterBeat;
    QMetaObject::Connection beat;
};

// The waiting host's online button is drawn in its other look at every beat, so it blinks.
TEST_F(Watchdog, TheOnlineButtonTakesItsOtherLookAtEveryBeat)
{
    std::vector<QImage> looks;
    afterBeat = [&] { looks.push_back(Bar()); };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return looks.size() >= 5; }));
    afterBeat = {};
    EXPECT_FALSE(looks[0] == looks[1]) << "the second beat changed nothing on the bar";
    for (size_t i = 2; i < looks.size(); ++i)
        EXPECT_TRUE(looks[i] == looks[i % 2]) << "the look after beat " << i + 1 << " is neither of the two";
    EXPECT_EQ(StatusLine(), "Online Status: Waiting As Host");
}

// A waiting host whose port stopped listening listens again at the next beat: a guest can still
// come, and the host still waits.
TEST_F(Watchdog, APortThatStoppedListeningListensAgainAtTheNextBeat)
{
    platform::Winsock().Close();
    ASSERT_EQ(online::SocketState(), 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return beats >= 1; }));
    QTcpSocket guest;
    guest.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return guest.state() == QAbstractSocket::ConnectedState || guest.error() != QAbstractSocket::UnknownSocketError;
    }));
    EXPECT_EQ(guest.state(), QAbstractSocket::ConnectedState) << guest.errorString().toStdString();
    guest.abort();
    EXPECT_EQ(table::Services.ButtonCount, 6);
    EXPECT_EQ(StatusLine(), "Online Status: Waiting As Host");
}

// A port that stopped listening and that something else has taken meanwhile cannot be listened
// on again: the person is told so, twice over, and is a waiting host no more; the bar loses its
// online button and stops blinking.
TEST_F(Watchdog, APortTakenMeanwhileEndsTheWaitWithItsBoxes)
{
    platform::Winsock().Close();
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, port));
    // The first beat finds the port gone; two beats are the safety net.
    const int beatsBefore = beats;
    const auto boxes = testsupport::PressFirstButtons([&] {
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !online::Link.GameLink.HostWaiting || beats >= beatsBefore + 2; }));
    });
    EXPECT_EQ(boxes.captions, (QStringList{"Initialization Failed", "Can No Longer Listen."}));
    EXPECT_EQ(boxes.texts.value(0).toStdString(),
              QString("Could not initialize IP port: %1.\r\n\r\nIt is probably in use or invalid.").arg(port).toStdString());
    EXPECT_EQ(boxes.texts.value(1).toStdString(), "A port error has occured.\r\n\r\nYou are no longer connected.");
    EXPECT_EQ(table::Services.ButtonCount, 5);
    EXPECT_EQ(StatusLine(), "Online Status: Not Connected");
    // No beat comes any more: the watchdog has stopped.
    EXPECT_FALSE(window::IconsWindow()->HostWaitingTimer.isActive()) << "the watchdog still beats";
    EXPECT_EQ(online::Link.GameLink.HostWaitingTimerOn, 0);
    // And past the watchdog's next beat, as the person sees it: no box opens, the button does not
    // change its look and the bar stays as it is.
    const QImage after = Bar();
    const int beatsThen = beats;
    const auto later = testsupport::PressFirstButtons([] { testsupport::MakeTimerDueNow(window::IconsWindow()->HostWaitingTimer); });
    EXPECT_EQ(later.captions, QStringList{});
    EXPECT_EQ(beats, beatsThen);
    EXPECT_TRUE(Bar() == after) << "the bar changed after the wait had ended";
}

// The check above that no beat comes rests on this: a watchdog that still runs, made due, beats
// at once, and beats on at its own pace after.
TEST_F(Watchdog, ARunningWatchdogMadeDueBeatsAtOnce)
{
    const int beatsBefore = beats;
    const auto boxes = testsupport::PressFirstButtons([] { testsupport::MakeTimerDueNow(window::IconsWindow()->HostWaitingTimer); });
    EXPECT_EQ(boxes.captions, QStringList{});
    EXPECT_GE(beats, beatsBefore + 1);
    EXPECT_EQ(window::IconsWindow()->HostWaitingTimer.interval(), window::kHostWaitingMs);
    EXPECT_TRUE(window::IconsWindow()->HostWaitingTimer.isActive());
}

} // namespace
