// Only the person's own press lets a guest in or agrees for them.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "shell/message.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

using namespace onlinetest;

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
// partner's hello is to come: on its first look `hello` is sent, and it closes once `answered`, or
// once the hello has been taken and handled (the question it leads to waits for the box).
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
            } else if (answered()
                       || ((online::Link.GameLink.HelloExchanged || online::Link.GameLink.GuestDeciding)
                           && online::Link.Frame.ReceiveDepth == 0 && !online::Link.Frame.LinkWindowPassQueued)) {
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
                          // Decline once the second hello has been handled (or has ended the link);
                          // asked after the other box, at once.
                          if (r.way == Unasked::BoxAlreadyOpen || guest.Received().contains("/OK=")
                              || guest.Received().count("PF=") >= 2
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
    // A hello while another box stands is asked about once that box has closed, never declined unasked.
    EXPECT_EQ(acceptanceBoxes, 1) << answers.captions.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, HostConsent,
                         ::testing::Values(ConsentRow{"SecondHelloWhileDeciding", Unasked::SecondHello},
                                           ConsentRow{"HelloWhileAnotherBoxIsOpen", Unasked::BoxAlreadyOpen},
                                           ConsentRow{"BoxClosedUnanswered", Unasked::ClosedUnanswered}),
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
    EXPECT_EQ(agreementBoxes, 1);
}

INSTANTIATE_TEST_SUITE_P(Online, GuestConsent,
                         ::testing::Values(ConsentRow{"HelloWhileAnotherBoxIsOpen", Unasked::BoxAlreadyOpen},
                                           ConsentRow{"BoxClosedUnanswered", Unasked::ClosedUnanswered}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
