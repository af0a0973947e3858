// The Colors section: each colour target's sample and choices, the colour chooser opened by
// Change, and a colour applied together with a new layout.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"

#include "prefs/state.h"
#include "table/state.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::PrefsWindow;
using prefsdialogtest::ReportedWhile;

// Each colour target of the Colors section shows its colours in the sample (its back, and the
// words "Text Color" in its text colour where it has one), offers the Back and Text choices it
// has, and says what the person should know about it.
TEST_F(PrefsWindow, EachColourTargetShowsItsColoursAndItsChoicesInTheSample)
{
    auto& p = prefs::Prefs;
    p.TableEffect = -1;
    p.MatEffect = 0;
    p.MainTableColor = 0x00102030;
    p.MatColor = 0x00405060;
    p.ErrorBackColor = 0x00111111;
    p.ErrorTextColor = 0x00222222;
    p.ScoresheetBackColor = 0x00333333;
    p.ScoresheetTextColor = 0x00444444;
    p.ScoreWinColor = 0x00555555;
    p.ScoreLossColor = 0x00666666;
    p.DialogBackColor = 0x00778899;
    p.CardHiliteColor = 0x00AABBCC;
    struct Row {
        int target;
        QColor back;
        const char* text;
        QColor ink;            // the text's colour, where there is text
        const char* choices;   // Back and Text: "-" not offered, "o" offered, "x" offered and chosen
        bool preview;
        const char* hint;
        const char* button;    // the button beside the hint; "" when hidden
    };
    const Row rows[] = {
        {0, QColor(0x30, 0x20, 0x10), "", {}, "x-", true,
         "Table color may be changed but is not displayed while Table Effect is enabled.", ""},
        {1, QColor(0x60, 0x50, 0x40), "", {}, "x-", true, "", ""},
        {2, QColor(0x11, 0x11, 0x11), "Text Color", QColor(0x22, 0x22, 0x22), "xo", true, "", ""},
        {3, QColor(0x33, 0x33, 0x33), "Text Color", QColor(0x44, 0x44, 0x44), "xo", true,
         "Click \"Windows\" for the Windows default background color.", "Windows"},
        {4, QColor(0x99, 0x88, 0x77), "Text Color", QColor(0x55, 0x55, 0x55), "-x", false, "", ""},
        {5, QColor(0x99, 0x88, 0x77), "Text Color", QColor(0x66, 0x66, 0x66), "-x", false, "", ""},
        {7, QColor(0x99, 0x88, 0x77), "", {}, "x-", true, "", ""},
        {8, QColor(0xCC, 0xBB, 0xAA), "", {}, "x-", true,
         "To see cards clearly, use a light color.  Select black for inverted highlighting.", "Black"},
    };
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.target);
            ASSERT_TRUE(f->optColor[r.target]->isVisible());
            QTest::mouseClick(f->optColor[r.target], Qt::LeftButton, {}, QPoint(6, 6));
            EXPECT_TRUE(f->optColor[r.target]->isChecked());
            EXPECT_EQ(f->Label3->palette().color(QPalette::Window), r.back);
            EXPECT_EQ(f->Label3->text().toStdString(), r.text);
            if (*r.text)
                EXPECT_EQ(f->Label3->palette().color(QPalette::WindowText), r.ink);
            std::string choices;
            for (const QRadioButton* b : {f->Option1[0], f->Option1[1]})
                choices += !b->isEnabled() ? '-' : b->isChecked() ? 'x' : 'o';
            EXPECT_EQ(choices, r.choices);
            EXPECT_EQ(f->Preview->isEnabled(), r.preview);
            EXPECT_EQ(f->Label2->text().toStdString(), r.hint);
            EXPECT_EQ(f->Command1->isVisible() ? f->Command1->text().toStdString() : std::string(), r.button);
        }
        // The sample's words stand larger than the window's own, and the hint stands in dark red.
        EXPECT_GT(f->Label3->font().pointSizeF(), f->Label2->font().pointSizeF());
        EXPECT_EQ(f->Label2->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        // The scoresheet's "Windows" is for its back alone: choosing Text takes the button and its
        // hint away, and Back brings them again.
        QTest::mouseClick(f->optColor[3], Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(f->Option1[1], Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_FALSE(f->Command1->isVisible());
        EXPECT_EQ(f->Label2->text(), "");
        QTest::mouseClick(f->Option1[0], Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_TRUE(f->Command1->isVisible());
        EXPECT_EQ(f->Label2->text(), "Click \"Windows\" for the Windows default background color.");
        // "Windows" puts the system's button face in the sample as the scoresheet's back.
        EXPECT_FALSE(f->cmdApply->isEnabled());
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        EXPECT_EQ(f->Label3->palette().color(QPalette::Window), QColor(240, 240, 240));
        EXPECT_TRUE(f->cmdApply->isEnabled());
        // The back is the default now: the button and its hint have nothing left to offer.
        EXPECT_FALSE(f->Command1->isVisible());
        EXPECT_EQ(f->Label2->text(), "");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    // With the mat's effect on instead of the table's, the mat's colour carries the hint.
    p.TableEffect = 0;
    p.MatEffect = -1;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        QTest::mouseClick(f->optColor[0], Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(f->Label2->text().toStdString(), "");
        QTest::mouseClick(f->optColor[1], Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(f->Label2->text().toStdString(),
                  "Mat color may be changed but is not displayed while Mat Effect is enabled.");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The Change button opens the colour chooser on the colour the sample shows; the colour chosen
// there shows in the sample at once (the back, or the words where Text is chosen), lights Apply and
// is the preference once the window is closed with OK. A cancelled chooser changes nothing, and
// black chosen for the highlight takes the Black button and its advice away.
TEST_F(PrefsWindow, TheChangeButtonShowsTheChosenColourAndOKKeepsIt)
{
    auto& p = prefs::Prefs;
    p.TableEffect = 0;
    p.MatEffect = 0;
    p.MainTableColor = 0x00102030;
    p.MatColor = 0x00405060;
    p.ScoresheetBackColor = 0x00333333;
    p.ScoresheetTextColor = 0x00444444;
    p.CardHiliteColor = 0x00AABBCC;
    struct Row {
        int target;
        bool text;        // the Text choice is taken before the chooser opens
        QColor opened;    // the colour the chooser opens on
        QColor chosen;    // what the person picks; invalid: the chooser is cancelled
        QColor back;      // the sample's back afterwards
        QColor ink;       // the sample's words afterwards, where it has words
        bool apply;       // Apply lit afterwards
        const char* hint;
        const char* button;
    };
    const Row rows[] = {
        {1, false, QColor(0x60, 0x50, 0x40), {}, QColor(0x60, 0x50, 0x40), {}, false, "", ""},
        {0, false, QColor(0x30, 0x20, 0x10), QColor(10, 20, 30), QColor(10, 20, 30), {}, true, "", ""},
        {3, true, QColor(0x44, 0x44, 0x44), QColor(1, 2, 3), QColor(0x33, 0x33, 0x33), QColor(1, 2, 3), true, "", ""},
        {8, false, QColor(0xCC, 0xBB, 0xAA), QColor(0, 0, 0), QColor(0, 0, 0), {}, true,
         "To see cards clearly, use a light color.  (Black indicates inverted highlighting.)", ""},
    };
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        ASSERT_FALSE(f->cmdApply->isEnabled());
        for (const Row& r : rows) {
            SCOPED_TRACE(r.target);
            QTest::mouseClick(f->optColor[r.target], Qt::LeftButton, {}, QPoint(6, 6));
            if (r.text)
                QTest::mouseClick(f->Option1[1], Qt::LeftButton, {}, QPoint(6, 6));
            ASSERT_TRUE(f->Command2->isVisible() && f->Command2->isEnabled());
            QColor opened;
            testsupport::WithModalDriver(
                [&](QWidget* w) {
                    auto* chooser = qobject_cast<QColorDialog*>(w);
                    if (!chooser)
                        return false;
                    opened = chooser->currentColor();
                    if (r.chosen.isValid()) {
                        chooser->setCurrentColor(r.chosen);
                        chooser->accept();
                    } else {
                        chooser->reject();
                    }
                    return true;
                },
                [&] { QTest::mouseClick(f->Command2, Qt::LeftButton); });
            EXPECT_EQ(opened, r.opened);
            EXPECT_EQ(f->Label3->palette().color(QPalette::Window), r.back);
            if (r.ink.isValid()) {
                EXPECT_EQ(f->Label3->text(), "Text Color");
                EXPECT_EQ(f->Label3->palette().color(QPalette::WindowText), r.ink);
            }
            EXPECT_EQ(f->cmdApply->isEnabled(), r.apply);
            EXPECT_EQ(f->Label2->text().toStdString(), r.hint);
            EXPECT_EQ(f->Command1->isVisible() ? f->Command1->text().toStdString() : std::string(), r.button);
        }
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(p.MatColor, 0x00405060);
    EXPECT_EQ(p.MainTableColor, 0x001E140A); // (10, 20, 30) as stored: blue, green, red
    EXPECT_EQ(p.ScoresheetBackColor, 0x00333333);
    EXPECT_EQ(p.ScoresheetTextColor, 0x00030201);
    EXPECT_EQ(p.CardHiliteColor, 0);
}

// The colour chooser belongs to the Preferences window that asked for it (it opens over it and
// stays above it), also when the button is pressed while another program has the focus.
TEST_F(PrefsWindow, TheColourChooserBelongsToThePreferencesWindow)
{
    for (const bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "the program in front" : "another program in front");
        const QWidget* owner = nullptr;
        bool opened = false;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 1);
            QTest::mouseClick(f->optColor[0], Qt::LeftButton, {}, QPoint(6, 6));
            QApplication::setActiveWindow(inFront ? f : nullptr);
            testsupport::WithModalDriver(
                [&](QWidget* w) {
                    auto* chooser = qobject_cast<QColorDialog*>(w);
                    if (!chooser)
                        return false;
                    opened = true;
                    owner = chooser->parentWidget();
                    EXPECT_EQ(owner, f);
                    chooser->reject();
                    return true;
                },
                [&] { QTest::mouseClick(f->Command2, Qt::LeftButton); });
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_TRUE(opened);
    }
}

TEST_F(PrefsWindow, AColourAndALayoutChangeInOneApplyKeepTheColour)
{
    const QStringList reported = ReportedWhile([] { WithWindow([](ConfigForm* f) {
        ShowSection(f, 1);
        QTest::mouseClick(f->optColor[8], Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_EQ(f->Command1->text(), "Black");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        table::Display.CardSizeChoice = table::Display.CardSizeInUse = 2;
        table::Display.ScreenSizeInUse = 1;
        table::Display.PendingScreenSize = 2; // a new window size: the whole table is laid out again
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    }); });
    EXPECT_EQ(reported, QStringList());
    EXPECT_EQ(prefs::Prefs.CardHiliteColor, 0);
    EXPECT_EQ(table::Display.ScreenSizeInUse, 2);
}

} // namespace
