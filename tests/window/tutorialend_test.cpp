// The tutorial run as a person runs it: chosen from its menu, started in its box, let go on past
// its overview, and stopped with its panel's Stop. Its end gives the person back their game and
// the preferences the tutorial set aside: rule variations, card size and window.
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
#include "shell/message.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "table/windowsize.h"
#include "window/mainform.h"
#include "window/tutorialpanel.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

namespace {

using testsupport::PackIsWhole;

class TutorialEnd : public testsupport::QuickTableTest {};

// The rule variations the tutorial plays without, each switched on by the person.
constexpr qint16 prefs::PrefsState::*kPersonsRules[] = {
    &prefs::PrefsState::FullHonors, &prefs::PrefsState::MustOverPlay, &prefs::PrefsState::ScoreByRound,
    &prefs::PrefsState::LoserStarts,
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

    // While the tutorial explains, its panel's Stop is pressed.
    bool stopped = false;
    qint16 panelMode = 0;
    bool rulesSetAside = false;
    QSize windowDuring;
    bool labelsLevel = false; // the panel's two texts start on one line
    int cardWidthDuring = 0;
    QTimer stopper;
    stopper.setInterval(5);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        QPushButton* next = window::TutorialButton(2);
        QPushButton* stop = window::TutorialButton(1);
        if (stopped || !a.TutorialActive || !a.TutorialNextShown || !next || !stop || !stop->isVisible()
            || !next->isEnabled())
            return;
        stopped = true;
        panelMode = a.TutorialUnderbarMode;
        rulesSetAside = true;
        for (auto rule : kPersonsRules)
            rulesSetAside = rulesSetAside && p.*rule == 0;
        windowDuring = form->size();
        labelsLevel = window::TutorialLabel(0)->y() == window::TutorialLabel(1)->y();
        cardWidthDuring = cards::Services.CardWidth;
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    // The tutorial's boxes: "Start", then "Next >>" past the overview, and "OK" at the end.
    QStringList texts;
    stopper.start();
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            const QString text = box->Label1[0]->text() + box->Label1[1]->text();
            texts << text;
            box->Command1[text.startsWith("Before we start") ? 2 : 0]->click();
            return true;
        },
        [] { commands::Item("menututorial")->trigger(); });
    stopper.stop();

    ASSERT_TRUE(stopped) << texts.join("|").toStdString();
    EXPECT_TRUE(rulesSetAside) << "the tutorial plays with the standard rules";
    EXPECT_GT(panelMode, 0) << "the panel was shown";
    EXPECT_TRUE(labelsLevel);
    EXPECT_EQ(a.TutorialActive, 0);
    EXPECT_EQ(a.TutorialUnderbarMode, 0);
    EXPECT_TRUE(texts.filter("Finished.  Resume your game.").size() == 1) << texts.join("|").toStdString();

    // The person's rule variations, card size and window.
    for (auto rule : kPersonsRules)
        EXPECT_EQ(p.*rule, -1);
    EXPECT_NE(cardWidthDuring, cardWidth) << "the tutorial's smaller window took smaller cards";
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
            [&] { return form->width() == window.width() && form->height() > windowDuring.height(); }))
            << "the window is " << form->width() << " x " << form->height() << ", was " << window.width() << " x "
            << window.height() << " and " << windowDuring.width() << " x " << windowDuring.height()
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
}

} // namespace
