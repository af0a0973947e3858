// The Game menu's dealing commands on the loaded main window, chosen as a person chooses them:
// a replay deals the game again from its first deal, a new game deals a fresh pack, and "No" to
// the question before either leaves the game on the table as it is.
#include "tests/support/keys.h"
#include "tests/support/table.h"

#include "audio/state.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "cards/services.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "scores/records.h"
#include "scores/entry.h"
#include "scores/state.h"
#include "scores/switchform.h"
#include "shell/message.h"
#include "shell/state.h"
#include "table/services.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTest>
#include <algorithm>

namespace {

class GameMenu : public testsupport::QuickTableTest {
protected:
    // A menu item chosen as a person chooses it: its menu opens first.
    static void ChooseItem(const char* menu, const char* item)
    {
        emit commands::TopMenu(menu)->aboutToShow();
        QAction* a = commands::Item(item);
        ASSERT_TRUE(a && a->isVisible() && a->isEnabled()) << item;
        a->trigger();
    }
    // The cards of a hand without their markers, in order.
    static std::vector<int> CardsHeld(const qint16* hand, int count)
    {
        std::vector<int> cards;
        for (int i = 1; i <= count; ++i)
            if (hand[i] != game::kEmptySlot && hand[i] != 0)
                cards.push_back(hand[i] / 10);
        std::sort(cards.begin(), cards.end());
        return cards;
    }
    static std::vector<int> Mine() { return CardsHeld(game::Deal.PlayerHand, game::Deal.HandCount[1]); }
    static std::vector<int> Theirs() { return CardsHeld(game::Deal.OpponentHand, game::Deal.HandCount[0]); }

    // The person drags the first card the rules allow onto the table.
    void PlayACard()
    {
        const auto& d = game::Deal;
        qint16 slot = 0;
        for (qint16 s = 1; s <= d.HandCount[1] && slot == 0; ++s)
            if (game::PlayRefusal(game::kPerson, s) == 0)
                slot = s;
        ASSERT_NE(slot, 0);
        const QPoint from{int(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1]) + 2,
                          cards::Services.CardHeight - 8};
        const auto& t = table::Services;
        const QPoint to{int(t.Table.Left + t.Table.Width / 2 - t.PlayerArea.Left),
                        int(t.Table.Top + t.Table.Height / 2 - t.PlayerArea.Top)};
        testsupport::AnswerFirstButton([&] {
            QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 4; ++i)
                QTest::mouseMove(form->PlayerArea, from + (to - from) * i / 4);
            QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, to);
        });
    }

    enum Answer { kNo, kYes, kReturnKey };
    // Chooses the item, answering "Are You Sure?" with No, Yes, or the Return key (which answers
    // with the box's default button), and any other box with its first button; true when the
    // question was asked.
    static bool ChooseAnswering(const char* item, Answer answer, QStringList* boxes = nullptr)
    {
        bool asked = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                const bool question = box->Label1[0]->text().contains("Are You Sure?");
                asked = asked || question;
                if (boxes)
                    *boxes << box->windowTitle() + "|" + testsupport::BoxText(box);
                if (question && answer == kReturnKey) {
                    if (!testsupport::PressReturn(box))
                        box->Command1[1]->click(); // Return answered nothing: "No", and the game stays
                    return true;
                }
                box->Command1[question && answer == kNo ? 1 : 0]->click();
                return true;
            },
            [&] { ChooseItem("menuGame", item); });
        return asked;
    }
};

TEST_F(GameMenu, NoKeepsTheGameReplayDealsItAgainAndANewGameDealsAFreshPack)
{
    auto& d = game::Deal;
    prefs::Prefs.NoRUSure = 0;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const std::vector<int> mine = Mine(), theirs = Theirs();
    ASSERT_FALSE(mine.empty());

    // The hand may be doctored before its first card is played, not after.
    const auto doctorOffered = [] {
        emit commands::TopMenu("menuexplore")->aboutToShow();
        return commands::Item("menudoctorhand")->isEnabled();
    };
    EXPECT_TRUE(doctorOffered());
    PlayACard();
    ASSERT_NE(Mine(), mine) << "the played card left the hand";
    EXPECT_FALSE(doctorOffered());
    const std::vector<int> mineNow = Mine(), theirsNow = Theirs();
    const int played = d.PlayedCount;
    const qint16 game = d.GameNumber;

    // "No" to the question: the game stays on the table as it is.
    for (const char* item : {"menuDeal", "menuRestartgame"}) {
        EXPECT_TRUE(ChooseAnswering(item, kNo)) << item;
        EXPECT_EQ(Mine(), mineNow) << item;
        EXPECT_EQ(Theirs(), theirsNow) << item;
        EXPECT_EQ(d.PlayedCount, played) << item;
        EXPECT_EQ(d.GameNumber, game) << item;
    }

    // "Yes": the game again from its first deal.
    EXPECT_TRUE(ChooseAnswering("menuRestartgame", kYes));
    EXPECT_EQ(Mine(), mine);
    EXPECT_EQ(Theirs(), theirs);
    EXPECT_TRUE(doctorOffered());
    EXPECT_TRUE(testsupport::PackIsWhole());

    // A new game is dealt from a fresh pack, and the next new game from another: not the pack of
    // the game before it, nor the same pack every time.
    EXPECT_TRUE(ChooseAnswering("menuDeal", kYes));
    EXPECT_EQ(Mine().size(), mine.size());
    EXPECT_NE(Mine(), mine);
    EXPECT_TRUE(testsupport::PackIsWhole());
    const std::vector<int> firstNew = Mine();
    EXPECT_TRUE(ChooseAnswering("menuDeal", kReturnKey)) << "Return answers Yes";
    EXPECT_EQ(Mine().size(), mine.size());
    EXPECT_NE(Mine(), firstNew);
    EXPECT_NE(Mine(), mine);
    EXPECT_TRUE(testsupport::PackIsWhole());

    // A person who asked not to be asked gets the replay at once.
    prefs::Prefs.NoRUSure = -1;
    const std::vector<int> fresh = Mine(), freshTheirs = Theirs();
    PlayACard();
    ASSERT_NE(Mine(), fresh);
    EXPECT_FALSE(ChooseAnswering("menuRestartgame", kNo));
    EXPECT_EQ(Mine(), fresh);
    EXPECT_EQ(Theirs(), freshTheirs);
    EXPECT_EQ(d.PlayedCount, 0);

    // Doctoring the hand lays the whole pack out on the table in place of the trick area, with
    // the menus off until the person is done.
    ASSERT_TRUE(form->DiscardArea->isVisible());
    ChooseItem("menuexplore", "menudoctorhand");
    EXPECT_FALSE(form->DiscardArea->isVisible());
    EXPECT_FALSE(commands::TopMenu("menuGame")->menuAction()->isEnabled());
}

// "Replicate Game 1 As Game 2" plays the last recorded game again: refused with the bell and a
// box when that game cannot be replicated, and otherwise, after the question, a first deal from
// the cards as they lie with the recorded seed for the deals after it.
TEST_F(GameMenu, ReplicateRefusesAnUnrecordedGameAndOtherwiseRedealsWithTheRecordedSeed)
{
    auto& d = game::Deal;
    prefs::Prefs.NoRUSure = 0;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const std::vector<int> mine = Mine(), theirs = Theirs();
    const double dealtSeed = d.DealSeed;
    // The first game is over and recorded; the second has begun.
    d.GameNumber = 2;
    commands::CheckGameMenu();
    const auto record = [](qint16 pack, double seed) {
        QFile f(game::GameRecordFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(scores::FormatGameRecord({pack, seed, 1, 12000, 61, 40})); // a day in 2025
    };
    PlayACard();
    const std::vector<int> mineNow = Mine(), theirsNow = Theirs();
    const int played = d.PlayedCount;
    ASSERT_GT(played, 0);
    const auto unchanged = [&](const char* when) {
        EXPECT_EQ(Mine(), mineNow) << when;
        EXPECT_EQ(Theirs(), theirsNow) << when;
        EXPECT_EQ(d.PlayedCount, played) << when;
        EXPECT_EQ(d.DealSeed, dealtSeed) << when;
        EXPECT_EQ(d.GameNumber, 2) << when;
    };

    // A game of automatic play is recorded without its pack: refused, with the bell.
    record(0, 0);
    audio::Audio.SpeechCurrent.Mode = 0; // no spoken comments in place of the bell
    int rings = platform::WarningSoundsGiven();
    QStringList boxes;
    EXPECT_FALSE(ChooseAnswering("menuReplicate", kYes, &boxes));
    EXPECT_EQ(boxes, QStringList("Replicate Previous Game|The previous game is not replicable because it was\n"
                                 "played with an earlier version of Corvane Duel."));
    EXPECT_EQ(platform::WarningSoundsGiven(), rings + 1);
    unchanged("refused");

    // "No" to the question leaves the game as it is.
    record(52, 4321);
    boxes.clear();
    rings = platform::WarningSoundsGiven();
    EXPECT_TRUE(ChooseAnswering("menuReplicate", kNo, &boxes));
    EXPECT_EQ(boxes, QStringList("Replicate Previous Game|Are You Sure?"));
    EXPECT_EQ(platform::WarningSoundsGiven(), rings);
    unchanged("No");

    // "Yes": the first deal again from the cards as they lie, the recorded seed for the rest.
    boxes.clear();
    EXPECT_TRUE(ChooseAnswering("menuReplicate", kYes, &boxes));
    EXPECT_EQ(boxes, QStringList("Replicate Previous Game|Are You Sure?"));
    EXPECT_EQ(Mine(), mine);
    EXPECT_EQ(Theirs(), theirs);
    EXPECT_EQ(d.PlayedCount, 0);
    EXPECT_EQ(d.RoundNumber, 1);
    EXPECT_EQ(d.DealSeed, 4321);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_TRUE(testsupport::PackIsWhole());
}

// "Change Skill" on the table's popup menu opens the skill window; the level the person picks
// there is the opponent's name in the title bar's score at once.
TEST_F(GameMenu, ChangeSkillNamesTheNewLevelInTheTitleBar)
{
    auto& p = prefs::Prefs;
    p.SheetScores = 0;
    p.StatusScores = 0;
    p.TitleBarScores = -1;
    p.OpponentSkill[0] = 2;
    scores::Board.GamesWon = 3;
    scores::Board.GamesLost = 1;
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    scores::CheckScoremasts();
    const QString head = "Corvane Duel by Pellmoor Games - " + p.PlayerName + ":3, ";
    ASSERT_EQ(form->windowTitle(), head + "Standard:1");
    QString shownTitle;
    bool picked = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* f = dynamic_cast<scores::SwitchForm*>(w);
            if (!f || picked)
                return false;
            picked = true;
            shownTitle = f->windowTitle();
            for (QRadioButton* o : f->Option1)
                if (o->isVisible() && o->text() == "Expert")
                    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(5, o->height() / 2));
            QPushButton* ok = f->cmdOK;
            QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            return true;
        },
        [] { ChooseItem("menupopup", "menuPopChangeSkill"); });
    EXPECT_TRUE(picked);
    EXPECT_EQ(shownTitle, "Opponent Skill Level");
    EXPECT_EQ(p.OpponentSkill[0], 3);
    EXPECT_EQ(form->windowTitle(), head + "Expert:1");
}

// Exit from the Game menu puts the status bar's buttons out of use while its question shows; the
// ending called off (No to the confirmation, Cancel in the save question) gives them back, and
// the start button deals.
TEST_F(GameMenu, ExitCalledOffGivesTheStatusBarBack)
{
    const struct {
        const char* what;
        qint16 autoRestore;
        int button; // pressed in the box, 1 the first
        const char* box;
    } rows[] = {
        {"No to the confirmation", -1, 2, "Exit Corvane Duel|Are You Sure?"},
        {"Cancel in the save question", 0, 3, "Exit Corvane Duel|Save updated scoreboard for "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto& p = prefs::Prefs;
        p.AutoRestore = r.autoRestore;
        p.NoRUSure = 0;
        p.ExitMode = 0;
        scores::Board.ScoreboardOutdated = r.autoRestore ? 0 : -1;
        ASSERT_TRUE(form->picStatusBar->isEnabled());
        QStringList seen;
        bool enabledDuringBox = true;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                enabledDuringBox = form->picStatusBar->isEnabled();
                seen << box->windowTitle() + "|" + testsupport::BoxText(box);
                box->Command1[r.button - 1]->click();
                return true;
            },
            [] { ChooseItem("menuGame", "MenuQuit"); });
        ASSERT_EQ(seen.size(), 1);
        EXPECT_TRUE(seen[0].startsWith(r.box)) << seen[0].toStdString();
        EXPECT_FALSE(enabledDuringBox);
        EXPECT_FALSE(shell::App.EndingRequested);
        EXPECT_TRUE(form->picStatusBar->isEnabled());
    }
    ClickDeal();
    EXPECT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
}

} // namespace
