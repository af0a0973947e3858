// The host's guest-acceptance box: the guest it asks about leaves, or is declined, and a box left
// over from a session that went live meanwhile.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/backupfile.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/message.h"

#include <QByteArray>
#include <QPushButton>
#include <QWidget>

namespace {

using namespace onlinetest;

TEST_F(OnlineTest, DeclineOnABoxLeftOverFromALiveSessionGivesTheOfflineGameBack)
{
    // The person's offline game: a deal under way and a rule variation of their own.
    auto& d = game::Deal;
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    prefs::Prefs.FullHonors = -1;
    const QByteArray keptDeal = game::FormatBackup(d);

    RawGuest guest;
    bool wentLive = false;
    qint16 rulesOnline = -2;
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            // While the box stands open a session goes live, as when another guest was let in
            // meanwhile: the first deal parks the offline game and plays one of its own.
            if (box && box->windowTitle() == "Corvane Duel - Guest Acceptance" && !wentLive) {
                wentLive = true;
                online::Link.OnlineConnected = -1;
                online::OfflineGameState(1, 1);
                rulesOnline = prefs::Prefs.FullHonors;
                game::SwapCards();
            }
            return answers(w);
        },
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(guest.Join(port));
            ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
            guest.Hello();
            ASSERT_TRUE(PumpUntil([&] { return wentLive && !online::Link.OnlineConnected; }));
        });
    ASSERT_TRUE(wentLive);
    EXPECT_EQ(rulesOnline, 0) << "the session played without the person's rule variation";
    EXPECT_EQ(prefs::Prefs.FullHonors, -1) << "the person's rule variation is back";
    EXPECT_EQ(game::FormatBackup(d).toStdString(), keptDeal.toStdString()) << "the offline deal is back";
    EXPECT_EQ(answers.Count("Your offline game has been restored."), 1) << answers.captions.join(" | ").toStdString();
    PumpUntil([&] { return guest.Received().contains("EX=OK"); });
    EXPECT_TRUE(guest.Received().contains("EX=OK")) << "the partner is told the session is over: "
                                                    << guest.Received().toStdString();
}

// ---- The guest the acceptance box asks about leaves, or is declined.

void Press(shell::Dialog* box, const QString& button)
{
    for (QPushButton* b : box->Command1)
        if (b && b->text() == button)
            b->click();
}

struct GuestLeavesRow {
    const char* name;
    const char* parting; // what the guest sends as it goes (a farewell, stray text); null: it just closes
};

class ShownGuestLeaves : public OnlineTest, public ::testing::WithParamInterface<GuestLeavesRow> {};

// The box closes by itself, the host listens again at once and answers a new guest's hello while
// the person still looks at the box; an Accept pressed on it then lets nobody in, and the new
// guest is asked about in a box of its own.
TEST_P(ShownGuestLeaves, TheBoxClosesTheHostListensAtOnceAndAcceptLetsNobodyElseIn)
{
    const GuestLeavesRow r = GetParam();
    answers.leave.clear(); // a first deal begun by mistake is left at once, not awaited
    RawGuest first, second;
    bool left = false;
    QStringList acceptanceTexts;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box || box->windowTitle() != "Corvane Duel - Guest Acceptance")
                return answers(w);
            if (FirstLook(box, "testSeen"))
                acceptanceTexts << testsupport::BoxText(box);
            if (left) {
                Press(box, "Decline"); // the new guest's own box
                return true;
            }
            left = true;
            if (r.parting)
                first.Send(r.parting);
            else
                first.socket.disconnectFromHost();
            // Waits for the leave to be handled, not just heard: on a busy machine the socket can
            // still show the guest closing (8) at a look.
            const bool listening = PumpUntil([] { return online::SocketState() == 2 || !online::Link.GameLink.HostWaiting; })
                                   && online::SocketState() == 2;
            EXPECT_TRUE(listening) << "the host no longer listens: " << answers.captions.join(" | ").toStdString();
            EXPECT_FALSE(box->isVisible()) << "the box still asks about a guest who has left";
            if (listening) {
                EXPECT_TRUE(second.Join(port));
                EXPECT_TRUE(second.Greet()) << second.Received().toStdString();
            }
            Press(box, "Accept"); // pressed as the box went
            return true;
        },
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(first.Join(port));
            ASSERT_TRUE(first.Greet()) << first.Received().toStdString();
            first.Hello();
            ASSERT_TRUE(PumpUntil([&] { return left; }));
            if (second.socket.state() != QAbstractSocket::ConnectedState)
                return;
            second.Send("~M5/HC=bea (127.0.0.1:1)Bea Online");
            ASSERT_TRUE(PumpUntil([&] { return second.Received().contains("/DE=") || second.Received().contains("/OK="); }))
                << second.Received().toStdString();
        });
    EXPECT_FALSE(second.Received().contains("/OK=")) << "let in without being asked about: " << second.Received().toStdString();
    EXPECT_FALSE(second.Received().contains("DF=")) << second.Received().toStdString();
    EXPECT_TRUE(second.Received().contains("DE=OK")) << second.Received().toStdString();
    ASSERT_EQ(acceptanceTexts.size(), 2) << answers.captions.join(" | ").toStdString();
    EXPECT_TRUE(acceptanceTexts[0].contains("Your opponent is \"Eve Online\"")) << acceptanceTexts[0].toStdString();
    EXPECT_TRUE(acceptanceTexts[1].contains("Your opponent is \"Bea Online\"")) << acceptanceTexts[1].toStdString();
    EXPECT_EQ(answers.Count("Your guest has left."), 1) << answers.texts.join(" | ").toStdString();
    EXPECT_EQ(answers.Count("disconnected"), 0) << answers.texts.join(" | ").toStdString();
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_TRUE(online::Link.GameLink.HostWaiting);
    EXPECT_EQ(online::SocketState(), 2) << "the host waits for the next guest";
}

INSTANTIATE_TEST_SUITE_P(Online, ShownGuestLeaves,
                         ::testing::Values(GuestLeavesRow{"SaysFarewell", "~M5/FS=OK"}, GuestLeavesRow{"ConnectionCloses", nullptr},
                                           // Text of no game: the host turns the guest away as it would a stranger.
                                           GuestLeavesRow{"SendsStrayText", "GET / HTTP/1.0\r\n\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AfterDeclineRow {
    const char* name;
    bool stranger; // a stranger comes and goes; else a second guest says hello
};

class AfterDecline : public OnlineTest, public ::testing::WithParamInterface<AfterDeclineRow> {};

// While the box that says so is still open, the host that declined is a host that listens: a
// second guest's hello is answered and, once that box is closed, asked about; a stranger that
// connects and goes leaves it listening.
TEST_P(AfterDecline, TheHostIsAListeningHostWhileItsBoxIsStillOpen)
{
    const AfterDeclineRow r = GetParam();
    RawGuest first, second;
    bool duringBox = false;
    int acceptanceBoxes = 0;
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Corvane Duel - Guest Acceptance" && FirstLook(box, "testSeen"))
                ++acceptanceBoxes;
            if (!box || box->windowTitle() != "Waiting As Host" || duringBox)
                return answers(w);
            duringBox = true;
            if (r.stranger) {
                RawGuest stranger;
                EXPECT_TRUE(stranger.Join(port));
                stranger.socket.disconnectFromHost();
                PumpUntil([] { return online::SocketState() != 7 || !online::Link.GameLink.HostWaiting; });
            } else if (second.Join(port) && second.Greet()) {
                second.Hello();
                EXPECT_TRUE(PumpUntil([&] { return second.Received().count("AK=OK") == 1 || second.socket.state() != QAbstractSocket::ConnectedState; }));
                EXPECT_EQ(second.Received().count("AK=OK"), 1) << "the hello was not taken: " << second.Received().toStdString();
            } else {
                ADD_FAILURE() << "the second guest could not say hello: " << second.Received().toStdString();
            }
            return answers(w);
        },
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(first.Join(port));
            ASSERT_TRUE(first.Greet()) << first.Received().toStdString();
            first.Hello();
            ASSERT_TRUE(PumpUntil([&] { return first.Received().contains("DE=OK") && duringBox; }));
            PumpUntil([] { return !shell::MessageBoxVisible(); });
            if (!r.stranger) {
                ASSERT_TRUE(PumpUntil([&] { return second.Received().contains("DE=OK"); })) << second.Received().toStdString();
            }
        });
    EXPECT_EQ(acceptanceBoxes, r.stranger ? 1 : 2) << answers.captions.join(" | ").toStdString();
    EXPECT_EQ(answers.Count("disconnected"), 0) << answers.texts.join(" | ").toStdString();
    EXPECT_TRUE(online::Link.GameLink.HostWaiting) << "hosting ended";
    EXPECT_EQ(online::SocketState(), 2) << "the host waits for the next guest";
    RawGuest next;
    ASSERT_TRUE(next.Join(port));
    EXPECT_TRUE(next.Greet()) << next.Received().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, AfterDecline,
                         ::testing::Values(AfterDeclineRow{"SecondGuestIsAskedAbout", false},
                                           AfterDeclineRow{"StrangerComesAndGoes", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
