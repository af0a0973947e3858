// QuickSet: each preset changes boxes as clicks would, the rules acting between its steps; and
// what Apply says when the presets or the Speech box turn speech on or off.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"
#include "tests/support/speechlines.h"

#include "audio/state.h"
#include "prefs/state.h"
#include "table/state.h"
#include "window/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickBox;
using prefsdialogtest::PrefsWindow;

TEST_F(PrefsWindow, TheQuickSetPresetsSwitchTheirGroups)
{
    struct Row {
        const char* What;
        std::function<void()> Start;
        std::function<QPushButton*(ConfigForm*)> Button;
        std::map<int, bool> Values;
        std::map<int, bool> Enabled;
        int CardBackChoice; // -1 when the preset leaves it alone
        double FontSize;    // the table's text size afterwards; 0 when the preset leaves it alone
    };
    // The table's text starts at a size and in a font of its own; the plain look puts back the
    // window's default size and the font the program started with, and the font box shows it.
    const double defaultSize = window::Main.DefaultMasterFontSize;
    const QString keptStartFont = window::Main.StartFontName;
    const QStringList families = QFontDatabase::families();
    ASSERT_GE(families.size(), 2) << "two fonts are needed";
    const QString startFont = families.front(), ownFont = families.back();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString effect = folder.filePath("effect.bmp");
    {
        QFile file(effect);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto& p = prefs::Prefs;
    const Row rows[] = {
        {"Interface None", [&] { p.AutoMouse = p.AutoDialog = -1; },
         [](ConfigForm* f) { return f->effpreset[1]; },
         {{20, true}, {19, true}, {15, false}, {16, false}, {50, true}, {67, false}, {33, true}, {28, true}, {29, false}},
         {{33, false}, {28, false}, {68, false}, {69, false}}, -1, 0},
        {"Interface All", [&] { p.NoAnimation = p.NoCardDrag = p.ShowEndTricks = -1; p.StandardPointers = -1; },
         [](ConfigForm* f) { return f->effpreset[0]; },
         {{20, false}, {19, false}, {18, true}, {33, false}, {28, false}, {15, true}, {16, true}, {50, false},
          {67, true}},
         {{33, true}, {28, true}, {29, true}, {68, true}, {69, true}}, -1, 0},
        {"Operation All", [&] { p.AutoStart = p.AutoResume = p.AutoRestore = 0; },
         [](ConfigForm* f) { return f->respreset[0]; }, {{13, true}, {14, true}, {64, true}}, {}, -1, 0},
        {"Operation None", [] {}, [](ConfigForm* f) { return f->respreset[1]; },
         {{13, false}, {14, false}, {64, false}}, {}, -1, 0},
        {"Appearance None", [&] { p.FullToolbar = -1; p.TableEffect = p.MatEffect = -1;
             window::Main.DefaultMasterFontSize = 9.75f;
             table::Display.MasterFontSize = 14;
             table::Display.MasterFontName = ownFont;
             window::Main.StartFontName = startFont;
         },
         [](ConfigForm* f) { return f->vispreset[1]; },
         {{3, true}, {17, false}, {66, false}, {54, false}, {6, false}, {51, false}, {1, false}, {2, false},
          {38, false}, {62, false}, {34, false}},
         {{6, false}, {62, false}, {34, false}, {54, false}}, 0, 9.75},
        {"Audio None", [] {}, [](ConfigForm* f) { return f->aupreset[1]; }, {{4, false}, {5, false}}, {}, -1, 0},
        {"Audio All", [&] { p.MusicOn = p.SoundEnabled = 0; }, [](ConfigForm* f) { return f->aupreset[0]; },
         {{4, true}, {5, true}}, {}, -1, 0},
        {"Appearance All",
         [&] {
             p.No3D = -1;
             p.TrueCorners = p.ScoresheetNames = p.ShrinkScoresheetNames = p.SheetScores = p.EnableToolbar = 0;
             // Effect files that are there tick their boxes; a custom back that is there is
             // chosen, with its frame.
             p.TableEffect = p.MatEffect = 0;
             p.TableEffectFile = p.MatEffectFile = effect;
             p.CustomCardFile = effect;
             p.CardPicture = 1;
             p.CardFrame = 0;
         },
         [](ConfigForm* f) { return f->vispreset[0]; },
         {{3, false}, {17, true}, {66, true}, {6, true}, {51, true}, {38, true}, {1, true}, {2, true}, {54, true},
          {53, false}},
         {{54, true}}, 1, 0},
        {"Everything None", [&] { p.NoAnimation = 0; p.AutoStart = -1; },
         [](ConfigForm* f) { return f->allpreset[1]; },
         {{20, true}, {4, false}, {5, false}, {3, true}, {13, false}, {14, false}}, {}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        row.Start();
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 16);
            // Return on a preset button is no press: nothing changes until it is clicked.
            const bool applyBefore = f->cmdApply->isEnabled();
            QTest::keyClick(row.Button(f), Qt::Key_Return);
            EXPECT_EQ(f->cmdApply->isEnabled(), applyBefore) << "after Return";
            QTest::mouseClick(row.Button(f), Qt::LeftButton);
            for (const auto& [box, on] : row.Values)
                EXPECT_EQ(f->optnum[box]->isChecked(), on) << "box " << box;
            for (const auto& [box, on] : row.Enabled)
                EXPECT_EQ(f->optnum[box]->isEnabled(), on) << "box " << box << " enabled";
            if (row.CardBackChoice >= 0) {
                EXPECT_TRUE(f->optCardBack[row.CardBackChoice]->isChecked());
            }
            if (row.FontSize > 0) {
                EXPECT_EQ(table::Display.MasterFontSize, row.FontSize);
                EXPECT_EQ(f->cboFont->currentText(), startFont);
                EXPECT_EQ(table::Display.MasterFontName, startFont);
            }
            EXPECT_TRUE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
    window::Main.DefaultMasterFontSize = defaultSize;
    window::Main.StartFontName = keptStartFont;
}

// With a voice to speak, Apply says what it changed about speech: "I will speak" once speech is
// turned on, "I will be silent" once it is turned off (said although speech is now off), by the
// Speech section's Enabled box or by the Audio presets; an Apply that leaves speech alone says
// neither. The Audio preset that turns speech on chooses the standard wording.
TEST_F(PrefsWindow, ApplySaysWhenSpeechIsTurnedOnOrOff)
{
    struct Row {
        const char* name;
        qint16 mode; // speech as the window opens: 1 terse and on, -1 terse and off
        std::function<void(ConfigForm*)> change;
        const char* said;
        qint16 modeAfter;
    };
    const Row rows[] = {
        {"the Enabled box ticked", -1, [](ConfigForm* f) { ShowSection(f, 8); ClickBox(f, 71); }, "0:I will speak", 1},
        {"the Enabled box cleared", 1, [](ConfigForm* f) { ShowSection(f, 8); ClickBox(f, 71); }, "0:I will be silent", -1},
        {"Audio All", -1, [](ConfigForm* f) { ShowSection(f, 16); QTest::mouseClick(f->aupreset[0], Qt::LeftButton); },
         "0:I will speak", 2},
        {"Audio None", 1, [](ConfigForm* f) { ShowSection(f, 16); QTest::mouseClick(f->aupreset[1], Qt::LeftButton); },
         "0:I will be silent", 0},
        {"the sound box only", 1, [](ConfigForm* f) { ShowSection(f, 6); ClickBox(f, 5); }, "", 1},
    };
    auto& speech = audio::Audio;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EveryBoxClickable();
        speech.Speech.SpeechEnginesPresent[0] = true;
        speech.SpeechCurrent.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over
        speech.SpeechCurrent.Mode = r.mode;
        QStringList said;
        bool enabledAfter = false;
        QString wording;
        WithWindow([&](ConfigForm* f) {
            EXPECT_EQ(f->optnum[43]->isEnabled(), r.mode > 0) << "\"Stop when interrupted\" as the window opens";
            r.change(f);
            enabledAfter = f->optnum[71]->isChecked();
            wording = f->spchmode->currentText();
            testsupport::SpeechLines lines;
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            said = lines.Said();
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(said.join('|').toStdString(), r.said);
        EXPECT_EQ(enabledAfter, r.modeAfter > 0);
        EXPECT_EQ(wording, r.modeAfter == 2 ? "Standard Mode" : "Terse Mode");
        EXPECT_EQ(speech.SpeechCurrent.Mode, r.modeAfter);
    }
}

// Without a speech engine the Speech page says so, and its "Enabled" box follows the note: unticked
// whatever the stored speech mode, and a click on it turns nothing on.
TEST_F(PrefsWindow, WithoutASpeechEngineEnabledStaysOff)
{
    auto& speech = audio::Audio;
    for (const qint16 mode : {qint16(1), qint16(-1)}) {
        SCOPED_TRACE(mode);
        EveryBoxClickable();
        speech.Speech.SpeechEnginesPresent[0] = false;
        speech.SpeechCurrent.Mode = mode;
        bool note = false, ticked = true, enabled = true, tickedAfterClick = true;
        QStringList said;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 8);
            note = f->Label8->isVisible();
            ticked = f->optnum[71]->isChecked();
            enabled = f->optnum[71]->isEnabled();
            QTest::mouseClick(f->optnum[71], Qt::LeftButton);
            tickedAfterClick = f->optnum[71]->isChecked();
            testsupport::SpeechLines lines;
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
            said = lines.Said();
        });
        EXPECT_TRUE(note) << "\"Your system does not have a speech engine installed.\"";
        EXPECT_FALSE(ticked);
        EXPECT_FALSE(enabled);
        EXPECT_FALSE(tickedAfterClick);
        EXPECT_EQ(said.join('|').toStdString(), "") << "a word for speech that cannot be";
        EXPECT_LE(speech.SpeechCurrent.Mode, 0) << "speech turned on";
    }
}

} // namespace
