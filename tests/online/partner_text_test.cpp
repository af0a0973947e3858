// What the partner sends, piece by piece, and what it hears back: the seed asked again, packets
// cut in two or too long, passes over held text that find nothing, frames before the level is set.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "shell/message.h"

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <vector>

namespace {

using namespace onlinetest;

// A partner that asks for the deal's seed again ("Rs") is sent it as the whole number it is.
TEST_F(OnlineTest, APartnerThatAsksForTheSeedAgainIsSentItAsAWholeNumber)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    StepClock(10);
    AnsweringPartner& partner = AnswerAsAPartner();
    online::Link.GameLink.OnlineDealSeed = 4242;
    BoxAnswers boxes;
    testsupport::WithModalDriver(std::ref(boxes), [&] {
        partner.Write("~M5/1%Rs=\r\n");
        ASSERT_TRUE(PumpUntil([&] { return partner.heard.contains("DN=") || !online::Link.OnlineConnected; }));
    });
    EXPECT_TRUE(partner.heard.contains("~M5/1%DN=4242\r\n")) << partner.heard.toStdString();
    EXPECT_EQ(boxes.captions, QStringList{});
}

// A packet whose payload is longer than any the game sends is dropped whole: a chat line of one
// character past the limit is neither shown nor acknowledged, while one at the limit is both.
TEST_F(OnlineTest, APacketLongerThanTheLimitIsDroppedAndOneAtTheLimitIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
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
            PartnerWrites("~M5/CV=" + QByteArray(online::kMaxPayload + 1, 'x') + "~M5/CV=" + QByteArray(online::kMaxPayload, 'y'));
            // The line at the limit comes second: once it shows, and is acknowledged, both were read.
            ASSERT_TRUE(PumpUntil([&] {
                const auto& c = link.Comm;
                return c.ChatHistoryCount > 0 && c.ChatHistoryText[c.ChatHistoryCount].startsWith('y')
                       && heard.contains("AK=");
            }));
            ASSERT_TRUE(SettleHandling());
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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    online::Link.GameLink.LinkLevel = qint16(r.level);
    AnsweringPartner& partner = AnswerAsAPartner();
    // The clock moves 1 ms a reading. The send's readings before its packet is written are
    // counted: a send that waits for the rest of a packet reads it at every pass of that wait,
    // until its two seconds are over.
    bool inSend = false;
    int readsBeforeTheWrite = 0;
    qint64 writtenBefore = 0;
    platform::SetClockForTests([&] {
        if (inSend && platform::Winsock().BytesSent() == writtenBefore)
            ++readsBeforeTheWrite;
        return ++now;
    });
    Drive([&] {
        online::ReceiveText(QString());
        writtenBefore = platform::Winsock().BytesSent();
        inSend = true;
        online::IPSend("CV", "after");
        inSend = false;
        ASSERT_TRUE(PumpUntil([&] { return partner.heard.contains("CV=after"); })) << partner.heard.toStdString();
    });
    // A send that goes at once reads the clock once or twice before its packet is written.
    EXPECT_LE(readsBeforeTheWrite, 5) << "the send waited for an unfinished packet that was never there";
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
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    auto& f = link.Frame;
    link.GameLink.LinkLevel = qint16(r.level);
    f.LinkTerminator = r.level >= 3 ? online::kCrLf : "";
    link.GameLink.OnlineDealSeed = r.seed;
    StepClock(10);
    AnsweringPartner& partner = AnswerAsAPartner();
    Drive([&] {
        for (size_t i = 0; i < r.pieces.size(); ++i) {
            if (i + 1 == r.pieces.size() && *r.ownLine)
                online::IPSend("CV", r.ownLine);
            partner.Write(r.pieces[i]);
            // Everything written has been read and handled, and no pass over held text is still to come.
            ASSERT_TRUE(SettleHandling());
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
TEST_F(OnlineTest, FramesBeforeTheLevelIsSetLeaveNoSendWaitingAtLevelTwo)
{
    prefs::Prefs.FullHonors = -1; // a rule variation of the person's: parking it shows a box
    // The clock moves 1 ms a reading. From the early frames on, the readings made while a packet
    // is held unfinished are counted: a send that waits for the rest of one reads the clock at
    // every pass of that wait, until its two seconds are over.
    qint64 now = 0;
    bool counting = false;
    int readsWhileHeld = 0;
    platform::SetClockForTests([&] {
        if (counting && online::Link.Frame.IncompletePacketHeld)
            ++readsWhileHeld;
        return ++now;
    });
    LoopbackHost lh;
    qint64 written = 0;
    auto write = [&](const QString& text) {
        written += lh.host->write(text.toLatin1());
        lh.host->flush();
    };
    bool early = false;
    bool arrived = false;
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
                counting = true;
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
                if (!arrived && lh.Read().contains("CV=ready"))
                    arrived = true;
            });
            online::IPSend("CV", "ready");
            ASSERT_TRUE(PumpUntil([&] { return arrived; })) << lh.Read().toStdString();
        });
    EXPECT_EQ(online::Link.GameLink.LinkLevel, 2);
    EXPECT_TRUE(lh.Read().contains("2%xR=2")) << "the frame that came early was taken: " << lh.Read().toStdString();
    EXPECT_EQ(readsWhileHeld, 0) << "a send waited for a packet that was whole";
}

} // namespace
