// The rules between the boxes: a click on one box changes or locks the boxes it governs, and the
// opening settles stored values that break them.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"

#include "game/state.h"
#include "prefs/state.h"
#include "prefsdialog/show.h"
#include "prefsdialog/state.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

namespace {

using prefsdialog::ConfigForm;
using prefs::PrefsState;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickBox;
using prefsdialogtest::BoxRow;
using prefsdialogtest::kBoxRows;
using prefsdialogtest::PrefsWindow;

// Drives the Preferences window through its own check boxes and reads back which boxes are ticked
// and which can be clicked. A table row puts its starting values into the global prefs::Prefs
// before the window opens, because the opening reads them; it then makes one click and lists the
// boxes to compare. Boxes go by their index in the form's optnum array, and a box left out of a
// row is not compared. Two further tests cover stored conflicts settled with no click at all, and
// a click that a message refuses.
struct RuleRow {
    const char* What;
    std::map<int, bool> Start;  // boxes' stored values before the opening
    int Click;
    std::map<int, bool> Values; // after the click
    std::map<int, bool> Enabled;
};

// Searches kBoxRows for the stored field behind a box and takes the first match. A box without an
// entry gives a null member pointer, which has to be tested before it is applied to the
// preferences, as the loop over Start does.
qint16 PrefsState::* BoxMember(int box)
{
    for (const BoxRow& r : kBoxRows)
        if (r.Box == box)
            return r.Member;
    return nullptr;
}

// Opens one window per row. In the toolbar row 38, 34 and 62 are stored as ticked and 38 is
// clicked; 62 and 34 must then be unticked and locked while 24 can still be clicked. Several rules
// have a second row for the way back, since freeing a box does not tick it: when 39 returns, 42 is
// offered but stays off.
TEST_F(PrefsWindow, TheRulesBetweenBoxesFollowAClick)
{
    const RuleRow rows[] = {
        {"tournament dealing locks the cut and the starter", {{57, false}, {7, true}}, 57,
         {{57, true}, {7, false}}, {{7, false}, {60, false}, {61, false}}},
        {"toolbar off takes its two options along, not drag and drop", {{38, true}, {34, true}, {62, true}}, 38,
         {{62, false}, {34, false}}, {{62, false}, {34, false}, {24, true}}},
        {"alternating off makes the loser start", {{60, false}}, 61, {{61, false}, {60, true}}, {}},
        {"loser off makes it alternate", {{60, true}}, 60, {{60, false}, {61, true}}, {}},
        {"the system pointers switch the own ones off", {{50, false}, {68, true}, {69, true}}, 50,
         {{50, true}, {67, false}, {68, false}, {69, false}}, {{68, false}, {69, false}}},
        {"the own pointers off give the system ones", {{50, false}}, 67,
         {{67, false}, {50, true}}, {{68, false}, {69, false}}},
        {"scores in the status bar lock the status messages", {{10, true}, {48, true}}, 49,
         {{49, true}, {48, false}, {51, false}, {10, true}}, {{10, false}}},
        {"scores in the title bar alone", {{48, false}, {49, false}, {51, false}}, 48,
         {{48, true}, {49, false}, {51, false}}, {{10, true}}},
        {"scores on the scoresheet take them off the title bar", {{48, true}, {49, false}, {51, false}}, 51,
         {{51, true}, {48, false}, {49, false}}, {{10, true}}},
        {"no animation settles twisting, interleaving and TrueSlide", {{20, false}, {29, true}}, 20,
         {{33, true}, {28, true}, {29, false}}, {{33, false}, {28, false}, {29, false}}},
        {"animation again frees them and clears two", {{20, true}}, 20,
         {{33, false}, {28, false}, {29, false}}, {{33, true}, {28, true}, {29, true}}},
        {"no player names: no shrinking", {{66, true}, {6, true}}, 66, {{6, false}}, {{6, false}}},
        {"You/Me replaces the player names", {{66, true}, {65, false}}, 65, {{65, true}, {66, false}}, {{6, false}}},
        {"player names replace You/Me", {{65, true}, {66, false}}, 66, {{66, true}, {65, false}}, {{6, true}}},
        {"one quick deal at a time", {{52, true}, {8, false}}, 8, {{8, true}, {52, false}}, {}},
        {"one quick deal at a time, the other way", {{8, true}, {52, false}}, 52, {{52, true}, {8, false}}, {}},
        {"tournament dealing off frees the cut and the starter", {{57, true}}, 57, {{57, false}, {7, false}},
         {{7, true}, {60, true}, {61, true}}},
        {"no full honours: no partial ones", {{46, true}, {44, true}}, 46, {{44, false}}, {{44, false}}},
        {"no rotation: no no-trump rounds", {{39, true}, {42, true}}, 39, {{42, false}}, {{42, false}}},
        {"rotation again offers no-trump rounds", {{39, false}}, 39, {{39, true}, {42, false}}, {{42, true}}},
        {"no overplaying: no overtrumping", {{40, true}, {55, true}}, 40, {{55, false}}, {{55, false}}},
        {"overplaying again offers overtrumping", {{40, false}}, 40, {{40, true}, {55, false}}, {{55, true}}},
        {"face-up cards need no peek", {{30, false}, {47, true}}, 30, {{47, false}}, {{47, false}}},
        {"face-down cards offer the peek again", {{30, true}}, 30, {{30, false}, {47, false}}, {{47, true}}},
        {"scores in the title bar take them off the status bar", {{49, true}}, 48,
         {{48, true}, {49, false}, {51, false}}, {{10, true}}},
        {"scores on the scoresheet take them off the status bar", {{49, true}}, 51,
         {{51, true}, {48, false}, {49, false}}, {{10, true}}},
        {"no box deal: no simple box play", {{58, true}, {41, true}}, 58, {{41, false}}, {{41, false}}},
        {"box deal again offers simple box play", {{58, false}}, 58, {{58, true}, {41, false}}, {{41, true}}},
        {"full honours again offer partial ones", {{46, false}}, 46, {{46, true}, {44, false}}, {{44, true}}},
        {"the toolbar on again offers its two options", {{38, false}}, 38,
         {{38, true}, {62, false}, {34, false}}, {{62, true}, {34, true}}},
        {"the toolbar off the left side unticks and locks disabling drag and drop", {{38, true}, {34, true}, {24, true}}, 34,
         {{34, false}, {24, false}}, {{24, false}}},
        {"the toolbar on the left side again offers disabling drag and drop", {{38, true}, {34, false}}, 34,
         {{34, true}, {24, false}}, {{24, true}}},
        {"interleaving suppressed: no TrueSlide", {{20, false}, {28, false}, {29, true}}, 28, {{28, true}, {29, false}},
         {{29, false}}},
        {"interleaving allowed again offers TrueSlide, unticked", {{20, false}, {28, true}}, 28,
         {{28, false}, {29, false}}, {{29, true}}},
    };
    for (const RuleRow& row : rows) {
        SCOPED_TRACE(row.What);
        // Has to come before the row's own values, which are written on top of what it sets.
        EveryBoxClickable();
        auto& p = prefs::Prefs;
        p.ScoresheetNames = 0; // the full pass would turn off 65 otherwise
        // Box 57 is set through the sign of this code: -7 is unticked, 7 is ticked. It starts
        // unticked unless the row's Start says otherwise.
        p.TournamentSequenceCode = -7;
        // A ticked box is stored as -1, an unticked one as 0. A box that has no stored field is
        // passed over without a failure, so Start cannot set such a box.
        for (const auto& [box, on] : row.Start) {
            if (box == 57)
                p.TournamentSequenceCode = on ? 7 : -7;
            else if (BoxMember(box))
                p.*BoxMember(box) = on ? -1 : 0;
        }
        WithWindow([&](ConfigForm* f) {
            // Finds the panel that holds the clicked box and brings it up before the click, so a
            // row need not name its section. The value stays -1 if no panel contains the box.
            int section = -1;
            for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                if (f->Panel[s]->isAncestorOf(f->optnum[row.Click]))
                    section = s;
            ShowSection(f, section);
            ClickBox(f, row.Click);
            for (const auto& [box, on] : row.Values)
                EXPECT_EQ(f->optnum[box]->isChecked(), on) << "box " << box;
            // Locks are compared apart from ticks because a locked box may hold either value: with
            // animation off, 33 and 28 are ticked and locked, 29 is unticked and locked.
            for (const auto& [box, on] : row.Enabled)
                EXPECT_EQ(f->optnum[box]->isEnabled(), on) << "box " << box << " enabled";
            if (row.Click == 49) {
                // isHidden tells whether the label itself was hidden, whatever panel is in front;
                // isVisible would also depend on its parents.
                EXPECT_FALSE(f->Label6->isHidden());
            }
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

// Stores values that contradict each other and makes no click, so what is seen comes from the
// opening alone. Of the three places for scores, all stored as on, only the title bar (48)
// survives; 49 and 51 are unticked. With LoserStarts on, 60 is ticked and 61 is not.
TEST_F(PrefsWindow, TheFullPassSettlesStoredConflictsAndTheScoringLock)
{
    auto& p = prefs::Prefs;
    p.LoserStarts = -1;
    p.TitleBarScores = -1;
    p.StatusScores = -1;
    p.SheetScores = -1;
    game::Deal.DealUntouched = 0; // the person has played a card of this deal
    WithWindow([&](ConfigForm* f) {
        EXPECT_TRUE(f->optnum[60]->isChecked());
        EXPECT_FALSE(f->optnum[61]->isChecked());
        EXPECT_TRUE(f->optnum[48]->isChecked());
        EXPECT_FALSE(f->optnum[49]->isChecked());
        EXPECT_FALSE(f->optnum[51]->isChecked());
        EXPECT_FALSE(f->optnum[36]->isEnabled());
        EXPECT_FALSE(f->optnum[37]->isEnabled());
        EXPECT_EQ(f->Frame25->title(), "Scoring (cannot change during round)");
        // Settling the stored values does not count as a change made by the person, so there is
        // nothing to apply yet.
        EXPECT_FALSE(f->cmdApply->isEnabled());
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// Clicks the music box while no file is named and expects one message and an unticked box. It uses
// the modal driver directly because the click itself brings up a second window, whose caption has
// to be collected.
TEST_F(PrefsWindow, MusicCannotBeEnabledWithoutAFile)
{
    prefs::Prefs.MusicOn = 0;
    prefs::Prefs.Music.clear();
    QStringList captions;
    // The starting values are the opposite of what is expected, so the test fails if the window
    // never shows.
    bool shownNone = false;
    bool applyAfter = true;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* f = dynamic_cast<ConfigForm*>(w)) {
                // Leaves the window alone if the driver offers it again after the box was ticked
                // or a caption was noted.
                if (f->optnum[4]->isChecked() || captions.size())
                    return false;
                shownNone = f->txtMusicFileName->text() == "[none]";
                ShowSection(f, 7);
                // The message opens inside the click, so the button press that closes it must be
                // arranged around ClickBox; the click returns only after that.
                const auto seen = testsupport::PressFirstButtons([&] { ClickBox(f, 4); });
                captions = seen.captions;
                EXPECT_FALSE(f->optnum[4]->isChecked());
                applyAfter = f->cmdApply->isEnabled();
                QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
                return true;
            }
            return false;
        },
        [] { prefsdialog::ShowConfig(); });
    EXPECT_TRUE(shownNone);
    EXPECT_EQ(captions, QStringList({"Cannot Enable Music"}));
    EXPECT_FALSE(applyAfter);
}

} // namespace
