// The main window as the person sees it in the states a plain deal never reaches (the toolbar at
// the side, each card back, the larger card sizes, the computer's hand face up, a hint, the stock
// running out, the second half, the end of a deal and the next one waiting, play with the
// animations on and a frame of the tricks gathered back, a card held by the pointer, the rule
// variations), compared with the pictures and texts kept
// beside the tests: each state keeps the hash of the window's pixels and a line of what the person
// reads there. The pictures are saved under build/screens/ to look at; CORVANE_RECORD=1 records
// them anew.
#include "tests/support/pixels.h"
#include "tests/support/kept.h"
#include "tests/support/table.h"

#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "commands/assist.h"
#include "commands/toolbar.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/status.h"
#include "platform/clock.h"
#include "prefs/sizes.h"
#include "scores/endrnd.h"
#include "shell/message.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/sizes.h"

#include <QCryptographicHash>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QToolBar>
#include <functional>

namespace {

QImage Save(const QImage& shot, const QString& name)
{
    const QString folder = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(folder);
    shot.save(folder + "/seen-" + name + ".png");
    return shot;
}

class Seen : public testsupport::QuickTableTest {
public:
    using QuickTableTest::form;
    using QuickTableTest::reads;
    // The cards move as they do for a person who keeps the animations.
    static void Animate()
    {
        auto& p = prefs::Prefs;
        p.NoAnimation = p.QuickDeal = p.QuickDisplay = 0;
    }
    void SetUp() override
    {
        QuickTableTest::SetUp();
        // Nothing spoken or played: the pictures are the matter here, and no sound server is needed.
        prefs::Prefs.SoundEnabled = 0;
    }
    // What the person reads: the title, the status bar's message and notice, its counters, the
    // centre button, the rules panel, the toolbar's place and the boxes seen on the way here.
    QString Reads() const
    {
        const auto& d = game::Deal;
        const auto& t = table::Services;
        QStringList parts;
        parts << "title=" + form->windowTitle();
        parts << "message=" + d.StatusText;
        if (!d.StatusNoticeText.isEmpty())
            parts << "notice=" + d.StatusNoticeText;
        parts << QString("trick=%1 stock-left=%2 phase=%3 deal=%4").arg(d.TrickNumber)
                     .arg(d.StockPosition > 0 ? d.PackSize - d.StockPosition + 1 : 0).arg(d.Phase).arg(d.RoundNumber);
        parts << QString("points you %1 me %2, game you %3 me %4, goal %5")
                     .arg(d.PlayerRoundPoints).arg(d.OpponentRoundPoints).arg(d.PlayerGameTotal)
                     .arg(d.OpponentGameTotal).arg(d.PointsGoal);
        parts << QString("centre=%1").arg(t.WaitingForStart ? "start" : t.DealButtonShown ? "deal" : "none");
        if (!t.RulesHeading.isEmpty())
            parts << "rules=" + t.RulesHeading + ": " + t.RulesLines.join(", ");
        const QToolBar* bar = commands::Toolbar();
        parts << QString("toolbar=%1").arg(!commands::ToolbarVisible() ? "hidden"
                                           : bar->orientation() == Qt::Vertical ? "left" : "top");
        for (int i = 0; i < boxes.captions.size(); ++i)
            parts << "box " + boxes.captions[i] + ": " + boxes.texts[i].simplified();
        return parts.join(" | ");
    }
    // Keeps the window as it is now under `name`.
    void Keep(const QString& name, const QImage& extra = {})
    {
        const QImage shot = Save(form->grab().toImage(), name);
        QString line = name + ' ' + testsupport::PixelHash(shot);
        if (!extra.isNull())
            line += ' ' + testsupport::PixelHash(Save(extra, name + "-box"));
        lines << line;
        lines << "  " + Reads();
    }
    // Runs `body`, answering the program's boxes with their first button and noting them.
    void Answer(const std::function<void()>& body)
    {
        const testsupport::SeenBoxes seen = testsupport::PressFirstButtons(body);
        boxes.captions << seen.captions;
        boxes.texts << seen.texts;
    }
    // The card back `n` of the sheet, then the deal: the computer's hand and the stock show it.
    void UseBack(int n)
    {
        prefs::Prefs.CardPicture = qint16(n);
        cards::LoadCards(int(cards::Services.CardWidth));
        Deal();
    }
    // Keeps the table and the first box that `body` opens as they are while it shows.
    void KeepAtBox(const QString& name, const std::function<void()>& body)
    {
        bool kept = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                boxes.captions << box->windowTitle();
                boxes.texts << testsupport::BoxText(box);
                if (!kept)
                    Keep(name, box->grab().toImage());
                kept = true;
                (box->Command1[1] && box->Command1[1]->isVisible() ? box->Command1[1] : box->Command1[0])->click();
                return true;
            },
            body);
        ASSERT_TRUE(kept) << "no box showed";
    }
    // Plays on and keeps the window (with the box in front, if one shows) at the first box after
    // the play, at the start button that waits for the next deal, or at the game's end.
    enum Until { kFirstBox, kNextDeal, kGameOver };
    void PlayOn(const QString& name, Until until)
    {
        bool kept = false;
        bool pressing = false;
        auto& d = game::Deal;
        const qint16 round = d.RoundNumber;
        const qint16 gameNumber = d.GameNumber;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pressing)
                return;
            const bool gameOver = d.GameEnded || d.GameNumber != gameNumber;
            const bool keepBox = until == kFirstBox || (until == kGameOver && gameOver);
            QWidget* w = QApplication::activeModalWidget();
            if (auto* end = qobject_cast<scores::EndRnd*>(w); end && end->isVisible()) {
                boxes.captions << end->windowTitle();
                boxes.texts << end->Label1->text();
                if (!kept && keepBox)
                    Keep(name, end->grab().toImage());
                kept = kept || keepBox;
                end->Command1->click();
            } else if (auto* box = qobject_cast<shell::Dialog*>(w); box && box->isVisible()) {
                boxes.captions << box->windowTitle();
                boxes.texts << testsupport::BoxText(box);
                if (!kept && keepBox)
                    Keep(name, box->grab().toImage());
                kept = kept || keepBox;
                box->Command1[0]->click();
            } else if (!w && table::Services.WaitingForStart && (d.RoundNumber != round || gameOver)) {
                if (!kept && (until != kGameOver || gameOver)) {
                    Keep(name);
                    kept = true;
                }
                pressing = true;
                QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
                QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, DealButton());
                pressing = false;
            }
        });
        watch.start();
        const QDeadlineTimer hung(testsupport::kHungMs);
        while (!kept && !hung.hasExpired()) {
            if (d.PlayStatus == game::kPersonPlays && !table::Services.WaitingForStart) {
                const qint16 slot = testsupport::FirstLegalSlot();
                ASSERT_NE(slot, 0);
                d.SelectedHandPosition = slot;
                game::PlayerDiscard();
            } else {
                QTest::qWait(2); // the end of the deal goes on meanwhile
            }
        }
        watch.stop();
        ASSERT_TRUE(kept) << "the state never came";
    }
    void Deal()
    {
        Answer([&] {
            QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
            QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, DealButton());
        });
    }
    // The person's next legal card, played by call; false when the person is not to play.
    bool PlayOne()
    {
        auto& d = game::Deal;
        if (d.PlayStatus != game::kPersonPlays || table::Services.WaitingForStart)
            return false;
        const qint16 slot = testsupport::FirstLegalSlot();
        if (!slot)
            return false;
        d.SelectedHandPosition = slot;
        Answer([] { game::PlayerDiscard(); });
        return true;
    }
    // Plays until `done` holds; false when the person could no longer play before that.
    bool PlayUntil(const std::function<bool()>& done)
    {
        while (!done())
            if (!PlayOne())
                return false;
        return true;
    }
    testsupport::SeenBoxes boxes;
    QStringList lines;
};

// One state of the table: what brings the window there from the waiting start button. A row
// that keeps its pictures itself (mid-way through something) calls Keep; the others are kept once
// the action is done.
struct Row {
    const char* name;
    void (*act)(Seen&);
};

bool StockLeftAtMost(int n)
{
    const auto& d = game::Deal;
    return d.StockPosition > 0 && d.PackSize - d.StockPosition + 1 <= n;
}

const Row kRows[] = {
    {"waiting-for-start", [](Seen&) {}},
    {"dealt", [](Seen& s) { s.Deal(); }},
    {"toolbar-left", [](Seen& s) {
         // As the preferences' Apply does it: the bar moves, then the window is laid out anew.
         prefs::Prefs.LeftToolbar = -1;
         commands::MoveToolBarPosition();
         table::SwitchRes(2);
         s.Deal();
     }},
    {"toolbar-hidden", [](Seen& s) {
         commands::ClickToolbar("EnableToolbar");
         s.Deal();
     }},
    {"large-cards", [](Seen& s) {
         table::SwitchRes(3);
         table::LoadCardSize(3);
         s.Deal();
     }},
    {"huge-cards", [](Seen& s) {
         table::SwitchRes(4);
         table::LoadCardSize(4);
         s.Deal();
     }},
    {"back-2", [](Seen& s) { s.UseBack(2); }},
    {"back-3", [](Seen& s) { s.UseBack(3); }},
    {"back-4", [](Seen& s) { s.UseBack(4); }},
    {"back-5", [](Seen& s) { s.UseBack(5); }},
    {"back-6", [](Seen& s) { s.UseBack(6); }},
    {"opponent-face-up", [](Seen& s) {
         prefs::Prefs.ShowOpponentFaceUp = -1;
         s.Deal();
     }},
    {"hint", [](Seen& s) {
         s.Deal();
         s.KeepAtBox("hint", [] { commands::ClickmenuHint(); });
     }},
    {"stock-few", [](Seen& s) {
         s.Deal();
         ASSERT_TRUE(s.PlayUntil([] { return StockLeftAtMost(4); }));
     }},
    {"second-half", [](Seen& s) {
         s.Deal();
         ASSERT_TRUE(s.PlayUntil([] { return game::Deal.Phase == 2; }));
     }},
    {"second-half-late", [](Seen& s) {
         s.Deal();
         ASSERT_TRUE(s.PlayUntil([] { return game::Deal.Phase == 2 && game::Deal.HandCount[1] - game::Deal.PlayerRemovedCount <= 5; }));
     }},
    {"deal-end", [](Seen& s) {
         s.Deal();
         s.PlayOn("deal-end", Seen::kFirstBox);
     }},
    {"next-deal-waiting", [](Seen& s) {
         s.Deal();
         s.PlayOn("next-deal-waiting", Seen::kNextDeal);
     }},
    {"animated-play", [](Seen& s) {
         Seen::Animate();
         s.Deal();
         for (int i = 0; i < 3; ++i)
             ASSERT_TRUE(s.PlayOne());
     }},
    {"animated-deal-end", [](Seen& s) {
         Seen::Animate();
         s.Deal();
         s.PlayOn("animated-deal-end", Seen::kFirstBox);
     }},
    {"animated-next-deal", [](Seen& s) {
         Seen::Animate();
         s.Deal();
         s.PlayOn("animated-next-deal", Seen::kNextDeal);
     }},
    {"tricks-gathering", [](Seen& s) {
         Seen::Animate();
         s.Deal();
         // A frame in the middle of the tricks' way back once the stock has run out, taken as the
         // animation reads the clock.
         int frames = 0;
         QImage frame;
         platform::SetClockForTests([&s, &frames, &frame] {
             if (cards::Services.GatheringTricks && ++frames == 40)
                 frame = s.form->grab().toImage();
             return 1000 + (s.reads += 5);
         });
         s.PlayOn("after-gathering", Seen::kNextDeal);
         ASSERT_FALSE(frame.isNull()) << "the tricks were not gathered in " << frames << " readings";
         s.lines.clear();
         s.lines << "tricks-gathering " + testsupport::PixelHash(Save(frame, "tricks-gathering"));
     }},
    {"card-held", [](Seen& s) {
         s.Deal();
         auto& p = prefs::Prefs;
         p.NoAnimation = p.NoSuperSlide = p.NoCardDrag = 0;
         // The last card of the hand, pressed and carried up over the table.
         const auto& d = game::Deal;
         const int n = d.HandCount[1];
         const QPoint from(int(std::nearbyint(d.PlayerHandLeft + (n - 1) * d.PlayerHandWidth[1])) + 10,
                           cards::Services.CardHeight / 2);
         const QPoint to = from - QPoint(60, cards::Services.CardHeight + 40);
         QTest::mousePress(s.form->PlayerArea, Qt::LeftButton, {}, from);
         for (int i = 1; i <= 4; ++i)
             QTest::mouseMove(s.form->PlayerArea, from + (to - from) * i / 4);
         ASSERT_TRUE(s.form->picFloatCard->isVisible());
         s.Keep("card-held");
         QTest::mouseRelease(s.form->PlayerArea, Qt::LeftButton, {}, from);
     }},
    {"rotate-trumps", [](Seen& s) {
         prefs::Prefs.RotateTrumps = -1;
         s.Deal();
     }},
    {"box-deal", [](Seen& s) {
         prefs::Prefs.BoxDeal = -1;
         s.Deal();
     }},
};

class SeenStates : public Seen, public ::testing::WithParamInterface<int> {};

TEST_P(SeenStates, TheWindowLooksAndReadsAsRecorded)
{
    const Row& r = kRows[GetParam()];
    game::Deal.DealSeed = 4711;
    r.act(*this);
    if (HasFatalFailure())
        return;
    if (lines.isEmpty())
        Keep(r.name);
    testsupport::CompareWithKept(QString("seen/%1.txt").arg(r.name), lines.join('\n') + '\n');
}

INSTANTIATE_TEST_SUITE_P(Table, SeenStates, ::testing::Range(0, int(std::size(kRows))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return QString(kRows[info.param].name).replace('-', '_').toStdString();
                         });

} // namespace
