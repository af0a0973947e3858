// A new game on the real table as the person sees it, step by step: the cut for deal waiting for
// the press, the two cut cards turned up (once after a tie), the deal, and each trick after it,
// with the animations off and on. Each step keeps the hash of the window's pixels, what the
// person reads and may press there and the game's files on disk, compared with the recording kept
// beside the tests. The pictures and files are saved under build/screens/ to look at;
// CORVANE_RECORD=1 records them anew.
#include "tests/support/pixels.h"
#include "tests/support/kept.h"
#include "tests/support/table.h"

#include "cards/floatcard.h"
#include "cards/services.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/pauses.h"
#include "game/rules.h"
#include "scores/entry.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/services.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {

struct Mode {
    const char* name;
    bool animated;
    bool tie; // the first cut turns up two queens
};

const Mode kModes[] = {{"quick", false, false}, {"animated", true, false}, {"tie", true, true}};

class TableSeen : public testsupport::QuickTableTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
        // Nothing spoken or played: the pictures are the matter here, and no sound server is needed.
        prefs::Prefs.SoundEnabled = 0;
    }
    // What the person reads and may press now: the status line, whether the status bar takes a
    // press, the centre button, which hand areas show and where, the hands' and tricks' counts.
    QString Reads() const
    {
        const auto& d = game::Deal;
        const auto& t = table::Services;
        QStringList parts;
        parts << "message=" + d.StatusText;
        if (!d.StatusNoticeText.isEmpty())
            parts << "notice=" + d.StatusNoticeText;
        parts << QString("bar=%1").arg(form->picStatusBar->isEnabled() ? "enabled" : "disabled");
        parts << QString("centre=%1").arg(t.WaitingForStart ? "start" : t.DealButtonShown ? "deal" : "none");
        const auto area = [](const char* name, const platform::PictureBox* box) {
            return QString("%1=%2").arg(name).arg(box->isVisible() ? QString("%1,%2 %3x%4").arg(box->x()).arg(box->y())
                                                                              .arg(box->width()).arg(box->height())
                                                                   : QString("hidden"));
        };
        parts << area("you", form->PlayerArea) << area("me", form->OpponentArea) << area("floating", form->picFloatCard);
        parts << QString("hands %1:%2 tricks %3:%4 stock-left %5 starter %6")
                     .arg(d.HandCount[1] - d.PlayerRemovedCount).arg(d.HandCount[0] - d.OpponentRemovedCount)
                     .arg(d.PlayerTricks).arg(d.OpponentTricks)
                     .arg(d.StockPosition > 0 ? d.PackSize - d.StockPosition + 1 : 0).arg(d.GameStarter);
        return parts.join(" | ");
    }
    // What the disk holds for the game: the game in progress and each turn's file to go back to,
    // by name and the hash of their lines (the files are copied beside the pictures).
    QString Files(const QString& step) const
    {
        QStringList files;
        const auto add = [&](const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = f.readAll();
            const QString name = QFileInfo(path).fileName();
            QFile copy(QString("%1/screens/table-%2-%3-%4").arg(testsupport::BuildFolder(), kModes[GetParam()].name, step, name));
            if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                copy.write(bytes);
            files << name + '=' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
        };
        add(game::BackupFileName(1, 0));
        const QDir turns(shell::App.MakerFolder + "/Turn Data");
        for (const QString& name : turns.entryList(QDir::Files, QDir::Name))
            add(turns.filePath(name));
        return "files " + (files.isEmpty() ? QString("none") : files.join(' '));
    }
    // Keeps the window as the person sees it at the event loop's next pass, which shows the areas
    // where the game put them.
    void Keep(const QString& step)
    {
        table::SyncAreas();
        const QImage shot = form->grab().toImage();
        const QString folder = testsupport::BuildFolder() + "/screens";
        QDir().mkpath(folder);
        shot.save(QString("%1/table-%2-%3.png").arg(folder, kModes[GetParam()].name, step));
        lines << step + ' ' + testsupport::PixelHash(shot);
        lines << "  " + Reads();
        lines << "  " + Files(step);
    }
    QStringList lines;
};

TEST_P(TableSeen, TheCutTheDealAndEachTrickLookAsRecorded)
{
    const Mode& mode = kModes[GetParam()];
    auto& p = prefs::Prefs;
    p.NewGameDealCut = -1;
    if (mode.animated)
        p.NoAnimation = p.QuickDeal = p.QuickDisplay = 0;
    auto& d = game::Deal;
    const auto& t = table::Services;
    d.DealSeed = 4711;

    // The two cut cards are kept as the pause after them begins: the person's card is laid the
    // higher one, so the computer starts from then on.
    d.GameStarter = game::kPerson;
    // With the animations on, each cut card is kept again as it sets off back to the pack, the
    // computer's first: the card flies, its place on the table empty.
    qint16 laidFor = 0; // the waiting cut whose cards were laid
    bool cutShown = false;
    bool tied = false;
    int returning = 0;
    platform::SetClockForTests([&] {
        if (mode.tie && !tied && laidFor == 1 && d.CutState == 2 && t.PlayerArea.Visible && t.OpponentArea.Visible
            && !form->picFloatCard->isVisible()) {
            tied = true;
            Keep("cut-tied");
        }
        if (!cutShown && d.CutState == 2 && d.GameStarter == game::kComputer) {
            cutShown = true;
            Keep("cut-shown");
        }
        if (cutShown && returning < 2 && d.CutState == 2 && !t.OpponentArea.Visible && form->picFloatCard->isVisible()
            && (returning == 0 || !t.PlayerArea.Visible)) {
            Keep(returning++ == 0 ? "cut-computer-returning" : "cut-person-returning");
        }
        return 1000 + (reads += 5);
    });
    // The cut waits for the person's press of the centre button, as a person would press it, once
    // it no longer makes the person wait; a press may come too soon after the one that started the
    // deal to be taken, so it is pressed again, a few times at most.
    int presses = 0;
    const auto lay = [&d](int position, qint16 card) {
        for (int i = 1; i <= d.PackSize; ++i)
            if (d.Stock[i] == card)
                std::swap(d.Stock[i], d.Stock[position]);
    };
    bool pressing = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (pressing || QApplication::activeModalWidget() || d.MustWait
            || !(d.CutState == 1 || d.CutState == 3))
            return;
        if (d.CutState != laidFor) {
            // Each cut's pack is a fresh random one: the two cards cut are laid here, the queen of
            // clubs for the person and the six of hearts for the computer, or two queens for a tie.
            laidFor = d.CutState;
            presses = 0;
            lay(d.PackSize / 4, 120);
            lay(d.PackSize / 2, mode.tie && d.CutState == 1 ? 250 : 450);
            Keep(d.CutState == 1 ? "cut-waiting" : "cut-again-waiting");
        }
        if (++presses > 5) {
            lines << "the cut button took no press";
            d.CutState = 2;
            return;
        }
        pressing = true;
        QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
        QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, DealButton());
        pressing = false;
    });
    watch.start();
    ClickDeal();
    watch.stop();
    ASSERT_TRUE(cutShown) << "the cut cards never showed";
    Keep("dealt");

    for (int trick = 1; trick <= 6; ++trick) {
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays) << "trick " << trick;
        const qint16 slot = testsupport::FirstLegalSlot();
        ASSERT_NE(slot, 0);
        d.SelectedHandPosition = slot;
        testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
        Keep(QString("trick-%1").arg(trick));
    }
    testsupport::CompareWithKept(QString("table-seen/%1.txt").arg(mode.name), lines.join('\n') + '\n');
}

INSTANTIATE_TEST_SUITE_P(Game, TableSeen, ::testing::Range(0, int(std::size(kModes))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kModes[info.param].name); });

// The table waiting for the start button, then the deal and the first tricks without the cut,
// kept at every card's move: at the first reading of the clock after a card has entered or left a
// hand, the stock or the trick, the window shows the cards already laid where they lie and the
// card on its way where it sets off. With the animations on the cards fly; with them off each
// card is laid in its place at once.
struct Motion {
    const char* name;
    bool animated;
};

const Motion kMotions[] = {{"flying", true}, {"laid", false}};

class TableSeenOnce : public testsupport::QuickTableTest {
protected:
    // A first deal dealt card by card, every move animated and turned, with no cut.
    static void AnimatedDeal()
    {
        auto& p = prefs::Prefs;
        p.NewGameDealCut = 0;
        p.QuickDeal = p.QuickDisplay = 0;
        p.NoAnimation = 0;
        p.NoFlip = 0;
        game::Deal.DealSeed = 4711;
    }
    // Deals and plays two tricks; the number of clock readings at which a card on the table
    // showed marked: seen through the red highlight, its white all gone red.
    int ReadingsWithAMarkedCardInTwoTricks()
    {
        prefs::Prefs.CardHiliteColor = 0x0000FF; // red
        auto& d = game::Deal;
        const int W = cards::Services.CardWidth - 1, H = cards::Services.CardHeight;
        int marked = 0;
        platform::SetClockForTests([&] {
            if (d.PlayedCount > 0 && d.PlayedCount % 2 == 0) {
                const QImage& shown = table::Pic(table::Services.DiscardArea).Image();
                for (int top : {0, H + 2}) { // the two cards' places, at the area's right
                    int red = 0, white = 0, looked = 0;
                    for (int y = top + 4; y < std::min(top + H - 4, shown.height()); y += 2)
                        for (int x = std::max(shown.width() - W + 4, 0); x < shown.width() - 4; x += 2) {
                            const QRgb c = shown.pixel(x, y) | 0xFF000000u;
                            ++looked;
                            red += qRed(c) > 0 && qGreen(c) == 0 && qBlue(c) == 0;
                            white += c == 0xFFFFFFFFu;
                        }
                    if (looked > 0 && white == 0 && 3 * red > looked)
                        ++marked;
                }
            }
            return 1000 + (reads += 5);
        });
        ClickDeal();
        EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
        for (int trick = 1; trick <= 2; ++trick) {
            const qint16 slot = testsupport::FirstLegalSlot();
            EXPECT_NE(slot, 0);
            if (slot == 0)
                break;
            d.SelectedHandPosition = slot;
            testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
        }
        EXPECT_GE(d.PlayerTricks + d.OpponentTricks, 2);
        return marked;
    }
};

class TableInMotion : public testsupport::QuickTableTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
        prefs::Prefs.SoundEnabled = 0;
    }
    // The counts that change as a card moves: the hands' slots and cards gone, the stock's
    // position, the cards played and the tricks won.
    static QString Counts()
    {
        const auto& d = game::Deal;
        return QString("hands %1-%2:%3-%4 stock %5 played %6 tricks %7:%8")
            .arg(d.HandCount[1]).arg(d.PlayerRemovedCount).arg(d.HandCount[0]).arg(d.OpponentRemovedCount)
            .arg(d.StockPosition).arg(d.PlayedCount).arg(d.PlayerTricks).arg(d.OpponentTricks);
    }
    void Keep(const QString& counts)
    {
        table::SyncAreas();
        const QImage shot = form->grab().toImage();
        const QString folder = testsupport::BuildFolder() + "/screens";
        QDir().mkpath(folder);
        shot.save(QString("%1/motion-%2-%3.png").arg(folder, kMotions[GetParam()].name).arg(lines.size(), 3, 10, QChar('0')));
        const auto place = [](const platform::PictureBox* box) {
            return box->isVisible() ? QString("%1,%2").arg(box->x()).arg(box->y()) : QString("hidden");
        };
        lines << QString("%1 %2 | floating=%3 | %4")
                     .arg(lines.size(), 3, 10, QChar('0')).arg(testsupport::PixelHash(shot), place(form->picFloatCard), counts);
    }
    QStringList lines;
};

TEST_P(TableInMotion, EachCardSetsOffFromAWindowAsRecorded)
{
    auto& p = prefs::Prefs;
    p.NewGameDealCut = 0;
    p.QuickDeal = p.QuickDisplay = 0;
    p.NoAnimation = kMotions[GetParam()].animated ? 0 : -1;
    auto& d = game::Deal;
    d.DealSeed = 4711;
    // First the table as it waits for the start button.
    QString last = Counts();
    Keep(last);
    bool keeping = false;
    platform::SetClockForTests([&] {
        if (!keeping) {
            keeping = true;
            const QString now = Counts();
            if (now != last) {
                last = now;
                Keep(now);
            }
            keeping = false;
        }
        return 1000 + (reads += 5);
    });
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    for (int trick = 1; trick <= 4; ++trick) {
        const qint16 slot = testsupport::FirstLegalSlot();
        ASSERT_NE(slot, 0);
        d.SelectedHandPosition = slot;
        testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays) << "trick " << trick;
    }
    keeping = true;
    Keep(Counts());
    testsupport::CompareWithKept(QString("table-seen/motion-%1.txt").arg(kMotions[GetParam()].name), lines.join('\n') + '\n');
}

// Before the deal the pack glides to the dealer's side face down: every picture the floating pack
// shows on its way is the same back, never a card turning over.
TEST_F(TableSeenOnce, ThePackGoesToTheDealerFaceDown)
{
    AnimatedDeal();
    auto& d = game::Deal;
    QSet<QString> shown;
    int frames = 0;
    platform::SetClockForTests([&] {
        if (cards::Services.FloatMoving && d.HandCount[1] == 0 && !d.DealInProgress) {
            ++frames;
            shown << testsupport::PixelHash(cards::FloatPic().Image());
        }
        return 1000 + (reads += 5);
    });
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_GT(frames, 5) << "the pack was not seen on its way";
    EXPECT_EQ(shown.size(), 1) << frames << " frames";
}

// Laid out at the centre for the deal, the pack rests there a moment before it glides to the
// dealer's side: the time it lies still is read on the test clock.
TEST_F(TableSeenOnce, ThePackRestsAtTheCentreBeforeItGoesToTheDealer)
{
    AnimatedDeal();
    auto& d = game::Deal;
    const auto& cs = cards::Services;
    qint64 first = -1, last = -1;
    platform::SetClockForTests([&] {
        const qint64 now = 1000 + (reads += 5);
        // The pack floats at the centre, its box put away, and has not set off yet.
        if (d.StockPosition == 1 && d.HandCount[1] == 0 && !cs.DeckBoxVisible && !cs.FloatMoving
            && cs.FloatCardVisible) {
            if (first < 0)
                first = now;
            last = now;
        }
        return now;
    });
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_GE(first, 0) << "the pack was not seen at the centre";
    EXPECT_GE(last - first, game::kDealSettlePause);
}

// Once the second half begins the stock counter says so at once.
TEST_F(TableSeenOnce, TheStockCounterNamesTheSecondHalfAsItBegins)
{
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    testsupport::ExpectTheStockCounterToNameTheSecondHalf();
}

// A deal replayed from the second half of the last: once dealt, the score sheet shows the first
// half's sheet, with no points row left from the deal that was in play.
TEST_F(TableSeenOnce, ADealReplayedFromTheSecondHalfLeavesNoPointsRowOnTheSheet)
{
    prefs::Prefs.AllTricks = 0;
    prefs::Prefs.ScoreByRound = 0;
    ClickDeal();
    auto& d = game::Deal;
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    d.Phase = 2; // the second half, its points row on the sheet
    d.PlayerRoundPoints = 3;
    scores::RedrawScoresheet();
    table::Area& sheet = table::Services.Scoresheet;
    const QString inPlay = testsupport::PixelHash(table::Pic(sheet).Image());
    testsupport::AnswerFirstButton([] { game::ClickmenuRestartRound(true); });
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.Phase, 1);
    const QString dealt = testsupport::PixelHash(table::Pic(sheet).Image());
    EXPECT_NE(dealt, inPlay);
    scores::RedrawScoresheet(); // the sheet as the first half draws it
    EXPECT_EQ(testsupport::PixelHash(table::Pic(sheet).Image()), dealt);
}

// The dealt hand is turned over in one floating strip; with true corners its corners are rounded
// from the first frame: the strip's top left pixel is left to the cloth instead of the card's black
// edge, and the black edge turns the corner one pixel in.
TEST_F(TableSeenOnce, TheDealtHandTurnsOverWithRoundedCorners)
{
    AnimatedDeal();
    prefs::Prefs.TrueCorners = -1;
    auto& d = game::Deal;
    QRgb corner = 0, inside = 0;
    bool seen = false;
    platform::SetClockForTests([&] {
        // The strip is wider than two cards; a single card floats on other ways.
        if (!seen && cards::Services.FloatMoving && d.HandCount[1] > 0 && !d.DealInProgress
            && form->picFloatCard->width() > 2 * cards::Services.CardWidth) {
            seen = true;
            const QImage strip = cards::FloatPic().Image();
            corner = strip.pixel(0, 0) | 0xFF000000u;
            inside = strip.pixel(1, 1) | 0xFF000000u;
        }
        return 1000 + (reads += 5);
    });
    ClickDeal();
    ASSERT_TRUE(seen) << "the hand was not seen turning";
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_NE(corner, black);
    EXPECT_EQ(inside, black);
}

// The dealt hand is turned over on its way: the floating strip folds to its edge and opens again,
// and the picture it sets off with (the row of backs) is not the one it lands with (the faces).
TEST_F(TableSeenOnce, TheDealtHandTurnsOverOnItsWay)
{
    AnimatedDeal();
    auto& d = game::Deal;
    QStringList shown; // each different picture of the strip, in order
    int fullHeight = 0, lowest = 0;
    platform::SetClockForTests([&] {
        // The strip is wider than two cards; a single card floats on other ways.
        if (cards::Services.FloatMoving && d.HandCount[1] > 0 && !d.DealInProgress
            && form->picFloatCard->width() > 2 * cards::Services.CardWidth) {
            const QString now = testsupport::PixelHash(cards::FloatPic().Image());
            if (shown.isEmpty() || shown.last() != now)
                shown << now;
            const int h = form->picFloatCard->height();
            fullHeight = qMax(fullHeight, h);
            lowest = lowest == 0 ? h : qMin(lowest, h);
        }
        return 1000 + (reads += 5);
    });
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_FALSE(shown.isEmpty()) << "the hand was not seen on its way";
    EXPECT_LT(lowest, fullHeight / 2) << "the strip never folded towards its edge";
    EXPECT_NE(shown.first(), shown.last());
}

// Without animation, the trick's winning card shows marked for a moment before the trick is
// gathered; with animation it flies to its pile instead, unmarked.
TEST_F(TableSeenOnce, WithoutAnimationTheTricksWinningCardShowsMarked)
{
    prefs::Prefs.NoAnimation = -1;
    prefs::Prefs.QuickDisplay = 0;
    EXPECT_GT(ReadingsWithAMarkedCardInTwoTricks(), 0);
}

TEST_F(TableSeenOnce, WithAnimationTheTricksWinningCardFliesUnmarked)
{
    AnimatedDeal();
    EXPECT_EQ(ReadingsWithAMarkedCardInTwoTricks(), 0);
}

// When the computer wins a trick, its card slides down onto the person's and its place is left
// as bare as the cloth: at the slowest pace the slide's last steps uncover the place's bottom row,
// which shows the same one colour as the row above it, no edge of the card left behind.
TEST_F(TableSeenOnce, TheComputersTrickSlidesDownLeavingNoEdgeBehind)
{
    AnimatedDeal();
    prefs::Prefs.AnimationRate = 8; // the slowest: fifty steps a move
    prefs::Prefs.MatEffect = 0;     // a cleared place is one colour
    auto& d = game::Deal;
    const int W = cards::Services.CardWidth - 1, H = cards::Services.CardHeight;
    int uncovered = 0, edges = 0;
    // A millisecond a reading, so no step of the slide is dropped as late.
    platform::SetClockForTests([&] {
        const QRect place(form->DiscardArea->mapTo(form.get(), QPoint(form->DiscardArea->width() - W, 0)), QSize(W, H));
        const QRect card(form->picFloatCard->mapTo(form.get(), QPoint(0, 0)), form->picFloatCard->size());
        // The winning card on its way down from the computer's place, below its bottom row and
        // not yet on the person's card.
        if (cards::Services.FloatMoving && d.PlayedCount > 0 && d.PlayedCount % 2 == 0 && card.left() == place.left()
            && card.top() > place.bottom() && card.top() < place.top() + form->DiscardArea->height() - H) {
            ++uncovered;
            const QImage shown = form->grab().toImage();
            for (int x = place.left(); x <= place.right(); ++x)
                edges += shown.pixel(x, place.bottom()) != shown.pixel(x, place.bottom() - 1);
        }
        return 1000 + ++reads;
    });
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    d.SelectedHandPosition = testsupport::FirstLegalSlot();
    testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
    ASSERT_EQ(d.OpponentTricks, 1);
    EXPECT_GT(uncovered, 0) << "the computer's place was never seen uncovered";
    EXPECT_EQ(edges, 0) << "pixels of the card's edge stayed on the table";
}

INSTANTIATE_TEST_SUITE_P(Game, TableInMotion, ::testing::Range(0, int(std::size(kMotions))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kMotions[info.param].name); });

} // namespace
