// The end-of-deal window and the return dialog as a person meets them: captions, which buttons
// show, what each button leaves behind, and the turn or deal the return dialog puts back.
#include "tests/game/game_fixture.h"
#include "tests/support/home.h"

#include "game/backup.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/state.h"
#include "prefs/state.h"
#include "table/state.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "scores/restart.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>

namespace {

using gametest::GameTest;

struct WindowCase {
    const char* name;
    bool online, noTurnSave, review;
    qint16 backupTurn, person, computer;
    const char* word;
    const char* caption;
    const char* label;
    const char* visible; // of Details, Undo, Replay, OK
    const char* replayCaption;
};

class EndOfDealWindow : public GameTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EndOfDealWindow, ShowsTheDealAndOnlyTheButtonsThatApply)
{
    const WindowCase& c = GetParam();
    auto& d = game::Deal;
    d.RoundNumber = 3;
    d.RoundResultWord = c.word;
    d.PlayerRoundPoints = c.person;
    d.OpponentRoundPoints = c.computer;
    d.BackupTurn = c.backupTurn;
    online::Link.OnlineConnected = c.online ? -1 : 0;
    prefs::Prefs.NoTurnSave = c.noTurnSave ? -1 : 0;
    scores::Board.TrickReviewActive = c.review ? -1 : 0;
    scores::EndRnd w;
    EXPECT_EQ(w.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(w.Label1->text().toStdString(), c.label);
    QString shown;
    for (QPushButton* b : {w.Command4, w.Command3, w.Command2, w.Command1})
        shown += b->isHidden() ? '-' : 'x';
    EXPECT_EQ(shown.toStdString(), c.visible);
    EXPECT_EQ(w.Command2->text().toStdString(), c.replayCaption);
    // OK at the right of Replay and Undo on the lower row, Details above OK.
    EXPECT_GT(w.Command1->x(), w.Command2->x());
    EXPECT_GT(w.Command2->x(), w.Command3->x());
    EXPECT_EQ(w.Command4->x(), w.Command1->x());
    EXPECT_LT(w.Command4->y(), w.Command1->y());
    // The lower row stays one row at every pixel density, the finest screens' too, and the
    // window takes its height from the vertical pixels (its width from the horizontal ones,
    // here 15 twips each), holding every control.
    const auto& g = table::Display;
    const qint16 kept = g.TwipsPerPixelY;
    const struct {
        qint16 per;
        QSize size;
    } densities[] = {{15, {315, 82}}, {12, {315, 102}}, {7, {315, 175}}};
    for (const auto& r : densities) {
        table::Display.TwipsPerPixelY = r.per;
        scores::EndRnd row;
        EXPECT_EQ(row.Command3->y(), row.Command1->y()) << r.per;
        EXPECT_EQ(row.Command2->y(), row.Command1->y()) << r.per;
        EXPECT_EQ(row.size(), r.size) << r.per;
        for (const QWidget* part : row.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(row.rect().contains(part->geometry())) << r.per << " " << part->metaObject()->className();
    }
    table::Display.TwipsPerPixelY = kept;
    online::Link.OnlineConnected = 0;
}

INSTANTIATE_TEST_SUITE_P(Deals, EndOfDealWindow, ::testing::Values(
    WindowCase{"WonOffline", false, false, false, 7, 9, 4, "Won", "End Of Round  3", "You Won This Round (9 vs. 4)", "xxxx", "Replay"},
    WindowCase{"Tied", false, false, false, 7, 7, 7, "Tied", "End Of Round  3", "You Tied This Round (7 vs. 7)", "xxxx", "Replay"},
    WindowCase{"Online", true, false, false, 7, 2, 11, "Lost", "End Of Round  3", "You Lost This Round (2 vs. 11)", "x-xx", "Disconnect"},
    WindowCase{"TurnSavingOff", false, true, false, 7, 9, 4, "Won", "End Of Round  3", "You Won This Round (9 vs. 4)", "x-xx", "Replay"},
    WindowCase{"NoTurnFileYet", false, false, false, -99, 9, 4, "Won", "End Of Round  3", "You Won This Round (9 vs. 4)", "x-xx", "Replay"},
    WindowCase{"TrickReview", false, false, true, 7, 9, 4, "Won", "Trick Review", "Press \"OK\" to continue.", "-x-x", "Replay"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every control of the end-of-deal window stands where it was designed, in whole pixels of each
// direction's density: square pixels, and 19 twips a pixel down.
TEST_F(GameTest, EveryControlOfTheEndOfDealWindowStandsInItsDesignedPlace)
{
    struct Row {
        qint16 perY;
        QRect picture, text, details, undo, replay, ok;
    };
    const Row rows[] = {
        {15, {12, 12, 32, 32}, {54, 18, 187, 19}, {240, 16, 69, 25}, {80, 48, 69, 25}, {160, 48, 69, 25}, {240, 48, 69, 25}},
        {19, {12, 9, 32, 25}, {54, 14, 187, 15}, {240, 12, 69, 19}, {80, 37, 69, 19}, {160, 37, 69, 19}, {240, 37, 69, 19}},
    };
    table::Display.TwipsPerPixelX = 15;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.perY);
        table::Display.TwipsPerPixelY = r.perY;
        scores::EndRnd w;
        EXPECT_EQ(w.Image2->geometry(), r.picture);
        EXPECT_EQ(w.Label1->geometry(), r.text);
        EXPECT_EQ(w.Command4->geometry(), r.details);
        EXPECT_EQ(w.Command3->geometry(), r.undo);
        EXPECT_EQ(w.Command2->geometry(), r.replay);
        EXPECT_EQ(w.Command1->geometry(), r.ok);
    }
    table::Display.TwipsPerPixelY = 15;
}

// Each button in turn, with the boxes it raises answered as given: what is left behind.
TEST_F(GameTest, EachButtonOfTheEndOfDealWindowLeavesItsRequest)
{
    struct Press {
        const char* name;
        int button;        // 1 OK .. 4 Details, 0 the keyboard, -1 the window's close box
        int boxAnswer;     // the confirmation's answer (Replay)
        bool stillOpen;    // the window stays after the press
        qint16 replay, undo;
        const char* boxes; // captions of the boxes raised
    };
    const Press presses[] = {
        {"OK", 1, 0, false, 0, 0, ""},
        {"Replay answered No", 2, 2, true, 0, 0, "Restart Round 3"},
        {"Replay answered Yes", 2, 1, false, -1, 0, "Restart Round 3"},
        {"Undo", 3, 0, false, 0, -1, ""},
        {"Details", 4, 1, true, 0, 0, "Points Scored In Round 3"},
        // Enter, after Tab has taken the focus on to the next button, still presses Undo.
        {"Tab then Enter", 0, 0, false, 0, -1, ""},
        // The deal's end is only left through a button: the close box closes nothing.
        {"close box", -1, 0, true, 0, 0, ""},
    };
    for (const Press& p : presses) {
        auto& b = scores::Board;
        b.RoundReplayChosen = b.RoundUndoChosen = 0;
        game::Deal.RoundNumber = 3;
        game::Deal.BackupTurn = 4;
        QStringList boxes;
        QSet<QWidget*> answered;
        bool pressed = false;
        bool openAfter = false;
        // The press runs from the event loop, not from the driver's tick: a box it opens runs
        // its own loop, where the driver must tick on. Once the press's handler has returned
        // (its boxes answered), the window shows or not: that is the verdict. A window left
        // open is closed by the program's own close so that the test goes on.
        const auto press = [&](scores::EndRnd* e) {
            QPushButton* buttons[4] = {e->Command1, e->Command2, e->Command3, e->Command4};
            QPointer<scores::EndRnd> window(e);
            if (p.button > 0) {
                buttons[p.button - 1]->click();
            } else if (p.button < 0) {
                e->close();
            } else {
                // The keys go where a person's go: to the widget with the focus.
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : e, Qt::Key_Tab);
                focus = QApplication::focusWidget();
                EXPECT_TRUE(focus && focus != e->Command3) << "Tab leaves Undo";
                QTest::keyClick(focus ? focus : e, Qt::Key_Return);
            }
            openAfter = window && window->isVisible();
            if (openAfter)
                window->CloseByCommand();
        };
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* e = qobject_cast<scores::EndRnd*>(w)) {
                    if (!pressed) {
                        pressed = true;
                        QMetaObject::invokeMethod(e, [=] { press(e); }, Qt::QueuedConnection);
                    }
                    return true;
                }
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    // Each box is answered once; its answer is queued like the press.
                    if (!answered.contains(box)) {
                        answered.insert(box);
                        boxes << box->windowTitle();
                        QMetaObject::invokeMethod(box->Command1[p.boxAnswer == 2 ? 1 : 0], "click", Qt::QueuedConnection);
                    }
                    return true;
                }
                return false;
            },
            [] { scores::ShowEndRoundDialog(); });
        EXPECT_EQ(openAfter, p.stillOpen) << p.name;
        EXPECT_EQ(b.RoundReplayChosen, p.replay) << p.name;
        EXPECT_EQ(b.RoundUndoChosen, p.undo) << p.name;
        EXPECT_EQ(boxes.join('|').toStdString(), p.boxes) << p.name;
    }
}

class ReturnDialog : public gametest::TurnsTest {};

// The window takes its width and height each from its own direction's pixels, so on a screen
// whose pixels are not square every control still lies inside it, OK and Cancel side by side. It
// is never narrower than its caption needs in a window manager's title bar ("Return Game 1
// To..." needs more than the designed width at each of these densities).
TEST_F(ReturnDialog, TheWindowFollowsEachDirectionsPixelsAndHoldsItsControls)
{
    struct Row {
        qint16 perX, perY;
        QSize size;
    };
    const Row rows[] = {{15, 15, {195, 102}}, {15, 12, {195, 127}}, {12, 15, {243, 102}}, {15, 31, {195, 49}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.perX << " x " << r.perY);
        table::Display.TwipsPerPixelX = r.perX;
        table::Display.TwipsPerPixelY = r.perY;
        scores::Restart dialog(2);
        EXPECT_EQ(dialog.height(), r.size.height());
        EXPECT_EQ(dialog.width(), std::max(r.size.width(), shell::CaptionFitWidth(dialog.windowTitle())));
        EXPECT_GT(dialog.width(), r.size.width()) << "the caption needs more than the designed width";
        for (QWidget* w : {static_cast<QWidget*>(dialog.Label1), static_cast<QWidget*>(dialog.Combo1),
                           static_cast<QWidget*>(dialog.Command1), static_cast<QWidget*>(dialog.Command2)})
            EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->metaObject()->className();
        // OK and Cancel stand on one row.
        EXPECT_EQ(dialog.Command1->y(), dialog.Command2->y());
    }
    table::Display.TwipsPerPixelX = 15;
    table::Display.TwipsPerPixelY = 15;
}

// Every control of the return dialog stands where it was designed, in whole pixels of each
// direction's density: square pixels, and 12 and 19 twips a pixel down. The window widened for
// its caption moves them all right by half of what it gained, so that they stand centred.
TEST_F(ReturnDialog, EveryControlStandsInItsDesignedPlace)
{
    struct Row {
        qint16 perY;
        QRect label, list, notFound, ok, cancel;
    };
    const Row rows[] = {
        {15, {4, 24, 89, 17}, {96, 20, 45, 21}, {4, 24, 181, 17}, {68, 64, 53, 25}, {132, 64, 57, 25}},
        {12, {4, 30, 89, 21}, {96, 25, 45, 26}, {4, 30, 181, 21}, {68, 80, 53, 31}, {132, 80, 57, 31}},
        {19, {4, 18, 89, 13}, {96, 15, 45, 16}, {4, 18, 181, 13}, {68, 50, 53, 19}, {132, 50, 57, 19}},
    };
    table::Display.TwipsPerPixelX = 15;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.perY);
        table::Display.TwipsPerPixelY = r.perY;
        scores::Restart dialog(2);
        const int shift = (dialog.width() - 195) / 2;
        EXPECT_GT(shift, 0) << "the window did not widen for its caption";
        EXPECT_EQ(dialog.Label1->geometry(), r.label.translated(shift, 0));
        EXPECT_EQ(dialog.Combo1->geometry(), r.list.translated(shift, 0));
        EXPECT_EQ(dialog.Label2->geometry(), r.notFound.translated(shift, 0));
        EXPECT_EQ(dialog.Command1->geometry(), r.ok.translated(shift, 0));
        EXPECT_EQ(dialog.Command2->geometry(), r.cancel.translated(shift, 0));
    }
    table::Display.TwipsPerPixelY = 15;
}

TEST_F(ReturnDialog, TurnModeListsTheTurnsWithFilesOrSaysThereAreNone)
{
    auto& d = game::Deal;
    d.GameNumber = 2;
    d.RoundNumber = 3;
    d.TrickNumber = 6;
    for (int t : {1, 2, 4})
        testsupport::WriteAll(folder + "casey~g2r3t" + QByteArray::number(t) + ".cvt", "5\r\n");
    {
        scores::Restart dialog(1);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Return Round 3 To...");
        EXPECT_EQ(dialog.Label1->text().toStdString(), "Turn number:");
        QStringList items;
        for (int i = 0; i < dialog.Combo1->count(); ++i)
            items << dialog.Combo1->itemText(i);
        EXPECT_EQ(items.join(',').toStdString(), "4,2,1");
        EXPECT_EQ(dialog.Combo1->currentText(), "4");
        EXPECT_FALSE(dialog.Combo1->isEditable());
        EXPECT_TRUE(dialog.Label2->isHidden());
        dialog.grab().save(QString::fromUtf8(CORVANE_BUILD_DIR) + "/screens/return-to-turn.png");
    }
    d.TrickNumber = 1;
    scores::Restart first(1);
    EXPECT_TRUE(first.Command1->isHidden());
    EXPECT_TRUE(first.Combo1->isHidden());
    EXPECT_TRUE(first.Label1->isHidden());
    EXPECT_FALSE(first.Label2->isHidden());
    EXPECT_EQ(first.Label2->text().toStdString(), "Turn data not found!");
    EXPECT_FALSE(first.Command2->isHidden());
    // Enter is Cancel there: the window closes with nothing to return to.
    first.show();
    QTest::keyClick(&first, Qt::Key_Return);
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(first.result(), QDialog::Rejected);
}

TEST_F(ReturnDialog, OkPutsBackTheChosenTurnOrSaysItCouldNot)
{
    auto& d = game::Deal;
    d.DealSeed = 515;
    game::InitiateRedeal(false);
    for (int i = 0; i < 5; ++i)
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_GE(d.TrickNumber, 4);
    ASSERT_TRUE(QFile::exists(folder + "casey~g1r1t2.cvt"));
    const qint16 livePlayed = d.PlayedCount;

    // A damaged file: the deal stays as it is and the person is told.
    testsupport::WriteAll(folder + "casey~g1r1t3.cvt", "5\r\nnot a number\r\n");
    QStringList boxes;
    bool chosen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* r = qobject_cast<scores::Restart*>(w)) {
                if (!chosen) {
                    chosen = true;
                    r->Combo1->setCurrentText("3");
                    QMetaObject::invokeMethod(r->Command1, "click", Qt::QueuedConnection);
                }
                return true;
            }
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                if (boxes.isEmpty()) {
                    boxes << box->Label1[0]->text();
                    QMetaObject::invokeMethod(box->Command1[0], "click", Qt::QueuedConnection);
                }
                return true;
            }
            return false;
        },
        [] { scores::ShowReturnTurnDialog(1); });
    EXPECT_EQ(boxes.join('|').toStdString(), "Turn data not found!");
    EXPECT_EQ(d.PlayedCount, livePlayed);

    // Turn 2, chosen in the list and taken with Enter (OK is the window's default): the deal as
    // it stood when the person was to play in the second trick.
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* r = qobject_cast<scores::Restart*>(w)) {
                r->Combo1->setCurrentText("2");
                QTest::keyClick(r->Combo1, Qt::Key_Return);
                if (r->isVisible()) {
                    ADD_FAILURE() << "Enter left the window open";
                    r->Command1->click();
                }
                return true;
            }
            return false;
        },
        [] { scores::ShowReturnTurnDialog(1); });
    EXPECT_EQ(scores::Board.ReturnTurn, 2);
    EXPECT_EQ(d.BackupTurn, 2);
    EXPECT_EQ(d.PlayedCount / 2 + 1, 2);
    EXPECT_FALSE(QFile::exists(folder + "casey~g1r1t4.cvt")) << "later turns go";
    EXPECT_TRUE(QFile::exists(folder + "casey~g1r1t1.cvt"));
}

TEST_F(ReturnDialog, DealModeRestartsTheChosenDealWithTheGameAsItStoodBeforeIt)
{
    auto& d = game::Deal;
    auto& b = scores::Board;
    d.DealSeed = 515;
    game::InitiateRedeal(false);
    // Two finished deals in the table, the third in play.
    scores::AddRoundToScoreboard(9, 4);
    scores::AddRoundToScoreboard(3, 10);
    d.PlayerGameTotal = 12;
    d.OpponentGameTotal = 14;
    d.PlayerRoundsWon = 1;
    d.OpponentRoundsWon = 1;
    d.RoundNumber = 3;
    d.GameNumber = 2;
    QString caption, items;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* r = qobject_cast<scores::Restart*>(w)) {
                caption = r->windowTitle();
                for (int i = 0; i < r->Combo1->count(); ++i)
                    items += r->Combo1->itemText(i);
                r->Combo1->setCurrentText("1");
                r->Command1->click();
                return true;
            }
            return false;
        },
        [] { scores::ShowReturnTurnDialog(2); });
    EXPECT_EQ(caption.toStdString(), "Return Game 2 To...");
    EXPECT_EQ(items.toStdString(), "321");
    EXPECT_EQ(d.RoundNumber, 1);
    EXPECT_EQ(b.RoundCount, 0);
    EXPECT_EQ(d.PlayerGameTotal + d.OpponentGameTotal, 0);
    EXPECT_EQ(d.PlayerRoundsWon + d.OpponentRoundsWon, 0);
    EXPECT_EQ(b.RoundTable[1][3] + b.RoundTable[2][3], 0);
    EXPECT_EQ(d.PlayStatus == game::kPersonPlays || d.PlayStatus == game::kPersonTakes, true);
}

} // namespace
