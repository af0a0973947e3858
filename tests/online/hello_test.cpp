// The hello on the wire, exactly: each side's packets up to the first trick's opening.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/state.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"

namespace {

using namespace onlinetest;

// ---- The hello on the wire, exactly.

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

} // namespace
