// Strangers at a waiting host: one that connects and goes before any hello, another game of the
// family, and a stream of whole hellos.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "shell/state.h"

#include <QProcess>
#include <QPushButton>
#include <algorithm>

namespace {

using namespace onlinetest;

// ---- A stranger that connects and goes before any hello.

struct StrangerRow {
    const char* name;
    const char* sends; // before closing
};

class StrangerLeaves : public OnlineTest, public ::testing::WithParamInterface<StrangerRow> {};

TEST_P(StrangerLeaves, TheHostGoesOnWaitingQuietlyAndARealGuestStillGetsIn)
{
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        RawGuest stranger;
        ASSERT_TRUE(stranger.Join(port));
        if (*GetParam().sends) {
            const qint64 taken = online::Link.Frame.PacketsHandedOver;
            stranger.Send(GetParam().sends);
            // The part is taken in before the close comes.
            ASSERT_TRUE(PumpUntil([&] { return online::Link.Frame.PacketsHandedOver > taken; }));
        }
        stranger.socket.disconnectFromHost();
        // The host has handled the close: it listens again, or it stopped waiting.
        ASSERT_TRUE(PumpUntil([] { return online::SocketState() == 2 || !online::Link.GameLink.HostWaiting; }));
        ASSERT_EQ(online::SocketState(), 2) << "the host stopped listening";
        EXPECT_TRUE(online::Link.GameLink.HostWaiting);
        EXPECT_EQ(answers.Count("disconnected"), 0) << answers.texts.join(" | ").toStdString();
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        EXPECT_TRUE(guest.Greet()) << guest.Received().toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Online, StrangerLeaves,
                         ::testing::Values(StrangerRow{"BareConnectAndClose", ""},
                                           StrangerRow{"HalfAPacketThenClose", "~M5/P"},
                                           // A leave from a connection that never said hello ends
                                           // nothing: anybody could end somebody's hosting so.
                                           StrangerRow{"OnlyALeaveThenClose", "~M5/EX=OK"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A waiting host that meets another game of the same family (its packets start "~M" with another
// link id) tells it this host waits for no such player, and listens again; any other stranger's
// text gets no answer at all.
struct OtherCallerRow {
    const char* name;
    const char* sends;
    bool toldWrongGame;
};

class OtherCaller : public OnlineTest, public ::testing::WithParamInterface<OtherCallerRow> {};

TEST_P(OtherCaller, IsTurnedAwayAndTheHostListensAgain)
{
    const OtherCallerRow r = GetParam();
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        RawGuest caller;
        ASSERT_TRUE(caller.Join(port));
        caller.Send(r.sends);
        ASSERT_TRUE(PumpUntil([&] {
            caller.Received();
            return online::SocketState() == 2 && caller.socket.state() != QAbstractSocket::ConnectedState;
        }));
        EXPECT_EQ(caller.Received().contains("~M5/WG="), r.toldWrongGame) << caller.Received().toStdString();
        EXPECT_TRUE(online::Link.GameLink.HostWaiting);
    });
}

INSTANTIATE_TEST_SUITE_P(Online, OtherCaller,
                         ::testing::Values(OtherCallerRow{"AnotherGameOfTheFamily", "~M4/xL=4%Eve", true},
                                           OtherCallerRow{"AStranger", "GET / HTTP/1.0\r\n\r\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A stream of whole hellos at a waiting host.

// A stranger sends the hello "~M5/PF=0" again and again, one packet a send, from another process,
// so the packets come while the host is still answering the last one. What comes in while one
// packet is handled waits for that handling: a data event runs inside another only to hold its
// text, never to handle it (the test watches the socket's data events, which it passes on).
TEST_F(OnlineTest, AStreamOfWholeHellosIsHandledOneAfterAnotherAndTheHostStillAnswers)
{
    // The host closes a connection on a packet the transport cut in two; the stranger then comes
    // again. How many packets a connection carries before such a cut depends on how busy the
    // machine is, so the stranger sends until the test has seen enough handled and closes its input.
    const char* sender = R"(
import socket, sys, threading, time
port = int(sys.argv[1])
told = threading.Event()
threading.Thread(target=lambda: (sys.stdin.read(), told.set()), daemon=True).start()
while not told.is_set():
    try:
        s = socket.create_connection(("127.0.0.1", port))
    except OSError:
        time.sleep(0.001)
        continue
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    try:
        while not told.is_set():
            s.sendall(b"~M5/PF=0")
            time.sleep(0.00002)
    except OSError:
        pass
    s.close()
print("DONE", flush=True)
)";
    auto& w = platform::Winsock();
    const auto handler = w.DataArrival;
    int depth = 0, deepest = 0;
    w.DataArrival = [&](qint64 bytes) {
        ++depth;
        deepest = std::max(deepest, depth);
        handler(bytes);
        --depth;
    };
    QProcess stranger;
    const qint64 handedBefore = online::Link.Frame.PacketsHandedOver;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        stranger.start("python3", {"-c", sender, QString::number(port)});
        ASSERT_TRUE(stranger.waitForStarted(testsupport::kHungMs));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.Frame.PacketsHandedOver - handedBefore > 1000; }))
            << "the hellos were not handled: " << online::Link.Frame.PacketsHandedOver - handedBefore;
        stranger.closeWriteChannel(); // the stranger goes
        ASSERT_TRUE(PumpUntil([&] { return stranger.canReadLine(); })) << "the stream did not end";
        ASSERT_TRUE(PumpUntil([] { return online::SocketState() == 2; })) << "the host listens again";
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        EXPECT_TRUE(guest.Greet()) << "the host answers a fresh hello: " << guest.Received().toStdString();
    });
    stranger.waitForFinished(testsupport::kHungMs);
    EXPECT_LE(deepest, 2) << "one packet's handling ran inside another's";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

} // namespace

namespace {

// ---- A stranger whose hello opened the acceptance box, and who then goes or talks nonsense.

struct ShownStrangerRow {
    const char* name;
    const char* sends; // while the box stands; empty: it closes instead
};

class ShownStranger : public OnlineTest, public ::testing::WithParamInterface<ShownStrangerRow> {};

TEST_P(ShownStranger, NeverStopsTheHostListening)
{
    const ShownStrangerRow r = GetParam();
    int stateOnceGone = -1;
    bool boxSeen = false;
    RawGuest stranger;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Corvane Duel - Guest Acceptance" && !boxSeen) {
                boxSeen = true;
                if (*r.sends)
                    stranger.Send(r.sends);
                else
                    stranger.socket.disconnectFromHost();
                return true;
            }
            return answers(w);
        },
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(stranger.Join(port));
            ASSERT_TRUE(stranger.Greet()) << stranger.Received().toStdString();
            stranger.Hello();
            ASSERT_TRUE(PumpUntil([&] { return boxSeen && !shell::App.MessageBoxUp && answers.Count("Your guest has left") > 0; }))
                << answers.captions.join(" | ").toStdString();
            stateOnceGone = online::SocketState();
            RawGuest guest;
            ASSERT_TRUE(guest.Join(port));
            EXPECT_TRUE(guest.Greet()) << guest.Received().toStdString();
        });
    EXPECT_EQ(stateOnceGone, 2) << "the host was not listening once the stranger had gone";
    EXPECT_TRUE(online::Link.GameLink.HostWaiting);
}

INSTANTIATE_TEST_SUITE_P(Online, ShownStranger,
                         ::testing::Values(ShownStrangerRow{"Closes", ""},
                                           ShownStrangerRow{"AnotherGamesText", "~M4/xL=4%Eve\r\n"},
                                           ShownStrangerRow{"AnotherGamesTextUnended", "~M4/xL=4%Eve"},
                                           ShownStrangerRow{"Nonsense", "GET / HTTP/1.0\r\n\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// ---- A guest that goes, or talks another program's text, before its first deal is under way:
// before the person's answer, or after Accept while the host waits for the guest's readiness. It
// has left; nothing was played. The host listens again at once, is told once, and the person's
// Disconnect afterwards ends the hosting.

enum class Hello {
    Plain,     // the PF alone, no level offered
    WithLevel, // xL then PF, unnumbered
    Numbered,  // numbered packets, each ended by a line break: a level-3 link from its hello on
};

struct GuestGoneRow {
    const char* name;
    Hello hello;
    bool afterAccept;   // the guest goes once Accept is pressed, else while the box stands
    const char* sends;  // empty: the guest closes
    const char* answer; // the person's answer in the acceptance box
    bool answerOnceTaken = false; // the person answers only once the host has read what the guest sent
};

class GuestGoneBeforeItsDeal : public OnlineTest, public ::testing::WithParamInterface<GuestGoneRow> {};

TEST_P(GuestGoneBeforeItsDeal, TheHostListensAgainAndItsDisconnectActs)
{
    const GuestGoneRow r = GetParam();
    StepClock(1); // waits on the clock end by its readings, never by the machine's pace
    answers.press["Corvane Duel - Guest Acceptance"] = r.answer;
    answers.leave.insert("Awaiting Confirmation");
    bool gone = false;
    RawGuest stranger;
    qint64 sent = 0; // bytes the guest wrote on its connection
    const auto send = [&](const QString& text) {
        stranger.Send(text);
        sent += text.size();
    };
    auto go = [&] {
        gone = true;
        if (*r.sends)
            send(r.sends);
        else
            stranger.socket.disconnectFromHost();
    };
    // All the guest wrote has been read and its handling is over.
    const auto taken = [&] {
        const auto& f = online::Link.Frame;
        const auto& w = platform::Winsock();
        return w.BytesTaken() >= sent && w.BytesWaiting() == 0 && f.ReceiveDepth == 0 && !f.ArrivalsHeld && !f.RerunQueued
               && !f.LinkWindowPassQueued;
    };
    int stateOnceGone = -1;
    bool waitingOnceGone = false;
    bool heldBehindBox = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            const QString caption = box ? box->windowTitle() : QString();
            if (!gone && !r.afterAccept && caption == "Corvane Duel - Guest Acceptance") {
                go();
                if (r.answerOnceTaken)
                    return true;
            }
            // The person answers once the host has read all the guest wrote while the box stood.
            if (r.answerOnceTaken && caption == "Corvane Duel - Guest Acceptance" && !taken())
                return true;
            if (!gone && r.afterAccept && caption == "Awaiting Confirmation") {
                go();
                return true;
            }
            // The guest's text is all read and handled, and the first deal still waits for that
            // guest, which will send nothing more: the person gives up on it.
            if (gone && *r.sends && caption == "Awaiting Confirmation" && taken()) {
                heldBehindBox = true;
                for (QPushButton* b : box->Command1)
                    if (b && b->isVisible() && b->text() == "Disconnect") {
                        b->click();
                        return true;
                    }
            }
            return answers(w);
        },
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(stranger.Join(port));
            switch (r.hello) {
            case Hello::Plain: send("~M5/PF=0"); break;
            case Hello::WithLevel: send("~M5/xL=4%Eve~M5/PF=0"); break;
            case Hello::Numbered: send("~M5/1%xL=4%Eve\r\n~M5/2%PF=0\r\n"); break;
            }
            ASSERT_TRUE(PumpUntil([&] { return stranger.Received().contains("PF="); })) << stranger.Received().toStdString();
            if (r.hello == Hello::Numbered)
                send("~M5/3%HC=eve (127.0.0.1:1)Eve Online\r\n");
            else
                send("~M5/HC=eve (127.0.0.1:1)Eve Online");
            ASSERT_TRUE(PumpUntil([&] { return heldBehindBox || (gone && !shell::App.MessageBoxUp && online::SocketState() == 2); }))
                << "state " << online::SocketState() << ": " << answers.captions.join(" | ").toStdString();
            ASSERT_FALSE(heldBehindBox) << "the first deal's wait held the connection of a guest that had sent another "
                                           "program's text: "
                                        << answers.captions.join(" | ").toStdString();
            stateOnceGone = online::SocketState();
            waitingOnceGone = online::Link.GameLink.HostWaiting != 0;
            RawGuest guest;
            ASSERT_TRUE(guest.Join(port));
            EXPECT_TRUE(guest.Greet()) << "a real guest gets in: " << guest.Received().toStdString();
            guest.socket.disconnectFromHost();
            ASSERT_TRUE(PumpUntil([] { return online::SocketState() == 2; }));
            online::ClickOnlineDisconnect();
            ASSERT_TRUE(PumpUntil([] { return !shell::App.MessageBoxUp; }));
        });
    EXPECT_EQ(stateOnceGone, 2) << "the host was not listening once the guest had gone";
    EXPECT_TRUE(waitingOnceGone) << "the host stopped waiting";
    EXPECT_EQ(answers.Count("disconnected"), 0) << answers.texts.join(" | ").toStdString();
    if (std::string(r.answer) == "Accept")
        EXPECT_EQ(answers.Count("Your guest has left"), 1) << answers.texts.join(" | ").toStdString();
    EXPECT_EQ(online::SocketState(), 0) << "the Disconnect did not end the hosting";
    EXPECT_FALSE(online::Link.GameLink.HostWaiting);
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, GuestGoneBeforeItsDeal,
    ::testing::Values(GuestGoneRow{"LevelOfferedHelloAcceptThenUnendedText", Hello::WithLevel, true, "~M4/xL=4%Eve", "Accept"},
                      GuestGoneRow{"LevelOfferedHelloAcceptThenText", Hello::WithLevel, true, "~M4/xL=4%Eve\r\n", "Accept"},
                      GuestGoneRow{"LevelOfferedHelloAcceptThenClose", Hello::WithLevel, true, "", "Accept"},
                      GuestGoneRow{"PlainHelloAcceptThenClose", Hello::Plain, true, "", "Accept"},
                      GuestGoneRow{"PlainHelloAcceptThenText", Hello::Plain, true, "GET / HTTP/1.0\r\n\r\n", "Accept"},
                      GuestGoneRow{"PlainHelloCloseThenDecline", Hello::Plain, false, "", "Decline"},
                      GuestGoneRow{"LevelOfferedHelloUnendedTextThenAccept", Hello::WithLevel, false, "~M4/xL=4%Eve", "Accept"},
                      // On a level-3 link a text is taken only once its line ends: another
                      // program's text that never ends must not be waited for, nor hold the
                      // connection behind the first deal's wait for the guest.
                      GuestGoneRow{"LineEndedHelloUnendedTextThenAccept", Hello::Numbered, false, "~M4/xL=4%Eve", "Accept", true},
                      GuestGoneRow{"LineEndedHelloAcceptThenUnendedText", Hello::Numbered, true, "~M4/xL=4%Eve", "Accept"},
                      GuestGoneRow{"LineEndedHelloAcceptThenClose", Hello::Numbered, true, "", "Accept"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
