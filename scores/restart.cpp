/*
 * Lets the person take the game back to an earlier trick of the current deal or to the start of an
 * earlier deal. The request number decides both what the list offers and what OK does with the
 * choice. A trick return is left to the backup reader, while a deal return is worked out here by
 * undoing the scoresheet rows from the last one back and then restarting the chosen deal. Both
 * paths work on the shared game::Deal and Board, and close the dialog before the table or
 * scoresheet is redrawn.
 */
#include "scores/restart.h"

#include "audio/speech.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/modal.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/door.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace scores {

namespace {

// Falls back to 15 twips a pixel while the display's scale is not a positive number, which also
// avoids dividing by zero. At 15, the dialog's width of 2925 twips becomes 195 pixels; fractions
// are cut off.
int Px(int twips, bool vertical = false)
{
    const int per = vertical ? table::Display.TwipsPerPixelY : table::Display.TwipsPerPixelX;
    return twips / (per > 0 ? per : 15);
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top, true), Px(width), Px(height, true)};
}

// The deals after the chosen one leave the game: their rows, their points in the game's totals
// and the deals they won, so the game goes on as it stood before the chosen deal.
void DropDealsFrom(qint16 round)
{
    auto& d = game::Deal;
    auto& b = Board;
    // Runs from the last row down and takes the chosen deal too: with five rows and deal 3 chosen,
    // rows 5, 4 and 3 go. The loop body never lowers RoundCount itself, so its end depends on
    // SubtractRoundFromScoreboard doing so.
    while (b.RoundCount >= round && b.RoundCount > 0) {
        // Rows count from 1; columns 3 and 4 hold the person's and the computer's points.
        const RoundRow row = b.RoundTable[size_t(b.RoundCount)];
        d.PlayerGameTotal = qint16(d.PlayerGameTotal - row[3]);
        d.OpponentGameTotal = qint16(d.OpponentGameTotal - row[4]);
        if (row[3] > row[4])
            d.PlayerRoundsWon = qint16(qMax(0, d.PlayerRoundsWon - 1));
        else if (row[4] > row[3])
            d.OpponentRoundsWon = qint16(qMax(0, d.OpponentRoundsWon - 1));
        SubtractRoundFromScoreboard(qint16(row[3]), qint16(row[4]));
    }
    // The goal follows from the two totals, so it is worked out only after the last row has been
    // taken off them.
    d.PointsGoal = game::GetPointsGoal(d.PlayerGameTotal, d.OpponentGameTotal);
}

} // namespace

Restart::Restart(int request) : request_(request)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle("Return To Turn");
    setWindowIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    resize(Px(2925), Px(1530, true));
    Label1 = new QLabel("Trick number:", this);
    Label1->setGeometry(TwipsRect(60, 360, 1335, 255));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(TwipsRect(1440, 300, 675, 315));
    Combo1->setEditable(false);
    // Lies across the same strip as Label1 and Combo1, so it may show only while those two are
    // hidden.
    Label2 = new QLabel(game::kTurnDataNotFound, this);
    Label2->setGeometry(TwipsRect(60, 360, 2715, 255));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->hide();
    Command1 = new QPushButton("OK", this);
    Command1->setGeometry(TwipsRect(1020, 960, 795, 375));
    Command2 = new QPushButton("Cancel", this);
    Command2->setGeometry(TwipsRect(1980, 960, 855, 375));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Comes last because it fills and hides the controls created above.
    Form_Load();
}

void Restart::Form_Load()
{
    shell::Trap("Restart:Form_Load", [this] {
        const auto& d = game::Deal;
        const auto& t = table::Display;
        Combo1->clear();
        if (request_ == 1) {
            setWindowTitle("Return Round " + QString::number(d.RoundNumber) + " To...");
            Label1->setText("Turn number:");
            const QStringList turns = game::LoadTurnReturns();
            if (turns.isEmpty()) {
                // With no turn to return to, only the notice and Cancel remain, and Enter must
                // then go to Cancel.
                Command1->hide();
                Combo1->hide();
                Label1->hide();
                Label2->show();
                Command2->setDefault(true);
            } else {
                Combo1->addItems(turns);
                Combo1->setCurrentIndex(0);
            }
        } else {
            setWindowTitle("Return Game " + QString::number(d.GameNumber) + " To...");
            Label1->setText("Restart Round:");
            Combo1->addItems(game::LoadRoundReturns());
            Combo1->setCurrentIndex(0);
        }
        shell::FitToCaption(*this);
        // Centres in twips, 10 pixels below the middle, after FitToCaption so that the final width
        // counts. A main window at 1500, 12000 wide, with a 195-pixel dialog at 15 twips gives
        // 1500 + 9075 / 2 = 6037, so pixel 402.
        const qint32 left = table::MainLeftTwips() + (table::MainWidthTwips() - width() * t.TwipsPerPixelX) / 2;
        const qint32 top = table::MainTopTwips() + (table::MainHeightTwips() - height() * t.TwipsPerPixelY) / 2
                           + 10 * t.TwipsPerPixelY;
        move(int(left / t.TwipsPerPixelX), int(top / t.TwipsPerPixelY));
    });
}

void Restart::Command1_Click()
{
    shell::Trap("Restart:Command1_Click", [this] {
        auto& d = game::Deal;
        const qint16 n = qint16(Combo1->currentText().toInt());
        if (request_ == 1) {
            Board.ReturnTurn = n;
            accept();
            // A turn file that cannot be put back leaves the deal as it was, and says so.
            if (game::ReadBackup(5) != game::kBackupRestored) {
                shell::ShowMessage(game::kTurnDataNotFound, 1, "OK", "", "", "", 1, "Return To Turn");
                return;
            }
            table::RedrawDisplay();
            audio::SpeakOut(1, "You have returned to trick " + QString::number(d.TrickNumber));
            return;
        }
        // Choosing deal 3 makes it the current deal again and leaves two rows on the scoresheet.
        d.RoundNumber = n;
        DropDealsFrom(n);
        Board.RoundCount = qint16(n - 1);
        accept();
        RedrawScoresheet();
        game::ClickmenuRestartRound(true);
        audio::SpeakOut(1, "You have returned to round " + QString::number(d.RoundNumber));
    });
}

void Restart::Command2_Click()
{
    shell::Trap("Restart:Command2_Click", [this] {
        shell::Knock(shell::Neighbours.CheckMousePosition);
        reject();
    });
}

void ShowReturnTurnDialog(int request)
{
    shell::Trap("Restart:Show", [request] {
        Board.ReturnTurnRequest = qint16(request);
        Restart dialog(request);
        // Shown before the pointer is placed, since isVisible() is false for a button of an
        // unshown window. An OK button hidden for lack of turns leaves the pointer alone.
        dialog.show();
        if (prefs::Prefs.AutoDialog && !strategy::Auto.AutoPlayActive && dialog.Command1->isVisible())
            QCursor::setPos(dialog.Command1->mapToGlobal(dialog.Command1->rect().center()));
        platform::RunModal(dialog);
    }, request);
}

void ShowRestart()
{
    ShowReturnTurnDialog(Board.ReturnTurnRequest);
}

} // namespace scores
