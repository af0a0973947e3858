// The game link's wire, one rule a row: the partner, a socket of the test's, writes bytes; the
// row says what the program sends back, byte for byte, and which of the partner's chat lines the
// person then sees. The partner answers nothing by itself: every receipt and confirmation it
// sends is in the row. The clock stands still, except where a row waits for a copy sent again.
#include "tests/online/online_fixture.h"
#include "tests/support/fixture.h"

#include "online/link.h"
#include "online/neighbours.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::PumpUntil;

// One exchange: once the program has sent `heard`, the partner writes `write`, or this side sends
// a packet of its own. With `heard` empty the step goes once the program has taken and answered
// all it was sent and sent nothing more.
struct WireStep {
    const char* heard;
    const char* write = "";
    const char* send = "";       // "CODE=payload": this side's own packets, one after another ("|" between)
    bool byClock = false;        // `heard` comes only as time passes: the clock runs until it is sent
    const char* shown = nullptr; // the chat lines the person sees when the step goes ("|" between)
};

WireStep Then(const char* heard, const char* write = "", const char* shown = nullptr)
{
    return WireStep{heard, write, "", false, shown};
}

WireStep Send(const char* heard, const char* packet)
{
    return WireStep{heard, "", packet, false, nullptr};
}

// `heard` is a copy sent again once the wait for an answer has run out.
WireStep Again(const char* heard, const char* write, const char* shown = nullptr)
{
    return WireStep{heard, write, "", true, shown};
}

struct WireRow {
    const char* name;
    int level;
    qint16 lastSent;
    qint16 lastReceived;
    std::vector<WireStep> steps; // after the last, the program sends nothing more and waits for nothing
    const char* shown;           // the chat lines the person sees in the end
};

void PrintTo(const WireRow& r, std::ostream* os)
{
    *os << r.name;
}

class Wire : public testsupport::ProgramTest, public ::testing::WithParamInterface<WireRow> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::Winsock().Close();
        online::ConnectSocketEvents();
        // The chat window stands open: each chat line the partner sends shows in it.
        online::Neighbours.CommFormVisible = [] { return true; };
        online::Neighbours.ChatShow = [] {};
        platform::SetClockForTests([this] {
            if (ClockRuns())
                now += 10;
            return now;
        });
    }
    void TearDown() override
    {
        online::IPClose();
        platform::Winsock().Close();
        platform::SetClockForTests({});
        online::Neighbours = kept;
    }

    static QString Shown()
    {
        const auto& c = online::Link.Comm;
        QStringList lines;
        for (int i = 1; i <= c.ChatHistoryCount; ++i)
            lines << c.ChatHistoryText[i];
        return lines.join('|');
    }
    const WireStep* Awaited() const { return next < steps.size() ? &steps[next] : nullptr; }
    // The clock runs only while the program owes a copy that only time brings.
    bool ClockRuns() const
    {
        const WireStep* s = Awaited();
        return s && s->byClock && platform::Winsock().BytesSent() < mark + qint64(qstrlen(s->heard));
    }
    // The program has taken all the partner wrote, handled it, and everything it sent has been
    // heard: it is done, or it waits for the partner.
    bool Settled() const
    {
        const auto& f = online::Link.Frame;
        const auto& w = platform::Winsock();
        if (actionPending || w.BytesTaken() != written || w.BytesWaiting() != 0 || w.BytesSent() != heard.size())
            return false;
        if (f.RerunQueued || f.HeldPassQueued || f.ArrivalsHeld || f.LinkWindowPassQueued)
            return false;
        // This side's own send goes on unless it waits for the partner.
        if (actions > 0 && !Waiting())
            return false;
        // A wait whose answer has come is about to end; the handling goes on after it.
        if ((f.ReceiptWaitCount > 0 && !f.AwaitingReceipt) || (f.ConfirmWaitCount > 0 && !f.AwaitingConfirm))
            return false;
        return f.ReceiveDepth <= (Waiting() ? 1 : 0);
    }
    static bool Waiting()
    {
        const auto& f = online::Link.Frame;
        const auto& g = online::Link.GameLink;
        return (f.ReceiptWaitCount > 0 && f.AwaitingReceipt) || (f.ConfirmWaitCount > 0 && f.AwaitingConfirm)
               || (g.SendInProgress && g.AckAwaited);
    }
    // Nothing of the program's runs any more: no handling, no wait, no send.
    bool Unwound() const
    {
        const auto& f = online::Link.Frame;
        return actions == 0 && !actionPending && f.ReceiveDepth == 0 && f.ReceiptWaitCount == 0 && f.ConfirmWaitCount == 0
               && !online::Link.GameLink.SendInProgress;
    }
    void Fail(const QString& why)
    {
        if (failed)
            return;
        failed = true;
        failure = why + "\nheard: " + Visible(heard);
        // The program's waits end with the link.
        far->abort();
    }
    static QString Visible(QString text) { return text.replace("\r", "\\r").replace("\n", "\\n"); }

    // Runs at every pass of events, inside the program's own waits too.
    void Drive()
    {
        if (failed)
            return;
        heard += QString::fromLatin1(far->readAll());
        const QString since = heard.mid(mark);
        const WireStep* s = Awaited();
        if (!s) {
            if (!since.isEmpty())
                Fail("after the last step the program sent " + Visible(since));
            else if (Settled() && Waiting())
                Fail("after the last step the program still waits");
            return;
        }
        const QString expected = s->heard;
        if (since.size() < expected.size() || (expected.isEmpty() && !since.isEmpty())) {
            if (expected.isEmpty())
                Fail(QString("step %1: the program sent %2, nothing expected").arg(next).arg(Visible(since)));
            // A copy that time brings is owed by a program that waits as the clock runs.
            else if (Settled() && !(s->byClock && Waiting()))
                Fail(QString("step %1: the program sent %2, not %3").arg(next).arg(Visible(since), Visible(expected)));
            return;
        }
        if (since.left(expected.size()) != expected) {
            Fail(QString("step %1: the program sent %2, not %3").arg(next).arg(Visible(since), Visible(expected)));
            return;
        }
        // What the person sees is looked at once the program has done all it does before it waits.
        if ((expected.isEmpty() || s->shown) && !Settled())
            return;
        if (s->shown && Shown() != s->shown) {
            Fail(QString("step %1: the person sees \"%2\", not \"%3\"").arg(next).arg(Shown(), s->shown));
            return;
        }
        mark += expected.size();
        ++next;
        if (*s->write) {
            written += far->write(s->write);
            far->flush();
        }
        if (*s->send) {
            const QStringList packets = QString(s->send).split('|');
            actionPending = true;
            QTimer::singleShot(0, &owner, [this, packets] {
                actionPending = false;
                ++actions;
                for (const QString& packet : packets)
                    online::IPSend(packet.left(2), packet.mid(3));
                --actions;
            });
        }
    }

    online::NeighbourCalls kept = online::Neighbours;
    QObject owner;
    QTcpSocket* far = nullptr;
    std::vector<WireStep> steps;
    size_t next = 0;
    qint64 mark = 0;    // the heard bytes that earlier steps accounted for
    qint64 written = 0; // the partner's bytes
    QString heard;      // the program's bytes
    bool actionPending = false;
    int actions = 0;
    bool failed = false;
    QString failure;
    qint64 now = 1000;
};

TEST_P(Wire, ThePartnerHearsWhatTheRuleSays)
{
    const WireRow& r = GetParam();
    QTcpServer server;
    far = ConnectLevelFourHost(server);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    link.GameLink.LinkLevel = qint16(r.level);
    link.Frame.LinkTerminator = r.level >= 3 ? online::kCrLf : "";
    link.Frame.LastSentSeq = r.lastSent;
    link.Frame.LastReceivedSeq = r.lastReceived;
    steps = r.steps;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [this] { Drive(); });
    driver.start();
    const testsupport::SeenBoxes boxes = testsupport::PressFirstButtons([&] {
        ASSERT_TRUE(PumpUntil([&] { return failed ? Unwound() : next == steps.size() && Settled() && Unwound(); }));
        // One more look at what came last.
        Drive();
    });
    driver.stop();
    ASSERT_FALSE(failed) << failure.toStdString();
    EXPECT_EQ(Shown(), r.shown);
    EXPECT_EQ(boxes.captions, QStringList{});
    EXPECT_TRUE(link.OnlineConnected);
}

INSTANTIATE_TEST_SUITE_P(
    Online, Wire,
    ::testing::Values(
        // ---- The frame of each level, on what this side sends.
        WireRow{"LevelOneSendsBarePackets", 1, 0, 0, {Send("", "CV=hi"), Then("~M5/CV=hi")}, ""},
        WireRow{"LevelTwoNumbersThem", 2, 0, 0, {Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE", "~M5/1%xR=1"), Then("")}, ""},
        WireRow{"LevelThreeEndsThemWithTheTerminator", 3, 0, 0,
                {Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE\r\n", "~M5/1%xR=1\r\n"), Then("")}, ""},
        // The confirmation goes under the number it confirms, not under the last one received.
        WireRow{"LevelFourConfirmsTheReceiptOfItsPacket", 4, 5, 3,
                {Send("", "MA=TRUE"), Then("~M5/6%MA=TRUE\r\n", "~M5/6%xR=6\r\n"), Then("~M5/6%xZ=6\r\n")}, ""},
        WireRow{"AfterNineTheNumberIsOne", 3, 9, 0, {Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE\r\n", "~M5/1%xR=1\r\n"), Then("")}, ""},
        // Levels 2 and 3 neither wait for the receipt nor send the packet again.
        WireRow{"LevelThreeDoesNotWaitForTheReceipt", 3, 0, 0, {Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE\r\n")}, ""},

        // ---- What a payload may not hold.
        WireRow{"TheLinkIdInAPayloadIsBrokenUp", 1, 0, 0, {Send("", "CV=a~M5b~M~M55c"), Then("~M5/CV=a~M 5b~M~M 55c")}, ""},
        WireRow{"BelowLevelThreeLineEndsStayInAPayload", 2, 0, 0,
                {Send("", "CV=a\r\nb"), Then("~M5/1%CV=a\r\nb", "~M5/1%xR=1"), Then("")}, ""},
        WireRow{"FromLevelThreeLineEndsLeaveAPayload", 4, 0, 0,
                {Send("", "CV=a\r\nb~M5c"), Then("~M5/1%CV=ab~M 5c\r\n", "~M5/1%xR=1\r\n"), Then("~M5/1%xZ=1\r\n")}, ""},
        WireRow{"APayloadKeepsEverythingAfterTheFirstEqualsSign", 3, 0, 0,
                {Then("", "~M5/1%CV=a=b=\r\n"), Then("~M5/1%xR=1\r\n")}, "a=b="},

        // ---- Levels 0 and 1: every packet is new, a chat line is acknowledged.
        WireRow{"AtLevelZeroEveryPacketIsNew", 0, 0, 0,
                {Then("", "~M5/CV=hi"), Then("~M5/AK=OK", "~M5/CV=hi"), Then("~M5/AK=OK")}, "hi|hi"},
        WireRow{"AtLevelOneTwoPacketsRunTogetherAreTwo", 1, 0, 0, {Then("", "~M5/CV=a~M5/CV=b"), Then("~M5/AK=OK~M5/AK=OK")}, "a|b"},
        // Below level 3 a packet is taken as it comes: the rest of one cut in two is not a packet.
        WireRow{"BelowLevelThreeTheRestOfACutPacketIsDropped", 2, 0, 0,
                {Then("", "~M5/1%CV=h"), Then("~M5/1%xR=1", "i"), Then("")}, "h"},
        // The next packet after a chat line waits for the partner's answer; a chat line does not.
        WireRow{"AtLevelOneAMoveWaitsForTheAnswerToTheChatLine", 1, 0, 0,
                {Send("", "CV=a"), Then("~M5/CV=a"), Send("", "MA=TRUE"), Then("", "~M5/AK=OK"), Then("~M5/MA=TRUE")}, ""},
        WireRow{"AtLevelOneAChatLineDoesNotWait", 1, 0, 0, {Send("", "CV=a"), Then("~M5/CV=a"), Send("", "CV=b"), Then("~M5/CV=b")}, ""},
        // A confirmation is handed over only below level 2, from a partner at level 4: this side
        // goes to level 4 with it (its terminator comes with the first deal).
        WireRow{"BelowLevelTwoAConfirmationRaisesTheLevelToFour", 1, 0, 0,
                {Then("", "~M5/xZ="), Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE", "~M5/1%xR=1"), Then("~M5/1%xZ=1")}, ""},
        // A numbered packet at level 0 comes from a partner that has switched already: this side
        // switches too, receipts it and numbers its own packets.
        WireRow{"AtLevelZeroANumberedPacketRaisesTheLevel", 0, 0, 0,
                {Then("", "~M5/1%CV=hi"), Then("~M5/1%xR=1\r\n"), Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE\r\n")}, "hi"},

        // ---- Sequence numbers of what the partner sends.
        WireRow{"ANewPacketIsReceiptedAndARepeatIsReceiptedAgainOnly", 2, 0, 4,
                {Then("", "~M5/5%CV=hi"), Then("~M5/5%xR=5", "~M5/5%CV=hi"), Then("~M5/5%xR=5")}, "hi"},
        WireRow{"AtLevelThreeTheSame", 3, 0, 4,
                {Then("", "~M5/5%CV=hi\r\n"), Then("~M5/5%xR=5\r\n", "~M5/5%CV=hi\r\n"), Then("~M5/5%xR=5\r\n")}, "hi"},
        WireRow{"APacketOutOfOrderIsDroppedUnanswered", 3, 0, 4,
                {Then("", "~M5/7%CV=x\r\n"), Then("", "~M5/5%CV=y\r\n"), Then("~M5/5%xR=5\r\n")}, "y"},
        WireRow{"AfterNineOneIsNew", 3, 0, 9, {Then("", "~M5/1%CV=a\r\n"), Then("~M5/1%xR=1\r\n")}, "a"},
        WireRow{"AfterNineNineIsARepeat", 3, 0, 9, {Then("", "~M5/9%CV=a\r\n"), Then("~M5/9%xR=9\r\n")}, ""},
        WireRow{"APacketWithoutADigitIsDroppedUnanswered", 3, 0, 0,
                {Then("", "~M5/x%CV=a\r\n"), Then("", "~M5/1%CV=b\r\n"), Then("~M5/1%xR=1\r\n")}, "b"},
        WireRow{"TheReservedCodeIsNeitherReceiptedNorTakesANumber", 3, 0, 0,
                {Then("", "~M5/1%xC=1\r\n"), Then("", "~M5/1%CV=b\r\n"), Then("~M5/1%xR=1\r\n")}, "b"},
        WireRow{"TextOfNoPacketIsDroppedAndThePacketBehindItTaken", 3, 0, 0,
                {Then("", "junk\r\n~M5/1%CV=a\r\n"), Then("~M5/1%xR=1\r\n")}, "a"},

        // ---- From level 3 a packet is whole only with its terminator.
        WireRow{"APacketCutInItsLinkId", 3, 0, 0, {Then("", "~M"), Then("", "5/1%CV=hi\r\n"), Then("~M5/1%xR=1\r\n")}, "hi"},
        WireRow{"APacketCutInItsPayload", 3, 0, 0, {Then("", "~M5/1%CV=h"), Then("", "i\r\n"), Then("~M5/1%xR=1\r\n")}, "hi"},
        WireRow{"APacketCutInItsTerminator", 3, 0, 0, {Then("", "~M5/1%CV=hi\r"), Then("", "\n"), Then("~M5/1%xR=1\r\n")}, "hi"},
        WireRow{"APacketCutAtLevelFour", 4, 0, 0,
                {Then("", "~M5/1%CV=h"), Then("", "i\r\n"), Then("~M5/1%xR=1\r\n", "~M5/1%xZ=1\r\n"), Then("")}, "hi"},
        WireRow{"TwoPacketsRunTogetherAreTwo", 3, 0, 0,
                {Then("", "~M5/1%CV=a\r\n~M5/2%CV=b\r\n"), Then("~M5/1%xR=1\r\n~M5/2%xR=2\r\n")}, "a|b"},
        WireRow{"AWholePacketAndTheStartOfTheNext", 3, 0, 0,
                {Then("", "~M5/1%CV=a\r\n~M5/2%CV=b"), Then("~M5/1%xR=1\r\n", "\r\n"), Then("~M5/2%xR=2\r\n")}, "a|b"},

        // ---- Level 4: receipts are confirmed, and a packet is acted on once its receipt is.
        WireRow{"AtLevelFourAPacketIsActedOnOnlyOnceItsReceiptIsConfirmed", 4, 0, 0,
                {Then("", "~M5/1%CV=hi\r\n"), Then("~M5/1%xR=1\r\n", "~M5/1%xZ=1\r\n", ""), Then("")}, "hi"},
        WireRow{"AConfirmationOfAnotherNumberConfirmsNothing", 4, 0, 0,
                {Then("", "~M5/1%CV=hi\r\n"), Then("~M5/1%xR=1\r\n", "~M5/2%xZ=2\r\n"), Then("", "~M5/1%xZ=1\r\n", ""), Then("")},
                "hi"},
        WireRow{"ARepeatWhileTheConfirmationIsAwaitedIsNotAnswered", 4, 0, 0,
                {Then("", "~M5/1%CV=hi\r\n"), Then("~M5/1%xR=1\r\n", "~M5/1%CV=hi\r\n"), Then("", "~M5/1%xZ=1\r\n", ""), Then("")},
                "hi"},
        WireRow{"ARepeatAfterTheConfirmationIsReceiptedAgainAndNotActedOn", 4, 0, 0,
                {Then("", "~M5/1%CV=hi\r\n"), Then("~M5/1%xR=1\r\n", "~M5/1%xZ=1\r\n"), Then("", "~M5/1%CV=hi\r\n", "hi"),
                 Then("~M5/1%xR=1\r\n", "~M5/1%xZ=1\r\n"), Then("")},
                "hi"},
        // The partner's next packet stands for the confirmation it did not send; the packet
        // itself is taken when it comes again.
        WireRow{"TheNextPacketWhileTheConfirmationIsAwaitedStandsForIt", 4, 0, 0,
                {Then("", "~M5/1%CV=a\r\n"), Then("~M5/1%xR=1\r\n", "~M5/2%CV=b\r\n"), Then("", "~M5/2%CV=b\r\n", "a"),
                 Then("~M5/2%xR=2\r\n", "~M5/2%xZ=2\r\n"), Then("")},
                "a|b"},
        WireRow{"CopiesOfAPacketRunTogetherAreOnePacket", 4, 0, 0,
                {Then("", "~M5/1%CV=a\r\n~M5/1%CV=a\r\n~M5/1%CV=a\r\n"), Then("~M5/1%xR=1\r\n", "~M5/1%xZ=1\r\n"), Then("")}, "a"},
        // Only the first of two packets run together is taken; the second stands for the awaited
        // confirmation, and is taken when its sender sends it again.
        WireRow{"AtLevelFourTwoPacketsRunTogether", 4, 0, 0,
                {Then("", "~M5/1%CV=a\r\n~M5/2%CV=b\r\n"), Then("~M5/1%xR=1\r\n", "~M5/1%xZ=1\r\n"), Then("", "~M5/2%CV=b\r\n", "a"),
                 Then("~M5/2%xR=2\r\n", "~M5/2%xZ=2\r\n"), Then("")},
                "a|b"},

        // ---- Level 4: this side's packet waits for its receipt.
        WireRow{"AReceiptOfAnotherPacketEndsNoWait", 4, 0, 0,
                {Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE\r\n", "~M5/2%xR=2\r\n"), Then("", "~M5/1%xR=1\r\n"), Then("~M5/1%xZ=1\r\n")},
                ""},
        WireRow{"TheNextPacketWaitsForTheReceiptOfTheLast", 4, 0, 0,
                {Send("", "MA=TRUE|CV=b"), Then("~M5/1%MA=TRUE\r\n"), Then("", "~M5/1%xR=1\r\n"),
                 Then("~M5/1%xZ=1\r\n~M5/2%CV=b\r\n", "~M5/2%xR=2\r\n"), Then("~M5/2%xZ=2\r\n")},
                ""},
        WireRow{"AReceiptThatComesAgainIsConfirmedAgain", 4, 0, 0,
                {Send("", "MA=TRUE"), Then("~M5/1%MA=TRUE\r\n", "~M5/1%xR=1\r\n"), Then("~M5/1%xZ=1\r\n", "~M5/1%xR=1\r\n"),
                 Then("~M5/1%xZ=1\r\n")},
                ""},
        WireRow{"APacketNotReceiptedIsSentAgainUnderItsNumber", 4, 3, 0,
                {Send("", "MA=TRUE"), Then("~M5/4%MA=TRUE\r\n"), Again("~M5/4%MA=TRUE\r\n", "~M5/4%xR=4\r\n"), Then("~M5/4%xZ=4\r\n")},
                ""},
        WireRow{"AReceiptNotConfirmedIsSentAgain", 4, 0, 0,
                {Then("", "~M5/1%CV=hi\r\n"), Then("~M5/1%xR=1\r\n"), Again("~M5/1%xR=1\r\n", "~M5/1%xZ=1\r\n", ""), Then("")}, "hi"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
