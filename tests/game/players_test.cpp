// Handing the table to another player from the Player menu: the outgoing deal is kept in its
// game file, the incoming player's saved deal comes back, and one that cannot is reported once
// and dropped.
#include "tests/game/game_fixture.h"
#include "tests/support/home.h"

#include "audio/state.h"
#include "game/backup.h"
#include "game/flow.h"
#include "game/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/message.h"
#include "shell/state.h"
#include "window/state.h"

#include <QFile>
#include <QLoggingCategory>
#include <QLabel>
#include <QPushButton>

namespace {

using gametest::GameTest;

class ChangePlayers : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        prefs::Prefs.AutoRestore = -1;
        for (const char* f : {"/casey.cvk", "/dana.cvk"})
            QFile::remove(shell::App.DataFolder + f);
    }

    void PlayMoves(double seed, int moves)
    {
        game::Deal.DealSeed = seed;
        game::InitiateRedeal(false);
        for (int i = 0; i < moves; ++i)
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
    }

    // Switches to Dana as her Player menu entry does; answers every box with its first button.
    testsupport::SeenBoxes SwitchToDana()
    {
        window::Main.PendingPlayerName = "Dana";
        return testsupport::PressFirstButtons([] { game::ChangePlayers(100); });
    }
};

TEST_F(ChangePlayers, TheOutgoingDealIsKeptAndTheIncomingOneResumes)
{
    auto& d = game::Deal;
    prefs::Prefs.PlayerName = "Dana";
    PlayMoves(77, 1);
    game::WriteBackup(1);
    const qint16 danaPlayed = d.PlayedCount;
    const qint16 danaFirst = d.PlayedCards[1];

    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 3);
    const auto seen = SwitchToDana();
    EXPECT_TRUE(seen.captions.isEmpty()) << seen.captions.join('|').toStdString();
    EXPECT_EQ(prefs::Prefs.PlayerName, "Dana");
    EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", "").toStdString(), "Dana")
        << "her scoreboard is the one loaded, and the next start opens with her";
    EXPECT_TRUE(QFile::exists(shell::App.DataFolder + "/casey.cvk"));
    EXPECT_TRUE(QFile::exists(shell::App.DataFolder + "/dana.cvk")) << "a resumed game file stays";
    EXPECT_EQ(d.DealPending, 0);
    EXPECT_EQ(d.PlayedCount, danaPlayed);
    EXPECT_EQ(d.PlayedCards[1], danaFirst);
}

TEST_F(ChangePlayers, AGameFileOfAnotherVersionIsReportedOnceAndDropped)
{
    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 1);
    testsupport::WriteAll(shell::App.DataFolder + "/dana.cvk", "4\r\n1\r\n");
    auto seen = SwitchToDana();
    EXPECT_EQ(seen.captions.join('|').toStdString(), "Corvane Duel Backup File Version Mismatch");
    EXPECT_EQ(seen.texts.join('|').toStdString(), "Cannot resume game in progress");
    EXPECT_FALSE(QFile::exists(shell::App.DataFolder + "/dana.cvk"));

    // Without AutoRestore the person is asked about the scoreboard, no game file is kept for
    // the outgoing player.
    prefs::Prefs.AutoRestore = 0;
    prefs::Prefs.AutoStart = -1; // Dana's preferences came in with her
    prefs::Prefs.NoStartReminder = -1;
    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(89, 1);
    testsupport::WriteAll(shell::App.DataFolder + "/casey.cvk", "old");
    seen = SwitchToDana();
    EXPECT_EQ(seen.captions.join('|').toStdString(), "Change Players");
    EXPECT_TRUE(seen.texts.join('|').startsWith("Save updated scoreboard for Casey?"));
    EXPECT_FALSE(QFile::exists(shell::App.DataFolder + "/casey.cvk"));
}

QStringList g_switchSaid;

// Keeps the lines handed to the speech engine as "<speaker>:<text>", the text as the log quotes it.
void KeepSwitchSaid(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QByteArray(context.category ? context.category : "") == "corvane.audio" && text.startsWith("speech engine"))
        g_switchSaid << text.section(' ', 4, 4) + ':' + text.section('"', 1, 1);
}

// When the table goes to another player the computer says goodbye to the outgoing one first,
// before the incoming player's own speech settings come in.
TEST_F(ChangePlayers, TheComputerSaysGoodbyeToTheOutgoingPlayer)
{
    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 1);
    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 1;                      // the terse wordings
    shell::App.SoundAvailable = -1;
    g_switchSaid.clear();
    QLoggingCategory::setFilterRules("corvane.audio.debug=true");
    const QtMessageHandler before = qInstallMessageHandler(KeepSwitchSaid);
    SwitchToDana();
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules("");
    EXPECT_EQ(prefs::Prefs.PlayerName, "Dana");
    EXPECT_EQ(g_switchSaid.join('|').toStdString(), "1:Take care ");
}

} // namespace
