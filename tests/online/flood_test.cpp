// A flood of packets at each level, in every part of a session, and of random and mutated packets.
#include "tests/game/game_fixture.h"
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "shell/state.h"
#include "window/mouseact.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace onlinetest;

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
