// The toolbar's record of the arrangement loaded on it, as the toolbar's boxes change.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"

#include "prefs/store.h"
#include "prefsdialog/state.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickBox;
using prefsdialogtest::PrefsWindow;

// Each row stores two arrangements for Casey, changes one box in the Preferences window, presses
// Apply and then OK, and reads both entries back. Boxes 62 and 38 must remove the current
// arrangement, box 3 must leave it, and the full one must survive every row.
TEST_F(PrefsWindow, ChangingTheToolbarForgetsTheLoadedArrangementButNotTheSavedOnes)
{
    const QString current = "Corvane Duel\\Current Toolbar";
    const QString full = "Corvane Duel\\Full Toolbar";
    struct Row {
        const char* What;
        int Box;
        bool CurrentKept;
    };
    const Row rows[] = {
        {"the full bar switched on", 62, false},
        {"the toolbar switched off", 38, false},
        {"another box", 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        // Written afresh for each row, since the row before may have removed the current entry;
        // the two texts differ, so neither can pass for the other.
        prefs::RegistryWrite(current, "Casey", prefs::IniValue("corvane-bar 1:2,1,3"));
        prefs::RegistryWrite(full, "Casey", prefs::IniValue("corvane-bar 1:3,2,1"));
        WithWindow([&](ConfigForm* f) {
            int section = -1;
            // The section is found from the box itself: the search ends at the first panel that
            // contains it.
            for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                if (f->Panel[s]->isAncestorOf(f->optnum[row.Box]))
                    section = s;
            ShowSection(f, section);
            ClickBox(f, row.Box);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        // "none" is the fallback given to the read, so getting it back means the entry is gone.
        EXPECT_EQ(prefs::RegistryRead(current, "Casey", "none"), row.CurrentKept ? "corvane-bar 1:2,1,3" : "none");
        EXPECT_EQ(prefs::RegistryRead(full, "Casey", "none"), "corvane-bar 1:3,2,1");
    }
}

} // namespace
