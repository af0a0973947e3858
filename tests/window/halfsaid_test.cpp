// A spoken command half said is forgotten as soon as the person uses the mouse anywhere on the
// window: the words heard after a click start a new command, so "Play <rank>", a click, then
// "<suit> OK" plays nothing, where without the click the same words play the card.
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "audio/listen.h"
#include "audio/state.h"
#include "cards/state.h"
#include "commands/toolbar.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "scores/state.h"
#include "table/state.h"
#include "window/icons.h"
#include "window/mainform.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <functional>

namespace {

// The words a person says for a card: its rank and its suit.
QString RankWord(qint16 card)
{
    const int value = (card / 10 - 1) % 13 + 1;
    switch (value) {
    case 1: return "Ace";
    case 11: return "Jack";
    case 12: return "Queen";
    case 13: return "King";
    default: return QString::number(value);
    }
}

QString SuitWord(qint16 card)
{
    static const char* const kSuits[] = {"Clubs", "Diamonds", "Spades", "Hearts"};
    return kSuits[(card / 10 - 1) / 13];
}

// A point of `parent` that none of its children covers; (-1, -1) when there is none.
QPoint Bare(QWidget* parent)
{
    for (int y = parent->height() - 2; y > 0; y -= 3)
        for (int x = 1; x < parent->width() - 1; x += 3)
            if (!parent->childAt(x, y))
                return {x, y};
    return {-1, -1};
}

class HalfSaidCommand : public testsupport::QuickTableTest {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
        if (HasFatalFailure())
            return;
        auto& p = prefs::Prefs;
        p.SpeechRecBeta = -1;
        p.SRConfAct = -1;   // a play waits for "OK"
        p.ConfirmPlay = 0;
        p.QuickPeek = -1;
        p.SoundEnabled = -1; // the bar shows its Sound button
        commands::CheckSoundButts();
        ClickDeal();
        ASSERT_TRUE(PersonToPlay());
        // One trick played, so the pile holds cards to review.
        const qint16 slot = testsupport::FirstLegalSlot();
        ASSERT_NE(slot, 0);
        game::Deal.SelectedHandPosition = slot;
        testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
        ASSERT_TRUE(testsupport::PumpUntil([this] { return PersonToPlay() && game::Deal.PlayedCount > 1; }));
    }
    static bool PersonToPlay()
    {
        const auto& d = game::Deal;
        return d.PlayStatus == game::kPersonPlays && !table::Services.WaitingForStart && !d.MustWait;
    }
    // Says one word as the recogniser hands it over and waits until the table has taken it.
    static void Say(const QString& word)
    {
        audio::RecoContext_Recognition(word, word.toLower());
        window::Icons* icons = window::LoadedIcons();
        ASSERT_NE(icons, nullptr);
        ASSERT_TRUE(testsupport::PumpUntil([icons] { return !icons->MainListenTrigger.isActive(); }));
    }
    static void Press(QWidget* w, Qt::MouseButton b, QPoint at) { QTest::mousePress(w, b, {}, at); }
    static void Release(QWidget* w, Qt::MouseButton b, QPoint at) { QTest::mouseRelease(w, b, {}, at); }
    static void ClickOn(QWidget* w, Qt::MouseButton b, QPoint at)
    {
        Press(w, b, at);
        Release(w, b, at);
    }
};

TEST_F(HalfSaidCommand, IsForgottenAtAPressOrReleaseOnAnyPartOfTheWindow)
{
    const auto& d = game::Deal;
    const auto& t = table::Services;
    // Beside the hand's last card, where a press takes no card; over the middle of the status
    // bar's left panel; off the pile; over the computer's hand.
    const QPoint besideHand(int(d.PlayerHandLeft + d.PlayerHandWidth[0]) + 6, cards::Services.CardHeight / 2);
    ASSERT_LT(besideHand.x(), form->PlayerArea->width());
    const QPoint onPanel(4, 3 + t.ButtonSize / 2);
    const QPoint offBar(4, 1);
    const QPoint offPile(4, 20);
    const QPoint onPile(20, 20);
    const QPoint onComputersHand(d.OpponentHandLeft + 5, 30);
    const QPoint onTable(form->Table->width() / 2, form->Table->height() / 2);
    const QPoint surface = Bare(form->Client());
    ASSERT_NE(surface, QPoint(-1, -1));
    QToolBar* bar = commands::Toolbar();
    ASSERT_NE(bar, nullptr);
    QWidget* sound = nullptr;
    for (QAction* a : bar->actions())
        if (a->objectName() == "Sound")
            sound = bar->widgetForAction(a);
    ASSERT_TRUE(sound && sound->isVisible());
    const QPoint onSound = sound->rect().center();
    const auto middle = Qt::MiddleButton;
    const auto nothing = [] {};

    struct Row {
        const char* name;
        std::function<void()> before;   // before the first words
        std::function<void()> between;  // between "Play <rank>" and "<suit> OK"
        std::function<void()> after;    // once all is said
        bool played;
    };
    const Row rows[] = {
        {"a press on the table", nothing, [&] { Press(form->Table, middle, onTable); },
         [&] { Release(form->Table, middle, onTable); }, false},
        {"a release on the table", [&] { Press(form->Table, middle, onTable); },
         [&] { Release(form->Table, middle, onTable); }, nothing, false},
        {"a press beside the pile", nothing, [&] { Press(form->DiscardArea, middle, offPile); },
         [&] { Release(form->DiscardArea, middle, offPile); }, false},
        {"the release that ends a review of the tricks", [&] { Press(form->DiscardArea, Qt::LeftButton, onPile); },
         [&] { Release(form->DiscardArea, Qt::LeftButton, onPile); }, nothing, false},
        {"a press on the computer's hand", nothing, [&] { Press(form->OpponentArea, middle, onComputersHand); },
         [&] { Release(form->OpponentArea, middle, onComputersHand); }, false},
        {"the release that ends a peek at the computer's hand",
         [&] { Press(form->OpponentArea, Qt::LeftButton, onComputersHand); },
         [&] { Release(form->OpponentArea, Qt::LeftButton, onComputersHand); }, nothing, false},
        {"a click on a banner", nothing, [&] { ClickOn(form->picBanner[0], middle, {4, 4}); }, nothing, false},
        {"a click on the rules panel", nothing, [&] { ClickOn(form->picRules, middle, {4, 4}); }, nothing, false},
        {"a click on the score sheet", nothing, [&] { ClickOn(form->picScoresheet, middle, {4, 4}); }, nothing, false},
        {"a click on the window between the areas", nothing, [&] { ClickOn(form->Client(), middle, surface); },
         nothing, false},
        {"a press on the status bar", nothing, [&] { Press(form->picStatusBar, middle, offBar); },
         [&] { Release(form->picStatusBar, middle, offBar); }, false},
        {"a release on the status bar", [&] { Press(form->picStatusBar, middle, onPanel); },
         [&] { Release(form->picStatusBar, middle, onPanel); }, nothing, false},
        {"a press on the hand", nothing, [&] { Press(form->PlayerArea, middle, besideHand); },
         [&] { Release(form->PlayerArea, middle, besideHand); }, false},
        {"a release on the hand", [&] { Press(form->PlayerArea, middle, besideHand); },
         [&] { Release(form->PlayerArea, middle, besideHand); }, nothing, false},
        // A click on a button of the bar is the button's: it never reaches the window beneath.
        {"a click on a button of the toolbar", nothing, [&] { ClickOn(sound, Qt::LeftButton, onSound); },
         [&] { ClickOn(sound, Qt::LeftButton, onSound); }, false},
        // The same words without a click play the card.
        {"no click", nothing, nothing, nothing, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(PersonToPlay());
        const qint16 slot = testsupport::FirstLegalSlot();
        ASSERT_NE(slot, 0);
        const qint16 card = d.PlayerHand[slot];
        const qint16 playedBefore = d.PlayedCount;
        Say("Forget");
        r.before();
        Say("Play");
        Say(RankWord(card));
        r.between();
        Say(SuitWord(card));
        Say("OK");
        r.after();
        EXPECT_EQ(game::PlayerSeq(card) == 0, r.played) << "card " << card;
        EXPECT_EQ(d.PlayedCount > playedBefore, r.played);
        EXPECT_EQ(scores::Board.TrickReviewActive, 0);
        EXPECT_EQ(d.OpponentHandFaceUp, 0);
    }
}

} // namespace
