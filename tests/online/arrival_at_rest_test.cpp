// A guest's arrival while the person is busy with something of their own: the Preferences window
// open, AutoStep or the tutorial playing their game. The question it leads to (the host's
// acceptance, the guest's answer to the host's offer) waits until they are at rest, the link
// answering meanwhile, and is then put to them once; a hello that waits past its limit is declined.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/tutorial.h"

#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/show.h"
#include "shell/message.h"
#include "strategy/state.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <ostream>

namespace {

using namespace onlinetest;

enum class Busy { PrefsWindow, AutoStep, Tutorial };

constexpr char kAcceptance[] = "Corvane Duel - Guest Acceptance";
constexpr char kAgreement[] = "Corvane Duel - Guest Preference Agreement";

// The packet in hand is handled and the windows it leads to have had their pass.
bool HandledWithItsWindowPass()
{
    const auto& f = online::Link.Frame;
    return f.ReceiveDepth == 0 && !f.LinkWindowPassQueued;
}

// Runs `whileBusy` while the person is busy as `busy` says, then ends that as the person would.
// The Preferences window is opened as the person's command opens it (from an event) and closed
// with its Cancel; AutoStep and the tutorial stand as their start leaves them, with the person's
// game lent, until they end.
void WhileBusy(BoxAnswers& answers, Busy busy, const std::function<void()>& whileBusy)
{
    auto& a = strategy::Auto;
    switch (busy) {
    case Busy::PrefsWindow: {
        bool seen = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* form = dynamic_cast<prefsdialog::ConfigForm*>(w);
                if (!form)
                    return answers(w);
                if (seen)
                    return true;
                seen = true;
                // A driver of its own: this one's timer does not fire again while it runs.
                testsupport::WithModalDriver(std::ref(answers), whileBusy);
                form->cmdCancel->click();
                return true;
            },
            [&] {
                QTimer::singleShot(0, [] { prefsdialog::ShowConfig(); });
                ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
            });
        ASSERT_TRUE(seen) << "the Preferences window never opened";
        return;
    }
    case Busy::AutoStep:
    case Busy::Tutorial: {
        const strategy::AutoState kept = a;
        if (busy == Busy::Tutorial) {
            testsupport::TutorialUnderWay();
            a.LentMode = strategy::kLentToTutorial;
        } else {
            a.AutoPlayActive = -1;
            a.AutoPlayMode = 0;
            a.AutoPlayRequested = -1;
            a.LentMode = strategy::kLentToAutoStep;
        }
        testsupport::WithModalDriver(std::ref(answers), whileBusy);
        a = kept;
        return;
    }
    }
}

struct ArrivalRow {
    const char* name;
    Busy busy;
    bool host; // the program hosts and a guest says hello; else it is the guest, offered the host's rules
};

void PrintTo(const ArrivalRow& r, std::ostream* os) { *os << r.name; }

class ArrivalAtRest : public OnlineTest, public ::testing::WithParamInterface<ArrivalRow> {};

// What the person saw and the link did while they were busy.
struct WhileItStood {
    bool ran = false;
    int asked = -1;
    int socketState = -1;
    QString heard;
};

TEST_P(ArrivalAtRest, TheQuestionWaitsUntilThePersonIsAtRestAndIsThenAskedOnce)
{
    const ArrivalRow r = GetParam();
    const char* caption = r.host ? kAcceptance : kAgreement;
    answers.press[kAcceptance] = "Decline";
    answers.press[kAgreement] = "Accept";
    WhileItStood busy;
    RawGuest guest;
    LoopbackHost lh;
    Drive([&] {
        if (r.host) {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(guest.Join(port));
            ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
        } else {
            lh.Join();
        }
    });
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype before = answers.captions.size();
    WhileBusy(answers, r.busy, [&] {
        busy.ran = true;
        if (r.host) {
            guest.Hello();
            // The link answers the hello at once: the guest hears it was taken.
            EXPECT_TRUE(PumpUntil([&] { return guest.Received().contains("AK=OK") && HandledWithItsWindowPass(); }))
                << guest.Received().toStdString();
            busy.heard = guest.Received();
        } else {
            lh.Greet();
            EXPECT_TRUE(PumpUntil([] { return online::Link.GameLink.HelloExchanged && HandledWithItsWindowPass(); }));
            busy.heard = lh.Read();
        }
        // A look of the waiting question's has come and gone.
        testsupport::PumpPastTimer(150);
        busy.asked = int(answers.captions.mid(before).count(caption));
        busy.socketState = online::SocketState();
    });
    ASSERT_TRUE(busy.ran);
    EXPECT_EQ(busy.asked, 0) << "asked while the person was busy";
    EXPECT_EQ(busy.socketState, 7) << "the arrival was sent away while the person was busy";
    EXPECT_FALSE(busy.heard.contains("DE=") || busy.heard.contains("FS=")) << busy.heard.toStdString();
    Drive([&] {
        if (r.host)
            EXPECT_TRUE(PumpUntil([&] { return guest.Received().contains("DE=OK"); })) << guest.Received().toStdString();
        else
            EXPECT_TRUE(PumpUntil([&] { return lh.Read().contains("HC="); })) << lh.Read().toStdString();
        testsupport::PumpPastTimer(150);
    });
    EXPECT_EQ(answers.captions.mid(before).count(caption), 1) << answers.captions.join(" | ").toStdString();
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, ArrivalAtRest,
                         ::testing::Values(ArrivalRow{"HostWithThePreferencesWindowOpen", Busy::PrefsWindow, true},
                                           ArrivalRow{"HostInAutoStep", Busy::AutoStep, true},
                                           ArrivalRow{"HostInTheTutorial", Busy::Tutorial, true},
                                           ArrivalRow{"GuestWithThePreferencesWindowOpen", Busy::PrefsWindow, false},
                                           ArrivalRow{"GuestInAutoStep", Busy::AutoStep, false},
                                           ArrivalRow{"GuestInTheTutorial", Busy::Tutorial, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wait for the person is bounded by the hello's own limit: a hello that has waited past it
// for a person who never came to rest is declined, and the host listens for the next guest; the
// person is never asked about a guest that has gone.
TEST_F(OnlineTest, AHelloWaitingPastItsLimitForABusyPersonIsDeclined)
{
    answers.press[kAcceptance] = "Decline";
    qint64 now = 100000;
    platform::SetClockForTests([&] { return now; });
    RawGuest guest;
    QString heard;
    int stateAfter = -1;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        ASSERT_TRUE(guest.Join(port));
        ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
    });
    ASSERT_FALSE(HasFatalFailure());
    const qint32 limit = online::Link.GameLink.GuestDecisionLimitMs;
    WhileBusy(answers, Busy::Tutorial, [&] {
        guest.Hello();
        ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("AK=OK") && HandledWithItsWindowPass(); }));
        now += limit + 1;
        // The watch on the hello looks five times a second: two looks have passed.
        testsupport::PumpPastTimer(450);
        stateAfter = online::SocketState();
        if (stateAfter == 2)
            PumpUntil([&] { return guest.Received().contains("DE=OK") || guest.socket.state() != QAbstractSocket::ConnectedState; });
        heard = guest.Received();
    });
    Drive([&] { testsupport::PumpPastTimer(150); });
    EXPECT_TRUE(heard.contains("DE=OK")) << "the guest was not told: " << heard.toStdString();
    EXPECT_EQ(stateAfter, 2) << "the host does not listen for the next guest";
    EXPECT_EQ(answers.Count("Your online invitation has been accepted."), 0) << answers.texts.join(" | ").toStdString();
    EXPECT_TRUE(online::Link.GameLink.HostWaiting);
    EXPECT_FALSE(online::Link.OnlineConnected);
}

} // namespace

namespace {

// Once the acceptance box shows the hello, the person decides for as long as they take: the
// hello's limit no longer runs, and the guest is not cut off while they read.
TEST_F(OnlineTest, TheHellosLimitStopsOnceTheBoxShowsIt)
{
    qint64 now = 100000;
    platform::SetClockForTests([&] { return now; });
    RawGuest guest;
    int stateWhileRead = -1;
    bool seen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box || box->windowTitle() != kAcceptance)
                return answers(w);
            if (seen)
                return true;
            seen = true;
            now += online::Link.GameLink.GuestDecisionLimitMs + 1;
            // The watch on the hello looks five times a second: two looks have passed.
            testsupport::PumpPastTimer(450);
            stateWhileRead = online::SocketState();
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible() && b->text() == "Decline")
                    b->click();
            return true;
        },
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(guest.Join(port));
            ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
            guest.Hello();
            ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("DE=OK"); })) << guest.Received().toStdString();
        });
    ASSERT_TRUE(seen);
    EXPECT_EQ(stateWhileRead, 7) << "the guest was cut off while the person read the box";
}

} // namespace
