// A guest's name and address as the host sees them, and a host typed by address or name.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "scores/sheet.h"

#include <QByteArray>
#include <utility>

namespace {

using namespace onlinetest;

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

} // namespace
