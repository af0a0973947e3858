// Resends and receipts under the test clock, and what the status box tells of them.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <vector>

namespace {

using namespace onlinetest;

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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    online::IPClose();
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
        ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
        auto& link = online::Link;
        link.Frame.LastSentSeq = before;

        // Each reading of the clock moves it on 10 ms; the test records when each copy arrives.
        now = 0;
        StepClock(10);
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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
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
            PartnerWrites("~M5/1%xZ=1\r\n");
        }
        const int seq = answered + 1;
        if (heard.contains(QString("~M5/%1%MA=TRUE\r\n").arg(seq))) {
            answered = seq;
            if (echo) {
                now += 100;
                PartnerWrites("~M5/1%Dr=\r\n");
            }
            now += delay;
            PartnerWrites(QString("~M5/%1%xR=%1\r\n").arg(seq).toLatin1());
        }
    });
    auto statusLevel = [] { return StatusBoxLine("Protocol level:"); };
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        // The partner's own packet first, receipted and confirmed: its number is the one a
        // duplicate carries.
        PartnerWrites("~M5/1%Dr=\r\n");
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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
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
        PartnerWrites(QString("~M5/%1%xR=%2\r\n").arg(sent).arg(sent + 1).toLatin1());
        PartnerWrites("~M5/1%Dr=\r\n"); // a packet behind it, to know the receipt was read
        ASSERT_TRUE(PumpUntil([] { return online::Link.GameLink.DealRendezvous != 0; }));
    });
    EXPECT_EQ(status(), "Status: Waiting for read receipt") << "a receipt for another packet";
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        PartnerWrites(QString("~M5/%1%xR=%1\r\n").arg(sent).toLatin1());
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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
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
        PartnerWrites(r.text);
        // Taken in, and no pass over held text still to come.
        ASSERT_TRUE(SettleHandling());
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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    StepClock(10);
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        PartnerWrites("~M5/1%MA=TRUE\r\n");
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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    // A wait for a confirmation that never comes would give up within the test: each reading
    // of the clock moves it on 10 ms.
    StepClock(10);
    QString heard;
    bool confirmed = false;
    QObject::connect(far, &QTcpSocket::readyRead, [&] {
        heard += QString::fromLatin1(far->readAll());
        if (!confirmed && heard.contains("~M5/1%xR=1")) {
            confirmed = true;
            PartnerWrites("~M5/1%xZ=1\r\n");
        }
    });
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        // Unterminated, as a partner still at level 0 sends it, while the first deal takes such
        // text as it comes.
        link.Frame.AcceptUnterminated = -1;
        PartnerWrites("~M5/AK=DEAL");
        ASSERT_TRUE(PumpUntil([&] {
            return (link.GameLink.FirstDealAcknowledged && !link.GameLink.PacketInProgress) || !link.OnlineConnected;
        }));
        link.Frame.AcceptUnterminated = 0;
        PartnerWrites("~M5/1%MA=TRUE\r\n");
        ASSERT_TRUE(PumpUntil([&] { return confirmed || !link.OnlineConnected; }));
        PumpUntil([&] { return !link.Frame.AwaitingConfirm || !link.OnlineConnected; });
    });
    EXPECT_EQ(heard.count("xR="), 1) << "only the numbered packet is receipted: " << heard.toStdString();
    EXPECT_FALSE(heard.contains("0%xR")) << heard.toStdString();
    EXPECT_TRUE(link.GameLink.OpponentAwaitsMove[0]) << "the numbered packet was taken";
    EXPECT_FALSE(boxes.captions.contains("Connection Timed Out")) << boxes.captions.join(" | ").toStdString();
    EXPECT_TRUE(link.OnlineConnected);
}

// The partner leaves right after a packet of its own, before the program's receipt of that packet
// has been confirmed: the leave, next in number, stands for the confirmation as any next packet
// does, and is taken too, because a leave is never sent again. Dropped, it left the program waiting
// for a partner that had gone until the minute's give-up.
TEST_F(OnlineTest, ALeaveThatComesBeforeTheConfirmationOfAReceiptEndsTheSessionAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    // A wait for a confirmation that never comes would give up within the test: each reading
    // of the clock moves it on 10 ms.
    StepClock(10);
    QString heard;
    bool left = false;
    QObject::connect(far, &QTcpSocket::readyRead, [&] {
        heard += QString::fromLatin1(far->readAll());
        if (!left && heard.contains("~M5/1%xR=1")) {
            left = true;
            PartnerWrites("~M5/2%EX=OK\r\n");
        }
    });
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        PartnerWrites("~M5/1%MA=TRUE\r\n");
        ASSERT_TRUE(PumpUntil([&] { return left; }));
        ASSERT_TRUE(SettleHandling());
    });
    EXPECT_FALSE(link.OnlineConnected) << "the leave was dropped";
    EXPECT_EQ(boxes.texts.filter("Your opponent has disconnected.").size(), 1) << boxes.texts.join(" | ").toStdString();
    EXPECT_FALSE(boxes.captions.contains("Connection Timed Out")) << boxes.captions.join(" | ").toStdString();
    EXPECT_EQ(heard.count("~M5/1%xR=1\r\n"), 1) << "the receipt was sent again as if unconfirmed: " << heard.toStdString();
}

// The partner's leave comes in the same read as its last packet, before the program's receipt of
// that packet has been confirmed: the wait for the confirmation takes the leave behind it, as it
// takes one that comes on its own, and the session ends at once. Left for after that packet's
// handling, the leave waited out the minute's give-up.
TEST_F(OnlineTest, ALeaveInTheSameReadAsThePacketBeforeItEndsTheSessionAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    // A wait for a confirmation that never comes would give up within the test: each reading
    // of the clock moves it on 10 ms.
    StepClock(10);
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        PartnerWrites("~M5/1%MA=TRUE\r\n~M5/2%EX=OK\r\n");
        ASSERT_TRUE(PumpUntil([&] { return !link.OnlineConnected; }));
        ASSERT_TRUE(SettleHandling());
    });
    EXPECT_EQ(boxes.texts.filter("Your opponent has disconnected.").size(), 1) << boxes.texts.join(" | ").toStdString();
    EXPECT_FALSE(boxes.captions.contains("Connection Timed Out")) << boxes.captions.join(" | ").toStdString();
    EXPECT_EQ(heard.count("~M5/1%xR=1\r\n"), 1) << "the receipt was sent again as if unconfirmed: " << heard.toStdString();
}

} // namespace
