// The Preferences window's boxes and other controls, each stored by Apply and OK and put back by
// Cancel, whatever the others hold, and stored values no control can show brought into range.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"

#include "prefs/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <vector>

namespace {

using prefsdialog::ConfigForm;
using prefs::PrefsState;
using S = PrefsState;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickBox;
using prefsdialogtest::BoxRow;
using prefsdialogtest::kBoxRows;
using prefsdialogtest::PrefsWindow;
using prefsdialogtest::FlipBox;
using prefsdialogtest::ReportedWhile;

TEST_F(PrefsWindow, EveryBoundBoxIsStoredByApplyAndPutBackByCancel)
{
    for (const BoxRow& row : kBoxRows) {
        SCOPED_TRACE(row.Name);
        EveryBoxClickable();
        prefs::Prefs.*row.Member = row.Before;
        WithWindow([&](ConfigForm* f) {
            EXPECT_EQ(f->optnum[row.Box]->isChecked(), row.Before != 0);
            FlipBox(f, row);
            // The navigator's switch is stored at once and is no change for Apply.
            EXPECT_EQ(f->cmdApply->isEnabled(), row.Box != 74);
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(prefs::Prefs.*row.Member, row.AfterCancel) << "after Cancel";

        EveryBoxClickable();
        if (row.Box == 24) {
            // Drag and drop asks OK for a new deal: it deals at once, with nothing to wait for.
            auto& p = prefs::Prefs;
            p.AutoStart = p.NoStartReminder = -1;
            p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
        }
        prefs::Prefs.*row.Member = row.Before;
        WithWindow([&](ConfigForm* f) {
            FlipBox(f, row);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            EXPECT_FALSE(f->cmdApply->isEnabled());
            EXPECT_EQ(prefs::Prefs.*row.Member, row.AfterApply) << "after Apply";
            // And every other box's preference is what that box shows (the navigator's switch
            // leaves Apply with nothing to store).
            for (const BoxRow& o : kBoxRows)
                if (row.Box != 74)
                    EXPECT_EQ(prefs::Prefs.*o.Member, f->optnum[o.Box]->isChecked() ? -1 : 0)
                        << o.Name << " after Apply";
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(prefs::Prefs.*row.Member, row.AfterApply) << "after OK";
    }
}

// Six boxes each feed a second value besides the preference they show: Apply sets both the way
// the box shows, whichever way the second one stood before.
TEST_F(PrefsWindow, TheBoxesThatFeedTwoValuesSetBothOnApply)
{
    const struct {
        int Box;
        const char* Second;
        qint16 PrefsState::*Member;
    } rows[] = {
        {24, "Deal16", &S::Deal16},
        {28, "NoDiscardHilite", &S::NoDiscardHilite},
        {29, "NoStockHilite", &S::NoStockHilite},
        {34, "Stock64", &S::Stock64},
        {43, "AutoKnock", &S::AutoKnock},
        {54, "Penalty", &S::Penalty},
    };
    for (const auto& r : rows) {
        const auto own = std::find_if(std::begin(kBoxRows), std::end(kBoxRows), [&](const BoxRow& b) { return b.Box == r.Box; });
        ASSERT_NE(own, std::end(kBoxRows)) << r.Box;
        for (const qint16 before : {qint16(0), qint16(-1)}) {
            SCOPED_TRACE(std::string(r.Second) + (before ? " set before" : " clear before"));
            EveryBoxClickable();
            if (r.Box == 24) {
                // Drag and drop asks OK for a new deal: it deals at once, with nothing to wait for.
                auto& p = prefs::Prefs;
                p.AutoStart = p.NoStartReminder = -1;
                p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
            }
            prefs::Prefs.*own->Member = own->Before;
            prefs::Prefs.*r.Member = before;
            WithWindow([&](ConfigForm* f) {
                FlipBox(f, *own);
                QTest::mouseClick(f->cmdApply, Qt::LeftButton);
                const qint16 shown = f->optnum[r.Box]->isChecked() ? -1 : 0;
                EXPECT_EQ(prefs::Prefs.*own->Member, shown) << own->Name;
                EXPECT_EQ(prefs::Prefs.*r.Member, shown) << r.Second;
                QTest::mouseClick(f->cmdOK, Qt::LeftButton);
            });
        }
    }
}

// Each box shows its own preference, whatever the others hold: with one preference turned the
// other way from the rest, every box still shows the preference it stands for, but for the boxes
// that the turned one governs, which show what it makes of them.
TEST_F(PrefsWindow, EachBoxShowsItsOwnPreferenceWhicheverOneIsTurned)
{
    const struct {
        const char* turned;
        const char* other;
        bool shown;
    } governed[] = {
        {"EnableToolbar", "LeftToolbar", false},           // no toolbar: no side for it
        {"ScoresheetYouMe", "ScoresheetNames", false},     // "You" and "Me" instead of the names
        {"ScoresheetYouMe", "ShrinkScoresheetNames", false},
        {"ScoresheetNames", "ShrinkScoresheetNames", false}, // no names to shrink
        {"RotateTrumps", "NoTrumpRounds", false},          // no-trump rounds come with rotation
        {"NoAnimation", "NoSuperSlide", true},             // nothing moves: no slide, no flip
        {"NoAnimation", "NoFlip", true},
    };
    for (const BoxRow& row : kBoxRows) {
        SCOPED_TRACE(row.Name);
        EveryBoxClickable();
        prefs::Prefs.*row.Member = row.Before ? 0 : -1;
        std::vector<bool> want;
        for (const BoxRow& o : kBoxRows) {
            bool shown = prefs::Prefs.*o.Member != 0;
            for (const auto& g : governed)
                if (qstrcmp(g.turned, row.Name) == 0 && qstrcmp(g.other, o.Name) == 0)
                    shown = g.shown;
            want.push_back(shown);
        }
        WithWindow([&](ConfigForm* f) {
            for (size_t i = 0; i < std::size(kBoxRows); ++i)
                EXPECT_EQ(f->optnum[kBoxRows[i].Box]->isChecked(), want[i]) << kBoxRows[i].Name;
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

TEST_F(PrefsWindow, TheOtherControlsAreStoredByApplyAndPutBackByCancel)
{
    struct Row {
        const char* What;
        std::function<void(ConfigForm*)> Change;
        std::function<QString()> Stored;
        QString Before, AfterApply;
    };
    auto& p = prefs::Prefs;
    const Row rows[] = {
        {"ExitMode", [](ConfigForm* f) { ShowSection(f, 9); QTest::mouseClick(f->optAdvExit[2], Qt::LeftButton, {}, QPoint(6, 6)); },
         [&] { return QString::number(p.ExitMode); }, "0", "2"},
        {"MinState", [](ConfigForm* f) { ShowSection(f, 9); QTest::mouseClick(f->optAdvMin[1], Qt::LeftButton, {}, QPoint(6, 6)); },
         [&] { return QString::number(p.MinState); }, "0", "1"},
        {"OpponentSkill", [](ConfigForm* f) { ShowSection(f, 12); f->cboSkill->setCurrentIndex(5); },
         [&] { return QString::number(p.OpponentSkill[0]); }, "2", "5"},
        {"AnimationRate", [](ConfigForm* f) { ShowSection(f, 5); f->cboAnimateSpeed->setCurrentIndex(7); },
         [&] { return QString::number(p.AnimationRate); }, "2", "8"},
        {"TournamentSequenceCode", [](ConfigForm* f) {
             ShowSection(f, 4);
             ClickBox(f, 57);
             // The upper arrow: the number shown counts up as the bar's value goes down.
             QTest::mouseClick(f->CountScroll1, Qt::LeftButton, {}, QPoint(f->CountScroll1->width() / 2, 3));
             EXPECT_EQ(f->CountLabel1->text(), "8");
         },
         [&] { return QString::number(p.TournamentSequenceCode); }, "-7", "8"},
        {"CardSizePerWindow", [](ConfigForm* f) {
             ShowSection(f, 2);
             f->optCardResize[2]->setEnabled(true);
             QTest::mouseClick(f->optCardResize[2], Qt::LeftButton, {}, QPoint(6, 6));
         },
         [&] { return QString::number(p.CardSizePerWindow); }, "0", "-1"},
        {"CardLang", [](ConfigForm* f) {
             ShowSection(f, 2);
             f->cboCardLang->setCurrentIndex(f->cboCardLang->findText("German (A/K/D/B)"));
         },
         [&] { return p.CardLang; }, "Anglo-American (A/K/Q/J)", "German (A/K/D/B)"},
        {"CardDeckDesign", [](ConfigForm* f) {
             ShowSection(f, 3);
             f->cboCardDesign->setCurrentIndex(f->cboCardDesign->findText("Nocturne"));
         },
         [&] { return p.CardDeckDesign; }, "Standard", "Nocturne"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        p.CardLang = "Anglo-American (A/K/Q/J)";
        p.CardDeckDesign = p.CardBackDesign = "Standard";
        WithWindow([&](ConfigForm* f) {
            row.Change(f);
            EXPECT_TRUE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(row.Stored(), row.Before) << "after Cancel";
        WithWindow([&](ConfigForm* f) {
            row.Change(f);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(row.Stored(), row.AfterApply) << "after Apply";
        p.ExitMode = p.MinState = 0;
        p.OpponentSkill[0] = 2;
        p.AnimationRate = 2;
        p.CardSizePerWindow = 0;
    }
}

TEST_F(PrefsWindow, StoredValuesNoControlCanShowAreClampedAndApplyStoresSoundOnes)
{
    auto& p = prefs::Prefs;
    p.OpponentSkill[0] = 9;
    p.AnimationRate = 0;
    p.ExitMode = 5;
    p.MinState = -1;
    p.MusicPlayMethod = 7;
    p.TournamentSequenceCode = -300;
    const QStringList reported = ReportedWhile([&] { WithWindow([&](ConfigForm* f) {
        EXPECT_EQ(f->cboSkill->currentText(), "Standard");
        EXPECT_EQ(f->cboAnimateSpeed->currentIndex(), 1);
        EXPECT_TRUE(f->optAdvExit[0]->isChecked());
        EXPECT_TRUE(f->optAdvMin[0]->isChecked());
        EXPECT_TRUE(f->optMusic[0]->isChecked());
        EXPECT_EQ(f->CountLabel1->text(), "100");
        EXPECT_FALSE(f->optnum[57]->isChecked());
        ShowSection(f, 9);
        QTest::mouseClick(f->optAdvExit[1], Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    }); });
    EXPECT_EQ(reported, QStringList());
    EXPECT_EQ(p.OpponentSkill[0], 2);
    EXPECT_EQ(p.AnimationRate, 2);
    EXPECT_EQ(p.ExitMode, 1);
    EXPECT_EQ(p.MinState, 0);
    EXPECT_EQ(p.MusicPlayMethod, 0);
    EXPECT_EQ(p.TournamentSequenceCode, -100);
    // Opened again with the count's scroll already at its end, a stored count past it still
    // reads as the last one.
    for (const qint16 code : {qint16(-300), qint16(0)}) {
        SCOPED_TRACE(code);
        p.TournamentSequenceCode = code;
        WithWindow([&](ConfigForm* f) {
            EXPECT_EQ(f->CountLabel1->text(), code ? "100" : "1");
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

TEST_F(PrefsWindow, CancelAfterApplyKeepsTheAppliedChangeOnly)
{
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 10);
        ClickBox(f, 9);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        ClickBox(f, 12);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.DisplayErrorBox, -1);
    EXPECT_EQ(prefs::Prefs.NoBell, 0);
}

// A custom back's pan left over from a cancelled opening (dragged in the selector, then the
// window cancelled) is forgotten at the next opening: its Apply keeps the stored pan.
TEST_F(PrefsWindow, APanLeftByACancelledOpeningIsNotStoredByTheNextApply)
{
    auto& p = prefs::Prefs;
    p.CustomBackOffX = 5;
    p.CustomBackOffY = 3;
    p.CustomBackOffsetX = 40;
    p.CustomBackOffsetY = 30;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 10);
        ClickBox(f, 12);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(p.NoBell, -1);
    EXPECT_EQ(p.CustomBackOffX, 5);
    EXPECT_EQ(p.CustomBackOffY, 3);
}

} // namespace
