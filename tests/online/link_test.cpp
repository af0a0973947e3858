// The game link against an independent partner: peer.py, our own Python implementation of the
// link, as host and as guest at every level; the wire of the hello byte for byte; resends under
// a clock the test drives; and a flood of random and mutated packets.
#include "tests/game/game_fixture.h"
#include "tests/online/online_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "game/backup.h"
#include "game/backupfile.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/endrnd.h"
#include "scores/sheet.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/autoplay.h"
#include "strategy/state.h"
#include "window/mouseact.h"
#include "table/state.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

using testsupport::ProgramTest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

quint16 FreePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer a;
        if (!a.listen(QHostAddress::AnyIPv4, 0))
            continue;
        const quint16 port = a.serverPort();
        if (port >= 65534)
            continue;
        QTcpServer b;
        if (b.listen(QHostAddress::AnyIPv4, port + 1))
            return port;
    }
    return 0;
}

// True the first time a box is looked at under that name: a box made later at the address of
// one that has gone is another box.
bool FirstLook(QWidget* box, const char* name)
{
    if (box->property(name).toBool())
        return false;
    box->setProperty(name, true);
    return true;
}

// Answers the program's boxes by caption: the button with the given text, or, for a caption
// not in the table, the first button. A box left alone (the host's wait for the guest's
// acknowledgement) closes by itself.
struct BoxAnswers {
    QMap<QString, QString> press;
    QSet<QString> leave;
    QStringList captions;
    QStringList texts;
    QSet<QWidget*> seen;
    std::function<void(const QString&)> onShown; // told each box's text as it first shows
    bool operator()(QWidget* w)
    {
        // The end of each deal: its window goes on to the next with OK.
        if (auto* end = qobject_cast<scores::EndRnd*>(w)) {
            end->Command1->click();
            return true;
        }
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        const QString caption = box->windowTitle();
        seen.insert(box);
        if (FirstLook(box, "answersSeen")) {
            captions << caption;
            texts << testsupport::BoxText(box);
            if (onShown)
                onShown(texts.back());
        }
        if (leave.contains(caption))
            return false;
        const QString want = press.value(caption);
        for (QPushButton* b : box->Command1)
            if (b && b->isVisible() && (want.isEmpty() || b->text() == want)) {
                b->click();
                return true;
            }
        return false;
    }
    int Count(const QString& text) const
    {
        int n = 0;
        for (const QString& t : texts)
            n += t.contains(text);
        return n;
    }
    // The place of the first box that held the text, in the order they opened; -1 for none.
    int First(const QString& text) const
    {
        for (int i = 0; i < texts.size(); ++i)
            if (texts[i].contains(text))
                return i;
        return -1;
    }
};

class Peer {
public:
    QProcess process;
    QStringList lines;
    QString log;
    void Start(const QStringList& args, const QString& logFile)
    {
        log = logFile;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start("python3", QStringList{CORVANE_PEER} + args + QStringList{"--log", logFile});
        process.waitForStarted(testsupport::kHungMs);
    }
    // A line on the partner's input: with "--then leave", the word to leave.
    void Tell(const QString& line) { process.write((line + "\n").toUtf8()); }
    void Read()
    {
        while (process.canReadLine())
            lines << QString::fromUtf8(process.readLine()).trimmed();
    }
    bool Has(const QString& start)
    {
        Read();
        for (const QString& l : lines)
            if (l.startsWith(start))
                return true;
        return false;
    }
    QString Line(const QString& start)
    {
        Read();
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l;
        return {};
    }
    // The conversation as the peer saw it: ">" sent, "<" received, in order.
    QStringList Wire() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    ~Peer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(testsupport::kHungMs);
        }
    }
};

class OnlineTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::SetClockForTests({});
        auto& p = prefs::Prefs;
        p.PlayerName = "Ann";
        p.AutoStart = -1;
        p.NoStartReminder = -1;
        p.QuickDisplay = -1;
        game::Deal.QuickDisplayNow = -1; // no thinking pause, no pause after a trick
        p.NoAnimation = -1;
        p.QuickDeal = -1;
        p.QuietDeal = -1;
        p.NoTurnSave = -1;
        platform::Winsock().Close();
        online::ConnectSocketEvents();
        port = FreePortPair();
        ASSERT_NE(port, 0);
        // The commands read the player's online options from the player's section.
        SetOption("OnlineIPPort", qint32(port));
        prefs::IniWriteString("Ann", "OnlineName", "Ann Online", "");
        auto& o = online::Link.Options;
        o.OnlineIPPort = port;
        o.OnlineName = "Ann Online";
        answers.press = {{"Wait For Corvane Duel Guest (Direct)", "OK"},
                         {"Corvane Duel - Guest Acceptance", "Accept"},
                         {"Corvane Duel - Online", "OK"}};
        answers.leave = {"Awaiting Confirmation"};
        ASSERT_TRUE(dir.isValid());
    }
    static void SetOption(const char* name, qint32 value) { prefs::IniWrite("Ann", name, value, -1); }
    void TearDown() override
    {
        online::IPClose();
        platform::Winsock().Close();
        platform::SetClockForTests({});
        ProgramTest::TearDown();
    }
    void Drive(const std::function<void()>& body)
    {
        testsupport::WithModalDriver(std::ref(answers), body);
    }
    QString LogFile(const QString& name) { return dir.filePath(name); }
    // Once the partner listens, joins its game as a guest of the given mode, as the open
    // connection window does.
    void JoinTheListeningPartner(Peer& peer, qint16 guestMode = 1)
    {
        ASSERT_TRUE(PumpUntil([&] { return peer.Has("LISTENING"); }));
        online::Link.GameLink.GuestMode = guestMode;
        online::Link.Comm.CommFormActive = -1; // the connection window stands open
        online::ConnectAsGuest("127.0.0.1", QString::number(port));
    }
    // A private forum in the folder with one host listed and chosen by the person, as a guest
    // sees it in the forum's window: the host's entry is named, its file is whatever the test
    // leaves in the folder.
    static void ForumWithOneHostChosen(const QTemporaryDir& forum, const QString& entry, const QString& partner)
    {
        auto& o = online::Link.Options;
        o.OnlinePrivate = 1;
        o.PrivateServer = forum.path();
        o.ForumLocation = forum.path();
        auto& fd = online::Link.Finder;
        fd.HostCount = 1;
        fd.HostList[1].EntryName = entry;
        fd.HostList[1].PartnerName = partner;
        fd.SelectedHost = 1;
    }

    // The program's side of a deal: the first legal card each time, the stock card when asked,
    // until the link ends or the peer is done.
    void PlayProgramSide(Peer& peer)
    {
        auto& d = game::Deal;
        QDeadlineTimer hung(testsupport::kHungMs);
        while (online::Link.OnlineConnected && !hung.hasExpired() && !peer.Has("PLAYED")) {
            PumpFor(50, [] { return false; }); // a step of the loop: it waits on the moves above
            if (!online::Link.OnlineConnected || d.MustWait || d.DealPending)
                continue;
            if (d.PlayStatus == game::kPersonPlays) {
                const auto legal = gametest::LegalPersonSlots();
                if (legal.empty())
                    continue;
                if (!midDealLine.isEmpty() && d.PlayedCount >= 26) {
                    online::IPSend("CV", midDealLine);
                    midDealLine.clear();
                }
                ++movesPlayed;
                d.MustWait = -1;
                insideOwnMove = true;
                gametest::PlaySlot(legal.front());
                insideOwnMove = false;
                game::ClearMustWait();
            } else if (d.PlayStatus == game::kPersonTakes) {
                insideOwnMove = true;
                window::DeckMouseUp(1, 0, 0, 0);
                insideOwnMove = false;
            }
        }
    }

    // The partner's cards as this side dealt them: the partner's hand and what it played.
    std::vector<int> PartnerCards()
    {
        const auto& d = game::Deal;
        std::vector<int> cards;
        for (int i = 1; i <= d.HandCount[0]; ++i)
            if (d.OpponentHand[i] != 999 && d.OpponentHand[i] != 0)
                cards.push_back(d.OpponentHand[i] / 10 * 10);
        for (int i = 1; i <= d.PlayedCount; ++i)
            if (d.PlayedCards[i] % 10 == 1)
                cards.push_back(d.PlayedCards[i] / 10 * 10);
        std::sort(cards.begin(), cards.end());
        return cards;
    }

    QTemporaryDir dir;
    quint16 port = 0;
    BoxAnswers answers;
    int movesPlayed = 0;
    int cardsPlayed = 0;
    QString midDealLine; // sent once, on this side's turn in the middle of the deal
    bool insideOwnMove = false; // this side's card is being played, or its stock card taken
};

std::vector<int> Numbers(const QString& line)
{
    std::vector<int> v;
    for (const QString& w : line.split(' ', Qt::SkipEmptyParts).mid(1))
        v.push_back(w.toInt());
    std::sort(v.begin(), v.end());
    return v;
}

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

// ---- The hello on the wire, exactly.

// Each side's packets in the order it sent them, from the peer's log of the wire: "<" what the
// program sent, ">" what the partner sent. Each side's reads are joined before they are cut at
// the link's id, so a packet the transport joined to another or cut in two reads as one.
struct WireSides {
    QStringList program, partner;
};
WireSides SplitWire(const QStringList& wire)
{
    QString fromProgram, fromPartner;
    for (const QString& line : wire)
        (line.startsWith('<') ? fromProgram : fromPartner) += line.mid(1);
    WireSides sides;
    for (const QString& part : fromProgram.split("~M5", Qt::SkipEmptyParts))
        sides.program << "~M5" + part;
    for (const QString& part : fromPartner.split("~M5", Qt::SkipEmptyParts))
        sides.partner << "~M5" + part;
    return sides;
}

TEST_F(OnlineTest, TheHelloAndTheFirstDealsMessagesAreExactlyThese)
{
    // Neither side sends a packet again for want of its receipt, however slow the machine: the
    // program's clock stands still and the partner never resends. The wire holds each packet once.
    platform::SetClockForTests([] { return qint64(1000); });
    Peer peer;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        peer.Start({"--role", "guest", "--port", QString::number(port), "--name", "Bob", "--online-name", "Bob Online",
                    "--tricks", "1", "--then", "stay", "--resend-after", "0"},
                   LogFile("hello.txt"));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected && peer.Has("HELLO"); }));
        // The first trick's opening is on the wire, nine packets each way, and the partner's
        // lead is played on this side (after its "MA=FALSE").
        ASSERT_TRUE(PumpUntil([&] {
            const WireSides sides = SplitWire(peer.Wire());
            return sides.program.size() >= 9 && sides.partner.size() >= 9 && game::Deal.PlayedCount >= 1;
        })) << peer.Wire().join("\n").toStdString();
    });
    const QString host = online::WS_GetLocalHostName() + " (" + online::Link.Options.LocalIPAddress + ")";
    // The guest leads the first deal: its first card is the first trick's lead on this side.
    const int firstLead = game::Deal.PlayedCards[1] / 10 * 10;
    const QString seed = QString::number(game::Deal.DealSeed, 'f', 0);
    // Each side's packets in the order it sent them; how the two streams interleave is the
    // transport's business. The first trick's opening shows the level-4 receipt, its
    // confirmation and the next packet under the next number.
    const QStringList program = {
        "~M5/xL=4%Ann",
        "~M5/PF=0",
        "~M5/AK=OK",
        "~M5/OK=" + host + "Ann Online",
        "~M5/DF=" + seed,
        "~M5/1%MA=TRUE\\r\\n",
        "~M5/1%xZ=1\\r\\n",
        "~M5/1%xR=1\\r\\n",
        "~M5/2%MA=FALSE\\r\\n",
    };
    const QStringList partner = {
        QString("~M5/xL=4%Bob"),
        QString("~M5/PF=0"),
        QString("~M5/HC=peerguest (127.0.0.1:%1)Bob Online").arg(port),
        QString("~M5/xL=4%Bob"),
        QString("~M5/AK=OK"),
        QString("~M5/AK=DEAL"),
        QString("~M5/1%xR=1\\r\\n"),
        QString("~M5/1%OR=DS") + QString::number(firstLead),
        QString("~M5/1%xZ=1\\r\\n"),
    };
    const WireSides sides = SplitWire(peer.Wire());
    const QStringList& fromProgram = sides.program;
    const QStringList& fromPartner = sides.partner;
    ASSERT_GE(fromProgram.size(), program.size()) << fromProgram.join("\n").toStdString();
    ASSERT_GE(fromPartner.size(), partner.size()) << fromPartner.join("\n").toStdString();
    EXPECT_EQ(fromProgram.mid(0, program.size()), program) << fromProgram.join("\n").toStdString();
    QStringList partnerSent = fromPartner.mid(0, partner.size());
    partnerSent[7] = partnerSent[7].section("\\r", 0, 0); // the lead's card: checked below
    EXPECT_EQ(partnerSent, partner) << fromPartner.join("\n").toStdString();
}

// ---- Agreement of the rule mask.

struct AgreementRow {
    const char* name;
    qint32 programMask;
    qint32 peerMask;
    const char* peerAnswer; // the guest's choice when the masks differ
    bool connects;
    qint32 agreed;
};

class Agreement : public OnlineTest, public ::testing::WithParamInterface<AgreementRow> {};

TEST_P(Agreement, TheHostsAcceptanceSettlesTheMask)
{
    const AgreementRow r = GetParam();
    SetOption("OnlinePrefs", r.programMask);
    Peer peer;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        peer.Start({"--role", "guest", "--port", QString::number(port), "--mask", QString::number(r.peerMask), "--answer",
                    r.peerAnswer, "--tricks", "1", "--then", "stay"},
                   LogFile("agree.txt"));
        // Connected with the first deal begun, or the link closed by the program once the guest
        // had left (the partner stays until the program closes it).
        PumpUntil([&] {
            return (online::Link.OnlineConnected && game::Deal.PlayStatus == game::kPersonPlays) || peer.Has("CLOSED");
        });
    });
    EXPECT_EQ(bool(online::Link.OnlineConnected), r.connects);
    if (r.connects) {
        EXPECT_EQ(online::Link.Masks.OnlinePrefsAgreed[0], r.agreed);
        const bool contingent = answers.Count("Acceptance is contingent upon your agreement") > 0;
        EXPECT_EQ(contingent, r.programMask != r.peerMask && QString(r.peerAnswer) == "counter");
    } else {
        EXPECT_EQ(online::SocketState(), 2) << "the host listens again for the next guest";
    }
}

INSTANTIATE_TEST_SUITE_P(Online, Agreement,
                         ::testing::Values(AgreementRow{"Equal", 65, 65, "accept", true, 65},
                                           AgreementRow{"GuestAccepts", 64, 32, "accept", true, 64},
                                           AgreementRow{"GuestCounters", 64, 32, "counter", true, 32},
                                           AgreementRow{"GuestLeaves", 64, 32, "disconnect", false, 0},
                                           // A guest asking for every rule is read and answered; the deal is
                                           // played by the host's rules, which the partner script can play.
                                           AgreementRow{"AGuestWithEveryRuleAccepts", 64, 255, "accept", true, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// ---- A guest written out packet by packet, for orders no well-behaved partner sends.

struct RawGuest {
    QTcpSocket socket;
    QString received;
    bool Join(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return PumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState && online::SocketState() == 7; });
    }
    void Send(const QString& text)
    {
        socket.write(text.toLatin1());
        socket.flush();
    }
    const QString& Received()
    {
        received += QString::fromLatin1(socket.readAll());
        return received;
    }
    // The hello up to the host's answer to the guest's PF.
    bool Greet()
    {
        Send("~M5/xL=4%Eve~M5/PF=0");
        return PumpUntil([&] { return Received().contains("PF="); });
    }
    void Hello() { Send("~M5/HC=eve (127.0.0.1:1)Eve Online"); }
};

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
                                           StrangerRow{"HalfAPacketThenClose", "~M5/P"}),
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

// ---- A connection that owes its hello holds the host's only slot for a limited time.

// The hello is over once the host shows the guest's HC in its acceptance box. The limit is the
// program's own, a minute: the slowest guest of this program says its hello 55 s after connecting
// (a forum claim answered at the end of the helper's 30 s reply wait, then five echo pages each
// given up at 5 s). Once the host has answered the guest's PF, the guest's person may be reading
// the agreement box: from that answer the guest has five minutes for its HC instead.
struct HelloLimitRow {
    const char* name;
    bool greetFirst;  // the guest greets (xL, PF) as soon as it has connected
    qint64 quietFor;  // how long past the connection the clock stands when the host looks
    bool kept;        // the connection is still the host's when it looks
};

void PrintTo(const HelloLimitRow& r, std::ostream* os) { *os << r.name; }

class HelloLimit : public OnlineTest, public ::testing::WithParamInterface<HelloLimitRow> {};

TEST_P(HelloLimit, OnlyAHelloShownInTimeKeepsTheSlot)
{
    const HelloLimitRow r = GetParam();
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    // The program's clock stands where the test puts it; the test counts the looks at it.
    constexpr qint64 kCame = 100000;
    qint64 now = kCame;
    int looks = 0;
    platform::SetClockForTests([&] {
        ++looks;
        return now;
    });
    // The host has looked at the clock a few times more, or has closed the connection.
    auto looked = [&](int times) {
        const int from = looks;
        return PumpUntil([&] { return looks >= from + times || online::SocketState() != 7; });
    };
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        RawGuest first;
        ASSERT_TRUE(first.Join(port));
        if (r.greetFirst)
            ASSERT_TRUE(first.Greet()) << first.Received().toStdString();
        now = kCame + r.quietFor;
        if (!r.kept) {
            ASSERT_TRUE(PumpUntil([] { return online::SocketState() == 2; })) << "the slot was not given back";
            EXPECT_TRUE(PumpUntil([&] { return first.socket.state() == QAbstractSocket::UnconnectedState; }));
            RawGuest second;
            ASSERT_TRUE(second.Join(port));
            EXPECT_TRUE(second.Greet()) << second.Received().toStdString();
            return;
        }
        ASSERT_TRUE(looked(3));
        ASSERT_EQ(online::SocketState(), 7) << "the connection was closed before its time was up";
        if (!r.greetFirst)
            ASSERT_TRUE(first.Greet()) << first.Received().toStdString();
        first.Hello();
        EXPECT_TRUE(PumpUntil([&] { return answers.captions.contains("Corvane Duel - Guest Acceptance"); }))
            << "the hello was not shown: " << answers.captions.join(" | ").toStdString();
    });
    EXPECT_EQ(answers.captions.contains("Corvane Duel - Guest Acceptance"), r.kept)
        << answers.captions.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, HelloLimit,
                         ::testing::Values(HelloLimitRow{"HelloAtTheLimit", false, 60000, true},
                                           HelloLimitRow{"TheSlowestGuestOfThisProgram", false, 55000, true},
                                           HelloLimitRow{"GreetedAndHelloAtTheLimit", true, 60000, true},
                                           HelloLimitRow{"SilencePastTheLimit", false, 60001, false},
                                           HelloLimitRow{"AGreetedGuestsPersonReadsPastTheHelloLimit", true, 60001, true},
                                           HelloLimitRow{"AGreetedGuestAnswersAtFourMinutesFiftyNine", true, 299000, true},
                                           HelloLimitRow{"AGreetedGuestSilentPastFiveMinutes", true, 301000, false},
                                           HelloLimitRow{"SilencePastFiveMinutes", false, 301000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// ---- A guest's name as the host sees it.

// The same name in the guest's xL is the one the score sheet heads its column with.
TEST_F(OnlineTest, ControlCharactersInAGuestsNameShowReplacedInTheAcceptanceBoxAndOnTheSheet)
{
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    const char controls[] = "A\0B\x01" "C\tD\x1b\x7f\x85" "E";
    const QByteArray name(controls, sizeof(controls) - 1);
    Drive([&] {
        online::ClickOnlineDirectConnect();
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        guest.socket.write("~M5/xL=4%" + name + "~M5/PF=0");
        guest.socket.flush();
        ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("PF="); }));
        guest.socket.write("~M5/HC=eve (127.0.0.1:1)" + name);
        guest.socket.flush();
        ASSERT_TRUE(PumpUntil([&] { return answers.captions.contains("Corvane Duel - Guest Acceptance"); }));
    });
    const int box = int(answers.captions.indexOf("Corvane Duel - Guest Acceptance"));
    EXPECT_TRUE(answers.texts[box].contains("Your opponent is \"A_B_C_D___E\"")) << answers.texts[box].toStdString();
    // The sheet of a session with this guest, its columns headed by the players' names.
    prefs::Prefs.ScoresheetNames = -1;
    online::Link.OnlineConnected = -1;
    const QString head = scores::ColumnHeads().second;
    online::Link.OnlineConnected = 0;
    EXPECT_EQ(head.toStdString(), "A_B_C_D___E");
}

// The host a guest types is found by its address or its name, as the machine's own names find it;
// only an IPv4 address will do.
TEST_F(OnlineTest, AHostTypedByAddressOrNameIsFound)
{
    const std::pair<const char*, const char*> rows[] = {
        {"192.0.2.7", "192.0.2.7"}, {"127.0.0.1", "127.0.0.1"}, {"localhost", "127.0.0.1"},
        {"", ""}, {"::1", ""},
    };
    for (const auto& [typed, found] : rows) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(platform::ResolveHost(typed), QString(found));
    }
}

// The guest's address is taken from its hello even when no machine name stands before it: it is
// the address the status box names for the guest.
TEST_F(OnlineTest, AGuestsAddressIsTakenFromAHelloWithoutAMachineName)
{
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    QString host;
    answers.onShown = [&](const QString&) {
        if (host.isEmpty())
            host = online::Link.GameLink.TargetHost;
    };
    Drive([&] {
        online::ClickOnlineDirectConnect();
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        guest.socket.write("~M5/xL=4%Eve~M5/PF=0");
        guest.socket.flush();
        ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("PF="); }));
        guest.socket.write("~M5/HC=(203.0.113.9:54001)Eve");
        guest.socket.flush();
        ASSERT_TRUE(PumpUntil([&] { return answers.captions.contains("Corvane Duel - Guest Acceptance"); }));
    });
    EXPECT_EQ(host, "203.0.113.9");
}

// ---- Only the person's own press lets a guest in or agrees for them.

// Escape, as the window's close button also does: the box closes without a press.
void PressEscape(QWidget* box)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &escape);
}

enum class Unasked { SecondHello, BoxAlreadyOpen, ClosedUnanswered };

struct ConsentRow {
    const char* name;
    Unasked way;
};

// The boxes of one consent case. A stand-in box of the test's ("busy") stands open when the
// partner's hello is to come: on its first look `hello` is sent, and it closes once `answered`.
// Each box asking the person (its caption holds `asking`) is counted once and handed to `ask`,
// which returns whether it dealt with the box.
std::function<bool(QWidget*)> ConsentDriver(BoxAnswers& answers, const QString& busy, const std::function<void()>& hello,
                                            const std::function<bool()>& answered, const QString& asking,
                                            int& asked, const std::function<bool(shell::Dialog*, bool)>& ask)
{
    auto greeted = std::make_shared<bool>(false);
    return [&answers, busy, hello, answered, asking, &asked, ask, greeted](QWidget* w) {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return answers(w);
        const QString caption = box->windowTitle();
        if (caption == busy) {
            if (!*greeted) {
                *greeted = true;
                hello();
            } else if (answered()) {
                box->Command1[0]->click();
            }
            return true;
        }
        if (caption.contains(asking)) {
            const bool first = !answers.seen.contains(box);
            if (first) {
                answers.seen.insert(box);
                ++asked;
            }
            return ask(box, first);
        }
        return answers(w);
    };
}

class HostConsent : public OnlineTest, public ::testing::WithParamInterface<ConsentRow> {};

TEST_P(HostConsent, NoGuestIsLetInWithoutAPressOfAccept)
{
    const ConsentRow r = GetParam();
    answers.leave.clear(); // a first deal begun by mistake is left at once, not awaited
    RawGuest guest;
    int acceptanceBoxes = 0;
    const QString busy = "Corvane Duel - Busy";
    // The host's answer to the guest: let in (OK) or turned away (DE).
    auto answered = [&] { return guest.Received().contains("/OK=") || guest.Received().contains("/DE="); };
    testsupport::WithModalDriver(
        ConsentDriver(answers, busy, [&] { guest.Hello(); }, answered, "Corvane Duel - Guest Acceptance", acceptanceBoxes,
                      [&](shell::Dialog* box, bool first) {
                          if (first && r.way == Unasked::SecondHello) {
                              // The same hello again, then a PF, whose answer shows the hello was taken.
                              guest.Hello();
                              guest.Send("~M5/PF=0");
                          }
                          if (r.way == Unasked::ClosedUnanswered) {
                              PressEscape(box);
                              return true;
                          }
                          // Decline once the second hello has been handled (or has ended the link).
                          if (guest.Received().contains("/OK=") || guest.Received().count("PF=") >= 2
                              || guest.socket.state() != QAbstractSocket::ConnectedState)
                              for (QPushButton* b : box->Command1)
                                  if (b && b->text() == "Decline")
                                      b->click();
                          return true;
                      }),
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(guest.Join(port));
            ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
            if (r.way == Unasked::BoxAlreadyOpen)
                shell::ShowMessage("Something else.", 2, "OK", "", "", "", 1, busy);
            else
                guest.Hello();
            ASSERT_TRUE(PumpUntil(answered)) << guest.Received().toStdString();
            // Listening for the next guest, or no longer hosting at all.
            PumpUntil([] { return online::SocketState() == 2 || !online::Link.GameLink.HostWaiting; });
        });
    EXPECT_EQ(guest.Received().count("AK=OK"), 1) << "one hello taken: " << guest.Received().toStdString();
    EXPECT_FALSE(guest.Received().contains("/OK=")) << guest.Received().toStdString();
    EXPECT_FALSE(guest.Received().contains("DF=")) << guest.Received().toStdString();
    EXPECT_TRUE(guest.Received().contains("DE=OK")) << guest.Received().toStdString();
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_EQ(online::SocketState(), 2) << "the host waits for the next guest";
    EXPECT_EQ(acceptanceBoxes, r.way == Unasked::BoxAlreadyOpen ? 0 : 1) << answers.captions.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, HostConsent,
                         ::testing::Values(ConsentRow{"SecondHelloWhileDeciding", Unasked::SecondHello},
                                           ConsentRow{"HelloWhileAnotherBoxIsOpen", Unasked::BoxAlreadyOpen},
                                           ConsentRow{"BoxClosedUnanswered", Unasked::ClosedUnanswered}),
                         [](const auto& info) { return std::string(info.param.name); });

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
            if (!r.stranger)
                ASSERT_TRUE(PumpUntil([&] { return second.Received().contains("DE=OK"); })) << second.Received().toStdString();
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

// A host on a loopback port that the program joins as a guest; Read() gathers what the guest sent.
struct LoopbackHost {
    QTcpServer server;
    QTcpSocket* host = nullptr;
    QString fromGuest;

    const QString& Read()
    {
        if (host)
            fromGuest += QString::fromLatin1(host->readAll());
        return fromGuest;
    }
    // The program, a guest of a host whose rule mask it does not share, joins and says hello.
    void Join()
    {
        // The guest binds the port after the host's own: both must be free.
        const quint16 pair = FreePortPair();
        ASSERT_NE(pair, 0);
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, pair));
        online::Link.Options.OnlinePrefs = 64;
        online::Link.GameLink.GuestMode = 1;
        online::Link.Comm.CommFormActive = -1;
        online::ConnectAsGuest("127.0.0.1", QString::number(server.serverPort()));
        ASSERT_TRUE(PumpUntil([&] { return server.hasPendingConnections() || host; }));
        if (!host)
            host = server.nextPendingConnection();
        ASSERT_TRUE(PumpUntil([&] { return Read().contains("PF="); })) << Read().toStdString();
    }
    // The host's hello with the guest's own level and rule mask, then its answer to the guest's
    // hello, `okLine` being the host's address and name: the link stands.
    void Accept(const QByteArray& okLine)
    {
        host->write("~M5/xL=2%Hal~M5/PF=64");
        host->flush();
        ASSERT_TRUE(PumpUntil([&] { return Read().contains("HC="); })) << Read().toStdString();
        host->write("~M5/AK=OK~M5/OK=" + okLine);
        host->flush();
        ASSERT_TRUE(PumpUntil([] { return online::Link.OnlineConnected != 0; }));
    }
    // The host's hello: its level and a mask other than the guest's.
    void Greet()
    {
        host->write("~M5/xL=4%Hal~M5/PF=32");
        host->flush();
    }
};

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
            testsupport::PumpPastTimer(100);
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

class GuestConsent : public OnlineTest, public ::testing::WithParamInterface<ConsentRow> {};

// A host whose rule mask differs asks the guest to agree; nothing but the person's press agrees.
TEST_P(GuestConsent, NoAgreementIsMadeWithoutAPress)
{
    const ConsentRow r = GetParam();
    LoopbackHost lh;
    auto read = [&]() -> const QString& { return lh.Read(); };
    auto answered = [&] { return read().contains("HC=") || read().contains("NG=") || read().contains("FS="); };
    const QString busy = "Corvane Duel - Busy";
    int agreementBoxes = 0;
    testsupport::WithModalDriver(
        ConsentDriver(answers, busy, [&] { lh.Greet(); }, answered, "Preference Agreement", agreementBoxes,
                      [](shell::Dialog* box, bool) {
                          PressEscape(box);
                          return true;
                      }),
        [&] {
            lh.Join();
            if (HasFatalFailure())
                return;
            if (r.way == Unasked::BoxAlreadyOpen)
                shell::ShowMessage("Something else.", 2, "OK", "", "", "", 1, busy);
            else
                lh.Greet();
            ASSERT_TRUE(PumpUntil(answered)) << read().toStdString();
        });
    EXPECT_TRUE(read().contains("FS=OK")) << read().toStdString();
    EXPECT_FALSE(read().contains("HC=")) << read().toStdString();
    EXPECT_FALSE(read().contains("NG=")) << read().toStdString();
    EXPECT_EQ(agreementBoxes, r.way == Unasked::BoxAlreadyOpen ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Online, GuestConsent,
                         ::testing::Values(ConsentRow{"HelloWhileAnotherBoxIsOpen", Unasked::BoxAlreadyOpen},
                                           ConsentRow{"BoxClosedUnanswered", Unasked::ClosedUnanswered}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The guest's side of the agreement: the host offers another mask.

struct GuestAnswerRow {
    const char* name;
    const char* button;   // pressed in the guest's agreement box
    const char* sent;     // the guest's answer to the host
    const char* notSent;
    qint32 agreed;
};

class GuestAgreement : public OnlineTest, public ::testing::WithParamInterface<GuestAnswerRow> {};

// Accept plays by the host's mask; Counter offers the guest's own, which the session then uses
// if the host accepts it.
TEST_P(GuestAgreement, ThePressedButtonDecidesTheAnswerAndTheMask)
{
    const GuestAnswerRow r = GetParam();
    LoopbackHost lh;
    auto read = [&]() -> const QString& { return lh.Read(); };
    QStringList agreementTexts;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box || !box->windowTitle().contains("Preference Agreement"))
                return answers(w);
            if (answers.seen.contains(box))
                return true;
            answers.seen.insert(box);
            agreementTexts << box->windowTitle() + ": " + testsupport::BoxText(box);
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible() && b->text() == r.button)
                    QTest::mouseClick(b, Qt::LeftButton);
            return true;
        },
        [&] {
            lh.Join();
            if (HasFatalFailure())
                return;
            lh.Greet();
            // The answer, then the guest's level once more.
            ASSERT_TRUE(PumpUntil([&] {
                return read().contains("FS=") || ((read().contains("HC=") || read().contains("NG=")) && read().count("xL=") >= 2);
            })) << read().toStdString();
        });
    ASSERT_EQ(agreementTexts.size(), 1) << answers.captions.join(" | ").toStdString();
    EXPECT_TRUE(agreementTexts[0].startsWith("Corvane Duel - Guest Preference Agreement: The Host has different online preferences."))
        << agreementTexts[0].toStdString();
    EXPECT_TRUE(read().contains(r.sent)) << read().toStdString();
    EXPECT_FALSE(read().contains(r.notSent)) << read().toStdString();
    EXPECT_FALSE(read().contains("FS=")) << read().toStdString();
    EXPECT_EQ(online::Link.Masks.OnlinePrefsAgreed[0], r.agreed);
}

INSTANTIATE_TEST_SUITE_P(Online, GuestAgreement,
                         ::testing::Values(GuestAnswerRow{"Accept", "Accept", "~M5/HC=", "NG=", 32},
                                           GuestAnswerRow{"Counter", "Counter", "~M5/NG=64/", "HC=", 64}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A partner's card that the rules forbid, sent over the link.

struct ForbiddenCardRow {
    const char* name;
    bool boxDeal;
    qint16 refusal; // what the rules say of the partner's card after the person's lead
};

class ForbiddenPartnerCard : public OnlineTest, public ::testing::WithParamInterface<ForbiddenCardRow> {};

// The person leads; the partner answers with a card it holds but may not play there. The card
// stays in the partner's hand, the trick holds the lead alone, and the session ends, the partner
// being told so.
TEST_P(ForbiddenPartnerCard, IsNotPlayedAndTheSessionEnds)
{
    const ForbiddenCardRow r = GetParam();
    auto& d = game::Deal;
    qint16 lead = 0, reply = 0;
    if (!r.boxDeal) {
        // The person's clubs against the partner's single club and its diamonds.
        gametest::LayStock({20, 30, 40, 50, 60, 70, 80, 410, 420, 430, 440, 450, 460},
                           {10, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250}, {470, 260, 480});
        game::NewDeal();
        lead = 20;
        reply = 140; // a diamond on the led club while holding the ace of clubs
    } else {
        // A deal where the person can lead the suit of the partner's last box card: the card
        // follows suit, and only the box forbids it.
        prefs::Prefs.BoxDeal = -1;
        for (int seed = 4242; seed < 4442 && !lead; ++seed) {
            d.DealSeed = seed;
            game::InitiateRedeal(false);
            if (d.PlayStatus != game::kPersonPlays || !game::IsBoxCard(game::kComputer, d.HandCount[0]))
                continue;
            const qint16 boxCard = qint16(d.OpponentHand[d.HandCount[0]] / 10 * 10);
            for (const qint16 slot : gametest::LegalPersonSlots())
                if (game::Suitof(d.PlayerHand[slot]) == game::Suitof(boxCard)) {
                    lead = qint16(d.PlayerHand[slot] / 10 * 10);
                    reply = boxCard;
                    break;
                }
        }
    }
    ASSERT_NE(lead, 0);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const std::vector<int> partnerBefore = gametest::CardsOf(d.OpponentHand, d.HandCount[0]);

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto& w = platform::Winsock();
    w.LocalPort = 0;
    w.RemoteHost = "127.0.0.1";
    w.RemotePort = server.serverPort();
    ASSERT_TRUE(w.Connect());
    ASSERT_TRUE(PumpUntil([&] { return server.hasPendingConnections() && online::SocketState() == 7; }));
    QTcpSocket* partner = server.nextPendingConnection();
    auto& link = online::Link;
    link.OnlineConnected = -1;
    link.LinkDropped = 0;
    link.GameLink.OnlineRole = 2;
    link.GameLink.LinkLevel = 1;
    link.GameLink.FirstDealStarted = -1;

    // The partner at level 1: it takes the person's move (AK, then MA "FALSE"), and once this
    // side waits for its move it sends the forbidden card. Asked for a move a second time (the
    // card was played after all), it leaves, so that a wrong outcome ends the test too.
    QString heard;
    bool moveTaken = false, cardSent = false, left = false;
    qint16 refusal = -99;
    QObject::connect(partner, &QTcpSocket::readyRead, [&] {
        heard += QString::fromLatin1(partner->readAll());
        if (!moveTaken && heard.contains("/OR=DS")) {
            moveTaken = true;
            partner->write("~M5/AK=OK~M5/MA=FALSE");
        }
        if (moveTaken && !cardSent && heard.contains("/MA=TRUE")) {
            cardSent = true;
            refusal = game::PlayRefusal(game::kComputer, game::OppCardSeq(reply));
            partner->write(("~M5/OR=DS" + QString::number(reply)).toLatin1());
        }
        if (cardSent && !left && heard.count("/MA=TRUE") >= 2) {
            left = true;
            partner->disconnectFromHost();
        }
        partner->flush();
    });
    Drive([&] {
        partner->write("~M5/MA=TRUE"); // the partner waits for the person's lead
        partner->flush();
        ASSERT_TRUE(PumpUntil([&] { return bool(link.GameLink.OpponentAwaitsMove[0]); }));
        d.MustWait = -1;
        gametest::PlaySlot(game::PlayerSeq(lead));
        game::ClearMustWait();
        // The session's end, or the card on the table: either decides the test.
        auto decided = [&] { return !link.OnlineConnected || left || d.PlayedCount >= 2; };
        PumpUntil(decided);
        PumpUntil([&] { return heard.contains("EX=OK") || d.PlayedCount >= 2 || left || partner->state() != QAbstractSocket::ConnectedState; });
    });
    ASSERT_TRUE(cardSent) << heard.toStdString();
    EXPECT_EQ(refusal, r.refusal) << "the rule the card breaks";
    EXPECT_EQ(d.PlayedCount, 1) << "the trick holds the person's lead alone";
    EXPECT_EQ(d.PlayedCards[1] / 10 * 10, lead);
    EXPECT_EQ(gametest::CardsOf(d.OpponentHand, d.HandCount[0]), partnerBefore) << "the partner's hand as it was";
    EXPECT_FALSE(link.OnlineConnected);
    EXPECT_TRUE(heard.contains("~M5/EX=OK")) << "the partner is told the session is over: " << heard.toStdString();
    EXPECT_EQ(answers.Count("Your opponent has disconnected."), 1) << answers.captions.join(" | ").toStdString();
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, ForbiddenPartnerCard,
                         ::testing::Values(ForbiddenCardRow{"NotFollowingSuit", false, 15},
                                           ForbiddenCardRow{"FromTheBox", true, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Resends under the test clock.

// The line of the Online Status box that starts with `start`, the box closed with OK.
std::string StatusBoxLine(const QString& start)
{
    QString line;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            for (const QString& l : testsupport::BoxText(box).split("\r\n"))
                if (l.startsWith(start))
                    line = l;
            box->Command1[0]->click();
            return true;
        },
        [] { online::ClickOnlineStatus(); });
    return line.toStdString();
}

// The list of packets behind the status box's Detail button (diagnostic mode), both boxes closed
// with OK once read; empty when the box offers no Detail.
QString StatusDetail()
{
    QString list;
    int boxes = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            if (++boxes == 1 && box->Command1[1]->isVisible() && box->Command1[1]->text() == "Detail") {
                box->Command1[1]->click();
                return true;
            }
            if (boxes > 1)
                list = testsupport::BoxText(box);
            box->Command1[0]->click();
            return true;
        },
        [] { online::ClickOnlineStatus(); });
    return list;
}

// A session after one that ran at level 4 starts again at level 0: its hello is read with no line
// ending cut off, so a name's last control character stays, shown replaced.
TEST_F(OnlineTest, TheHelloAfterALevelFourSessionKeepsANamesLastControlCharacter)
{
    {
        QTcpServer silent;
        ASSERT_TRUE(ConnectLevelFourHost(silent));
        online::IPClose();
    }
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    Drive([&] {
        online::ClickOnlineDirectConnect();
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        ASSERT_TRUE(guest.Greet());
        guest.Send("~M5/HC=eve (127.0.0.1:1)Eve\r");
        ASSERT_TRUE(PumpUntil([&] { return answers.captions.contains("Corvane Duel - Guest Acceptance"); }));
    });
    const int box = int(answers.captions.indexOf("Corvane Duel - Guest Acceptance"));
    ASSERT_GE(box, 0);
    EXPECT_TRUE(answers.texts[box].contains("Your opponent is \"Eve_\"")) << answers.texts[box].toStdString();
}

TEST_F(OnlineTest, ALevelFourPacketIsSentAgainOnTimeAndTheWaitGivesUpAfterAMinute)
{
    // Each copy goes under the packet's own number, whatever number the link has reached.
    for (const qint16 before : {qint16(0), qint16(1), qint16(8)}) {
        const QString copy = QString("~M5/%1%MA=TRUE").arg(before + 1);
        SCOPED_TRACE(copy.toStdString());
        QTcpServer silent;
        QTcpSocket* far = ConnectLevelFourHost(silent);
        ASSERT_TRUE(far);
        auto& link = online::Link;
        link.Frame.LastSentSeq = before;

        // Each reading of the clock moves it on 10 ms; the test records when each copy arrives.
        qint64 now = 0;
        platform::SetClockForTests([&] { return now += 10; });
        std::vector<qint64> arrivals;
        QString heard;
        QObject::connect(far, &QTcpSocket::readyRead, [&] {
            const QString text = QString::fromLatin1(far->readAll());
            heard += text;
            for (int i = 0; i < text.count(copy); ++i)
                arrivals.push_back(now);
        });
        const qint64 start = now;
        BoxAnswers boxes;
        testsupport::WithModalDriver(std::ref(boxes), [&] { online::IPSend("MA", "TRUE"); });
        // Every copy written before the give-up closed the link is read.
        ASSERT_TRUE(PumpUntil([&] { return far->state() != QAbstractSocket::ConnectedState; }));
        ASSERT_GE(arrivals.size(), 3u) << heard.left(200).toStdString();
        // t is 200 ms with no round trip measured: the first resend after 4t, then every 2t.
        EXPECT_NEAR(double(arrivals[1] - start), 800 + 400, 60);
        EXPECT_NEAR(double(arrivals[2] - arrivals[1]), 400, 40);
        EXPECT_EQ(boxes.captions.count("Connection Timed Out"), 1);
        EXPECT_EQ(arrivals.size(), 150u) << "one copy per count until the give-up";
        EXPECT_EQ(heard.count("MA=TRUE"), 150) << "no copy under another number";
        EXPECT_FALSE(link.OnlineConnected);
        platform::SetClockForTests({});
    }
}

// In diagnostic mode the status box tells the round trip of the last packet, from its sending to
// its receipt, and the best so far. A duplicate of the partner's last packet, answered with a
// receipt meanwhile, is no end of that round trip. Its Detail list shows the packets received
// as well as those sent.
TEST_F(OnlineTest, TheStatusBoxTellsTheLastAndBestRoundTripOfAPacket)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    shell::App.DiagnosticMode = -1;
    auto& o = online::Link.Options;
    o.OnlineName = "Ann";
    o.PublicIPAddress = "X";
    // The clock stands still but where the partner moves it: as it reads each packet.
    qint64 now = 100000;
    o.PublicIPCheckTime = quint32(now);
    platform::SetClockForTests([&] { return now; });
    QString heard;
    int answered = 0;      // the program's packets receipted so far
    int confirmed = 0;     // the program's receipts of the partner's packet confirmed so far
    qint64 delay = 0;      // how long the partner takes over the next receipt
    bool echo = false;     // the partner sends its last packet again before the receipt
    QObject::connect(far, &QTcpSocket::readyRead, [&] {
        heard += QString::fromLatin1(far->readAll());
        // Its own packet's receipt is confirmed.
        if (heard.count("~M5/1%xR=1\r\n") > confirmed) {
            ++confirmed;
            far->write("~M5/1%xZ=1\r\n");
        }
        const int seq = answered + 1;
        if (heard.contains(QString("~M5/%1%MA=TRUE\r\n").arg(seq))) {
            answered = seq;
            if (echo) {
                now += 100;
                far->write("~M5/1%Dr=\r\n");
                far->flush();
            }
            now += delay;
            far->write(QString("~M5/%1%xR=%1\r\n").arg(seq).toLatin1());
        }
        far->flush();
    });
    auto statusLevel = [] { return StatusBoxLine("Protocol level:"); };
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        // The partner's own packet first, receipted and confirmed: its number is the one a
        // duplicate carries.
        far->write("~M5/1%Dr=\r\n");
        far->flush();
        ASSERT_TRUE(PumpUntil([&] { return confirmed == 1 && !online::Link.Frame.AwaitingConfirm; }));
        delay = 350;
        online::IPSend("MA", "TRUE");
    });
    EXPECT_EQ(statusLevel(), "Protocol level: 4 at 350/350 millisecs");
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        delay = 250;
        online::IPSend("MA", "TRUE");
    });
    EXPECT_EQ(statusLevel(), "Protocol level: 4 at 250/250 millisecs");
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        delay = 400;
        echo = true;
        online::IPSend("MA", "TRUE");
        ASSERT_TRUE(PumpUntil([&] { return heard.contains("~M5/3%xZ=3"); })) << heard.toStdString();
    });
    EXPECT_EQ(statusLevel(), "Protocol level: 4 at 500/250 millisecs") << heard.toStdString();
    // The list behind Detail holds the packets received beside those sent: the partner's own
    // packet, and its receipts on the lines of the packets they answer.
    const QStringList detail = StatusDetail().split("\r\n");
    // The partner's confirmation of the first receipt is a real one, though the program had sent
    // nothing of its own yet.
    for (const char* line : {"In:(1):Dr=", "       Sent receipt for 1.  Received confirmation",
                             "Out:(1):MA=TRUE", "       Received receipt for 1.  Sent confirmation",
                             "       Received receipt for 2.  Sent confirmation"})
        EXPECT_TRUE(detail.contains(line)) << line << " not in:\n" << detail.join("\n").toStdString();
    EXPECT_EQ(boxes.captions, QStringList{});
    EXPECT_TRUE(online::Link.OnlineConnected);
}

// Below level 4 the receipt of the packet just sent ends the wait for it: the status box says the
// link is ready again. A receipt that names another packet does not.
TEST_F(OnlineTest, BelowLevelFourTheReceiptOfThePacketSentEndsTheWait)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    online::Link.GameLink.LinkLevel = 3;
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    auto status = [] { return StatusBoxLine("Status:"); };
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        online::IPSend("MA", "TRUE");
        ASSERT_TRUE(PumpUntil([&] { return heard.contains("MA=TRUE"); })) << heard.toStdString();
    });
    const qint16 sent = online::Link.Frame.LastSentSeq;
    EXPECT_EQ(status(), "Status: Waiting for read receipt");
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        far->write(QString("~M5/%1%xR=%2\r\n").arg(sent).arg(sent + 1).toLatin1());
        far->write("~M5/1%Dr=\r\n"); // a packet behind it, to know the receipt was read
        far->flush();
        ASSERT_TRUE(PumpUntil([] { return online::Link.GameLink.DealRendezvous != 0; }));
    });
    EXPECT_EQ(status(), "Status: Waiting for read receipt") << "a receipt for another packet";
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        far->write(QString("~M5/%1%xR=%1\r\n").arg(sent).toLatin1());
        far->flush();
        ASSERT_TRUE(PumpUntil([] { return !online::Link.Frame.AwaitingReceipt; })) << heard.toStdString();
    });
    online::Link.GameLink.DealRendezvous = 0;
    EXPECT_EQ(status(), "Status: Ready");
    EXPECT_EQ(boxes.captions, QStringList{});
}

// Below level 2 the partner's answer to a chat line or a move is any text of the game's family,
// even a link id alone, ours or another of the family's: it ends the wait for the acknowledgement
// and the status box says the link is ready. A stranger's text is no answer.
struct AckTextRow {
    const char* name;
    const char* text; // the partner's whole text, in one write
    bool endsTheWait;
};

class AckText : public OnlineTest, public ::testing::WithParamInterface<AckTextRow> {};

TEST_P(AckText, EndsTheWaitBelowLevelTwoOnlyIfOfTheGamesFamily)
{
    const AckTextRow r = GetParam();
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    auto& f = link.Frame;
    link.GameLink.LinkLevel = 1;
    f.LinkTerminator.clear();
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    Drive([&] {
        online::IPSend("CV", "hi");
        ASSERT_TRUE(PumpUntil([&] { return heard.contains("~M5/CV=hi"); })) << heard.toStdString();
    });
    ASSERT_EQ(StatusBoxLine("Status:"), "Status: Waiting for acknowledgement");
    Drive([&] {
        const qint64 written = far->write(r.text);
        far->flush();
        // Taken in, and no pass over held text still to come.
        ASSERT_TRUE(PumpUntil([&] {
            return platform::Winsock().BytesTaken() == written && platform::Winsock().BytesWaiting() == 0 && f.ReceiveDepth == 0
                   && !f.ArrivalsHeld && !f.RerunQueued;
        }));
    });
    EXPECT_EQ(StatusBoxLine("Status:"), r.endsTheWait ? "Status: Ready" : "Status: Waiting for acknowledgement");
    EXPECT_TRUE(link.OnlineConnected);
    EXPECT_EQ(answers.captions, QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Online, AckText,
                         ::testing::Values(AckTextRow{"OurLinkIdAlone", "~M5", true},
                                           AckTextRow{"AnotherLinkIdOfTheFamilyAlone", "~M4", true},
                                           AckTextRow{"AStrangersText", "abc", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The receipt of the partner's packet at level 4 waits for the partner's confirmation: it is
// sent again every 2t until the minute is up, and then the session ends with its box. t is 200 ms
// with no round trip measured: 150 copies in all.
TEST_F(OnlineTest, ALevelFourReceiptIsSentAgainUntilConfirmedAndTheWaitGivesUpAfterAMinute)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    qint64 now = 0;
    platform::SetClockForTests([&] { return now += 10; });
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        far->write("~M5/1%MA=TRUE\r\n");
        far->flush();
        ASSERT_TRUE(PumpUntil([&] { return !link.OnlineConnected && !boxes.captions.isEmpty(); }));
    });
    EXPECT_EQ(heard.count("~M5/1%xR=1\r\n"), 150) << heard.left(200).toStdString();
    EXPECT_EQ(boxes.captions.count("Connection Timed Out"), 1) << boxes.captions.join(" | ").toStdString();
}

// A host that switched to level 4 before the guest's plain "AK DEAL" arrived: that packet has no
// number, so it gets no receipt and nothing waits for one; the next numbered packet is receipted
// as usual.
TEST_F(OnlineTest, APlainPacketAtLevelFourIsTakenWithoutAReceipt)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    // A wait for a confirmation that never comes would give up within the test: each reading
    // of the clock moves it on 10 ms.
    qint64 now = 0;
    platform::SetClockForTests([&] { return now += 10; });
    QString heard;
    bool confirmed = false;
    QObject::connect(far, &QTcpSocket::readyRead, [&] {
        heard += QString::fromLatin1(far->readAll());
        if (!confirmed && heard.contains("~M5/1%xR=1")) {
            confirmed = true;
            far->write("~M5/1%xZ=1\r\n");
            far->flush();
        }
    });
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        // Unterminated, as a partner still at level 0 sends it, while the first deal takes such
        // text as it comes.
        link.Frame.AcceptUnterminated = -1;
        far->write("~M5/AK=DEAL");
        far->flush();
        ASSERT_TRUE(PumpUntil([&] {
            return (link.GameLink.FirstDealAcknowledged && !link.GameLink.PacketInProgress) || !link.OnlineConnected;
        }));
        link.Frame.AcceptUnterminated = 0;
        far->write("~M5/1%MA=TRUE\r\n");
        far->flush();
        ASSERT_TRUE(PumpUntil([&] { return confirmed || !link.OnlineConnected; }));
        PumpUntil([&] { return !link.Frame.AwaitingConfirm || !link.OnlineConnected; });
    });
    EXPECT_EQ(heard.count("xR="), 1) << "only the numbered packet is receipted: " << heard.toStdString();
    EXPECT_FALSE(heard.contains("0%xR")) << heard.toStdString();
    EXPECT_TRUE(link.GameLink.OpponentAwaitsMove[0]) << "the numbered packet was taken";
    EXPECT_FALSE(boxes.captions.contains("Connection Timed Out")) << boxes.captions.join(" | ").toStdString();
    EXPECT_TRUE(link.OnlineConnected);
}

// ---- Windows that wait on the person open after the packet's handling.

// The partner's end of a connected link: it receipts each of the program's data packets and, at
// level 4, confirms each of its receipts, as a partner does; Heard() is all the program sent. Like
// a partner, it writes its packets whole and in order: an answer due while it has written only the
// start of a packet of its own goes out behind the rest of that packet.
struct AnsweringPartner {
    QTcpSocket* far = nullptr;
    QString heard;
    QString pending;
    QString owed;        // answers held behind a packet of its own not yet written to its end
    bool midPacket = false;
    qint64 written = 0; // bytes written to the program, answers included
    explicit AnsweringPartner(QTcpSocket* socket) : far(socket)
    {
        QObject::connect(far, &QTcpSocket::readyRead, [this] { Take(); });
    }
    void Take()
    {
        const QString text = QString::fromLatin1(far->readAll());
        heard += text;
        pending += text;
        const int level = online::Link.GameLink.LinkLevel;
        const QString t = level >= 3 ? QString(online::kCrLf) : QString();
        for (;;) {
            const qsizetype end = t.isEmpty() ? pending.indexOf("~M5/", 1) : pending.indexOf(t);
            const QString packet = end < 0 ? (t.isEmpty() ? pending : QString()) : pending.left(end);
            if (packet.isEmpty())
                break;
            pending = end < 0 ? QString() : pending.mid(end + t.size());
            if (packet.size() < 8 || packet.at(5) != '%')
                continue;
            const QString n = packet.mid(4, 1), code = packet.mid(6, 2);
            if (code == "xR" && level == 4)
                Answer("~M5/" + n + "%xZ=" + n + t);
            else if (code != "xR" && code != "xZ" && code != "EX")
                Answer("~M5/" + n + "%xR=" + n + t);
        }
    }
    void Answer(const QString& text)
    {
        if (midPacket)
            owed += text;
        else
            Send(text);
    }
    void Write(const QString& text)
    {
        Send(text);
        midPacket = online::Link.GameLink.LinkLevel >= 3 && !text.endsWith(online::kCrLf);
        if (!midPacket && !owed.isEmpty()) {
            Send(owed);
            owed.clear();
        }
    }
    void Send(const QString& text)
    {
        written += far->write(text.toLatin1());
        far->flush();
    }
    // Every byte written has been taken in by the program.
    bool AllTaken() const { return platform::Winsock().BytesTaken() == written; }
};

// The chat window as the program opens it, through the door above the link: modal, and visible
// to the packets that come while it is open.
// A partner that asks for the deal's seed again ("Rs") is sent it as the whole number it is.
TEST_F(OnlineTest, APartnerThatAsksForTheSeedAgainIsSentItAsAWholeNumber)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    qint64 now = 0;
    platform::SetClockForTests([&] { return now += 10; });
    AnsweringPartner partner(far);
    online::Link.GameLink.OnlineDealSeed = 4242;
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        partner.Write("~M5/1%Rs=\r\n");
        ASSERT_TRUE(PumpUntil([&] { return partner.heard.contains("DN=") || !online::Link.OnlineConnected; }));
    });
    EXPECT_TRUE(partner.heard.contains("~M5/1%DN=4242\r\n")) << partner.heard.toStdString();
    EXPECT_EQ(boxes.captions, QStringList{});
}

struct StandInChatWindow {
    QDialog window;
    int opened = 0;
    online::NeighbourCalls kept = online::Neighbours;
    StandInChatWindow()
    {
        online::Neighbours.ShowChatWindow = [this] {
            ++opened;
            platform::RunModal(window);
        };
        online::Neighbours.CommFormVisible = [this] { return window.isVisible(); };
    }
    ~StandInChatWindow() { online::Neighbours = kept; }
};

// The partner's chat line opens the chat window; while the person reads it for longer than the
// partner's wait for a receipt (the test moves the clock past it), the partner's packets are
// handled, each gets its receipt, and the session stays up.
TEST_F(OnlineTest, WithTheChatWindowOpenPacketsAreReceiptedAndTheSessionStaysUp)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    qint64 now = 1000;
    platform::SetClockForTests([&] { return now; });
    AnsweringPartner partner(far);
    StandInChatWindow chat;
    bool readWhileOpen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w != &chat.window || readWhileOpen)
                return answers(w);
            readWhileOpen = true;
            partner.Write("~M5/2%CV=are you there\r\n");
            if (!PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2"); })) {
                ADD_FAILURE() << "no receipt while the chat window is open: " << partner.heard.toStdString();
                chat.window.hide();
                return true;
            }
            // Past the partner's wait for a receipt, with the window still open.
            PumpUntil([&] { return partner.AllTaken() && !link.Frame.AwaitingConfirm; });
            now += 61000;
            partner.Write("~M5/3%MA=TRUE\r\n");
            EXPECT_TRUE(PumpUntil([&] { return partner.heard.contains("~M5/3%xR=3"); })) << partner.heard.toStdString();
            EXPECT_TRUE(link.OnlineConnected) << "the session ended while the chat window was open";
            EXPECT_TRUE(chat.window.isVisible());
            chat.window.hide();
            return true;
        },
        [&] {
            partner.Write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return readWhileOpen; })) << "the chat window never opened";
            PumpUntil([&] { return partner.AllTaken() && !link.Frame.AwaitingConfirm; });
        });
    EXPECT_EQ(chat.opened, 1);
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "hello");
    EXPECT_EQ(link.Comm.ChatHistoryText[2], "are you there");
    EXPECT_TRUE(link.GameLink.OpponentAwaitsMove[0]) << "the move's packet was taken";
    EXPECT_TRUE(link.OnlineConnected);
    EXPECT_FALSE(answers.captions.contains("Connection Timed Out")) << answers.captions.join(" | ").toStdString();
}

// Levels 2 and 3 never send a packet again, so one that comes while another is handled is kept
// and taken once that handling ends: here the partner's second chat line comes in a pass of
// events while the open chat window shows its first. Both lines show, and both are receipted.
TEST_F(OnlineTest, AChatLineThatComesWhileAnotherIsHandledShowsOnceThatHandlingEnds)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    auto& f = link.Frame;
    link.GameLink.LinkLevel = 3;
    AnsweringPartner partner(far);
    struct KeptNeighbours {
        online::NeighbourCalls kept = online::Neighbours;
        ~KeptNeighbours() { online::Neighbours = kept; }
    } keptNeighbours;
    int shown = 0;
    online::Neighbours.CommFormVisible = [] { return true; };
    online::Neighbours.ChatShow = [&] {
        if (++shown > 1)
            return;
        partner.Write("~M5/2%CV=second\r\n");
        EXPECT_TRUE(PumpUntil([&] { return partner.AllTaken(); })) << "the second line never came in";
    };
    Drive([&] {
        partner.Write("~M5/1%CV=first\r\n");
        ASSERT_TRUE(PumpUntil([&] {
            return (shown > 0 && partner.AllTaken() && platform::Winsock().BytesWaiting() == 0 && f.ReceiveDepth == 0
                    && !f.ArrivalsHeld && !f.RerunQueued)
                   || !link.OnlineConnected;
        }));
        ASSERT_EQ(link.Comm.ChatHistoryCount, 2) << "the line that came during the other's handling was lost";
        EXPECT_TRUE(PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2\r\n") || !link.OnlineConnected; }))
            << partner.heard.toStdString();
    });
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "first");
    EXPECT_EQ(link.Comm.ChatHistoryText[2], "second");
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(partner.heard.contains("~M5/1%xR=1\r\n")) << partner.heard.toStdString();
    EXPECT_TRUE(link.OnlineConnected);
    EXPECT_EQ(answers.captions, QStringList{});
}

// A packet whose payload is longer than any the game sends is dropped whole: a chat line of one
// character past the limit is neither shown nor acknowledged, while one at the limit is both.
TEST_F(OnlineTest, APacketLongerThanTheLimitIsDroppedAndOneAtTheLimitIsTaken)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    link.GameLink.LinkLevel = 1; // plain packets, each chat line acknowledged with "AK"
    link.Frame.LinkTerminator.clear();
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    StandInChatWindow chat;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w != &chat.window)
                return answers(w);
            chat.window.hide();
            return true;
        },
        [&] {
            far->write("~M5/CV=" + QByteArray(online::kMaxPayload + 1, 'x') + "~M5/CV=" + QByteArray(online::kMaxPayload, 'y'));
            far->flush();
            // The line at the limit comes second: once it shows, and is acknowledged, both were read.
            ASSERT_TRUE(PumpUntil([&] {
                const auto& c = link.Comm;
                return c.ChatHistoryCount > 0 && c.ChatHistoryText[c.ChatHistoryCount].startsWith('y')
                       && heard.contains("AK=");
            }));
            PumpUntil([&] { return !link.GameLink.PacketInProgress; });
        });
    ASSERT_EQ(link.Comm.ChatHistoryCount, 1);
    EXPECT_TRUE(link.Comm.ChatHistoryText[1].startsWith("yyy")) << link.Comm.ChatHistoryText[1].left(10).toStdString();
    EXPECT_EQ(heard.count("AK="), 1) << heard.toStdString();
    EXPECT_TRUE(link.OnlineConnected);
}

// A pass over held text that a later data event has already taken finds nothing, and does
// nothing: a waiting host keeps its guest, and at levels 3 and 4 the next send goes at once.
struct EmptyPassRow {
    const char* name;
    int level; // 0: a waiting host in a guest's hello
};

class EmptyPass : public OnlineTest, public ::testing::WithParamInterface<EmptyPassRow> {};

TEST_P(EmptyPass, DoesNothing)
{
    const EmptyPassRow r = GetParam();
    if (r.level == 0) {
        answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
        Drive([&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            RawGuest guest;
            ASSERT_TRUE(guest.Join(port));
            ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
            online::ReceiveText(QString());
            guest.Hello();
            EXPECT_TRUE(PumpUntil([&] {
                return answers.captions.contains("Corvane Duel - Guest Acceptance")
                       || guest.socket.state() != QAbstractSocket::ConnectedState;
            }));
        });
        EXPECT_EQ(answers.Count("Your opponent is \"Eve Online\""), 1)
            << "the guest was dropped before the box: " << answers.captions.join(" | ").toStdString();
        return;
    }
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    online::Link.GameLink.LinkLevel = qint16(r.level);
    // The clock moves 1 ms a reading; the test notes where it stood when the packet came.
    qint64 now = 0;
    platform::SetClockForTests([&] { return ++now; });
    AnsweringPartner partner(far);
    qint64 arrived = -1;
    QObject::connect(far, &QTcpSocket::readyRead, [&] {
        if (arrived < 0 && partner.heard.contains("CV=after"))
            arrived = now;
    });
    qint64 sent = 0;
    Drive([&] {
        online::ReceiveText(QString());
        sent = now;
        online::IPSend("CV", "after");
        ASSERT_TRUE(PumpUntil([&] { return arrived >= 0; })) << partner.heard.toStdString();
    });
    EXPECT_LT(arrived - sent, 2000) << "the send waited for an unfinished packet that was never there";
    EXPECT_TRUE(online::Link.OnlineConnected);
}

INSTANTIATE_TEST_SUITE_P(Online, EmptyPass,
                         ::testing::Values(EmptyPassRow{"HostBeforeTheAcceptance", 0}, EmptyPassRow{"LevelThree", 3},
                                           EmptyPassRow{"LevelFour", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the partner hears back for what it sends, each piece taken in by the program before the
// next is written: a partner still at a level below 3 asks again for the deal's seed until it
// has it, and a packet the transport cut in two is handled once its rest arrives. The start of
// a packet that came behind a whole one is kept through a send of this side's: the rest still
// completes it.
struct PartnerTextRow {
    const char* name;
    int level;
    double seed;                     // this side's deal seed; 0 while there is none
    std::vector<const char*> pieces; // the partner's text
    const char* lastReceipt;         // the receipt of its last packet, after every other answer
    bool moveTaken;                  // the partner's "MA" took effect
    const char* heard;               // the partner hears this
    const char* unheard;             // and never this ("" for nothing)
    const char* ownLine = "";        // a chat line this side sends before the last piece ("" for none)
};

class PartnerText : public OnlineTest, public ::testing::WithParamInterface<PartnerTextRow> {};

TEST_P(PartnerText, IsAnsweredAsItsPartnerExpects)
{
    const PartnerTextRow r = GetParam();
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    auto& f = link.Frame;
    link.GameLink.LinkLevel = qint16(r.level);
    f.LinkTerminator = r.level >= 3 ? online::kCrLf : "";
    link.GameLink.OnlineDealSeed = r.seed;
    qint64 now = 0;
    platform::SetClockForTests([&] { return now += 10; });
    AnsweringPartner partner(far);
    // Everything written has been read and handled, and no pass over held text is still to come.
    auto idle = [&] {
        return (partner.AllTaken() && platform::Winsock().BytesWaiting() == 0 && f.ReceiveDepth == 0 && !f.ArrivalsHeld
                && !f.RerunQueued)
               || !link.OnlineConnected;
    };
    Drive([&] {
        for (size_t i = 0; i < r.pieces.size(); ++i) {
            if (i + 1 == r.pieces.size() && *r.ownLine)
                online::IPSend("CV", r.ownLine);
            partner.Write(r.pieces[i]);
            ASSERT_TRUE(PumpUntil(idle));
        }
        ASSERT_EQ(bool(link.GameLink.OpponentAwaitsMove[0]), r.moveTaken);
        ASSERT_TRUE(PumpUntil([&] { return partner.heard.contains(r.lastReceipt) || !link.OnlineConnected; }))
            << partner.heard.toStdString();
    });
    EXPECT_TRUE(partner.heard.contains(r.heard)) << partner.heard.toStdString();
    if (*r.unheard) {
        EXPECT_FALSE(partner.heard.contains(r.unheard)) << partner.heard.toStdString();
    }
    EXPECT_TRUE(link.OnlineConnected);
    EXPECT_FALSE(answers.captions.contains("Connection Timed Out")) << answers.captions.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, PartnerText,
    ::testing::Values(
        PartnerTextRow{"AnAskForTheSeedGetsIt", 2, 8765432, {"~M5/1%Rs=0", "~M5/2%CV=end"}, "~M5/2%xR=2", false, "~M5/1%DN=8765432", ""},
        PartnerTextRow{"AnAskBeforeThereIsASeedGetsNothing", 2, 0, {"~M5/1%Rs=0", "~M5/2%CV=end"}, "~M5/2%xR=2", false, "~M5/1%xR=1", "DN="},
        PartnerTextRow{"APacketCutInTwoAtLevelThree", 3, 0, {"~M5/1%MA=TR", "UE\r\n"}, "~M5/1%xR=1\r\n", true, "~M5/1%xR=1\r\n", ""},
        PartnerTextRow{"APacketCutInTwoAtLevelFour", 4, 0, {"~M5/1%MA=TR", "UE\r\n"}, "~M5/1%xR=1\r\n", true, "~M5/1%xR=1\r\n", ""},
        PartnerTextRow{"ThePacketStartedBehindAWholeOneAtLevelThree", 3, 0, {"~M5/1%MA=TRUE\r\n~M5/2%CV=e", "nd\r\n"},
                       "~M5/2%xR=2\r\n", true, "%CV=mine\r\n", "", "mine"}),
    [](const auto& info) { return std::string(info.param.name); });

// The host's first numbered frames can come while this side, its guest, still parks its offline
// game before it sets the session's level; the level settles at 2, and no send waits for the end
// of a packet that at level 2 is already whole. The clock moves 1 ms a reading.
// The partner's "AK" ends the host's wait for it and tells the person the partner is ready; while
// the person reads that, the partner's next packet is handled and receipted at level 4.
// The host's first deal, set up as Accept sets it up (after the acceptance box, as a window the
// link opened): the partner's acknowledgement closes the waiting box, and "ready for you to deal"
// comes before the deal goes on, never once play has begun; while it is open the partner's packets
// are handled and receipted.
TEST_F(OnlineTest, TheReadyToDealBoxComesBeforeTheDealAndPacketsAreReceiptedWhileItIsOpen)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    AnsweringPartner partner(far);
    const QString ready = "The opponent is ready for you to deal.";
    QStringList texts;
    bool receiptedWhileOpen = false;
    bool left = false;
    int next = 2; // the partner's next packet number, after its acknowledgement
    auto send = [&](const QString& packet) { partner.Write("~M5/" + QString::number(next++) + "%" + packet + "\r\n"); };
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return answers(w);
            if (!FirstLook(box, "testSeen"))
                return box->windowTitle() == "Awaiting Confirmation" ? false : answers(w);
            const QString text = testsupport::BoxText(box);
            texts << text;
            if (box->windowTitle() == "Awaiting Confirmation") {
                partner.Write("~M5/1%AK=OK\r\n");
                return false; // the partner's answer closes it
            }
            if (text.contains(ready)) {
                PumpUntil([&] { return partner.AllTaken() && !link.Frame.AwaitingConfirm; });
                send("MA=TRUE");
                receiptedWhileOpen = PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2"); });
                box->Command1[0]->click();
                left = true;
                send("EX=OK"); // the partner leaves: the deal's waits end
                return true;
            }
            // A box after the waiting one that is not the ready box: the deal has gone on, and the
            // partner leaves, which ends the waits of the deal.
            if (!left && texts.filter("The game will commence when your opponent").size() > 0) {
                left = true;
                send("EX=OK");
            }
            return answers(w);
        },
        [&] {
            // Should the deal go on first (the cards dealt) and wait for the partner's move, the
            // partner leaves there.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!left && game::Deal.HandCount[1] > 0) {
                    left = true;
                    send("EX=OK");
                }
            });
            watch.start(10);
            online::OpenAfterHandling([] { online::DoFirstOnlineDeal(); });
            watch.stop();
            if (!left) {
                left = true;
                send("EX=OK");
            }
            PumpUntil([&] { return !link.OnlineConnected || link.LinkDropped; });
        });
    // The offline game is parked first; the waiting box, and next to it the ready box.
    qsizetype waiting = -1;
    for (qsizetype i = 0; i < texts.size() && waiting < 0; ++i)
        if (texts[i].startsWith("The game will commence when your opponent"))
            waiting = i;
    ASSERT_GE(waiting, 0) << texts.join(" | ").toStdString();
    ASSERT_GT(texts.size(), waiting + 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[waiting + 1], ready) << "the boxes in order: " << texts.join(" | ").toStdString();
    EXPECT_TRUE(receiptedWhileOpen) << "no receipt while the box is open: " << partner.heard.toStdString();
}
// The boxes the program opens while a body runs, answered as `answer` answers them: each box's
// whole text in the order they opened, whether the link had ended (closed, the session over) when
// each opened, and whether any opened while a packet was being handled.
struct BoxesInOrder {
    QStringList texts;
    std::vector<bool> linkClosed;
    bool openedInAHandling = false;
};

void WatchBoxes(const std::function<bool(QWidget*)>& answer, BoxesInOrder& seen, const std::function<void()>& body)
{
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && FirstLook(box, "testSeen")) {
                seen.texts << testsupport::BoxText(box);
                seen.linkClosed.push_back(online::SocketState() != 7 && !online::Link.OnlineConnected);
                seen.openedInAHandling = seen.openedInAHandling || online::Link.Frame.ReceiveDepth > 0;
            }
            return answer(w);
        },
        body);
}

const char kPartnerLeftNotice[] = "Your opponent has disconnected.\r\n\r\nYou are no longer online.";
// The fixture's quick display and deal count among the preferences given back.
const char kRestoredBox[] = "Your offline game has been restored.\r\n(together with your preferences.)";

// The partner's leave, refusal or other game ends the link at once: the notice telling the person
// so opens once the packet's handling is over and the connection already closed, and the offline
// game's return, told as the link ends, comes after it.
struct LeavingRow {
    const char* name;
    const char* packet;
    bool guestInHello; // else a connected level-4 host
    bool inAction;     // an action of the game is under way as the packet comes
    bool closes;       // the partner closes its end right after the packet, as a copy that quits does
    std::vector<const char*> boxes;
};

class PartnerLeaves : public OnlineTest, public ::testing::WithParamInterface<LeavingRow> {};

TEST_P(PartnerLeaves, TheNoticeOpensOnceTheLinkHasEndedAndBeforeTheOfflineGameIsBack)
{
    const LeavingRow r = GetParam();
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    if (r.guestInHello) {
        link.OnlineConnected = 0;
        link.GameLink.OnlineRole = 2;
        link.GameLink.LinkLevel = 0;
        link.Frame.LinkTerminator.clear();
    }
    if (r.inAction)
        game::Deal.MustWait = -1;
    QStringList expected;
    for (const char* text : r.boxes)
        expected << text;
    // A level-4 partner confirms the receipt of its "EX".
    AnsweringPartner partner(far);
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        partner.Write(r.packet);
        if (r.closes)
            far->disconnectFromHost();
        ASSERT_TRUE(PumpUntil([&] { return online::SocketState() != 7 && link.Frame.ReceiveDepth == 0; }));
        testsupport::PumpPastTimer(100); // what waited for the handling's end has opened
    });
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_EQ(seen.linkClosed, std::vector<bool>(expected.size(), true)) << "a box opened in front of the link's end";
    EXPECT_FALSE(seen.openedInAHandling);
    EXPECT_FALSE(link.OnlineConnected);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, PartnerLeaves,
    ::testing::Values(
        LeavingRow{"SessionEndedByThePartner", "~M5/1%EX=OK\r\n", false, false, false, {kPartnerLeftNotice, kRestoredBox}},
        LeavingRow{"SessionEndedInAnAction", "~M5/1%EX=OK\r\n", false, true, false, {kPartnerLeftNotice, kRestoredBox}},
        // The close comes while the leave's receipt waits for its confirmation, in the handling.
        LeavingRow{"PartnerQuits", "~M5/1%EX=OK\r\n", false, false, true, {kPartnerLeftNotice, kRestoredBox}},
        LeavingRow{"HostDeclines", "~M5/DE=OK", true, false, false, {"The host party has declined.\r\n\r\nYou are not online."}},
        LeavingRow{"AnotherGamesHost", "~M5/WG=OK", true, false, false,
                   {"The host is not waiting for a Corvane Duel player.\r\n\r\nYou are not online."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The partner leaves while a window of the link's stands open (the chat window): the news of the
// session's end waits for the window and is told once it closes, unless this side has meanwhile
// closed the link itself (as the program's end does), after which that session is left behind.
struct NewsRow {
    const char* name;
    bool closedByThisSide;
    std::vector<const char*> boxes;
};

class NewsBehindAWindow : public OnlineTest, public ::testing::WithParamInterface<NewsRow> {};

TEST_P(NewsBehindAWindow, IsToldOnceItClosesUnlessThisSideClosedTheLinkMeanwhile)
{
    const NewsRow r = GetParam();
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    AnsweringPartner partner(far);
    StandInChatWindow chat;
    bool ended = false;
    int boxesWhileOpen = -1;
    BoxesInOrder seen;
    // The person's steps while the window is open run apart from the driver of boxes, which
    // answers any box that opens meanwhile.
    const auto whileOpen = [&] {
        partner.Write("~M5/2%EX=OK\r\n");
        EXPECT_TRUE(PumpUntil([&] { return !link.OnlineConnected && link.Frame.ReceiveDepth == 0; }));
        testsupport::PumpPastTimer(100); // what waits for the handling's end alone would have opened
        boxesWhileOpen = int(seen.texts.size());
        if (r.closedByThisSide)
            online::IPClose();
        chat.window.hide();
    };
    WatchBoxes(
        [&](QWidget* w) {
            if (w != &chat.window)
                return answers(w);
            if (!ended) {
                ended = true;
                QTimer::singleShot(0, whileOpen);
            }
            return false;
        },
        seen,
        [&] {
            partner.Write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return ended && !chat.window.isVisible() && link.Frame.ReceiveDepth == 0; }));
            testsupport::PumpPastTimer(100); // what waited for the window has opened
        });
    QStringList expected;
    for (const char* text : r.boxes)
        expected << text;
    EXPECT_EQ(boxesWhileOpen, 0) << "a box opened over the open window";
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_FALSE(link.OnlineConnected);
}

INSTANTIATE_TEST_SUITE_P(Online, NewsBehindAWindow,
                         ::testing::Values(NewsRow{"Told", false, {kPartnerLeftNotice, kRestoredBox}},
                                           NewsRow{"LeftBehindOnceThisSideClosedTheLink", true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The partner's packet is receipted inside its handling at level 4, and the partner then says
// nothing for a minute: the wait for its confirmation gives up. The session ends at once, the
// partner being told so, and the box that tells the person opens only once the handling is over,
// before the offline game's return.
TEST_F(OnlineTest, AWaitThatGivesUpInAHandlingEndsTheSessionAtOnceAndTellsThePersonAfter)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    // Each reading of the clock moves it on 10 ms: the minute passes within the test.
    qint64 now = 0;
    platform::SetClockForTests([&] { return now += 10; });
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        far->write("~M5/1%MA=TRUE\r\n");
        far->flush();
        ASSERT_TRUE(PumpUntil([&] { return far->state() != QAbstractSocket::ConnectedState && link.Frame.ReceiveDepth == 0; }));
        testsupport::PumpPastTimer(100); // what waited for the handling's end has opened
    });
    EXPECT_EQ(seen.texts.join(" | ").toStdString(),
              QStringList({"Your opponent's computer has not responded\r\nto repeated attempts to verify the connection\r\n"
                           "during the past 60 seconds.\r\n\r\nYou are no longer online.",
                           kRestoredBox})
                  .join(" | ")
                  .toStdString());
    EXPECT_EQ(seen.linkClosed, std::vector<bool>({true, true})) << "the partner was kept waiting behind the box";
    EXPECT_FALSE(seen.openedInAHandling);
    EXPECT_TRUE(heard.contains("~M5/1%xR=1")) << heard.toStdString();
    EXPECT_TRUE(heard.contains("EX=OK")) << "the partner is told the session is over: " << heard.toStdString();
    EXPECT_FALSE(link.OnlineConnected);
}

// The link fails while a packet's handling waits for the partner's confirmation of its receipt:
// the notice opens once the handling is over, the link already ended, and before the offline
// game's return; the host and the guest of the session are told alike.
class ALinkThatFailsInAHandling : public OnlineTest, public ::testing::WithParamInterface<qint16> {};

TEST_P(ALinkThatFailsInAHandling, IsToldAfterItBeforeTheOfflineGameIsBack)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    link.GameLink.OnlineRole = GetParam();
    // The failure comes as the program waits, inside the handling, for a confirmation that the
    // silent partner never sends.
    bool failed = false;
    QTimer failure;
    QObject::connect(&failure, &QTimer::timeout, [&] {
        if (!failed && link.Frame.ReceiveDepth > 0 && link.Frame.AwaitingConfirm) {
            failed = true;
            platform::Winsock().Error(platform::kSocketOtherError);
        }
    });
    failure.start(0);
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        far->write("~M5/1%MA=TRUE\r\n");
        far->flush();
        ASSERT_TRUE(PumpUntil([&] { return failed && online::SocketState() != 7 && link.Frame.ReceiveDepth == 0; }));
        testsupport::PumpPastTimer(100); // what waited for the handling's end has opened
    });
    failure.stop();
    EXPECT_EQ(seen.texts.join(" | ").toStdString(),
              QStringList({"Can no longer communicate with opponent.\r\n\r\nYou are no longer online.", kRestoredBox})
                  .join(" | ")
                  .toStdString());
    EXPECT_EQ(seen.linkClosed, std::vector<bool>({true, true}));
    EXPECT_FALSE(seen.openedInAHandling);
    EXPECT_FALSE(link.OnlineConnected);
}

INSTANTIATE_TEST_SUITE_P(Online, ALinkThatFailsInAHandling, ::testing::Values(qint16(1), qint16(2)),
                         [](const auto& info) { return std::string(info.param == 1 ? "AsHost" : "AsGuest"); });

// A person who quits while online leaves without a box about the session or the offline game:
// the partner is told and the program goes.
struct QuitRow {
    const char* name;
    std::function<void()> quit;
};

class QuitsOnline : public OnlineTest, public ::testing::WithParamInterface<QuitRow> {};

TEST_P(QuitsOnline, LeavesWithoutTheOfflineGamesRestoreBox)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    AnsweringPartner partner(far);
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        GetParam().quit();
        PumpUntil([&] { return online::SocketState() != 7; });
        testsupport::PumpPastTimer(100); // anything left to open after a handling has opened
    });
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), "");
    EXPECT_TRUE(partner.heard.contains("EX=OK")) << partner.heard.toStdString();
    shell::App.AccessClosed = 0;
    shell::App.ProgramEnding = 0;
    shell::App.EndingRequested = 0;
    prefs::Prefs.PlayerName = "Ann";
}

INSTANTIATE_TEST_SUITE_P(
    Online, QuitsOnline,
    ::testing::Values(
        // The exit command's steps: the program's doors close, then the partner is told and the
        // link closed, before the end of the program.
        QuitRow{"ByTheExitCommand",
                [] {
                    shell::App.AccessClosed = -1;
                    online::IPLinkPrepareDrop(false);
                    online::IPClose();
                }},
        // Closing the main window leaves the link to the end of the program, which has put the
        // finishing marker in the player's place by then.
        QuitRow{"ByTheEndOfTheProgram",
                [] {
                    shell::App.AccessClosed = -1;
                    prefs::Prefs.PlayerName = prefs::kFinishingMarker;
                    online::IPLinkPrepareDrop(false);
                    online::IPClose();
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineTest, FramesBeforeTheLevelIsSetLeaveNoSendWaitingAtLevelTwo)
{
    prefs::Prefs.FullHonors = -1; // a rule variation of the person's: parking it shows a box
    qint64 now = 0;
    platform::SetClockForTests([&] { return ++now; });
    LoopbackHost lh;
    qint64 written = 0;
    auto write = [&](const QString& text) {
        written += lh.host->write(text.toLatin1());
        lh.host->flush();
    };
    bool early = false;
    qint64 answeredAt = -1, arrivedAt = -1;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Corvane Duel - Default Preferences" && !early) {
                early = true;
                // The host has had this side's AK DEAL and speaks level 2 already.
                write("~M5/1%Dp=0");
                EXPECT_TRUE(PumpUntil([&] { return lh.Read().contains("1%xR=1"); })) << lh.Read().toStdString();
                write("~M5/2%Dr=0");
                PumpUntil([&] { return platform::Winsock().BytesTaken() == written; });
                answeredAt = now;
            }
            return answers(w);
        },
        [&] {
            lh.Join();
            if (HasFatalFailure())
                return;
            write("~M5/xL=2%Hal~M5/PF=64");
            ASSERT_TRUE(PumpUntil([&] { return lh.Read().contains("HC="); })) << lh.Read().toStdString();
            write("~M5/AK=OK~M5/OK=hal (127.0.0.1)Hal");
            ASSERT_TRUE(PumpUntil([] { return online::Link.OnlineConnected != 0; }));
            write("~M5/DF=1234567");
            ASSERT_TRUE(PumpUntil([] {
                return game::Deal.PlayStatus == game::kPersonPlays && !game::Deal.MustWait && !game::Deal.DealPending;
            })) << answers.captions.join(" | ").toStdString();
            ASSERT_TRUE(early) << answers.captions.join(" | ").toStdString();
            QObject::connect(lh.host, &QTcpSocket::readyRead, [&] {
                if (arrivedAt < 0 && lh.Read().contains("CV=ready"))
                    arrivedAt = now;
            });
            online::IPSend("CV", "ready");
            ASSERT_TRUE(PumpUntil([&] { return arrivedAt >= 0; })) << lh.Read().toStdString();
        });
    EXPECT_EQ(online::Link.GameLink.LinkLevel, 2);
    EXPECT_TRUE(lh.Read().contains("2%xR=2")) << "the frame that came early was taken: " << lh.Read().toStdString();
    EXPECT_LT(arrivedAt - answeredAt, 2000) << "a send waited for a packet that was whole";
}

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
    if (texts.size() > 1)
        EXPECT_TRUE(texts[1].startsWith("No response has been received")) << "the start of game is named once";
    EXPECT_EQ(bool(link.OnlineConnected), r.online);
    EXPECT_EQ(link.GameLink.AckAwaited, 0);
    if (r.online)
        EXPECT_EQ(now, kAcknowledged) << "the wait lasted until the acknowledgement";
}

INSTANTIATE_TEST_SUITE_P(Online, Reminder,
                         ::testing::Values(ReminderRow{"Remind", "Remind", 3, true},
                                           ReminderRow{"Wait", "Wait", 1, true},
                                           ReminderRow{"Disconnect", "Disconnect", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A flood of packets at each level, in every part of a session.

// The part of a session a burst of the flood meets.
enum class FloodScene { HostWaiting, Guest, Host, AwaitingMove };

// Every card of the deal, hands, stock and tricks together, as card numbers 1..52.
std::vector<int> WholePack()
{
    const auto& d = game::Deal;
    std::vector<int> cards;
    auto add = [&](qint16 code) {
        if (code != 0 && code != 999)
            cards.push_back(code / 10);
    };
    for (int i = 1; i <= d.HandCount[0]; ++i)
        add(d.OpponentHand[i]);
    for (int i = 1; i <= d.HandCount[1]; ++i)
        add(d.PlayerHand[i]);
    for (int i = std::max<int>(1, d.StockPosition); i <= d.PackSize && i <= game::kStockSlots; ++i)
        add(d.Stock[i]);
    for (int i = 1; i <= d.PlayedCount; ++i)
        add(d.PlayedCards[i]);
    std::sort(cards.begin(), cards.end());
    return cards;
}

class SessionFlood : public OnlineTest, public ::testing::WithParamInterface<int> {};

// Random packets, most of them whole and numbered and ended as the level wants, with some cut or
// spoiled, against a waiting host in its hello, a connected guest, a connected host, and a game
// that waits for the partner's move. The partner's end answers the program's packets with
// receipts and confirmations as a partner would, so the program's own sends never stall.
TEST_P(SessionFlood, EveryPartOfASessionTakesMostPacketsAndNeverBreaksTheGameOrItsRules)
{
    const int level = GetParam();
    const int fromEnv = qEnvironmentVariableIntValue("CORVANE_FUZZ_COUNT");
    const int count = fromEnv > 0 ? fromEnv : 10000;
    constexpr int kBurst = 500;
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    game::NewDeal();
    auto& d = game::Deal;
    auto& link = online::Link;
    ASSERT_EQ(WholePack().size(), 52u);
    // Waits for receipts run on a clock that moves 1 ms a reading: a partner that never answers
    // times the session out soon, and the flood joins again.
    qint64 now = 0;
    platform::SetClockForTests([&] { return now += 1; });

    std::mt19937 random(1234u + unsigned(level));
    auto pick = [&](const QStringList& list) { return list[int(random() % list.size())]; };
    const QString term = level >= 3 ? QString(online::kCrLf) : QString();

    QTcpServer noisy;
    ASSERT_TRUE(noisy.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* far = nullptr;
    std::unique_ptr<QTcpSocket> guestSide; // the flood's end when the program hosts
    qint16 seq = 0;                        // the number of the flood's last data packet
    qint64 meant = 0;                      // packets written that the program is to hand over
    QString heard;
    qint64 written = 0; // bytes the flood wrote on this connection, answers included
    // The partner's answers: a receipt for each of the program's data packets, a confirmation
    // for each of its receipts at level 4.
    auto answer = [&] {
        if (!far)
            return;
        heard += QString::fromLatin1(far->readAll());
        // At the level the program is at now: a waiting host goes to level 3 on a numbered packet.
        const int lv = link.GameLink.LinkLevel;
        const QString t = link.Frame.LinkTerminator;
        // Whole packets: up to the last terminator from level 3, each read below it.
        QStringList parts;
        if (lv >= 3 && !t.isEmpty()) {
            const qsizetype end = heard.lastIndexOf(t);
            if (end < 0)
                return;
            parts = heard.left(end).split("~M5/", Qt::SkipEmptyParts);
            heard = heard.mid(end + t.size());
        } else {
            parts = heard.split("~M5/", Qt::SkipEmptyParts);
            heard.clear();
        }
        for (const QString& p : parts) {
            if (lv < 2 || p.size() < 4 || p.at(1) != '%' || !p.at(0).isDigit())
                continue;
            const QString n = p.left(1), code = p.mid(2, 2);
            if (code == "xR" && lv == 4) {
                written += far->write(("~M5/" + n + "%xZ=" + n + t).toLatin1());
            } else if (code != "xR" && code != "xZ" && code != "EX") {
                written += far->write(("~M5/" + n + "%xR=" + n + t).toLatin1());
                ++meant;
            }
        }
    };

    FloodScene scene = FloodScene::HostWaiting;
    bool busy = false; // the flood's writer is at work
    std::map<int, std::pair<qint64, qint64>> byScene; // meant and handed over, by scene
    // The program in the scene, with a connection whose far end is the flood's.
    auto join = [&]() -> bool {
        heard.clear();
        written = 0;
        seq = 0;
        if (scene == FloodScene::HostWaiting) {
            if (online::SocketState() != 2) {
                online::IPClose();
                online::ClickOnlineDirectConnect();
                if (online::SocketState() != 2)
                    return false;
            }
            guestSide = std::make_unique<QTcpSocket>();
            guestSide->connectToHost(QHostAddress::LocalHost, port);
            if (!PumpUntil([&] { return guestSide->state() == QAbstractSocket::ConnectedState && online::SocketState() == 7; }))
                return false;
            far = guestSide.get();
            far->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(far, &QTcpSocket::readyRead, answer);
            return true;
        }
        online::IPClose();
        auto& w = platform::Winsock();
        w.LocalPort = 0;
        w.RemoteHost = "127.0.0.1";
        w.RemotePort = noisy.serverPort();
        if (!w.Connect() || !PumpUntil([&] { return noisy.hasPendingConnections() && online::SocketState() == 7; }))
            return false;
        far = noisy.nextPendingConnection();
        far->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(far, &QTcpSocket::readyRead, answer);
        link.OnlineConnected = -1;
        link.LinkDropped = 0;
        link.GameLink.OnlineRole = scene == FloodScene::Host ? 1 : 2;
        link.GameLink.LinkLevel = qint16(level);
        link.GameLink.FirstDealStarted = -1;
        link.GameLink.DisconnectNoticeShown = -1; // the notice is another test's business
        link.Frame.LinkTerminator = term;
        return true;
    };
    auto up = [&] {
        if (scene == FloodScene::HostWaiting)
            return online::SocketState() == 7 && far && far->state() == QAbstractSocket::ConnectedState;
        return online::SocketState() == 7 && link.OnlineConnected && !link.LinkDropped;
    };

    // The game that waits for the partner's move is moved on as the person would: their card,
    // their stock card, and the partner's turn when it comes again after a refused move.
    QTimer person;
    person.setInterval(0);
    QObject::connect(&person, &QTimer::timeout, [&] {
        // The person acts where the flood's writer can answer: not inside a packet's handling,
        // where a wait of the person's for the partner would wait on a writer that holds back.
        if (busy || scene != FloodScene::AwaitingMove || !up() || d.MustWait || d.DealPending || link.Frame.ReceiveDepth > 0)
            return;
        if (d.PlayStatus == game::kPersonPlays) {
            const auto legal = gametest::LegalPersonSlots();
            if (legal.empty())
                return;
            d.MustWait = -1;
            gametest::PlaySlot(legal.front());
            game::ClearMustWait();
        } else if (d.PlayStatus == game::kPersonTakes) {
            window::DeckMouseUp(1, 0, 0, 0);
        } else if (d.PlayStatus == game::kComputerPlays) {
            d.OpponentAction = 3;
            game::OpponentsTurn();
        }
    });
    // The partner's legal cards as the program waits for its move, by the number of cards
    // played at that moment; every card the partner played must be among them.
    std::map<int, std::set<int>> legalAt;
    int checkedUpTo = d.PlayedCount, partnerMoves = 0, unchecked = 0;
    qint16 seenPeerMove = d.PeerMoveCard;
    std::vector<std::string> broken;
    auto look = [&] {
        if (d.PlayedCount < checkedUpTo) { // a new deal: what was legal belongs to the last one
            legalAt.clear();
            checkedUpTo = 0;
        }
        if (link.GameLink.AwaitingPeerMove && !legalAt.count(d.PlayedCount)) {
            std::set<int> legal;
            for (qint16 s = 1; s <= d.HandCount[0]; ++s)
                if (game::PlayRefusal(game::kComputer, s) == 0)
                    legal.insert(d.OpponentHand[s] / 10);
            legalAt[d.PlayedCount] = legal;
        }
        for (int i = checkedUpTo + 1; i <= d.PlayedCount; ++i) {
            if (d.PlayedCards[i] % 10 != 1)
                continue;
            // Once the link is gone the computer plays for the partner; a card from the link is
            // the move the program last took from it.
            if (d.PeerMoveCard == seenPeerMove || d.PeerMoveCard / 10 != d.PlayedCards[i] / 10)
                continue;
            ++partnerMoves;
            if (!legalAt.count(i - 1))
                ++unchecked;
            else if (!legalAt[i - 1].count(d.PlayedCards[i] / 10))
                broken.push_back("card " + std::to_string(d.PlayedCards[i]) + " as card " + std::to_string(i));
        }
        checkedUpTo = std::max<int>(checkedUpTo, d.PlayedCount);
        seenPeerMove = d.PeerMoveCard;
    };

    // One packet for the scene: mostly whole and in order for the level, some spoiled.
    const QStringList helloCodes = {"xL", "PF", "PF", "PF", "xL", "HC", "NG", "FS", "zz"};
    const QStringList gameCodes = {"CV", "MA", "Dr", "Dp", "DN", "Rs", "AK", "xL", "PF", "HC", "zz", "OR", "EX"};
    bool moveInChunk = false; // a move of the partner's hand is in the chunk being written
    bool moveDue = false;     // the chunk being written opens with one
    const QStringList payloads = {"", "0", "4%Eve", "TRUE", "FALSE", "OK", "DEAL", "12345", "255/x (1.2.3.4:5)n", "=", "%%%", "("};
    auto packet = [&](bool& forHandler) -> QString {
        QString code, payload;
        if (scene == FloodScene::HostWaiting) {
            code = pick(helloCodes);
            // The hello's shut doors are kept rare: each ends the connection.
            if ((code == "HC" || code == "NG" || code == "FS") && random() % 10)
                code = "PF";
            payload = code == "PF" ? QString::number(random() % 256) : pick(payloads);
        } else {
            code = pick(gameCodes);
            // The program waits for the partner's move: most chunks then open with one.
            if (moveDue && !moveInChunk)
                code = "OR";
            else if (moveInChunk && code == "OR") // the chunk's move stands: it is taken after the chunk
                code = "CV";
            if (code == "EX" && random() % 20)
                code = "CV";
            payload = code == "CV" ? "line " + QString::number(random()) : pick(payloads);
            if (code == "OR" && !moveInChunk && link.GameLink.AwaitingPeerMove && legalAt.count(d.PlayedCount)) {
                // While the program waits for it, and once a chunk: a card of the partner's hand,
                // whether the rules let it follow or not, or none.
                moveInChunk = true;
                const std::set<int>& legal = legalAt[d.PlayedCount];
                const int slot = 1 + int(random() % std::max<int>(1, d.HandCount[0] + 2));
                if (!legal.empty() && random() % 4)
                    payload = "DS" + QString::number(*std::next(legal.begin(), long(random() % legal.size())) * 10);
                else
                    payload = "DS" + QString::number(slot <= d.HandCount[0] ? d.OpponentHand[slot] / 10 * 10 : int(random() % 600));
            } else if (code == "OR") {
                // Out of turn: a card the partner can never hold (the person's, or no card), so
                // that any card of the partner's played is one the program waited for.
                const int slot = 1 + int(random() % std::max<int>(1, d.HandCount[1] + 1));
                payload = "DS" + QString::number(slot <= d.HandCount[1] ? d.PlayerHand[slot] / 10 * 10 : 600 + int(random() % 400));
            }
        }
        const bool numbered = scene != FloodScene::HostWaiting && level >= 2;
        // One in ten is spoiled: a piece cut out of it or a stray character put in. A numbered
        // one then carries a number out of turn (a repeat or any other), so whatever is left of
        // it never takes the place of the next whole packet.
        // Moves are not spoiled: a spoiled number could name another of the partner's cards.
        const bool spoiled = code != "OR" && random() % 10 == 0;
        forHandler = !spoiled;
        QString number;
        if (numbered && !spoiled) {
            seq = online::IPNextPacketSeq(seq);
            number = QString::number(seq);
        } else if (numbered) {
            int n = int(random() % 10);
            if (n == online::IPNextPacketSeq(seq))
                n = seq;
            number = QString::number(n);
        }
        QString body = code + "=" + payload;
        if (spoiled) {
            if (random() % 2)
                body.remove(int(random() % body.size()), 1 + int(random() % 4));
            else
                body.insert(int(random() % (body.size() + 1)), QChar(char(1 + random() % 127)));
            body.remove('\r');
            body.remove('\n');
        }
        QString text = "~M5/" + (numbered ? number + "%" : QString()) + body;
        if (numbered && level >= 3)
            text += term;
        return text;
    };

    const std::vector<FloodScene> scenes = {FloodScene::HostWaiting, FloodScene::Guest, FloodScene::Host, FloodScene::AwaitingMove};
    BoxAnswers& boxes = answers;
    int sent = 0, bursts = 0, joins = 0, inBurst = 0;
    // Every other round the waiting host gets a stream of whole hellos written as soon as the
    // writer runs, also while a packet is being handled and its held text waits for its pass. No
    // hello of it is a reason to close: the host keeps the one connection for the whole burst.
    bool eager = false;
    int eagerBursts = 0, eagerJoins = 0;
    const qint32 keptLimit = link.GameLink.HelloLimitMs;
    bool burstDone = false;
    const qint64 handedBefore = link.Frame.PacketsHandedOver;
    // The flood's writer runs as an event, so it goes on while the program waits for the
    // partner's move inside a call: one chunk at a time, once the program has taken the last in.
    QTimer writer;
    writer.setInterval(0);
    QObject::connect(&writer, &QTimer::timeout, [&] {
        if (busy || burstDone)
            return;
        busy = true;
        look();
        const auto& f = link.Frame;
        if (inBurst >= kBurst || sent >= count || joins >= 5000) {
            // The burst ends with the partner's leave; a wait for its move ends with it.
            if (far && far->state() == QAbstractSocket::ConnectedState)
                far->disconnectFromHost();
            burstDone = true;
        } else if (!far || !up()) {
            ++joins;
            eagerJoins += eager;
            if (!join())
                burstDone = true;
        } else if (eager) {
            for (int i = 0; i < 5 && inBurst < kBurst && sent < count; ++i, ++inBurst, ++sent)
                written += far->write("~M5/PF=0");
            far->flush();
        } else if (platform::Winsock().BytesTaken() == written && platform::Winsock().BytesWaiting() == 0 && f.ReceiveDepth == 0 && !f.ArrivalsHeld
                   && !f.RerunQueued && (link.GameLink.LinkLevel < 4 || (!f.AwaitingConfirm && !f.AwaitingReceipt))) {
            // The program has taken the last chunk in: this one's numbers follow on from it.
            if (scene != FloodScene::HostWaiting)
                seq = f.LastReceivedSeq;
            // A stream of whole hellos, one after another, now and then.
            const bool stream = scene == FloodScene::HostWaiting && random() % 4 == 0;
            const int chunk = level == 4 && scene != FloodScene::HostWaiting ? 1 : 25;
            moveInChunk = false;
            moveDue = link.GameLink.AwaitingPeerMove && legalAt.count(d.PlayedCount) && random() % 4 != 0;
            for (int i = 0; i < chunk && inBurst < kBurst && sent < count; ++i, ++inBurst, ++sent) {
                bool forHandler = true;
                const QString text = stream ? QString("~M5/PF=0") : packet(forHandler);
                written += far->write(text.toLatin1());
                meant += forHandler;
            }
            far->flush();
        }
        busy = false;
    });
    Drive([&] {
        person.start();
        while (sent < count && joins < 5000) {
            scene = scenes[size_t(bursts++ % scenes.size())];
            eager = scene == FloodScene::HostWaiting && ((bursts - 1) / scenes.size()) % 2 == 1;
            eagerBursts += eager;
            // The limit on a hello is another test's business.
            link.GameLink.HelloLimitMs = eager ? std::numeric_limits<qint32>::max() : keptLimit;
            legalAt.clear();
            checkedUpTo = d.PlayedCount;
            far = nullptr;
            inBurst = 0;
            burstDone = false;
            const qint64 meantAt = meant, handedAt = link.Frame.PacketsHandedOver;
            writer.start();
            ASSERT_TRUE(PumpUntil([&] { return burstDone; }))
                << "scene " << int(scene) << " up " << up() << " busy " << busy << " far " << (far ? int(far->bytesToWrite()) : -1)
                << " waiting " << platform::Winsock().BytesWaiting() << " depth " << link.Frame.ReceiveDepth << " held "
                << link.Frame.ArrivalsHeld << " rerun " << link.Frame.RerunQueued << " confirm " << link.Frame.AwaitingConfirm
                << " receipt " << link.Frame.AwaitingReceipt << " must " << d.MustWait << " status " << d.PlayStatus;
            byScene[int(scene)].first += meant - meantAt;
            byScene[int(scene)].second += link.Frame.PacketsHandedOver - handedAt;
            writer.stop();
            PumpUntil([&] { return online::SocketState() != 7 || !up(); });
            look();
            online::IPClose();
            link.OnlineConnected = 0;
            // After each burst: the program still holds a whole pack, has played no partner's
            // card the rules forbid, and answers a fresh hello.
            std::vector<int> pack = WholePack();
            ASSERT_EQ(pack.size(), 52u) << "after burst " << bursts;
            ASSERT_TRUE(std::adjacent_find(pack.begin(), pack.end()) == pack.end()) << "a card twice after burst " << bursts;
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2) << "after burst " << bursts;
            RawGuest fresh;
            ASSERT_TRUE(fresh.Join(port)) << "after burst " << bursts;
            ASSERT_TRUE(fresh.Greet()) << "after burst " << bursts << ": " << fresh.Received().toStdString();
            online::IPLinkDisconnect(false);
            guestSide.reset();
        }
        person.stop();
    });
    const qint64 handed = link.Frame.PacketsHandedOver - handedBefore;
    EXPECT_EQ(sent, count);
    EXPECT_GE(2 * handed, meant) << handed << " of " << meant << " packets reached the message handling";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString() << " at "
                                        << shell::App.LastFaultLocation.toStdString();
    EXPECT_FALSE(boxes.captions.contains("Unexpected Program Error"));
    EXPECT_TRUE(broken.empty()) << "the partner played against the rules: " << broken.front();
    EXPECT_EQ(unchecked, 0) << "partner's cards played without a wait for them";
    EXPECT_EQ(eagerJoins, eagerBursts) << "the waiting host closed a connection that sent only whole hellos";
    std::cout << "level " << level << ": " << handed << " of " << meant << " packets handed over, " << partnerMoves
              << " partner's moves played, " << bursts << " bursts, " << joins << " joins;";
    for (const auto& [k, v] : byScene)
        std::cout << " scene " << k << ": " << v.second << " of " << v.first;
    std::cout << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Online, SessionFlood, ::testing::Values(0, 1, 2, 3, 4));

// ---- A flood of random and mutated packets at each level.

class Flood : public OnlineTest, public ::testing::WithParamInterface<int> {};

TEST_P(Flood, NothingAPartnerSendsCrashesReportsOrPlaysAnInvalidMove)
{
    const int level = GetParam();
    const int fromEnv = qEnvironmentVariableIntValue("CORVANE_FUZZ_COUNT");
    const int count = fromEnv > 0 ? fromEnv : 10000;
    // A dealt game on this side; the partner's moves must be checked before they count.
    game::NewDeal();
    auto& d = game::Deal;
    const qint16 playedBefore = d.PlayedCount;
    const auto partnerBefore = gametest::CardsOf(d.OpponentHand, d.HandCount[0]);
    // Waits for receipts run on a clock that moves 10 ms a reading, so a partner that never
    // answers times the session out quickly; the flood then joins again.
    qint64 now = 0;
    platform::SetClockForTests([&] { return now += 10; });

    QTcpServer noisy;
    ASSERT_TRUE(noisy.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* far = nullptr;
    auto join = [&] {
        auto& w = platform::Winsock();
        w.LocalPort = 0;
        w.RemoteHost = "127.0.0.1";
        w.RemotePort = noisy.serverPort();
        if (!w.Connect())
            return false;
        if (!PumpUntil([&] { return noisy.hasPendingConnections() && online::SocketState() == 7; }))
            return false;
        far = noisy.nextPendingConnection();
        auto& link = online::Link;
        link.OnlineConnected = -1;
        link.LinkDropped = 0;
        link.GameLink.OnlineRole = 2;
        link.GameLink.LinkLevel = qint16(level);
        link.GameLink.FirstDealStarted = -1;
        link.GameLink.DisconnectNoticeShown = -1; // the notice is another test's business
        link.Frame.LinkTerminator = level >= 3 ? online::kCrLf : "";
        return true;
    };

    std::mt19937 random(1234u + unsigned(level));
    const QStringList codes = {"xL", "PF", "HC", "NG", "FS", "OK", "DE", "DF", "AK", "WG", "Dr", "Dp", "DN", "Rs",
                               "OR", "MA", "CV", "xR", "xZ", "xC", "EX", "zz"};
    const QStringList payloads = {"", "0", "4%Eve", "DS140", "DS999", "DS", "TRUE", "FALSE", "255/x (1.2.3.4:5)n",
                                  "~M", "%%%", "=", "999999999999999999", "OK", "DEAL", "(", ")", "/", "\r\n",
                                  "12345", QString(3000, 'x')};
    auto packet = [&] {
        const QString code = codes[int(random() % codes.size())];
        QString text = "~M5/";
        if (random() % 3)
            text += QString::number(random() % 11) + (random() % 5 ? "%" : "");
        text += code + "=" + payloads[int(random() % payloads.size())];
        if (random() % 4 == 0)
            text.remove(int(random() % text.size()), 1 + int(random() % 4));
        if (random() % 5 == 0)
            text.insert(int(random() % (text.size() + 1)), QChar(char(random() % 128)));
        if (level >= 3 && random() % 6)
            text += "\r\n";
        return text;
    };
    BoxAnswers boxes;
    int sent = 0, joins = 0;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        while (sent < count && joins < 5000) {
            if (online::SocketState() != 7 || !online::Link.OnlineConnected) {
                online::IPClose();
                ++joins;
                if (!join())
                    break;
            }
            const QString text = packet();
            // A well-formed leave ends the session; the flood is about everything else.
            if (text.contains("EX="))
                continue;
            far->write(text.toLatin1());
            ++sent;
            if (sent % 25 == 0) {
                far->flush();
                PumpFor(20, [] { return false; }); // the program reads on meanwhile; nothing is decided here
            }
        }
        // Everything sent is handled once the program has seen the end of the link: the end
        // comes after the last byte.
        if (online::SocketState() == 7 && far->state() == QAbstractSocket::ConnectedState) {
            far->disconnectFromHost();
            PumpUntil([&] { return online::SocketState() != 7; });
        }
    });
    EXPECT_EQ(sent, count);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString() << " at "
                                        << shell::App.LastFaultLocation.toStdString();
    EXPECT_FALSE(boxes.captions.contains("Unexpected Program Error"));
    EXPECT_EQ(d.PlayedCount, playedBefore) << "no move of the partner was played outside its turn";
    EXPECT_EQ(gametest::CardsOf(d.OpponentHand, d.HandCount[0]), partnerBefore);
}

INSTANTIATE_TEST_SUITE_P(Online, Flood, ::testing::Values(0, 1, 2, 3, 4));

} // namespace


// The partner leaves while this side waits for the partner's lead inside its own move
// (its card ended the trick, the stock cards came, and the partner leads next): once the session has
// ended the person has the offline game as it stood, the start button waiting, and what was left of
// the online deal goes no further on that table nor into the offline game kept on disk.
TEST_F(OnlineTest, APartnerWhoLeavesMidDealLeavesTheOfflineTableAsItStood)
{
    auto& d = game::Deal;
    prefs::Prefs.AutoStart = 0;
    prefs::Prefs.AutoRestore = -1;
    d.DealPending = -1;
    game::ShowStartButton(false);
    table::Services.WaitingForStart = -1;
    const QString kept = game::BackupFileName(1, d.BackupTurn);
    ASSERT_FALSE(QFile::exists(kept));
    Peer peer;
    // The partner leaves at its first lead after three tricks: this side waits on that lead
    // inside its own move (the card that ended the trick before, or the stock card it took
    // after it, as the deal falls), and hears of the leave there.
    bool waitedInsideOwnMove = false;
    answers.onShown = [&](const QString& text) {
        if (text.startsWith("Your opponent has disconnected.") && insideOwnMove)
            waitedInsideOwnMove = true;
    };
    Drive([&] {
        online::ClickOnlineDirectConnect();
        peer.Start(QStringList{"--role", "guest", "--port", QString::number(port), "--level", "4", "--tricks", "26",
                               "--leave-at-lead", "3"},
                   LogFile("wire.txt"));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected && d.PlayStatus == game::kPersonPlays && !d.MustWait; }));
        PlayProgramSide(peer);
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your offline game has been restored.") > 0; }))
            << answers.texts.join(" | ").toStdString();
    });
    EXPECT_EQ(answers.Count("Your opponent has disconnected."), 1);
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_EQ(d.StatusText.toStdString(), "  <--- Press button to start");
    EXPECT_EQ(d.PlayStatus, 0);
    EXPECT_EQ(d.DealPending, -1);
    EXPECT_EQ(table::Services.WaitingForStart, -1) << "the start button waits again";
    EXPECT_EQ(d.PlayerLiveCount, 0) << "no card of the online deal in the person's hand";
    EXPECT_EQ(d.OpponentLiveCount, 0);
    EXPECT_FALSE(QFile::exists(kept)) << "the online deal was kept on disk as the offline game";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
    // The deal, drawn at random by this side as host, and the machine's pace decide where the
    // leave is heard. The table is checked above whatever the road; say so when the road this
    // test is about was not taken.
    if (!waitedInsideOwnMove)
        GTEST_SKIP() << "the partner's leave came outside this side's own move this time: the table was checked, that road was not";
}

// ---- A game action is under way from its outermost start to its outermost end.

// The partner leaves while a step nested in a game action runs: the session ends only once the
// outermost step has ended, however often an inner step ends first, and a session that had
// parked nothing gives back the display settings that the leave hurried.
TEST_F(OnlineTest, ALeaveInsideANestedActionEndsTheSessionOnceTheOutermostStepEnds)
{
    auto& p = prefs::Prefs;
    p.QuickDisplay = 0;
    p.NoAnimation = 0;
    p.QuickDeal = 0;
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    AnsweringPartner partner(far);
    bool upAfterInnerEnd = false;
    Drive([&] {
        {
            game::ActionScope outer;
            {
                game::ActionScope inner;
                partner.Write("~M5/1%EX=OK\r\n");
                ASSERT_TRUE(PumpUntil([&] { return link.LinkDropped != 0 && link.Frame.ReceiveDepth == 0; }));
                game::ClearMustWait(); // an inner step ends its own part
            }
            upAfterInnerEnd = link.OnlineConnected != 0;
        }
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your opponent has disconnected.") > 0; }));
    });
    EXPECT_TRUE(upAfterInnerEnd) << "the session ended inside the action";
    EXPECT_FALSE(link.OnlineConnected);
    EXPECT_EQ(online::SocketState(), 0);
    EXPECT_EQ(p.QuickDisplay, 0) << "the hurry outlived the session";
    EXPECT_EQ(p.NoAnimation, 0);
    EXPECT_EQ(p.QuickDeal, 0);
    EXPECT_FALSE(game::ActionUnderWay());
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

// What a person sees of a game at rest: each hand, the cards on the table, the scores, the
// status line and the start button.
struct TableAtRest {
    std::vector<int> person, computer, played;
    std::vector<int> scores;
    std::string status;
    std::vector<int> flow; // the play status, the deal waiting, the start button waiting
    bool operator==(const TableAtRest&) const = default;
};

void PrintTo(const TableAtRest& t, std::ostream* os)
{
    const auto list = [os](const char* name, const std::vector<int>& v) {
        *os << name << ":";
        for (int x : v)
            *os << " " << x;
        *os << "; ";
    };
    list("person", t.person);
    list("computer", t.computer);
    list("played", t.played);
    list("scores", t.scores);
    list("flow", t.flow);
    *os << "status: \"" << t.status << "\"";
}

TableAtRest SeeTable()
{
    const auto& d = game::Deal;
    const auto& b = scores::Board;
    TableAtRest t;
    t.person = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
    t.computer = gametest::CardsOf(d.OpponentHand, d.HandCount[0]);
    for (int i = 1; i <= d.PlayedCount; ++i)
        t.played.push_back(d.PlayedCards[i]);
    t.scores = {d.PlayerRoundPoints, d.OpponentRoundPoints, d.PlayerGameTotal, d.OpponentGameTotal,
                b.PlayerRunningTotal, b.OpponentRunningTotal, d.PlayerTricks, d.OpponentTricks};
    t.status = d.StatusText.toStdString();
    t.flow = {d.PlayStatus, d.DealPending, table::Services.WaitingForStart};
    return t;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The partner leaves at one moment of the first online deal: as its guest takes the deal's seed
// (the host's first-deal box is up), as this side's card reaches it (this side is inside its
// send, its card's flight or the trick's end), as this side says it waits on the partner's lead,
// or at the deal's last card (the deal's end). It says it leaves, or just closes its end.
struct LeaveMomentRow {
    const char* name;
    const char* leaveOn;  // the program's packet, and its count, at which the partner leaves
    const char* by;       // "exit" or "close"
    bool animated;        // cards fly and pauses run: the leave can come inside a flight
};

void PrintTo(const LeaveMomentRow& r, std::ostream* os) { *os << r.name; }

class PartnerLeavesAtAnyMoment : public OnlineTest, public ::testing::WithParamInterface<LeaveMomentRow> {};

TEST_P(PartnerLeavesAtAnyMoment, TheOfflineGameComesBackAsItWasParked)
{
    const LeaveMomentRow r = GetParam();
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.AutoRestore = -1;
    p.NoTurnSave = -1;
    // The person's offline game: a deal under way, one card played.
    game::InitiateRedeal(false);
    ASSERT_TRUE(PumpUntil([&] { return d.PlayStatus == game::kPersonPlays && !d.MustWait; }));
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    game::KeepGameInProgress();
    const QString keptFile = game::BackupFileName(1, d.BackupTurn);
    const QByteArray keptBytes = FileBytes(keptFile);
    const TableAtRest parked = SeeTable();
    if (r.animated) {
        p.QuickDisplay = 0;
        p.NoAnimation = 0;
        p.QuickDeal = 0;
        d.QuickDisplayNow = 0;
    }
    const std::vector<qint16> display = {p.QuickDisplay, p.NoAnimation, p.QuickDeal};
    Peer peer;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        peer.Start(QStringList{"--role", "guest", "--port", QString::number(port), "--level", "4", "--tricks", "26",
                               "--leave-on", r.leaveOn, "--leave-by", r.by},
                   LogFile("wire.txt"));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected || peer.Has("LEFT"); }));
        PlayProgramSide(peer);
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your offline game has been restored.") > 0; }))
            << answers.texts.join(" | ").toStdString();
        ASSERT_TRUE(PumpUntil([] { return !game::ActionUnderWay() && !game::Deal.MustWait; }));
    });
    EXPECT_TRUE(peer.Has("LEFT")) << "the partner never left";
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_EQ(SeeTable(), parked);
    EXPECT_EQ(answers.Count("Your offline game has been restored."), 1);
    EXPECT_EQ(FileBytes(keptFile).toStdString(), keptBytes.toStdString()) << "the game in progress on disk changed";
    EXPECT_EQ((std::vector<qint16>{p.QuickDisplay, p.NoAnimation, p.QuickDeal}), display);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, PartnerLeavesAtAnyMoment,
    ::testing::Values(LeaveMomentRow{"AsTheFirstDealsSeedComes", "DF:1", "exit", false},
                      LeaveMomentRow{"AsTheFirstDealsSeedComesByClosing", "DF:1", "close", false},
                      LeaveMomentRow{"AtThisSidesFirstCard", "OR:1", "exit", true},
                      LeaveMomentRow{"AtThisSidesFirstCardByClosing", "OR:1", "close", true},
                      LeaveMomentRow{"AsThisSideWaitsOnALead", "MA:5", "exit", false},
                      LeaveMomentRow{"InTheFirstHalf", "OR:6", "exit", false},
                      LeaveMomentRow{"AtTheFirstHalfsLastTrick", "OR:13", "exit", false},
                      LeaveMomentRow{"InTheSecondHalfByClosing", "OR:20", "close", false},
                      LeaveMomentRow{"AtTheDealsLastCard", "OR:26", "exit", false},
                      LeaveMomentRow{"AtTheDealsLastCardByClosing", "OR:26", "close", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The person's input that comes inside a packet's handling waits for the handling's end.

// A click on a button of the person's that opens a box comes in the pass of events that ends a
// chat line's handling: the box opens only once that handling is over, and while it stands open
// the partner's next packet is handled and receipted.
TEST_F(OnlineTest, AClickInAHandlingsPassOpensItsBoxAfterTheHandlingAndPacketsGoOnMeanwhile)
{
    QTcpServer silent;
    QTcpSocket* far = ConnectLevelFourHost(silent);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    AnsweringPartner partner(far);
    QPushButton button("Scores");
    button.resize(80, 30);
    button.show();
    QDialog box;
    int opened = 0;
    bool openedInAHandling = false;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++opened;
        openedInAHandling = link.Frame.ReceiveDepth > 0;
        platform::RunModal(box);
    });
    // The chat line's handling shows it in the open chat window; the click comes meanwhile.
    const online::NeighbourCalls kept = online::Neighbours;
    online::Neighbours.CommFormVisible = [] { return true; };
    online::Neighbours.ChatShow = [&] {
        const QPointF at = QRectF(button.rect()).center();
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    bool receiptedWhileOpen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w != &box)
                return answers(w);
            if (!box.isVisible())
                return false;
            partner.Write("~M5/2%MA=TRUE\r\n");
            receiptedWhileOpen = PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2"); });
            box.hide();
            return true;
        },
        [&] {
            partner.Write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return opened > 0 && !box.isVisible(); })) << "the box never opened";
        });
    online::Neighbours = kept;
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(openedInAHandling) << "the box opened inside the chat line's handling";
    EXPECT_TRUE(receiptedWhileOpen) << partner.heard.toStdString();
    EXPECT_TRUE(link.GameLink.OpponentAwaitsMove[0]) << "the partner's packet was not handled while the box was open";
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "hello");
    EXPECT_TRUE(link.OnlineConnected);
}

// ---- The first deal does not hold the link's window slot.

// While the host's first deal waits for its guest in the "Awaiting Confirmation" box, a window
// that the link opens after a handling (the chat window, a notice) can open: the deal runs after
// the acceptance box's call has returned, not inside it.
TEST_F(OnlineTest, WhileTheFirstDealWaitsForItsGuestTheLinksWindowsCanOpen)
{
    answers.leave.clear();
    answers.press["Awaiting Confirmation"] = "Disconnect";
    bool openedWhileTheDealWaits = false;
    bool asked = false;
    answers.onShown = [&](const QString& text) {
        if (asked || !text.startsWith("The game will commence"))
            return;
        asked = true;
        online::OpenAfterHandling([&] {
            openedWhileTheDealWaits = shell::App.MessageBoxUp && shell::App.DialogCaption == "Awaiting Confirmation";
        });
    };
    Drive([&] {
        online::ClickOnlineDirectConnect();
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
        guest.Hello();
        ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("DF="); })) << guest.Received().toStdString();
        ASSERT_TRUE(PumpUntil([&] { return asked && !online::Link.OnlineConnected && !game::ActionUnderWay(); }));
    });
    EXPECT_TRUE(openedWhileTheDealWaits) << "the window waited for the first deal's set-up";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}
