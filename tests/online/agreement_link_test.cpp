// Agreement of the rule mask over the link: the host's acceptance settles the mask, and the guest's
// answer to a host that offers another one. (The agreement window itself: agreement_window_test.cpp.)
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "shell/message.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

using namespace onlinetest;

// ---- Agreement of the rule mask.

struct AgreementRow {
    const char* name;
    qint32 programMask;
    qint32 peerMask;
    const char* peerAnswer; // the guest's choice when the masks differ
    bool connects;
    qint32 agreed;
};

class MaskAgreement : public OnlineTest, public ::testing::WithParamInterface<AgreementRow> {};

TEST_P(MaskAgreement, TheHostsAcceptanceSettlesTheMask)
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

INSTANTIATE_TEST_SUITE_P(Online, MaskAgreement,
                         ::testing::Values(AgreementRow{"Equal", 65, 65, "accept", true, 65},
                                           AgreementRow{"GuestAccepts", 64, 32, "accept", true, 64},
                                           AgreementRow{"GuestCounters", 64, 32, "counter", true, 32},
                                           AgreementRow{"GuestLeaves", 64, 32, "disconnect", false, 0},
                                           // A guest asking for every rule is read and answered; the deal is
                                           // played by the host's rules, which the partner script can play.
                                           AgreementRow{"AGuestWithEveryRuleAccepts", 64, 255, "accept", true, 64}),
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

} // namespace
