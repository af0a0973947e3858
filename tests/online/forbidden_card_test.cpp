// A partner's card that the rules forbid, sent over the link.
#include "tests/game/game_fixture.h"
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/cards.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "shell/state.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

namespace {

using namespace onlinetest;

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

} // namespace
