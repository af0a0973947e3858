// This side joining a host as a guest: a refused join it waits on, and the host's first answers.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <ostream>

namespace {

using namespace onlinetest;

// ---- A direct guest whose host refused the connection and who chose to wait.

// The box comes back only once the wait's ten seconds have passed again; meanwhile the guest
// tries again, and gets in once the host listens.
TEST_F(OnlineTest, WaitAfterARefusedJoinWaitsAndTriesAgain)
{
    auto& o = online::Link.Options;
    o.EchoPages = {};
    o.PublicIPAddress = "X";
    o.PublicIPCheckTime = 1;
    QTcpServer host; // listens only once the person has chosen to wait
    qint64 now = 1000;
    bool waiting = false;
    int looksWhileWaiting = 0;
    platform::SetClockForTests([&] {
        if (!waiting)
            return now;
        ++looksWhileWaiting;
        // The clock stands for a while after the press, then the host listens and a second
        // passes. A guest still stuck far later sees its limit pass, so that the test ends.
        if (looksWhileWaiting == 200) {
            host.listen(QHostAddress::AnyIPv4, port);
            now += 1000;
        } else if (looksWhileWaiting == 20000) {
            now += 60000;
        }
        return now;
    });
    answers.press["Connection Timed Out"] = "OK"; // a box after the first ends the attempt
    int timedOut = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Connection Timed Out" && !answers.seen.contains(box) && timedOut++ == 0) {
                answers.seen.insert(box);
                answers.captions << box->windowTitle();
                answers.texts << testsupport::BoxText(box);
                for (QPushButton* b : box->Command1)
                    if (b && b->isVisible() && b->text() == "Wait") {
                        waiting = true;
                        b->click();
                    }
                return true;
            }
            return answers(w);
        },
        [&] {
            online::Link.GameLink.GuestMode = 1;
            online::Link.Comm.CommFormActive = -1; // the connection window stands open
            online::ConnectAsGuest("127.0.0.1", QString::number(port));
        });
    EXPECT_EQ(answers.texts.join(" | ").toStdString(), "127.0.0.1 is not responding.");
    EXPECT_GE(looksWhileWaiting, 200) << "the box came back at once";
    ASSERT_EQ(online::SocketState(), 7) << "the guest never got in";
    ASSERT_TRUE(PumpUntil([&] { return host.hasPendingConnections(); }));
    QTcpSocket* joined = host.nextPendingConnection();
    QByteArray said;
    EXPECT_TRUE(PumpUntil([&] {
        said += joined->readAll();
        return said.contains("PF=");
    })) << said.toStdString();
    EXPECT_TRUE(said.startsWith("~M5/xL=4%Ann")) << said.toStdString();
}

// The join is made inside another box of the person's (a command taken up while it stood): the
// refusal's question cannot open there, and that is no "OK". The guest goes on trying as after
// "Wait", and gets in once the host listens.
TEST_F(OnlineTest, ARefusedJoinWhoseBoxCannotOpenGoesOnTrying)
{
    auto& o = online::Link.Options;
    o.EchoPages = {};
    o.PublicIPAddress = "X";
    o.PublicIPCheckTime = 1;
    QTcpServer host;
    qint64 now = 1000;
    int looks = 0;
    platform::SetClockForTests([&] {
        ++looks;
        // The clock stands for a while, then the host listens and a second passes. A guest that
        // never gives up nor gets in has its window closed, so that the test ends.
        if (looks == 200) {
            host.listen(QHostAddress::AnyIPv4, port);
            now += 1000;
        } else if (looks == 20000) {
            online::Link.Comm.CommFormActive = 0;
        }
        return now;
    });
    constexpr char kOwnCaption[] = "Online Status";
    bool ownSeen = false;
    int stateAfterJoin = -1;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box || box->windowTitle() != kOwnCaption)
                return answers(w);
            if (ownSeen)
                return true;
            ownSeen = true;
            online::Link.GameLink.GuestMode = 1;
            online::Link.Comm.CommFormActive = -1; // the connection window stands open
            online::ConnectAsGuest("127.0.0.1", QString::number(port));
            stateAfterJoin = online::SocketState();
            box->Command1[0]->click();
            return true;
        },
        [&] {
            QTimer::singleShot(0, [&] { shell::ShowMessage("You are not online.", 2, "OK", "", "", "", 1, kOwnCaption); });
            ASSERT_TRUE(PumpUntil([&] { return ownSeen && !shell::App.MessageBoxUp; }));
        });
    ASSERT_TRUE(ownSeen);
    EXPECT_EQ(stateAfterJoin, 7) << "the guest gave up unasked";
    EXPECT_GE(looks, 200);
    EXPECT_TRUE(answers.captions.isEmpty()) << answers.captions.join(" | ").toStdString();
    if (stateAfterJoin == 7)
        EXPECT_TRUE(PumpUntil([&] { return host.hasPendingConnections(); })) << "the host never saw the guest";
}

// A host that answers the hello with an unnumbered xZ raises the guest's level before any
// terminator is agreed; what it sends next is still handled.
TEST_F(OnlineTest, AConfirmBeforeAnyTerminatorLeavesTheGuestHandlingWhatFollows)
{
    LoopbackHost lh;
    Drive([&] {
        lh.Join();
        if (HasFatalFailure())
            return;
        lh.host->write("~M5/xZ=");
        lh.host->flush();
        ASSERT_TRUE(PumpUntil([] { return online::Link.GameLink.LinkLevel == 4; }));
        lh.host->write("~M5/xL=4%Hal");
        lh.host->flush();
        EXPECT_TRUE(PumpUntil([] { return online::Link.GameLink.PeerScoreText == "Hal"; }))
            << "the host's next packet was never handled";
    });
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

// The host's online name shows whole in the guest's box of the confirmed connection: an "=" in the
// name is part of it.
TEST_F(OnlineTest, TheHostsNameShowsWholeInTheGuestsConfirmationBox)
{
    LoopbackHost lh;
    const auto write = [&](const QByteArray& bytes) {
        lh.host->write(bytes);
        lh.host->flush();
    };
    Drive([&] {
        lh.Join();
        if (HasFatalFailure())
            return;
        lh.Accept("hal (127.0.0.1)Hal = the host");
        if (HasFatalFailure())
            return;
        write("~M5/DF=1234567");
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Connection confirmed.") > 0; }))
            << answers.captions.join(" | ").toStdString();
    });
    const int box = answers.First("Connection confirmed.");
    ASSERT_GE(box, 0);
    EXPECT_TRUE(answers.texts[box].contains("Your opponent is \"Hal = the host\"")) << answers.texts[box].toStdString();
}

// The host leaves while the guest's box of the confirmed connection is open: whichever button the
// person then presses, no deal is dealt and the person is told once that the session is over.
struct LeftDuringAskRow {
    const char* name;
    const char* button;
};
void PrintTo(const LeftDuringAskRow& r, std::ostream* os) { *os << r.name; }

class HostLeavesDuringTheAsk : public OnlineTest, public ::testing::WithParamInterface<LeftDuringAskRow> {};

TEST_P(HostLeavesDuringTheAsk, NoDealAndThePersonIsTold)
{
    const LeftDuringAskRow r = GetParam();
    LoopbackHost lh;
    const auto write = [&](const QByteArray& bytes) {
        lh.host->write(bytes);
        lh.host->flush();
    };
    bool left = false;
    QStringList order;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            const QString text = testsupport::BoxText(box);
            if (FirstLook(box, "orderSeen"))
                order << text;
            if (text.startsWith("Connection confirmed.") && !left) {
                left = true;
                lh.host->abort();
                PumpUntil([] { return !online::Link.OnlineConnected; });
                return true;
            }
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible() && (!text.startsWith("Connection confirmed.") || b->text() == r.button)) {
                    b->click();
                    return true;
                }
            return false;
        },
        [&] {
            lh.Join();
            if (HasFatalFailure())
                return;
            lh.Accept("hal (127.0.0.1)Hal");
            if (HasFatalFailure())
                return;
            write("~M5/DF=1234567");
            ASSERT_TRUE(PumpUntil([&] { return left && !online::Link.OnlineConnected; }));
            ASSERT_TRUE(SettleHandling()); // what waited for the handling's end has opened
        });
    // One box tells that the session is over, and it says why.
    EXPECT_EQ(order.filter("online").size(), 1) << order.join(" | ").toStdString();
    EXPECT_TRUE(order.contains("Your opponent has disconnected.\r\n\r\nYou are no longer online.")) << order.join(" | ").toStdString();
    EXPECT_TRUE(order.contains("Your offline game has been restored.\r\n(together with your preferences.)"))
        << order.join(" | ").toStdString();
    EXPECT_EQ(game::Deal.PlayStatus, 0) << "a deal was dealt";
}

INSTANTIATE_TEST_SUITE_P(Online, HostLeavesDuringTheAsk,
                         ::testing::Values(LeftDuringAskRow{"Disconnect", "Disconnect"}, LeftDuringAskRow{"OK", "OK"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The guest's first deal.

// The guest's first deal begins once the ready-to-deal box has closed, and it does not hold the
// link's one window slot: while the deal waits on the person (the box that says the preferences
// may be adjusted for the session), the host's chat line opens the chat window over it.
TEST_F(OnlineTest, WhileTheGuestsFirstDealWaitsTheLinksWindowsCanOpen)
{
    LoopbackHost lh;
    StandInChatWindow chat;
    QPointer<shell::Dialog> prefsBox;
    bool asked = false;
    bool chatOpened = false;
    bool boxUpUnderTheChat = false;
    QString lineShown;
    // The person reads the preferences box; meanwhile the host's chat line comes. The box is
    // closed once the line has been taken in (the guest acknowledges it, after its ready-to-deal
    // "AK=DEAL") and what waited for its handling alone would have opened.
    const auto whileTheBoxIsUp = [&] {
        EXPECT_TRUE(PumpUntil([&] { return lh.Read().contains("AK=DEAL"); })) << lh.Read().toStdString();
        const qsizetype ready = lh.Read().indexOf("AK=DEAL");
        lh.host->write("~M5/CV=are you there");
        lh.host->flush();
        EXPECT_TRUE(PumpUntil([&] { return chatOpened || lh.Read().indexOf("AK=OK", ready) >= 0; }))
            << "the chat line was never taken in: " << lh.Read().toStdString();
        testsupport::PumpPastTimer(100);
        if (prefsBox)
            prefsBox->Command1[0]->click();
    };
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w == &chat.window) {
                chatOpened = true;
                boxUpUnderTheChat = prefsBox && prefsBox->isVisible();
                lineShown = online::Link.Comm.ChatHistoryText[online::Link.Comm.ChatHistoryCount];
                chat.window.hide();
                return true;
            }
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Corvane Duel - Default Preferences") {
                if (!asked) {
                    asked = true;
                    prefsBox = box;
                    QTimer::singleShot(0, whileTheBoxIsUp);
                }
                return false;
            }
            return answers(w);
        },
        [&] {
            lh.Join();
            if (HasFatalFailure())
                return;
            lh.Accept("hal (127.0.0.1)Hal");
            if (HasFatalFailure())
                return;
            lh.host->write("~M5/DF=1234567");
            lh.host->flush();
            ASSERT_TRUE(PumpUntil([&] {
                const bool dealt = game::Deal.PlayStatus == game::kPersonPlays && !game::ActionUnderWay();
                return (dealt && (chatOpened || !asked)) || !online::Link.OnlineConnected;
            })) << answers.captions.join(" | ").toStdString();
        });
    ASSERT_TRUE(asked) << "the deal never asked about the preferences: " << answers.captions.join(" | ").toStdString();
    EXPECT_TRUE(lh.Read().contains("AK=DEAL")) << lh.Read().toStdString();
    EXPECT_TRUE(chatOpened);
    EXPECT_TRUE(boxUpUnderTheChat) << "the chat window waited for the guest's first deal";
    EXPECT_EQ(lineShown, "are you there");
    EXPECT_TRUE(online::Link.OnlineConnected);
    EXPECT_EQ(game::Deal.PlayStatus, game::kPersonPlays) << "the deal did not go on after the box";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

} // namespace
