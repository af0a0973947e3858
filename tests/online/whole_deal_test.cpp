// A whole first deal against the partner (peer.py), as host and as guest at every level, and the
// autopilot playing this side of it.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "shell/state.h"
#include "strategy/autoplay.h"
#include "strategy/state.h"

#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using namespace onlinetest;

// ---- A whole first deal against the partner, as host and as guest, at every level.

class WholeDeal : public OnlineTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(WholeDeal, BothSidesHoldTheSameCardsAndPlayItToTheEnd)
{
    const bool programHosts = std::get<0>(GetParam());
    const int level = std::get<1>(GetParam());
    // The toolbar, at each look at the online buttons, offers the offline commands only while
    // this side is neither in a session nor a waiting host.
    const online::NeighbourCalls kept = online::Neighbours;
    std::vector<bool> toolbarOffline;
    online::Neighbours.CheckOnlineButtons = [&] {
        toolbarOffline.push_back(!online::Link.OnlineConnected && !online::Link.GameLink.HostWaiting);
    };
    Peer peer;
    const QStringList common = {"--port", QString::number(port), "--level", QString::number(level), "--tricks", "26",
                                "--chat", "hi <b>there</b>", "--chat-mid", "halfway from Bob", "--name", "Bob",
                                "--online-name", "Bob Online"};
    Drive([&] {
        if (programHosts) {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2) << "listening";
            ASSERT_TRUE(online::Link.GameLink.HostWaiting);
            peer.Start(QStringList{"--role", "guest"} + common, LogFile("wire.txt"));
        } else {
            peer.Start(QStringList{"--role", "host"} + common, LogFile("wire.txt"));
            ASSERT_NO_FATAL_FAILURE(JoinTheListeningPartner(peer));
        }
        ASSERT_TRUE(PumpUntil([&] {
            return online::Link.OnlineConnected && game::Deal.PlayStatus == game::kPersonPlays && !game::Deal.MustWait;
        })) << answers.captions.join(" | ").toStdString() << "\n"
            << peer.process.readAllStandardError().toStdString() << peer.Wire().join("\n").toStdString();
        EXPECT_EQ(online::Link.GameLink.LinkLevel, std::max(1, level));
        EXPECT_EQ(online::Link.GameLink.PeerOnlineName, "Bob Online");
        ASSERT_TRUE(PumpUntil([&] { return peer.Has("HAND"); }));
        EXPECT_EQ(PartnerCards(), Numbers(peer.Line("HAND"))) << "the partner's hand as both sides dealt it";

        online::IPSend("CV", "hello from Ann");
        // The end of the deal is seen while it happens: the partner's leave afterwards brings
        // the parked offline game, and its scores, back. The partner is told to leave once this
        // side has played the deal's last card (this side then waits in the next deal's start).
        QTimer watch;
        bool told = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (online::Link.OnlineConnected)
                cardsPlayed = std::max<int>(cardsPlayed, game::Deal.PlayedCount);
            if (!told && cardsPlayed == 52 && peer.Has("PLAYED")) {
                told = true;
                peer.Tell("LEAVE");
            }
        });
        watch.start(1);
        // This side's own line in the middle of the deal, sent as the person would send it.
        midDealLine = "halfway from Ann";
        PlayProgramSide(peer);
        // A side that never plays the last card fails below, once a hung test's limit has passed.
        PumpUntil([&] { return told || !online::Link.OnlineConnected; });
        if (!told)
            peer.Tell("LEAVE");
        ASSERT_TRUE(PumpUntil([&] { return peer.process.state() == QProcess::NotRunning; }));
        PumpUntil([] { return !online::Link.OnlineConnected; });
        // The person is told of the leave, and then of the offline game's return, once the
        // handling that ended the session is over.
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your offline game has been restored.") > 0; }))
            << answers.texts.join(" | ").toStdString();
    });
    peer.Read();
    EXPECT_TRUE(peer.Has("PLAYED 26")) << peer.lines.join(" | ").toStdString();
    EXPECT_EQ(cardsPlayed, 52) << "the whole deal was played on this side too";
    EXPECT_EQ(online::Link.Comm.ChatHistoryText[1], "hi <b>there</b>");
    EXPECT_EQ(online::Link.Comm.ChatHistoryText[2], "halfway from Bob");
    EXPECT_TRUE(peer.Has("CHAT hello from Ann"));
    EXPECT_TRUE(peer.Has("CHAT halfway from Ann")) << peer.lines.join(" | ").toStdString();
    EXPECT_FALSE(online::Link.OnlineConnected) << "the partner left";
    EXPECT_EQ(answers.Count("Your opponent has disconnected."), 1) << "once a session";
    EXPECT_EQ(answers.Count("Your offline game has been restored."), 1);
    EXPECT_LT(answers.First("Your opponent has disconnected."), answers.First("Your offline game has been restored."))
        << answers.texts.join(" | ").toStdString();
    EXPECT_EQ(shell::App.FaultCount, 0);
    online::Neighbours = kept;
    ASSERT_FALSE(toolbarOffline.empty());
    EXPECT_TRUE(toolbarOffline.back()) << "the offline commands come back once the session is over";
}

INSTANTIATE_TEST_SUITE_P(Online, WholeDeal,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2, 3, 4)),
                         [](const auto& info) {
                             return QString("%1Level%2")
                                 .arg(std::get<0>(info.param) ? "ProgramHosts" : "ProgramJoins")
                                 .arg(std::get<1>(info.param))
                                 .toStdString();
                         });

// The autopilot plays this side of an online deal by itself, every card and every stock card,
// and goes on until the session ends: the partner receives all of this side's cards, and the
// autopilot stops only once the partner has left.
TEST_F(OnlineTest, TheAutopilotPlaysThisSidesWholeDealAndStopsWithTheSession)
{
    Peer peer;
    Drive([&] {
        peer.Start({"--role", "host", "--port", QString::number(port), "--level", "1", "--tricks", "26", "--name", "Bob",
                    "--online-name", "Bob Online"},
                   LogFile("wire.txt"));
        ASSERT_NO_FATAL_FAILURE(JoinTheListeningPartner(peer));
        ASSERT_TRUE(PumpUntil([&] {
            return online::Link.OnlineConnected && game::Deal.PlayStatus == game::kPersonPlays && !game::Deal.MustWait;
        })) << answers.captions.join(" | ").toStdString();
        // The partner is told to leave once it has played the deal out.
        QTimer watch;
        bool told = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!told && peer.Has("PLAYED")) {
                told = true;
                peer.Tell("LEAVE");
            }
        });
        watch.start(1);
        strategy::OnlineAutoLoop(true);
        watch.stop();
        ASSERT_FALSE(online::Link.OnlineConnected) << "the autopilot stopped while the session went on";
        ASSERT_TRUE(PumpUntil([&] { return peer.process.state() == QProcess::NotRunning; }));
    });
    peer.Read();
    EXPECT_TRUE(peer.Has("PLAYED 26")) << peer.lines.join(" | ").toStdString();
    EXPECT_EQ(strategy::Auto.AutoPlayActive, 0);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

} // namespace
