// What each score window does as it opens over the table: where it puts the pointer, and what it
// says when speech is on.
#include "tests/table/table_fixture.h"
#include "tests/support/home.h"
#include "tests/support/speechlines.h"

#include "audio/state.h"
#include "game/rules.h"
#include "game/state.h"
#include "prefs/state.h"
#include "scores/endrnd.h"
#include "scores/fame.h"
#include "scores/league.h"
#include "scores/restart.h"
#include "scores/scorewindow.h"
#include "scores/state.h"
#include "scores/switchform.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/state.h"
#include "table/windowsize.h"

#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QLoggingCategory>
#include <QPushButton>
#include <cstdlib>
#include <functional>

namespace {

class Opening : public tabletest::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        QDir dir(shell::App.DataFolder);
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(f);
        // Bob has won his one game, Ann lost hers: Ann stands second in the league.
        testsupport::WriteAll(shell::App.DataFolder + "/ann.cvs", "52,100,2,9000,30,50\r\n-1,-1,-1,-1,-1,-1\r\n");
        testsupport::WriteAll(shell::App.DataFolder + "/bob.cvs", "52,100,2,9000,50,30\r\n-1,-1,-1,-1,-1,-1\r\n");
        prefs::Prefs.PlayerName = "Ann";
    }
};

// Runs `open`, closing the first window of the program's own that comes up once `look` has seen
// it (closed from outside: how each window closes is tested with the window).
void OpenAndClose(const std::function<void()>& open, const std::function<void(QDialog*)>& look)
{
    bool seen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* window = qobject_cast<QDialog*>(w);
            if (!window)
                return false;
            if (!seen) {
                seen = true;
                look(window);
            }
            window->done(QDialog::Rejected);
            return true;
        },
        open);
    EXPECT_TRUE(seen) << "no window came up";
}

void EndOfDeal()
{
    game::Deal.RoundNumber = 2;
    scores::ShowEndRoundDialog();
}

void DealReturn()
{
    game::Deal.GameNumber = 1;
    scores::ShowReturnTurnDialog(2);
}

// No turn was saved: the window offers Cancel alone.
void TurnReturn()
{
    game::Deal.TrickNumber = 1;
    scores::ShowReturnTurnDialog(1);
}

void DealScores()
{
    scores::Board.ScoreDisplayRequest = 2;
    scores::Board.RoundCount = 0;
    scores::ShowScoreboardWindow();
}

void GameScores()
{
    testsupport::WriteAll(game::GameRecordFile(), "");
    scores::Board.ScoreDisplayRequest = 1;
    scores::ShowScoreboardWindow();
}

void League()
{
    scores::ShowLeagueTable();
}

void PlayerWindow(int mode, bool autoPlayer)
{
    scores::Board.Players.SwitchFormMode = qint16(mode);
    strategy::Auto.AutoPlayRequested = autoPlayer ? -1 : 0;
    scores::ShowSwitchForm();
    strategy::Auto.AutoPlayRequested = 0;
}

struct PointerRow {
    const char* name;
    std::function<void()> open;
    bool autoDialog;
    bool autoPlay;     // the computer plays for the person
    // The button the pointer goes to; null: the pointer stays where the person left it.
    std::function<QWidget*(QDialog*)> button;
};

QWidget* None(QDialog*)
{
    return nullptr;
}

template <class W>
std::function<QWidget*(QDialog*)> Button(QPushButton* W::*member)
{
    return [member](QDialog* w) -> QWidget* { return static_cast<W*>(w)->*member; };
}

// With the pointer set to go to each window's default button, the window puts it on the button the
// person most likely presses; not asked, or while the computer plays, it leaves the pointer alone.
TEST_F(Opening, EachWindowPutsThePointerOnItsButtonOnlyWhenAsked)
{
    const auto switchPlayers = [] { PlayerWindow(3, false); };
    const PointerRow rows[] = {
        {"end of deal", EndOfDeal, true, false, Button(&scores::EndRnd::Command1)},
        {"end of deal, not asked", EndOfDeal, false, false, None},
        {"return to a deal", DealReturn, true, false, Button(&scores::Restart::Command1)},
        {"return to a deal, not asked", DealReturn, false, false, None},
        {"return to a deal in automatic play", DealReturn, true, true, None},
        {"return to a turn with none saved", TurnReturn, true, false, None},
        {"deal scoreboard", DealScores, true, false, Button(&scores::ScoreboardWindow::OKButton)},
        {"game scoreboard", GameScores, true, false, Button(&scores::ScoreboardWindow::OKButton)},
        {"scoreboard, not asked", DealScores, false, false, None},
        {"scoreboard in automatic play", DealScores, true, true, None},
        {"league table", League, true, false, Button(&scores::LeagueTable::Command1)},
        {"league table, not asked", League, false, false, None},
        {"league table in automatic play", League, true, true, None},
        {"switch players", switchPlayers, true, false, Button(&scores::SwitchForm::cmdCancel)},
        {"switch players, not asked", switchPlayers, false, false, None},
        {"opponent's skill", [] { PlayerWindow(5, false); }, true, false, Button(&scores::SwitchForm::cmdOK)},
        {"new name", [] { PlayerWindow(99, false); }, true, false, Button(&scores::SwitchForm::cmdAddCancel)},
        {"automatic player's skill", [] { PlayerWindow(0, true); }, true, false,
         Button(&scores::SwitchForm::cmdCancel)},
    };
    for (const PointerRow& r : rows) {
        SCOPED_TRACE(r.name);
        prefs::Prefs.AutoDialog = r.autoDialog ? -1 : 0;
        strategy::Auto.AutoPlayActive = r.autoPlay ? -1 : 0;
        const QPoint away(790, 590);
        QCursor::setPos(away);
        ASSERT_EQ(QCursor::pos(), away);
        QPoint at;
        bool named = false;
        bool onButton = false;
        QString title;
        OpenAndClose(r.open, [&](QDialog* w) {
            at = QCursor::pos();
            title = w->windowTitle();
            if (QWidget* b = r.button(w)) {
                named = true;
                onButton = b->isVisible() && b->rect().contains(b->mapFromGlobal(at));
            }
        });
        strategy::Auto.AutoPlayActive = 0;
        if (named) {
            EXPECT_TRUE(onButton) << title.toStdString() << ": the pointer at " << at.x() << "," << at.y();
            EXPECT_NE(at, away);
        } else {
            EXPECT_EQ(at, away) << title.toStdString();
        }
    }
}

// Each window opens where the person looks: the score windows and the return dialog centred over
// the main window and ten pixels low, the player window so over the usable screen, and the
// end-of-deal window centred across the main window with its middle half way down to the trick area
// below the menu line (19 pixels here; no title line is counted).
TEST_F(Opening, EachWindowOpensWhereThePersonLooks)
{
    auto& m = table::Display.Metrics;
    m.CaptionHeight = 0;
    m.MenuHeight = 19;
    SizeWindow(800, 600);
    const int per = 15;
    const QRect main(table::MainLeftTwips() / per, table::MainTopTwips() / per, table::MainWidthTwips() / per,
                     table::MainHeightTwips() / per);
    const QRect usable(0, 0, table::RealScreenWidth() / per, table::RealScreenHeight() / per);
    const int trickTop = int(table::Services.DiscardArea.Top);
    struct Row {
        const char* name;
        std::function<void()> open;
        std::function<QPoint(QSize)> at;   // the top left for the window's size
        int slack;                          // pixels either way that halves may round to
    };
    const auto overMain = [&](QSize s) { return QPoint(main.x() + (main.width() - s.width()) / 2, main.y() + (main.height() - s.height()) / 2 + 10); };
    const auto overScreen = [&](QSize s) { return QPoint((usable.width() - s.width()) / 2, (usable.height() - s.height()) / 2 + 10); };
    const Row rows[] = {
        {"return dialog", DealReturn, overMain, 0},
        {"scoreboard", DealScores, overMain, 0},
        {"league table", League, overMain, 0},
        {"player window", [] { PlayerWindow(3, false); }, overScreen, 0},
        {"skill window", [] { PlayerWindow(5, false); }, overScreen, 0},
        {"end of deal", EndOfDeal,
         [&](QSize s) {
             return QPoint(main.x() + (main.width() - s.width()) / 2, main.y() + trickTop / 2 + 19 - s.height() / 2);
         },
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QRect shown;
        // Moved as a whole window, frame and all; its size is its inside.
        OpenAndClose(r.open, [&](QDialog* w) { shown = QRect(w->frameGeometry().topLeft(), w->size()); });
        const QPoint want = r.at(shown.size());
        EXPECT_LE(std::abs(shown.x() - want.x()), r.slack) << shown.x() << " for " << want.x();
        EXPECT_LE(std::abs(shown.y() - want.y()), r.slack) << shown.y() << " for " << want.y();
    }
}

// With speech on, each window says what it is as it opens: the scoreboard which list it shows,
// the league the person's place, the player window what it asks for, the hall whether there is one.
TEST_F(Opening, EachWindowSaysWhatItIs)
{
    struct Row {
        const char* name;
        std::function<void()> open;
        const char* said;
    };
    const Row rows[] = {
        {"deal scoreboard", DealScores, "Round scoreboard"},
        {"game scoreboard", GameScores, "Game scoreboard"},
        {"league table", League, "You are number 2"},
        {"switch players", [] { PlayerWindow(3, false); }, "Select next player."},
        {"opponent's skill", [] { PlayerWindow(5, false); }, "Select opponent skill."},
        {"new name", [] { PlayerWindow(99, false); }, "Select your new name."},
        {"automatic player's skill", [] { PlayerWindow(0, true); }, "Select auto player skill."},
        {"hall of fame", scores::ShowHOF, "Hall of fame."},
    };
    shell::App.SoundAvailable = -1;
    audio::Audio.SpeechCurrent.Engine = audio::kVoiceControl;
    audio::Audio.SpeechCurrent.Mode = 1;
    testsupport::SpeechLines lines;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        lines.Clear();
        QStringList whileOpen;
        OpenAndClose(r.open, [&](QDialog*) { whileOpen = lines.Logged(); });
        const QString said = QString("\"%1\"").arg(r.said);
        EXPECT_EQ(whileOpen.filter(said).size(), 1) << whileOpen.join('\n').toStdString();
    }
    // With no game finished there is no hall to open: the box says so.
    QDir(shell::App.DataFolder).remove("ann.cvs");
    QDir(shell::App.DataFolder).remove("bob.cvs");
    lines.Clear();
    OpenAndClose(scores::ShowHOF, [](QDialog*) {});
    EXPECT_EQ(lines.Logged().filter("\"There is no hall of fame.\"").size(), 1) << lines.Logged().join('\n').toStdString();
}

} // namespace
