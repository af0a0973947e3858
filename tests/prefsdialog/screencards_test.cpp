// The Screen and Cards panels: the master font and its "shrink to fit" box, and the card resize
// choice.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"

#include "prefs/state.h"
#include "table/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::PrefsWindow;

// A font of one bitmap size (16 pixels), which no point size below it can draw smaller: the
// "shrink to fit" box needs a font that can be drawn at 4 points or less.
QString AddBitmapFont()
{
    QString bdf = "STARTFONT 2.1\n"
                  "FONT -Misc-CvBitmapTest-Medium-R-Normal--16-120-96-96-C-80-ISO10646-1\n"
                  "SIZE 12 96 96\nFONTBOUNDINGBOX 8 16 0 -2\n"
                  "STARTPROPERTIES 8\nFOUNDRY \"Misc\"\nFAMILY_NAME \"CvBitmapTest\"\nPIXEL_SIZE 16\n"
                  "POINT_SIZE 120\nFONT_ASCENT 14\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\n"
                  "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
                  "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -2\nBITMAP\n";
    for (int row = 0; row < 16; ++row)
        bdf += row % 2 ? "FF\n" : "81\n";
    bdf += "ENDCHAR\nENDFONT\n";
    const int id = QFontDatabase::addApplicationFontFromData(bdf.toLatin1());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.value(0);
}

TEST_F(PrefsWindow, ShrinkToFitNeedsAFontDrawnAtFourPointsAndPlayerNames)
{
    const QString bitmap = AddBitmapFont();
    ASSERT_FALSE(bitmap.isEmpty()) << "the bitmap test font did not load";
    ASSERT_FALSE(QFontDatabase::isSmoothlyScalable(bitmap));
    struct Row {
        const char* What;
        QString Font;
        bool Names;   // "Use Player/Skill names" ticked
        bool Enabled; // "... and shrink to fit" afterwards
    };
    const Row rows[] = {
        {"a scalable font with player names", "DejaVu Sans", true, true},
        {"a scalable font without player names", "DejaVu Sans", false, false},
        {"a bitmap font with player names", bitmap, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        prefs::Prefs.ScoresheetNames = row.Names ? -1 : 0;
        prefs::Prefs.ShrinkScoresheetNames = 0;
        table::Display.MasterFontName = "DejaVu Serif";
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 0);
            // Filling the list keeps the master font, whatever the list selects on its way.
            EXPECT_EQ(f->cboFont->currentText(), "DejaVu Serif");
            EXPECT_EQ(table::Display.MasterFontName, "DejaVu Serif");
            const int at = f->cboFont->findText(row.Font, Qt::MatchExactly);
            ASSERT_GE(at, 0) << row.Font.toStdString() << " is not offered";
            f->cboFont->setCurrentIndex(at);
            EXPECT_EQ(f->optnum[6]->isEnabled(), row.Enabled);
            EXPECT_EQ(f->Label15->font().family(), row.Font);
            EXPECT_EQ(table::Display.MasterFontName, row.Font);
            EXPECT_TRUE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        // Cancel puts the master font back.
        EXPECT_EQ(table::Display.MasterFontName, "DejaVu Serif");
    }
}

// The Screen page's Font box names the master font in use: its entry when the list has it, and the
// name itself when no family carries it by that name, never an empty box. Opening and OK leave
// the master font as it was.
TEST_F(PrefsWindow, TheFontBoxNamesTheMasterFontInUse)
{
    const struct {
        const char* font;
        bool listed;
    } rows[] = {{"DejaVu Serif", true}, {"MS Shell Dlg", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.font);
        EveryBoxClickable();
        table::Display.MasterFontName = r.font;
        QString shown;
        int index = -2;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 0);
            shown = f->cboFont->lineEdit()->text();
            index = f->cboFont->currentIndex();
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(shown.toStdString(), r.font);
        EXPECT_EQ(index >= 0, r.listed);
        EXPECT_EQ(table::Display.MasterFontName.toStdString(), r.font);
    }
}

TEST_F(PrefsWindow, TheResizeChoiceIsReadOnApply)
{
    struct Row {
        int Button;
        qint16 PerWindow, Auto; // after Apply
    };
    const Row rows[] = {{1, 0, 0}, {2, -1, 0}, {3, 0, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Button);
        EveryBoxClickable();
        auto& p = prefs::Prefs;
        p.DesignHasAllSizes = -1;
        // Start from another choice than the one clicked.
        p.CardSizePerWindow = row.Button == 2 ? 0 : -1;
        p.CardSizeAuto = 0;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 2);
            EXPECT_TRUE(f->optCardResize[row.Button == 2 ? 1 : 2]->isChecked());
            QTest::mouseClick(f->optCardResize[row.Button], Qt::LeftButton, {}, QPoint(6, 6));
            EXPECT_TRUE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(p.CardSizePerWindow, row.PerWindow);
        EXPECT_EQ(p.CardSizeAuto, row.Auto);
    }
    // A design without every card size keeps the size and the resize choice locked.
    EveryBoxClickable();
    prefs::Prefs.DesignHasAllSizes = 0;
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 2);
        EXPECT_FALSE(f->cboCardSize->isEnabled());
        for (int i = 1; i <= 3; ++i)
            EXPECT_FALSE(f->optCardResize[i]->isEnabled()) << i;
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

} // namespace
