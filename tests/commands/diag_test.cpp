// The diagnostic file on a fixture game: its sections in order, the forum password masked, the
// turn files of the deal in play only, and who may write it when.
#include "tests/support/fixture.h"

#include "commands/diag.h"
#include "commands/state.h"
#include "game/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "shell/state.h"
#include "window/state.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

class DiagFile : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        auto& d = game::Deal;
        prefs::Prefs.PlayerName = "Casey";
        d.GameNumber = 3;
        d.RoundNumber = 2;
        scores::NewScoreboard("Casey");
        prefs::IniWriteString("Casey", "PrivateServer", "ftp.forum.example.net/corvane:cvuser:Secret123", "");
        prefs::IniWriteString("Casey", "OnlineName", "Casey Online", "");
        const QString turns = shell::App.MakerFolder + "/Turn Data/";
        QDir().mkpath(turns);
        Write(turns + "casey~g3r2t1.cvt", "1\r\n\"first turn\"\r\n");
        Write(turns + "casey~g3r2t2.cvt", "2\r\n\"second turn\"\r\n");
        Write(turns + "casey~g3r21t1.cvt", "21\r\n"); // deal 21: the deal number is matched as a prefix
        Write(turns + "casey~g2r2t1.cvt", "old\r\n"); // deal 2 of the game before
        Write(turns + "robin~g3r2t1.cvt", "other\r\n");
        path = shell::App.DataFolder + "/plgdiag.txt";
        shell::App.DiagFilePath = path;
    }
    static void Write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString Read() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    QString path;
};

TEST_F(DiagFile, HoldsTheSectionsInOrderWithThePasswordMasked)
{
    window::Main.StartupDone = 0;
    commands::ClickmenuDiag(true);
    const QString text = Read();
    ASSERT_FALSE(text.isEmpty());
    const QStringList lines = text.split("\r\n");
    const char* const starts[] = {"Windows ",    "Resolution: ",      "Sound: ",          "MIDI: ",
                                  "WinSpeech: ", "MS TTS 4: ",        "MS TTS 5: ",       "Master FontName: ",
                                  "Master FontSize: ", "Font Exists: ", "Failed during startup",
                                  "Windows Registry Editor Version 5.00"};
    for (int i = 0; i < int(std::size(starts)); ++i)
        EXPECT_TRUE(lines.value(i).startsWith(starts[i])) << i << ": " << lines.value(i).toStdString();
    EXPECT_TRUE(QRegularExpression("^Resolution: \\d+x\\d+$").match(lines[1]).hasMatch()) << lines[1].toStdString();
    // None of the three speech engines the report names is found on this system.
    EXPECT_EQ(lines.mid(4, 3), QStringList({"WinSpeech: No", "MS TTS 4: No", "MS TTS 5: No"}));

    // The forum location keeps its server and account name, not its password.
    EXPECT_TRUE(text.contains("ftp.forum.example.net/corvane:cvuser:****"));
    EXPECT_FALSE(text.contains("Secret123"));
    EXPECT_TRUE(text.contains("Casey Online"));

    // Then the deal, the scoreboard and the turn files of this game's deal 2, each under its heading.
    const qsizetype deal = text.indexOf("\"========== casey.cvk ==========\"\r\n");
    const qsizetype board = text.indexOf("\"========== casey.cvs ==========\"\r\n");
    const qsizetype turn1 = text.indexOf("\"========== casey~g3r2t1.cvt ==========\"\r\n1\r\n\"first turn\"\r\n");
    const qsizetype turn2 = text.indexOf("\"========== casey~g3r2t2.cvt ==========\"\r\n2\r\n\"second turn\"\r\n");
    EXPECT_GT(deal, text.indexOf("Windows Registry Editor"));
    EXPECT_GT(board, deal);
    EXPECT_GT(turn1, board);
    EXPECT_GT(turn2, board);
    EXPECT_GT(text.indexOf("\"========== casey~g3r21t1.cvt ==========\"\r\n21\r\n"), board);
    for (const char* other : {"casey~g2r2t1.cvt", "robin~g3r2t1.cvt"})
        EXPECT_FALSE(text.contains(other)) << other;
    // The export's working copy is gone.
    EXPECT_FALSE(QFile::exists(shell::App.DataFolder + "/corvdiag.tmp"));
}

TEST_F(DiagFile, AfterStartUpTheFailureLineIsAbsentAndASecondFileReplacesTheFirst)
{
    window::Main.StartupDone = -1;
    Write(path, "an earlier file that is longer than anything written now" + QByteArray(100000, 'x'));
    commands::ClickmenuDiag(true);
    const QString text = Read();
    EXPECT_FALSE(text.contains("Failed during startup"));
    EXPECT_FALSE(text.contains("earlier file"));
    const QStringList lines = text.split("\r\n");
    EXPECT_TRUE(lines.value(10).startsWith("Windows Registry Editor")) << lines.value(10).toStdString();
}

TEST_F(DiagFile, OnlyThePersonsCommandWaitsWhileTheMenusAreBusy)
{
    commands::Menus.MenuBusy = -1;
    // A report after a fault writes whatever the program was doing.
    commands::ClickmenuDiag(true);
    EXPECT_TRUE(QFile::exists(path));
    QFile::remove(path);
    // The person's command only rings.
    const int rings = platform::WarningSoundsGiven();
    commands::ClickmenuDiag(false);
    EXPECT_EQ(platform::WarningSoundsGiven(), rings + 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DiagFile, NoToTheQuestionWritesNothing)
{
    QString asked;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            asked = box->windowTitle() + "|" + box->text();
            box->button(QMessageBox::No)->click();
            return true;
        },
        [] { commands::ClickmenuDiag(false); });
    EXPECT_EQ(asked, "Create Diagnostic File|Do you want to create a diagnostic file for analysis by Pellmoor Games?");
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
