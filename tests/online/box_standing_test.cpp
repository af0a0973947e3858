// A guest's arrival while a box of the person's stands: the question it leads to (the host's
// acceptance, the guest's answer to the host's offer) waits for that box and is then put to the
// person; a box that could not open is never taken for the person's answer.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/flow.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace {

using namespace onlinetest;

constexpr char kOwnCaption[] = "Online Status";

// The person's own box, opened as a command of theirs opens it: from an event, not inside the
// link's work.
void OpenPersonsBox()
{
    QTimer::singleShot(0, [] { shell::ShowMessage("You are waiting as host.", 2, "OK", "", "", "", 1, kOwnCaption); });
}

void PressOn(shell::Dialog* box, const QString& button)
{
    for (QPushButton* b : box->Command1)
        if (b && b->isVisible() && b->text() == button)
            b->click();
}

// The box driver of these tests: every box but the person's own is answered as `answers` says;
// while the person's box stands (the first time only), `whileItStands` runs, then OK closes it.
template <typename WhileItStands>
std::function<bool(QWidget*)> OwnBoxDriver(BoxAnswers& answers, bool& seen, WhileItStands whileItStands)
{
    return [&answers, &seen, whileItStands](QWidget* w) mutable {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box || box->windowTitle() != kOwnCaption)
            return answers(w);
        if (seen)
            return true;
        seen = true;
        whileItStands();
        PressOn(box, "OK");
        return true;
    };
}

// The packet in hand is handled and the windows it leads to have had their pass.
bool HandledWithItsWindowPass()
{
    const auto& f = online::Link.Frame;
    return f.ReceiveDepth == 0 && !f.LinkWindowPassQueued;
}

// What the person's box saw while it stood.
struct WhileTheBoxStood {
    bool seen = false;
    int socketState = -1;
    QString heard;
    int questionsShown = 0;
};

TEST_F(OnlineTest, AHelloWhileThePersonsBoxStandsIsAskedAboutOnceTheBoxHasClosed)
{
    RawGuest guest;
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    WhileTheBoxStood own;
    testsupport::WithModalDriver(
        OwnBoxDriver(answers, own.seen, [&] {
            guest.Hello();
            EXPECT_TRUE(PumpUntil([&] { return guest.Received().contains("AK=OK") && HandledWithItsWindowPass(); }))
                << guest.Received().toStdString();
            own.socketState = online::SocketState();
            own.heard = guest.Received();
            own.questionsShown = answers.Count("Your online invitation has been accepted.");
        }),
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(guest.Join(port));
            ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
            OpenPersonsBox();
            ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("DE=OK"); })) << guest.Received().toStdString();
        });
    ASSERT_TRUE(own.seen);
    EXPECT_EQ(own.socketState, 7) << "the guest was sent away while the person's box stood";
    EXPECT_FALSE(own.heard.contains("DE=")) << "declined unasked: " << own.heard.toStdString();
    EXPECT_EQ(own.questionsShown, 0);
    EXPECT_EQ(answers.Count("Your opponent is \"Eve Online\""), 1) << answers.texts.join(" | ").toStdString();
    EXPECT_TRUE(online::Link.GameLink.HostWaiting) << "the decline ended hosting";
    EXPECT_EQ(online::SocketState(), 2) << "the host waits for the next guest";
}

TEST_F(OnlineTest, TheHostsOfferWhileThePersonsBoxStandsIsPutToThemOnceTheBoxHasClosed)
{
    LoopbackHost lh;
    answers.press["Corvane Duel - Guest Preference Agreement"] = "Accept";
    WhileTheBoxStood own;
    testsupport::WithModalDriver(
        OwnBoxDriver(answers, own.seen, [&] {
            lh.Greet();
            EXPECT_TRUE(PumpUntil([] { return online::Link.GameLink.HelloExchanged && HandledWithItsWindowPass(); }));
            own.socketState = online::SocketState();
            own.heard = lh.Read();
            own.questionsShown = answers.Count("The Host has different online preferences.");
        }),
        [&] {
            lh.Join();
            if (HasFatalFailure())
                return;
            OpenPersonsBox();
            ASSERT_TRUE(PumpUntil([&] { return lh.Read().contains("HC=") || lh.Read().contains("NG=") || lh.Read().contains("FS=") || online::SocketState() != 7; }))
                << lh.Read().toStdString();
        });
    ASSERT_TRUE(own.seen);
    EXPECT_EQ(own.socketState, 7) << "the guest left while the person's box stood";
    EXPECT_FALSE(own.heard.contains("FS=")) << "left unasked: " << own.heard.toStdString();
    EXPECT_EQ(own.questionsShown, 0);
    EXPECT_EQ(answers.Count("The Host has different online preferences."), 1) << answers.texts.join(" | ").toStdString();
    EXPECT_TRUE(lh.Read().contains("~M5/HC=")) << "the person's Accept was not sent: " << lh.Read().toStdString();
    EXPECT_FALSE(lh.Read().contains("FS=")) << lh.Read().toStdString();
}

TEST_F(OnlineTest, TheHostsFirstDealWhileThePersonsBoxStandsWaitsForTheGuestsOK)
{
    LoopbackHost lh;
    WhileTheBoxStood own;
    testsupport::WithModalDriver(
        OwnBoxDriver(answers, own.seen, [&] {
            lh.host->write("~M5/DF=1234567");
            lh.host->flush();
            EXPECT_TRUE(PumpUntil([] { return online::Link.GameLink.FirstDealStarted && HandledWithItsWindowPass(); }));
            own.heard = lh.Read();
            own.questionsShown = answers.Count("Your opponent is ready to deal.");
        }),
        [&] {
            lh.Join();
            if (HasFatalFailure())
                return;
            lh.Accept("bob (127.0.0.1:1)Bob Online");
            if (HasFatalFailure())
                return;
            OpenPersonsBox();
            ASSERT_TRUE(PumpUntil([&] { return lh.Read().contains("AK=DEAL"); })) << lh.Read().toStdString();
        });
    ASSERT_TRUE(own.seen);
    EXPECT_FALSE(own.heard.contains("AK=DEAL")) << "dealt unasked: " << own.heard.toStdString();
    EXPECT_EQ(own.questionsShown, 0);
    EXPECT_EQ(answers.Count("Your opponent is ready to deal."), 1) << answers.texts.join(" | ").toStdString();
}

// Hosting asked for while a box stands (a spoken command, a second window's button): the box that
// says how to host cannot open, and no host starts listening on it.
TEST_F(OnlineTest, HostingCannotStartOnABoxThatCouldNotOpen)
{
    int stateWhileBox = -1;
    bool seen = false;
    testsupport::WithModalDriver(
        OwnBoxDriver(answers, seen, [&] {
            online::ClickOnlineDirectConnect();
            stateWhileBox = online::SocketState();
        }),
        [&] {
            OpenPersonsBox();
            ASSERT_TRUE(PumpUntil([&] { return seen && !shell::App.MessageBoxUp; }));
        });
    ASSERT_TRUE(seen);
    EXPECT_NE(stateWhileBox, 2) << "listening as host on an answer nobody gave";
    EXPECT_EQ(answers.Count("you will be notified"), 0) << answers.texts.join(" | ").toStdString();
}

// A guest's hello in the middle of a game action of the person's offline game (the computer's
// card pause): the acceptance box waits for the action's end, so the offline game is parked
// between moves, never inside one.
TEST_F(OnlineTest, AHelloDuringAGameActionIsAskedAboutOnceTheActionIsOver)
{
    RawGuest guest;
    answers.press["Corvane Duel - Guest Acceptance"] = "Decline";
    int askedDuringTheAction = -1;
    bool openedInAnAction = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Corvane Duel - Guest Acceptance" && game::ActionUnderWay())
                openedInAnAction = true;
            return answers(w);
        },
        [&] {
            online::ClickOnlineDirectConnect();
            ASSERT_EQ(online::SocketState(), 2);
            ASSERT_TRUE(guest.Join(port));
            ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
            {
                game::ActionScope action;
                guest.Hello();
                ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("AK=OK") && HandledWithItsWindowPass(); }));
                askedDuringTheAction = answers.Count("Your online invitation has been accepted.");
            }
            ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("DE=OK"); })) << guest.Received().toStdString();
        });
    EXPECT_EQ(askedDuringTheAction, 0) << "asked inside the game action";
    EXPECT_FALSE(openedInAnAction);
    EXPECT_EQ(answers.Count("Your online invitation has been accepted."), 1) << answers.texts.join(" | ").toStdString();
    EXPECT_EQ(online::SocketState(), 2) << "the host waits for the next guest";
}

} // namespace
