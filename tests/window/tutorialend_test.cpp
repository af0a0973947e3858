// The tutorial run as a person runs it: chosen from its menu, started in its box, let go on past
// its overview, and stopped with its panel's Stop. Its end gives the person back their game and
// the preferences the tutorial set aside: rule variations, card size and window; and, as the end
// of AutoPlay does, the game's own seed.
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "cards/state.h"
#include "commands/menutable.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/cardswitch.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "scores/switchform.h"
#include "shell/message.h"
#include "strategy/autoplay.h"
#include "strategy/state.h"
#include "table/apbuttons.h"
#include "table/areas.h"
#include "table/statusbar.h"
#include "table/services.h"
#include "table/arith.h"
#include "table/state.h"
#include "table/windowsize.h"
#include "window/mainform.h"
#include "window/tutorialpanel.h"

#include <QAction>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

namespace {

using testsupport::PackIsWhole;

// The rule variations the tutorial plays without, each switched on by the person.
constexpr qint16 prefs::PrefsState::*kPersonsRules[] = {
    &prefs::PrefsState::FullHonors, &prefs::PrefsState::MustOverPlay, &prefs::PrefsState::ScoreByRound,
    &prefs::PrefsState::LoserStarts,
};

// What the tutorial showed when its panel's Stop was pressed, and the boxes it showed.
struct TutorialSeen {
    bool stopped = false;
    qint16 panelMode = 0;
    bool rulesSetAside = false;
    QSize window;
    int cardWidth = 0;
    bool labelsLevel = false; // the panel's two texts start on one line
    bool notesWider = false;  // a line of the notes is wider than their label
    int givenLines = 0;       // the notes' own lines
    int shownLines = 0;       // the lines of text their label shows
    std::vector<qint16> stock; // the tutorial's deal
    QStringList texts;
};

class TutorialEnd : public testsupport::QuickTableTest {
protected:
    // Chooses the tutorial from its menu, starts it in its box, lets it go on past its overview
    // and presses its panel's Stop while it explains.
    TutorialSeen RunTutorialAndStop()
    {
        auto& a = strategy::Auto;
        const auto& d = game::Deal;
        TutorialSeen seen;
        QTimer stopper;
        stopper.setInterval(5);
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            QPushButton* next = window::TutorialButton(2);
            QPushButton* stop = window::TutorialButton(1);
            if (seen.stopped || !a.TutorialActive || !a.TutorialNextShown || !next || !stop || !stop->isVisible()
                || !next->isEnabled())
                return;
            seen.stopped = true;
            seen.panelMode = a.TutorialUnderbarMode;
            seen.rulesSetAside = true;
            for (auto rule : kPersonsRules)
                seen.rulesSetAside = seen.rulesSetAside && prefs::Prefs.*rule == 0;
            seen.window = form->size();
            seen.cardWidth = cards::Services.CardWidth;
            seen.labelsLevel = window::TutorialLabel(0)->y() == window::TutorialLabel(1)->y();
            QLabel* notes = window::TutorialLabel(1);
            const QFontMetrics metrics(notes->font());
            const QStringList given = notes->text().split('\n');
            seen.givenLines = int(given.size());
            for (const QString& line : given)
                seen.notesWider = seen.notesWider || metrics.horizontalAdvance(line) > notes->width();
            const QImage shot = notes->grab().toImage();
            const QRgb ground = shot.pixel(shot.width() - 1, shot.height() - 1);
            int lowest = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) != ground)
                        lowest = y;
            seen.shownLines = lowest < 0 ? 0 : lowest / metrics.lineSpacing() + 1;
            seen.stock.assign(d.Stock + 1, d.Stock + 1 + d.PackSize);
            QTest::mouseClick(stop, Qt::LeftButton);
        });
        // The tutorial's boxes: "Start", then "Next >>" past the overview, and "OK" at the end.
        stopper.start();
        seen.texts = testsupport::PressChosenButton(
                         [](const shell::Dialog* box) { return testsupport::BoxText(box).startsWith("Before we start") ? 2 : 0; },
                         [] { commands::Item("menututorial")->trigger(); })
                         .texts;
        stopper.stop();
        return seen;
    }
};

std::vector<qint16> HandOfThePerson()
{
    const auto& d = game::Deal;
    return std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
}

TEST_F(TutorialEnd, StoppingTheTutorialGivesThePersonsGameAndPreferencesBack)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    auto& a = strategy::Auto;
    // The person's own saved choices: rule variations, huge cards and the largest window.
    for (auto rule : kPersonsRules)
        p.*rule = -1;
    table::SwitchToRes1280();
    prefs::SwitchToHugeCards(true);
    prefs::SaveOptions();
    const int cardWidth = cards::Services.CardWidth;
    const QSize window = form->size();
    const int windowState = table::MainWindowState();
    ASSERT_EQ(table::Display.Sizes.WindowSize1280, -1);

    // A game under way: dealt, and the person's first card played.
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    qint16 slot = 0;
    for (qint16 s = 1; s <= d.HandCount[1] && !slot; ++s)
        if (game::PlayRefusal(game::kPerson, s) == 0)
            slot = s;
    ASSERT_NE(slot, 0);
    // A right-click on the card plays it.
    const int playedBefore = d.PlayedCount;
    const QPoint onCard(int(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1]) + 2, cards::Services.CardHeight - 8);
    testsupport::AnswerFirstButton([&] {
        QTest::mousePress(form->PlayerArea, Qt::RightButton, {}, onCard);
        QTest::mouseRelease(form->PlayerArea, Qt::RightButton, {}, onCard);
    });
    ASSERT_GT(d.PlayedCount, playedBefore);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return d.PlayStatus == game::kPersonPlays; }));
    const std::vector<qint16> hand = HandOfThePerson();
    const int played = d.PlayedCount;
    const qint16 round = d.RoundNumber;
    const qint16 gameNumber = d.GameNumber;
    const qint16 trick = d.TrickNumber;

    const double seed = d.DealSeed;

    // While the tutorial explains, its panel's Stop is pressed.
    const TutorialSeen seen = RunTutorialAndStop();

    ASSERT_TRUE(seen.stopped) << seen.texts.join("|").toStdString();
    EXPECT_TRUE(seen.rulesSetAside) << "the tutorial plays with the standard rules";
    EXPECT_GT(seen.panelMode, 0) << "the panel was shown";
    EXPECT_TRUE(seen.labelsLevel) << "the panel's two texts start on one line";
    // The notes, longer than their label is wide, wrap within it.
    ASSERT_TRUE(seen.notesWider);
    EXPECT_GT(seen.shownLines, seen.givenLines);
    EXPECT_EQ(a.TutorialActive, 0);
    EXPECT_EQ(a.TutorialUnderbarMode, 0);
    EXPECT_TRUE(seen.texts.filter("Finished.  Resume your game.").size() == 1) << seen.texts.join("|").toStdString();

    // The person's rule variations, card size and window.
    for (auto rule : kPersonsRules)
        EXPECT_EQ(p.*rule, -1);
    EXPECT_NE(seen.cardWidth, cardWidth) << "the tutorial's smaller window took smaller cards";
    EXPECT_EQ(cards::Services.CardWidth, cardWidth);
    EXPECT_EQ(table::MainWindowState(), windowState);
    // The window is back at the person's size: the largest preset, not the tutorial's smaller one.
    // (Its height follows the menu bar's height at the switch, so the preset is what is compared.)
    const auto& sizes = table::Display.Sizes;
    EXPECT_EQ(sizes.WindowSize1280, -1);
    EXPECT_EQ(sizes.WindowSize800, 0);
    EXPECT_EQ(sizes.WindowSizeHeight, 1024);
    if (sizes.WindowSize1280 == -1) {
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] { return form->width() == window.width() && form->height() > seen.window.height(); }))
            << "the window is " << form->width() << " x " << form->height() << ", was " << window.width() << " x "
            << window.height() << " and " << seen.window.width() << " x " << seen.window.height()
            << " in the tutorial";
    }

    // The person's game, as it was left.
    EXPECT_EQ(HandOfThePerson(), hand);
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_EQ(d.RoundNumber, round);
    EXPECT_EQ(d.GameNumber, gameNumber);
    EXPECT_EQ(d.TrickNumber, trick);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_TRUE(PackIsWhole());
    // The game's next deals come from its own seed, not from the tutorial's.
    EXPECT_EQ(d.DealSeed, seed);
}

// With no deal on the table the tutorial deals for itself; the person's deal after it is a fresh
// one, not the cards the tutorial has just explained.
TEST_F(TutorialEnd, ThePersonsDealAfterTheTutorialIsNotTheTutorials)
{
    ASSERT_TRUE(table::Services.WaitingForStart);
    const TutorialSeen seen = RunTutorialAndStop();
    ASSERT_TRUE(seen.stopped) << seen.texts.join("|").toStdString();
    ASSERT_EQ(seen.stock.size(), 52u);
    ASSERT_TRUE(testsupport::PumpUntil([] { return table::Services.WaitingForStart != 0; }));
    {
        // The bar drawn whole again before the next deal (as AutoStep's start does) shows
        // "Round: 1" with no trump symbol: the tutorial's trump belongs to no deal on the table.
        auto& t = table::Services;
        ASSERT_GE(game::Deal.TrumpSuit, 1);
        t.WaitingForStart = 0;
        table::RedrawStatusBar(true);
        const QImage bar = table::Pic(t.StatusBar).Image();
        const double width = QFontMetricsF(table::StatusBarFont(), &bar).horizontalAdvance("Round: 1");
        const QRgb panel = bar.pixel(int(t.ButtonsRight + t.PanelThird) - 3, 10);
        const int symbol = int(t.ButtonsRight) + table::RoundEven(width);
        for (int x = symbol; x < symbol + 13; ++x)
            EXPECT_EQ(bar.pixel(x, 10), panel) << x;
        t.WaitingForStart = -1;
    }
    ClickDeal();
    const auto& d = game::Deal;
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_NE(std::vector<qint16>(d.Stock + 1, d.Stock + 1 + d.PackSize), seen.stock);
    EXPECT_TRUE(PackIsWhole());
}

// A tutorial stopped at its overview changed nothing, so it puts nothing back: the person's huge
// cards stay huge, after a tutorial run and stopped before it too.
TEST_F(TutorialEnd, ATutorialStoppedAtItsOverviewLeavesTheCardSizeAlone)
{
    // Huge cards in the largest window, saved.
    table::SwitchToRes1280();
    prefs::SwitchToHugeCards(true);
    prefs::SaveOptions();
    const int cardWidth = cards::Services.CardWidth;
    const TutorialSeen seen = RunTutorialAndStop();
    ASSERT_TRUE(seen.stopped) << seen.texts.join("|").toStdString();
    ASSERT_EQ(cards::Services.CardWidth, cardWidth);
    ASSERT_TRUE(testsupport::PumpUntil([] { return table::Services.WaitingForStart != 0; }));

    // Again, and "Stop" in the overview's box.
    const QStringList texts =
        testsupport::PressChosenButton(
            [](const shell::Dialog* box) { return testsupport::BoxText(box).startsWith("Before we start") ? 1 : 0; },
            [] { commands::Item("menututorial")->trigger(); })
            .texts;
    ASSERT_EQ(texts.filter("Before we start").size(), 1) << texts.join("|").toStdString();
    EXPECT_TRUE(testsupport::PumpUntil([] { return strategy::Auto.TutorialActive == 0; }));
    EXPECT_EQ(cards::Services.CardWidth, cardWidth) << texts.join("|").toStdString();
}

// A tutorial that ran without its panel gives the person's cards back as it closes: the table is
// put away before the sheet of cards is built again, so while the build lets the window repaint,
// no hand, stock or opponent of the tutorial shows.
TEST_F(TutorialEnd, ClosingWithoutItsPanelPutsTheTableAwayBeforeTheCardsAreBuilt)
{
    auto& p = prefs::Prefs;
    p.CardDeckDesign = "Standard";
    p.CardBackDesign = "Nocturne"; // a back of another design: the sheet is built again
    prefs::SwitchToRegularCards(true);
    prefs::SaveOptions();
    ClickDeal();
    auto& t = table::Services;
    const auto shown = [](table::Area& area) {
        const QWidget* box = table::BoxOf(area);
        return box && box->isVisible();
    };
    ASSERT_TRUE(shown(t.PlayerArea) && shown(t.OpponentArea) && shown(t.DeckBox));
    auto& a = strategy::Auto;
    a.TutorialUnderbarMode = 0; // no panel: the screen had no room for it
    a.TutorialActive = -1;      // as at the tutorial's end
    cards::Sheet.LoadedLayoutFile.clear();
    std::vector<bool> duringBuild;
    QTimer repaint;
    repaint.setInterval(0);
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        if (duringBuild.empty() && !cards::Sheet.LoadedLayoutFile.isEmpty())
            duringBuild = {shown(t.PlayerArea), shown(t.OpponentArea), shown(t.DeckBox)};
    });
    repaint.start();
    window::CloseTutorialPanel();
    repaint.stop();
    a.TutorialActive = 0;
    ASSERT_EQ(duringBuild.size(), 3u) << "the build let no event through";
    EXPECT_EQ(duringBuild, (std::vector<bool>{false, false, false}));
}

// AutoStep chosen from its menu in a deal: its own box, then a pause at the person's turn, with
// the person's card not yet played; Stop and "As Was" leave the hand as it was.
TEST_F(TutorialEnd, AutoStepFromItsMenuPausesAtThePersonsTurn)
{
    auto& d = game::Deal;
    auto& a = strategy::Auto;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const std::vector<qint16> hand = HandOfThePerson();
    QString shownAtStop;
    QTimer stopper;
    stopper.setInterval(5);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (!shownAtStop.isEmpty() || !a.AutoPlayActive || d.PlayStatus != game::kPersonPlays)
            return;
        // Paused for a step, or playing on without one: either way the status says which, and Stop ends it.
        if (a.AutoStepRunning || (a.AutoPlayPaused && table::Services.ButtonStates[0] != 2))
            return;
        if (!a.AutoPlayPaused && d.StatusText.startsWith("AutoStep"))
            return;
        shownAtStop = d.StatusText;
        table::ProcessAPButton(3, 1);
    });
    QStringList texts;
    QStringList others;
    stopper.start();
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                texts << testsupport::BoxText(box);
                box->Command1[0]->click(); // the start, and "As Was" at the end
                return true;
            }
            // Any other window (AutoPlay's choice of player) is noted and put away.
            others << w->windowTitle();
            w->hide();
            return true;
        },
        [] { commands::Item("menuautostep")->trigger(); });
    stopper.stop();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !a.AutoPlayActive; }));
    EXPECT_EQ(texts.value(0), "Ready to start AutoStep.\n\nUse the status-bar buttons for control.");
    EXPECT_EQ(texts.value(1), "Finished.  Resume your game.");
    EXPECT_TRUE(others.isEmpty()) << others.join("|").toStdString();
    EXPECT_EQ(shownAtStop, "AutoStep Paused: (Player's Turn)");
    EXPECT_EQ(HandOfThePerson(), hand);
}

// AutoPlay plays games of its own, each from a seed of its own: when it stops, the person's
// parked game comes back with its own seed, from which its later deals are dealt.
TEST_F(TutorialEnd, AfterAutoPlayTheParkedGameKeepsItsOwnSeed)
{
    auto& d = game::Deal;
    auto& a = strategy::Auto;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const double seed = d.DealSeed;
    const std::vector<qint16> hand = HandOfThePerson();
    bool dealtByAutoPlay = false;
    QTimer stopper;
    stopper.setInterval(5);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (dealtByAutoPlay || !a.AutoPlayActive || !a.AutoPlayMode || d.DealSeed == seed || d.DealSeed == -1)
            return;
        dealtByAutoPlay = true;
        // The whole button row is AutoPlay's Stop: pressed and let go there, as a person does.
        QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
        QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, DealButton());
    });
    QStringList boxes;
    stopper.start();
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* players = dynamic_cast<scores::SwitchForm*>(w)) {
                prefs::Prefs.OpponentSkill[1] = 2; // the automatic player chosen
                players->hide();
                return true;
            }
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            boxes << box->windowTitle();
            box->Command1[0]->click();
            return true;
        },
        [] { commands::Item("menuAutoPlay")->trigger(); });
    stopper.stop();
    ASSERT_TRUE(dealtByAutoPlay) << boxes.join("|").toStdString();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !a.AutoPlayActive && !a.AutoPlayMode; }));
    EXPECT_EQ(HandOfThePerson(), hand);
    EXPECT_EQ(d.DealSeed, seed);
}


// The tutorial's panel as it opens under the status bar: on its own light yellow ground, the
// explanation in the bar's face without bold, the notes beside it in italics, and Next waiting
// while the tutorial prepares.
class TutorialPanelLook : public testsupport::QuickTableTest {};

TEST_F(TutorialPanelLook, TheExplanationIsPlainAndTheNotesItalicOnLightYellow)
{
    // A bold status bar, so the panel's own choice of weight shows.
    table::Services.StatusBarBold = -1;
    window::TryTutorialUnderbar();
    ASSERT_GT(strategy::Auto.TutorialUnderbarMode, 0);
    QLabel* text = window::TutorialLabel(0);
    QLabel* notes = window::TutorialLabel(1);
    ASSERT_TRUE(text && notes);
    ASSERT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), "Preparing tutorial...");
    EXPECT_FALSE(text->font().bold());
    EXPECT_FALSE(text->font().italic());
    EXPECT_FALSE(notes->font().bold());
    EXPECT_TRUE(notes->font().italic());
    ASSERT_NE(window::TutorialButton(2), nullptr);
    EXPECT_FALSE(window::TutorialButton(2)->isEnabled()) << "Next waits for the first explanation";

    // The panel's ground where nothing stands on it, as the window shows it.
    QWidget* panel = text->parentWidget();
    ASSERT_NE(panel, nullptr);
    const QImage shot = form->grab().toImage();
    QPoint bare(-1, -1);
    for (int y = 1; y < panel->height() - 1 && bare.x() < 0; ++y)
        for (int x = panel->width() - 2; x > 0 && bare.x() < 0; --x)
            if (!panel->childAt(x, y))
                bare = {x, y};
    ASSERT_NE(bare, QPoint(-1, -1));
    EXPECT_EQ(QColor(shot.pixel(panel->mapTo(form.get(), bare))).name(), QColor(255, 255, 192).name());

    // The buttons stand in a row at the bottom right: Help, Stop and Next from the left, 6 pixels
    // apart, Next 4 pixels in from the bar's right end and each 4 pixels above the panel's bottom.
    const QPushButton* help = window::TutorialButton(0);
    const QPushButton* stop = window::TutorialButton(1);
    const QPushButton* next = window::TutorialButton(2);
    ASSERT_TRUE(help && stop);
    EXPECT_EQ(next->x() + next->width(), int(table::Services.StatusBar.Width) - 4);
    EXPECT_EQ(stop->x() + stop->width() + 6, next->x());
    EXPECT_EQ(help->x() + help->width() + 6, stop->x());
    for (const QPushButton* b : {help, stop, next}) {
        EXPECT_EQ(b->parentWidget(), panel) << b->text().toStdString();
        EXPECT_EQ(b->y() + b->height(), panel->height() - 4) << b->text().toStdString();
    }
    window::CloseTutorialPanel();
}

} // namespace
