// A forum host's entry in the folder while a guest claims it, comes, or goes.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <ostream>

namespace {

using namespace onlinetest;

// ---- A forum host's entry once its guest has come.

struct ReservedRow {
    const char* name;
    const char* answer; // the host's button in the guest-acceptance box
    bool connects;
    const char* left;   // what the folder holds afterwards
    bool offline;       // the host is told it is offline
};

class ReservedEntry : public OnlineTest, public ::testing::WithParamInterface<ReservedRow> {};

// The guest claimed the entry (renamed it to its reserved form) before greeting the host; once
// the host accepts the guest or leaves, neither form of the entry stays in the folder, and a host
// that declines the guest and waits on has its entry listed again.
TEST_P(ReservedEntry, FollowsTheHostsAnswerToTheGuest)
{
    const ReservedRow r = GetParam();
    answers.press["Corvane Duel - Guest Acceptance"] = r.answer;
    QTemporaryDir forum;
    const QString own = "127d0d0d1c54001XAnn.cvh";
    const QString reserved = "127d0d0d1c54001XAnn.cvp";
    QFile file(forum.filePath(reserved));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Peer peer;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_TRUE(online::Link.GameLink.HostWaiting);
        auto& o = online::Link.Options;
        o.ForumLocation = forum.path();
        o.OwnEntryName = own;
        peer.Start({"--role", "guest", "--port", QString::number(port), "--tricks", "1", "--then", "stay"},
                   LogFile("reserved.txt"));
        // Connected with the first deal begun, or the link closed by the host that turned the
        // guest away.
        PumpUntil([&] {
            return (online::Link.OnlineConnected && game::Deal.PlayStatus == game::kPersonPlays) || peer.Has("CLOSED");
        });
    });
    EXPECT_EQ(bool(online::Link.OnlineConnected), r.connects) << answers.captions.join(" | ").toStdString();
    EXPECT_EQ(QDir(forum.path()).entryList(QDir::Files).join(" ").toStdString(), r.left);
    // A host that leaves declines the guest too, and is told it is offline now.
    const WireSides sides = SplitWire(peer.Wire());
    EXPECT_EQ(sides.program.contains("~M5/DE=OK"), !r.connects) << sides.program.join("\n").toStdString();
    EXPECT_EQ(answers.Count("You are no longer online."), r.offline ? 1 : 0) << answers.texts.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, ReservedEntry,
                         ::testing::Values(ReservedRow{"Accept", "Accept", true, "", false},
                                           ReservedRow{"Disconnect", "Disconnect", false, "", true},
                                           ReservedRow{"Decline", "Decline", false, "127d0d0d1c54001XAnn.cvh", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A guest that picked its host from the forum's list claims the host's entry as it reaches the
// host, and takes it off the forum once the host has accepted it: no later guest finds it.
TEST_F(OnlineTest, AnAcceptedForumGuestTakesTheHostsEntryOffTheForum)
{
    QTemporaryDir forum;
    const QString entry = "127d0d0d1c54001XBob.cvh";
    testsupport::WriteAll(forum.filePath(entry), "x");
    ForumWithOneHostChosen(forum, entry, "Bob");
    Peer peer;
    Drive([&] {
        peer.Start({"--role", "host", "--port", QString::number(port), "--name", "Bob"}, LogFile("forum-guest.txt"));
        ASSERT_NO_FATAL_FAILURE(JoinTheListeningPartner(peer, 2));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected || peer.process.state() == QProcess::NotRunning; }))
            << answers.captions.join(" | ").toStdString();
    });
    EXPECT_TRUE(online::Link.OnlineConnected) << answers.captions.join(" | ").toStdString();
    EXPECT_EQ(QDir(forum.path()).entryList(QDir::Files).join(" ").toStdString(), "");
}

// A guest that picked a host from the forum's list, and reaches it after another guest has
// claimed its entry, is told so and greets nobody; the list is read again.
TEST_F(OnlineTest, AGuestWhoseHostWasClaimedMeanwhileIsToldSoAndGreetsNobody)
{
    QTemporaryDir forum;
    const QString entry = "127d0d0d1c54001XBea.cvh";
    testsupport::WriteAll(forum.filePath("127d0d0d1c54001XBea.cvp"), "x"); // the other guest's claim
    ForumWithOneHostChosen(forum, entry, "Bea");
    QTcpServer host;
    // The guest binds the port after the host's own: both must be free.
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost, FreePortPair()));
    QString heard;
    QObject::connect(&host, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = host.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&heard, s] { heard += QString::fromLatin1(s->readAll()); });
    });
    Drive([&] {
        online::Link.GameLink.GuestMode = 2;
        online::Link.Comm.CommFormActive = -1;
        online::ConnectAsGuest("127.0.0.1", QString::number(host.serverPort()));
        ASSERT_TRUE(PumpUntil([&] { return answers.captions.contains("Host No Longer Available"); }))
            << answers.captions.join(" | ").toStdString();
    });
    EXPECT_EQ(answers.Count("Another guest beat you to it."), 1) << answers.texts.join(" | ").toStdString();
    EXPECT_FALSE(heard.contains("xL=")) << heard.toStdString();
    EXPECT_FALSE(online::Link.OnlineConnected);
}

// ---- A forum guest claims the host's entry before its hello; a claim that came to nothing
// gives the entry back.

struct ClaimRow {
    const char* name;
    const char* sends;  // what the guest sends once it has claimed, before it goes
    bool closes;        // the guest closes its end
    qint64 quietFor;    // how long past the connection the clock stands afterwards
};

void PrintTo(const ClaimRow& r, std::ostream* os) { *os << r.name; }

class FailedClaim : public OnlineTest, public ::testing::WithParamInterface<ClaimRow> {};

TEST_P(FailedClaim, TheHostListensAgainWithItsEntryListed)
{
    const ClaimRow r = GetParam();
    QTemporaryDir forum;
    ASSERT_TRUE(forum.isValid());
    constexpr qint64 kCame = 100000;
    qint64 now = kCame;
    platform::SetClockForTests([&] { return now; });
    const QString entry = QString("127d0d0d1c%1XAnn.cvh").arg(port);
    const QString live = forum.filePath(entry);
    const QString claimed = forum.filePath(QString(entry).replace(".cvh", ".cvp"));
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        // The host waits as a forum host, its entry published in the folder.
        auto& o = online::Link.Options;
        o.ForumLocation = forum.path();
        o.OwnEntryName = entry;
        online::Link.GameLink.HostMode = 2;
        testsupport::WriteAll(live, "\"FN=" + entry.toUtf8() + "\"\r\n");
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        ASSERT_TRUE(QFile::rename(live, claimed)); // the guest's claim
        if (*r.sends)
            guest.Send(r.sends);
        if (r.closes)
            guest.socket.disconnectFromHost();
        now = kCame + r.quietFor;
        ASSERT_TRUE(PumpUntil([&] { return online::SocketState() == 2 && QFile::exists(live); }))
            << "listening: " << (online::SocketState() == 2) << ", entry listed: " << QFile::exists(live);
        EXPECT_FALSE(QFile::exists(claimed));
        RawGuest next;
        ASSERT_TRUE(next.Join(port));
        EXPECT_TRUE(next.Greet()) << next.Received().toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Online, FailedClaim,
                         ::testing::Values(ClaimRow{"TheGuestCloses", "", true, 0},
                                           ClaimRow{"TheGuestLeavesWithFS", "~M5/xL=4%Eve~M5/PF=0~M5/FS=OK", false, 0},
                                           ClaimRow{"TheGuestSaysSomethingElse", "GET / HTTP/1.0\r\n\r\n", false, 0},
                                           ClaimRow{"TheGuestStaysSilentPastTheLimit", "", false, 60001}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
