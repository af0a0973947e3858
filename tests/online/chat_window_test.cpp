// The chat window: opened by the partner's line or the person's command, and left again.
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "game/state.h"
#include "online/commands.h"
#include "online/commform.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/pointer.h"
#include "shell/state.h"

#include <QApplication>
#include <QHostAddress>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWidget>
#include <functional>

namespace {

using testsupport::ProgramTest;

// ---------------------------------------------------------------- the chat window

class ChatWindow : public ProgramTest {
protected:
    void TearDown() override { online::UnloadCommForm(); }

    // A partner connected to this side's game socket, in the middle of a session in which this
    // side is the guest; the partner's end is returned, empty when the connection failed.
    QTcpSocket* ConnectedPartner(qint16 linkLevel)
    {
        online::FillOnlineNeighbours();
        online::ConnectSocketEvents();
        if (!partnerEnd_.listen(QHostAddress::LocalHost, 0))
            return nullptr;
        auto& w = platform::Winsock();
        w.LocalPort = 0;
        w.RemoteHost = "127.0.0.1";
        w.RemotePort = partnerEnd_.serverPort();
        if (!w.Connect()
            || !testsupport::PumpUntil([&] { return partnerEnd_.hasPendingConnections() && online::SocketState() == 7; }))
            return nullptr;
        auto& link = online::Link;
        link.OnlineConnected = -1;
        link.GameLink.OnlineRole = 1;
        link.GameLink.LinkLevel = linkLevel;
        return partnerEnd_.nextPendingConnection();
    }

    void Disconnect()
    {
        online::IPClose();
        platform::Winsock().Close();
    }

private:
    QTcpServer partnerEnd_;
};

// Opened in the middle of a wait, the chat window takes the busy flag and shows the plain
// pointer; each way of leaving it gives back the flag and the pointer of that wait.
TEST_F(ChatWindow, LeavingGivesBackTheWaitsBusyFlagAndPointer)
{
    struct Way {
        const char* name;
        std::function<void(online::CommForm*)> leave;
    };
    const Way ways[] = {
        {"Hide", [](online::CommForm* f) { f->StopDiscon_Click(); }},
        {"Escape", [](online::CommForm* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"close box", [](online::CommForm* f) { f->close(); }},
        // A dropped link takes the window away the same way.
        {"unloaded by the link", [](online::CommForm*) { online::UnloadCommForm(); }},
    };
    for (const Way& way : ways) {
        game::Deal.MustWait = -1;
        shell::App.MousePointerRefresh = -1;
        shell::SetMousePointer(98);
        ASSERT_EQ(shell::App.CurrentPointerCode, 98);
        online::CommFormSetup(3);
        auto* f = online::LoadedCommForm();
        f->show();
        testsupport::PumpUntil([&] { return game::Deal.MustWait == 0 && shell::App.CurrentPointerCode == 96; });
        EXPECT_EQ(game::Deal.MustWait, 0) << way.name;
        EXPECT_EQ(shell::App.CurrentPointerCode, 96) << way.name;
        const QPointer<online::CommForm> kept = f;
        way.leave(f);
        testsupport::PumpUntil([&] {
            return !(kept && kept->isVisible()) && game::Deal.MustWait == -1 && shell::App.CurrentPointerCode == 98;
        });
        EXPECT_FALSE(kept && kept->isVisible()) << way.name;
        EXPECT_EQ(game::Deal.MustWait, -1) << way.name;
        EXPECT_EQ(shell::App.CurrentPointerCode, 98) << way.name;
        online::UnloadCommForm();
    }
}

// The partner's chat line, in the middle of a session, opens the chat window with the line in
// its history.
TEST_F(ChatWindow, APartnersLineOpensTheChatWindow)
{
    QTcpSocket* far = ConnectedPartner(0);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    QStringList shown;
    testsupport::WithModalDriver(
        [&](QWidget* widget) {
            auto* f = qobject_cast<online::CommForm*>(widget);
            if (!f)
                return false;
            shown << f->windowTitle() + "/" + QString::number(link.Comm.CommFormMode);
            f->StopDiscon_Click(); // Hide
            return true;
        },
        [&] {
            far->write("~M5/CV=are you there");
            far->flush();
            // Until the window has been shown, or the line is in and the window's turn has passed.
            ASSERT_TRUE(testsupport::PumpUntil([&] {
                return !shown.isEmpty() || !link.OnlineConnected
                       || (link.Comm.ChatHistoryText[1] == "are you there" && !link.GameLink.ChatWindowQueued
                           && !link.GameLink.ChatPending);
            }));
        });
    EXPECT_EQ(shown.join(" | ").toStdString(), "Corvane Duel - Online Conversation /3");
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "are you there");
    Disconnect();
}

// Enter in the chat line sends what was typed to the partner, adds it to the history as the
// person's own line and empties the line for the next; Enter on an empty line sends nothing, and
// Enter elsewhere sends nothing either.
TEST_F(ChatWindow, EnterSendsTheTypedLineToThePartnerAndKeepsItInTheHistory)
{
    QTcpSocket* far = ConnectedPartner(2);
    ASSERT_TRUE(far);
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    auto& link = online::Link;
    online::CommFormSetup(3);
    online::CommForm* f = online::LoadedCommForm();
    f->show();
    const qint16 before = link.Comm.ChatHistoryCount;

    QTest::keyClick(f->ConverseOut, Qt::Key_Return);
    QTest::keyClicks(f->ConverseOut, "good luck");
    QTest::keyClick(f->ConverseOut, Qt::Key_Enter);
    // A line sent after it arrives after it: once that one is in, whatever Enter sent is too.
    online::IPSend("CV", "end of test");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return heard.contains("CV=end of test"); })) << heard.toStdString();
    EXPECT_EQ(heard.count("CV="), 2) << heard.toStdString();
    EXPECT_LT(heard.indexOf("CV=good luck"), heard.indexOf("CV=end of test")) << heard.toStdString();
    EXPECT_GE(heard.indexOf("CV=good luck"), 0) << heard.toStdString();
    EXPECT_TRUE(f->ConverseOut->text().isEmpty());
    EXPECT_EQ(link.Comm.ChatHistoryCount, before + 1);
    EXPECT_EQ(link.Comm.ChatHistoryText[before + 1], "good luck");
    EXPECT_EQ(link.Comm.ChatHistoryWho[before + 1], 1);
    Disconnect();
}

// The chat command given while a move is being sent waits: the chat window opens at the next step
// of the game's wait once the send is over. Without it, no step of the wait opens the window.
class ChatAfterSend : public ChatWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ChatAfterSend, OpensOnceTheSendIsOverOnlyWhenAsked)
{
    const bool asked = GetParam();
    QTcpSocket* far = ConnectedPartner(2);
    ASSERT_TRUE(far);
    auto& g = online::Link.GameLink;
    // Both sides are at the same deal and play.
    g.DealRendezvous = -1;
    g.PlayRendezvous = -1;
    int shownDuringSend = 0;
    int shown = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* f = qobject_cast<online::CommForm*>(w);
            if (!f)
                return false;
            ++shown;
            f->StopDiscon_Click(); // Hide
            return true;
        },
        [&] {
            g.SendInProgress = -1;
            if (asked)
                online::ClickOnlineChat();
            testsupport::PumpPastTimer(50);
            shownDuringSend = shown;
            g.SendInProgress = 0;
            for (int step = 0; step < 3; ++step)
                online::DoIPActionsAndDropPending();
            // Asked, the window opens; never asked, nothing is awaited.
            if (asked)
                testsupport::PumpUntil([&] { return shown > 0; });
            else
                testsupport::PumpPastTimer(50);
        });
    EXPECT_EQ(shownDuringSend, 0);
    EXPECT_EQ(shown, asked ? 1 : 0);
    Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Online, ChatAfterSend, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Asked" : "NeverAsked"); });

// The direct-connection window closed without a connection leaves no host selected.
TEST_F(ChatWindow, ClosingTheDirectWindowClearsTheSelectedHost)
{
    prefs::IniWriteString(prefs::Prefs.PlayerName, "OnlineName", "Ann", "");
    online::Link.Finder.SelectedHost = 3;
    int seen = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* f = qobject_cast<online::CommForm*>(w);
            if (!f)
                return false;
            EXPECT_EQ(f->windowTitle(), "Connect To Corvane Duel Host (Direct)");
            // The close box closes the window at the first press.
            EXPECT_EQ(++seen, 1) << "the window stayed open";
            if (seen == 1)
                f->close();
            else
                f->hide();
            return true;
        },
        [] { online::ClickOnlineDirectGuest(); });
    EXPECT_TRUE(online::Link.Comm.CommFormClosed);
    EXPECT_EQ(online::Link.Finder.SelectedHost, 0);
}

} // namespace
