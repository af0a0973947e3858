// The stock's turned-up card as the person sees it through AutoStep, Swap Cards, Maximized with a
// new card size and Refresh Display; and the card sheet, whose face cells never hold a back.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/table.h"

#include "cards/copy.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "commands/gamecmds.h"
#include "commands/menus.h"
#include "game/flow.h"
#include "game/status.h"
#include "window/mouseact.h"
#include "scores/neighbours.h"
#include "scores/switchform.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "strategy/state.h"
#include "table/apbuttons.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "table/windowsize.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::ClickNode;
using prefsdialogtest::WithWindow;

// One cell of the card sheet at the size in use, as drawn (one pixel narrower than its pitch).
QImage SheetCell(int x, int y)
{
    const auto& s = cards::Services;
    return cards::Sheet.CardImages.Image().copy(x, y, s.CardWidth - 1, s.CardHeight).convertToFormat(QImage::Format_RGB32);
}

QImage BackCell()
{
    const auto& s = cards::Services;
    const int column = prefs::Prefs.CardPicture >= 7 ? 11 : prefs::Prefs.CardPicture + 1;
    return SheetCell(column * s.CardWidth, 4 * s.CardHeight);
}

struct StepRun {
    int Steps;            // presses of Step before Stop
    bool Animated;
    const char* CardSize; // chosen with Maximized
};

void PrintTo(const StepRun& r, std::ostream* os)
{
    *os << r.Steps << " steps, " << (r.Animated ? "animated" : "quick") << ", " << r.CardSize;
}

class StockFace : public testsupport::QuickTableTest {
protected:
    // The stock as the window shows it, against the turned-up card's face and the back; the
    // corners are left out, where rounded corners take the table's colour.
    ::testing::AssertionResult ShowsTheTurnedUpCard(const char* step)
    {
        const auto& d = game::Deal;
        const auto& s = cards::Services;
        // The card the Distribution window lists as the stock's face-up card.
        if (d.DealPending || d.StockPosition % 2 != 1 || d.StockPosition <= 1 || d.StockPosition > d.PackSize)
            return ::testing::AssertionFailure() << step << ": no card turned up, position " << d.StockPosition
                                                 << " phase " << d.Phase;
        cards::SetImageCoords(d.Stock[d.StockPosition]);
        const QRect inner(4, 4, s.CardWidth - 9, s.CardHeight - 8);
        const QImage face = SheetCell(cards::Sheet.SheetX, cards::Sheet.SheetY).copy(inner);
        QWidget* box = form->DeckBox;
        const QRect onWindow(box->mapTo(form.get(), QPoint(0, 0)), QSize(s.CardWidth - 1, s.CardHeight));
        const QImage seen = form->grab(onWindow).toImage().convertToFormat(QImage::Format_RGB32).copy(inner);
        if (face == BackCell().copy(inner))
            return ::testing::AssertionFailure() << step << ": the sheet's cell of card " << d.Stock[d.StockPosition]
                                                 << " holds the back";
        if (!box->isVisible() || seen != face)
            return ::testing::AssertionFailure()
                   << step << ": the stock does not show card " << d.Stock[d.StockPosition]
                   << (seen == BackCell().copy(inner) ? " but the back" : "") << " (card width " << s.CardWidth << ")";
        return ::testing::AssertionSuccess();
    }


    // The person plays on, taking from the stock when a trick is won, until the stock's last card
    // has begun the second half (or 200 moves); with `check`, the stock shows each turned-up card.
    void PlayOnToTheSecondHalf(bool check)
    {
        auto& d = game::Deal;
        const int H = cards::Services.CardHeight;
        for (int move = 0; move < 200 && d.Phase == 1; ++move) {
            if (check && d.StockPosition % 2 == 1 && d.StockPosition <= d.PackSize)
                ASSERT_TRUE(ShowsTheTurnedUpCard("while the stock lasts"));
            if (d.PlayStatus == game::kPersonTakes) {
                testsupport::AnswerFirstButton([&] {
                    window::DeckMouseDown(1, 0, 2, H);
                    window::DeckMouseUp(1, 0, 2, H);
                });
                continue;
            }
            ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
            const qint16 slot = testsupport::FirstLegalSlot();
            ASSERT_NE(slot, 0);
            d.SelectedHandPosition = slot;
            testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
        }
    }
    // AutoStep on the deal under way: paused at its start, Step pressed `steps` times, then Stop,
    // and the game kept "As Is".
    void AutoStepThenAsIs(int steps)
    {
        auto& a = strategy::Auto;
        auto& t = table::Services;
        int done = 0, settled = 0;
        bool started = false;
        QTimer stepper;
        stepper.setInterval(0);
        QObject::connect(&stepper, &QTimer::timeout, [&] {
            if (!started || !a.AutoPlayActive || a.AutoStepRunning || a.AutoPlayRequested != -1
                || t.ButtonStates[0] != 2 || !a.AutoPlayPaused) {
                settled = 0;
                return;
            }
            if (++settled < 3)
                return;
            settled = 0;
            table::ProcessAPButton(done++ < steps ? 2 : 3, 1); // Step, then Stop
        });
        auto answer = [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            const bool end = testsupport::BoxText(box) == "Finished.  Resume your game.";
            started = true;
            box->Command1[end ? 1 : 0]->click(); // "As Is" at the end
            return true;
        };
        stepper.start();
        testsupport::WithModalDriver(answer, [] { commands::StartAutomaticPlay(false, false); });
        stepper.stop();
    }
    // The stock's place as the window shows it.
    QImage StockSeen()
    {
        const auto& s = cards::Services;
        QWidget* box = form->DeckBox;
        if (!box->isVisible())
            return QImage();
        const QRect onWindow(box->mapTo(form.get(), QPoint(0, 0)), QSize(s.CardWidth - 1, s.CardHeight));
        return form->grab(onWindow).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

class StockFaceThroughSizes : public StockFace, public ::testing::WithParamInterface<StepRun> {
};

TEST_P(StockFaceThroughSizes, TheTurnedUpCardStaysFaceUp)
{
    const StepRun run = GetParam();
    if (run.Animated) {
        prefs::Prefs.NoAnimation = 0;
        prefs::Prefs.QuickDeal = 0;
    }
    table::Display.Screen = {1024, 768, 1024, 768};
    table::SetScreenRes();
    table::SwitchToRes1024();
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    EXPECT_TRUE(ShowsTheTurnedUpCard("after the deal"));
    AutoStepThenAsIs(run.Steps);
    ASSERT_EQ(strategy::Auto.AutoPlayActive, 0);
    EXPECT_TRUE(ShowsTheTurnedUpCard("after AutoStep"));
    commands::ClickmenuSwitch();
    EXPECT_TRUE(ShowsTheTurnedUpCard("after Swap Cards"));
    WithWindow([&](ConfigForm* f) {
        ClickNode(f, "Screen");
        f->cboScreenSize->setCurrentIndex(f->cboScreenSize->findText("Maximized"));
        testsupport::ShowSection(f, 2);
        const int i = f->cboCardSize->findText(run.CardSize);
        ASSERT_GE(i, 0) << run.CardSize;
        f->cboCardSize->setCurrentIndex(i);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    QApplication::processEvents();
    EXPECT_EQ(table::MainWindowState(), 2);
    EXPECT_TRUE(ShowsTheTurnedUpCard("after Maximized"));
    commands::RefreshDisplay();
    EXPECT_TRUE(ShowsTheTurnedUpCard("after Refresh Display"));
}

// Each of AutoStep's stopping places (before a side's move, at a trick's end), each card size.
INSTANTIATE_TEST_SUITE_P(Stops, StockFaceThroughSizes,
                         ::testing::Values(StepRun{0, false, "Small"}, StepRun{1, true, "Large"},
                                           StepRun{2, false, "Extra Large"}, StepRun{3, true, "Small"},
                                           StepRun{4, false, "Large"}, StepRun{5, true, "Extra Large"},
                                           StepRun{6, false, "Standard"}));

// AutoStep left "As Is" shows the table as a full redraw draws it: the mark of the card the person
// took last from the stock, and the stock's turned-up card, are there at once, not only after the
// next resize.
TEST_F(StockFace, AfterAutoStepAsIsTheTableIsAsAFullRedrawDrawsIt)
{
    auto& d = game::Deal;
    const int H = cards::Services.CardHeight;
    ClickDeal();
    // Played on until the person has taken a card from the stock: the hand marks it.
    for (int move = 0; move < 40 && !(d.NewCardMark && d.PlayStatus == game::kPersonPlays); ++move) {
        if (d.PlayStatus == game::kPersonTakes) {
            testsupport::AnswerFirstButton([&] {
                window::DeckMouseDown(1, 0, 2, H);
                window::DeckMouseUp(1, 0, 2, H);
            });
            continue;
        }
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        d.SelectedHandPosition = testsupport::FirstLegalSlot();
        testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
    }
    ASSERT_TRUE(d.NewCardMark) << "the person never took a card from the stock";
    const auto table = [&] {
        const QRect hand(form->PlayerArea->mapTo(form.get(), QPoint(0, 0)), form->PlayerArea->size());
        const QRect stock(form->DeckBox->mapTo(form.get(), QPoint(0, 0)), form->DeckBox->size());
        return std::pair{form->grab(hand).toImage().convertToFormat(QImage::Format_RGB32),
                         form->grab(stock).toImage().convertToFormat(QImage::Format_RGB32)};
    };
    AutoStepThenAsIs(4);
    ASSERT_EQ(strategy::Auto.AutoPlayActive, 0);
    ASSERT_EQ(d.Phase, 1) << "the stock ran out: nothing of it left to see";
    const auto asIs = table();
    commands::RefreshDisplay();
    const auto redrawn = table();
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    asIs.first.save(testsupport::BuildFolder() + "/screens/autostep-as-is-hand.png");
    redrawn.first.save(testsupport::BuildFolder() + "/screens/autostep-redrawn-hand.png");
    EXPECT_TRUE(asIs.first == redrawn.first) << "the hand differs from its full redraw";
    EXPECT_TRUE(asIs.second == redrawn.second) << "the stock differs from its full redraw";
}

// AutoPlay chosen and its player window cancelled: nothing of the person's deal changes, so the
// stock keeps its turned-up card through the AutoStep, Swap Cards, Maximized and Refresh Display
// that follow, and play goes on to the stock's end and the second half.
TEST_F(StockFace, StaysFaceUpAfterACancelledAutoPlay)
{
    table::Display.Screen = {1024, 768, 1024, 768};
    table::SetScreenRes();
    table::SwitchToRes1024();
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    ASSERT_TRUE(ShowsTheTurnedUpCard("after the deal"));
    scores::Neighbours.ShowSwitchForm = [] { scores::ShowSwitchForm(); };
    bool cancelled = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* f = dynamic_cast<scores::SwitchForm*>(w);
            if (!f)
                return false;
            cancelled = true;
            f->cmdCancel->click();
            return true;
        },
        [] { commands::StartAutomaticPlay(true, false); });
    ASSERT_TRUE(cancelled) << "the player window did not open";
    ASSERT_EQ(strategy::Auto.AutoPlayActive, 0);
    commands::RefreshDisplay();
    EXPECT_TRUE(ShowsTheTurnedUpCard("after the cancelled AutoPlay"));
    commands::ClickmenuSwitch();
    WithWindow([&](ConfigForm* f) {
        ClickNode(f, "Screen");
        f->cboScreenSize->setCurrentIndex(f->cboScreenSize->findText("Maximized"));
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    QApplication::processEvents();
    EXPECT_TRUE(ShowsTheTurnedUpCard("after Swap Cards and Maximized"));
    commands::RefreshDisplay();
    EXPECT_TRUE(ShowsTheTurnedUpCard("after Refresh Display"));

    // The person plays on, taking from the stock when a trick is won: its last card begins the
    // second half.
    PlayOnToTheSecondHalf(true);
    auto& d = game::Deal;
    EXPECT_GT(d.StockPosition, d.PackSize);
    EXPECT_EQ(d.Phase, 2) << "the stock ran out and the second half did not begin";
}

// The tutorial started in the second half: the person's deal comes back in its second half, the
// gathered tricks lying face down where the stock was.
TEST_F(StockFace, TheSecondHalfComesBackAfterTheTutorial)
{
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    PlayOnToTheSecondHalf(false);
    auto& d = game::Deal;
    ASSERT_EQ(d.Phase, 2);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 stock = d.StockPosition;
    const QImage before = StockSeen();
    ASSERT_FALSE(before.isNull()) << "no pile where the stock was";
    QStringList seen;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            const QString text = testsupport::BoxText(box);
            seen << text;
            // "Stop" in the tutorial's first explanation; the first button elsewhere.
            box->Command1[text.startsWith("Before we start") ? 1 : 0]->click();
            return true;
        },
        [] { commands::StartAutomaticPlay(false, true); });
    ASSERT_EQ(strategy::Auto.AutoPlayActive, 0) << seen.join(" | ").toStdString();
    ASSERT_TRUE(seen.join("|").contains("Before we start")) << seen.join(" | ").toStdString();
    commands::RefreshDisplay();
    EXPECT_EQ(d.StockPosition, stock);
    EXPECT_EQ(d.Phase, 2) << "the deal came back in its first half";
    EXPECT_TRUE(StockSeen() == before) << "the stock's place does not show the gathered tricks as before";
}

// The sheet built again at each card size in turn, with each index style: no face cell holds a
// back, so a face drawn from the sheet is never a back.
class SheetCells : public testsupport::QuickTableTest {};

TEST_F(SheetCells, NoFaceCellHoldsABackAtAnySizeOrIndexStyle)
{
    for (const QString lang : {QString(), QString("German (A/K/D/B)"), QString("Finnish/Numerals (1/13/12/11)")}) {
        if (!lang.isEmpty())
            prefs::Prefs.CardLang = lang;
        for (int w : {72, 90, 58, 112, 72, 112, 58, 90}) {
            cards::LoadCards(w);
            const auto& s = cards::Services;
            ASSERT_EQ(s.CardWidth, w);
            std::vector<QImage> backs;
            for (int column : {2, 3, 4, 5, 6, 7, 11})
                backs.push_back(SheetCell(column * s.CardWidth, 4 * s.CardHeight));
            for (int card = 1; card <= 52; ++card) {
                cards::SetImageCoords(qint16(card * 10));
                const QImage face = SheetCell(cards::Sheet.SheetX, cards::Sheet.SheetY);
                for (const QImage& b : backs)
                    EXPECT_NE(face, b) << "card " << card << " at width " << w << ", " << lang.toStdString();
            }
        }
    }
}

} // namespace
