// A connection that owes its hello holds the host's only slot for a limited time.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "online/commands.h"
#include "online/link.h"
#include "platform/clock.h"

#include <ostream>

namespace {

using namespace onlinetest;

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
        if (r.greetFirst) {
            ASSERT_TRUE(first.Greet()) << first.Received().toStdString();
        }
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
        if (!r.greetFirst) {
            ASSERT_TRUE(first.Greet()) << first.Received().toStdString();
        }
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

} // namespace
