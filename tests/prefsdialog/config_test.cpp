// The Preferences window driven as a person drives it: its boxes clicked with Qt Test mouse
// events, Apply, OK and Cancel pressed, and the preferences read back. The expected preference
// names and values are written out here, row by row.
#include "tests/support/fixture.h"

#include "audio/state.h"
#include "game/state.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefsdialog/config.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/options.h"
#include "prefsdialog/show.h"
#include "prefsdialog/state.h"
#include "shell/error.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "table/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <map>

namespace {

using prefsdialog::ConfigForm;
using testsupport::ProgramTest;
using prefs::PrefsState;
using S = PrefsState;

// A start where every box can be clicked: the option-button navigator, the toolbar on its
// left side (so "Disable card drag and drop" is enabled), player names on the score sheet, full
// honours, rotating trumps with no-trump rounds, box dealing, overplay, the custom back, music
// with a file, and every device present.
void EveryBoxClickable()
{
    testsupport::ResetProgramState();
    prefsdialog::SetTreeEquivs();
    auto& p = prefs::Prefs;
    p.PlayerName = "Casey";
    p.ButtonNavigator = -1;
    p.EnableToolbar = -1;
    p.LeftToolbar = -1;
    p.ScoresheetNames = -1;
    p.FullHonors = -1;
    p.RotateTrumps = -1;
    p.NoTrumpRounds = -1;
    p.BoxDeal = -1;
    p.MustOverPlay = -1;
    p.CardPicture = 7;
    p.MusicOn = -1;
    p.Music = QDir(testsupport::TempHome()).filePath("tune.mid");
    p.TournamentSequenceCode = -7;
    p.SheetScores = 0;
    shell::App.SoundAvailable = -1;
    audio::Audio.Devices.MidiDevicePresent = -1;
    audio::Audio.Listen.SpeechRecAvailable = -1;
}

// Opens the window and runs `steps` on it once it shows; `steps` must close it.
void WithWindow(const std::function<void(ConfigForm*)>& steps)
{
    bool ran = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* f = dynamic_cast<ConfigForm*>(w);
            if (!f || ran)
                return false;
            ran = true;
            steps(f);
            return true;
        },
        [] { prefsdialog::ShowConfig(); });
    EXPECT_TRUE(ran);
}

void ShowSection(ConfigForm* f, int section)
{
    QTest::mouseClick(f->Option2[section], Qt::LeftButton, {}, QPoint(8, f->Option2[section]->height() / 2));
    ASSERT_TRUE(f->Panel[section]->isVisible()) << section;
}

void ClickBox(ConfigForm* f, int box)
{
    QCheckBox* b = f->optnum[box];
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

struct BoxRow {
    int Box;
    int Section;          // the panel that holds it; -1 below the navigator
    const char* Name;     // the preference it shows
    qint16 PrefsState::*Member;
    qint16 Before;        // stored before the opening
    qint16 AfterApply;    // stored after a click and Apply
    qint16 AfterCancel;   // stored after a click and Cancel
    bool ByCode = false;  // on a frame never shown, or enabled only with a speech engine
};

// Every box that shows a preference. Box 54 ("With frame") and 74 ("Button Navigator") take
// effect at once, so Cancel keeps their change.
const BoxRow kBoxRows[] = {
    {0, -1, "AutoSave", &S::AutoSave, -1, 0, -1},
    {74, -1, "ButtonNavigator", &S::ButtonNavigator, -1, 0, 0},
    {1, 0, "TableEffect", &S::TableEffect, 0, -1, 0},
    {2, 0, "MatEffect", &S::MatEffect, 0, -1, 0},
    {3, 0, "No3D", &S::No3D, 0, -1, 0},
    {6, 0, "ShrinkScoresheetNames", &S::ShrinkScoresheetNames, -1, 0, -1},
    {31, 0, "NoRulesPanel", &S::NoRulesPanel, 0, -1, 0},
    {34, 0, "LeftToolbar", &S::LeftToolbar, -1, 0, -1},
    {38, 0, "EnableToolbar", &S::EnableToolbar, -1, 0, -1},
    {48, 0, "TitleBarScores", &S::TitleBarScores, 0, -1, 0},
    {49, 0, "StatusScores", &S::StatusScores, 0, -1, 0},
    {51, 0, "SheetScores", &S::SheetScores, 0, -1, 0},
    {62, 0, "FullToolbar", &S::FullToolbar, 0, -1, 0},
    {63, 0, "HoldWindowPos", &S::HoldWindowPos, 0, -1, 0},
    {65, 0, "ScoresheetYouMe", &S::ScoresheetYouMe, 0, -1, 0},
    {66, 0, "ScoresheetNames", &S::ScoresheetNames, -1, 0, -1},
    {70, 0, "HandwriteScores", &S::HandwriteScores, 0, -1, 0},
    {17, 2, "TrueCorners", &S::TrueCorners, -1, 0, -1},
    {18, 2, "ShowEndTricks", &S::ShowEndTricks, 0, -1, 0},
    {32, 2, "ColorMelds", &S::ColorMelds, 0, -1, 0},
    {73, 2, "DoubleSpread", &S::DoubleSpread, 0, -1, 0},
    {75, 2, "DialogResize", &S::DialogResize, 0, -1, 0},
    {54, 3, "CardFrame", &S::CardFrame, -1, 0, 0},
    {78, 3, "AutoCardBack", &S::AutoCardBack, -1, 0, -1},
    {7, 4, "NewGameDealCut", &S::NewGameDealCut, 0, -1, 0},
    {8, 4, "QuickDeal", &S::QuickDeal, 0, -1, 0},
    {39, 4, "RotateTrumps", &S::RotateTrumps, -1, 0, -1},
    {42, 4, "NoTrumpRounds", &S::NoTrumpRounds, -1, 0, -1},
    {52, 4, "QuietDeal", &S::QuietDeal, 0, -1, 0},
    {58, 4, "BoxDeal", &S::BoxDeal, -1, 0, -1},
    {60, 4, "LoserStarts", &S::LoserStarts, 0, -1, 0},
    {77, 4, "DealIndicator", &S::DealIndicator, -1, 0, -1},
    {19, 5, "NoCardDrag", &S::NoCardDrag, 0, -1, 0},
    {20, 5, "NoAnimation", &S::NoAnimation, 0, -1, 0},
    {28, 5, "NoSuperSlide", &S::NoSuperSlide, 0, -1, 0},
    {29, 5, "TrueSlide", &S::TrueSlide, 0, -1, 0},
    {33, 5, "NoFlip", &S::NoFlip, 0, -1, 0},
    {53, 5, "ConstantSpeed", &S::ConstantSpeed, 0, -1, 0},
    {5, 6, "SoundEnabled", &S::SoundEnabled, -1, 0, -1},
    {4, 7, "MusicEnabled", &S::MusicOn, -1, 0, -1},
    {43, 8, "SpeechInterrupt", &S::SpeechInterrupt, 0, -1, 0, true},
    {13, 9, "AutoStart", &S::AutoStart, 0, -1, 0},
    {14, 9, "AutoResume", &S::AutoResume, -1, 0, -1},
    {59, 9, "DoubleAutoStep", &S::DoubleAutoStep, 0, -1, 0},
    {64, 9, "AutoRestore", &S::AutoRestore, -1, 0, -1},
    {9, 10, "DisplayErrorBox", &S::DisplayErrorBox, 0, -1, 0},
    {10, 10, "NoStatus", &S::NoStatus, 0, -1, 0},
    {11, 10, "NoStartReminder", &S::NoStartReminder, 0, -1, 0},
    {12, 10, "NoBell", &S::NoBell, 0, -1, 0},
    {22, 10, "NoRUSure", &S::NoRUSure, 0, -1, 0},
    {35, 10, "NoTips", &S::NoTips, 0, -1, 0},
    {21, 11, "ConfirmPlay", &S::ConfirmPlay, 0, -1, 0},
    {23, 11, "NoPlayerSort", &S::NoPlayerSort, 0, -1, 0},
    {25, 11, "SortBySuit", &S::SortBySuit, 0, -1, 0},
    {26, 11, "StaggerHand", &S::StaggerHand, 0, -1, 0},
    {72, 11, "NoTakeHilite", &S::NoTakeHilite, 0, -1, 0},
    {76, 11, "NoTurnSave", &S::NoTurnSave, 0, -1, 0},
    {79, 11, "SortHighLow", &S::SortHighLow, 0, -1, 0},
    {27, 12, "QuickDisplay", &S::QuickDisplay, 0, -1, 0},
    {30, 12, "ShowOpponent", &S::ShowOpponentFaceUp, 0, -1, 0},
    {47, 12, "QuickPeek", &S::QuickPeek, 0, -1, 0},
    {40, 13, "MustOverPlay", &S::MustOverPlay, -1, 0, -1, true},
    {41, 13, "SimpleBoxPlay", &S::SimpleBoxPlay, 0, -1, 0},
    {55, 13, "MustOverTrump", &S::MustOverTrump, 0, -1, 0, true},
    {36, 14, "AllTricks", &S::AllTricks, 0, -1, 0},
    {37, 14, "ScoreByRound", &S::ScoreByRound, 0, -1, 0},
    {44, 14, "PartialHonors", &S::PartialHonors, 0, -1, 0},
    {45, 14, "NoTrumpRoundsBonus", &S::NoTrumpRoundsBonus, 0, -1, 0, true},
    {46, 14, "FullHonors", &S::FullHonors, -1, 0, -1},
    {56, 14, "ScoreDifferences", &S::ScoreDifferences, 0, -1, 0, true},
    {15, 17, "AutoMouse", &S::AutoMouse, 0, -1, 0},
    {16, 17, "AutoDialog", &S::AutoDialog, 0, -1, 0},
    {24, 17, "NoDragDrop", &S::NoDragDrop, 0, -1, 0},
    {50, 17, "StandardPointers", &S::StandardPointers, 0, -1, 0},
    {68, 17, "MonoMouse", &S::MonoMouse, 0, -1, 0},
    {69, 17, "NoOnlineMouse", &S::NoOnlineMouse, 0, -1, 0},
    {80, 19, "SpeechRecBeta", &S::SpeechRecBeta, 0, -1, 0},
    {81, 19, "SRConfAct", &S::SRConfAct, -1, 0, -1},
    {82, 19, "SRCustGram", &S::SRCustGram, 0, -1, 0},
    {83, 19, "SRCustTrain", &S::SRCustTrain, 0, -1, 0},
    {84, 19, "SRSayAgain", &S::SRSayAgain, 0, -1, 0},
    {85, 19, "SRBeep", &S::SRBeep, -1, 0, -1},
    {86, 19, "SRConfGame", &S::SRConfGame, -1, 0, -1},
    {87, 19, "SRConfDialog", &S::SRConfDialog, -1, 0, -1},
};

class PrefsWindow : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prefsdialog::SetTreeEquivs();
        EveryBoxClickable();
    }
};

void FlipBox(ConfigForm* f, const BoxRow& row)
{
    if (row.Section >= 0)
        ShowSection(f, row.Section);
    const bool was = f->optnum[row.Box]->isChecked();
    if (row.ByCode) {
        f->optnum[row.Box]->setEnabled(true);
        f->optnum[row.Box]->setChecked(!was);
    } else {
        ASSERT_TRUE(f->optnum[row.Box]->isEnabled()) << row.Name;
        ASSERT_TRUE(f->optnum[row.Box]->isVisible()) << row.Name;
        ClickBox(f, row.Box);
    }
    ASSERT_NE(f->optnum[row.Box]->isChecked(), was) << row.Name;
}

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
        prefs::Prefs.*row.Member = row.Before;
        WithWindow([&](ConfigForm* f) {
            FlipBox(f, row);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            EXPECT_FALSE(f->cmdApply->isEnabled());
            EXPECT_EQ(prefs::Prefs.*row.Member, row.AfterApply) << "after Apply";
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(prefs::Prefs.*row.Member, row.AfterApply) << "after OK";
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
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

// ---- The rules between the boxes.

struct RuleRow {
    const char* What;
    std::map<int, bool> Start;  // boxes' stored values before the opening
    int Click;
    std::map<int, bool> Values; // after the click
    std::map<int, bool> Enabled;
};

qint16 PrefsState::* BoxMember(int box)
{
    for (const BoxRow& r : kBoxRows)
        if (r.Box == box)
            return r.Member;
    return nullptr;
}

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
        {"no animation settles twisting, interleaving and TrueSlide", {{20, false}, {29, true}}, 20,
         {{33, true}, {28, true}, {29, false}}, {{33, false}, {28, false}, {29, false}}},
        {"animation again frees them and clears two", {{20, true}}, 20,
         {{33, false}, {28, false}, {29, false}}, {{33, true}, {28, true}, {29, true}}},
        {"no player names: no shrinking", {{66, true}, {6, true}}, 66, {{6, false}}, {{6, false}}},
        {"You/Me replaces the player names", {{66, true}, {65, false}}, 65, {{65, true}, {66, false}}, {{6, false}}},
        {"one quick deal at a time", {{52, true}, {8, false}}, 8, {{8, true}, {52, false}}, {}},
        {"no full honours: no partial ones", {{46, true}, {44, true}}, 46, {{44, false}}, {{44, false}}},
        {"no rotation: no no-trump rounds", {{39, true}, {42, true}}, 39, {{42, false}}, {{42, false}}},
        {"face-up cards need no peek", {{30, false}, {47, true}}, 30, {{47, false}}, {{47, false}}},
        {"no box deal: no simple box play", {{58, true}, {41, true}}, 58, {{41, false}}, {{41, false}}},
    };
    for (const RuleRow& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        auto& p = prefs::Prefs;
        p.ScoresheetNames = 0; // the full pass would turn off 65 otherwise
        p.TournamentSequenceCode = -7;
        for (const auto& [box, on] : row.Start) {
            if (box == 57)
                p.TournamentSequenceCode = on ? 7 : -7;
            else if (BoxMember(box))
                p.*BoxMember(box) = on ? -1 : 0;
        }
        WithWindow([&](ConfigForm* f) {
            int section = -1;
            for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                if (f->Panel[s]->isAncestorOf(f->optnum[row.Click]))
                    section = s;
            ShowSection(f, section);
            ClickBox(f, row.Click);
            for (const auto& [box, on] : row.Values)
                EXPECT_EQ(f->optnum[box]->isChecked(), on) << "box " << box;
            for (const auto& [box, on] : row.Enabled)
                EXPECT_EQ(f->optnum[box]->isEnabled(), on) << "box " << box << " enabled";
            if (row.Click == 49)
                EXPECT_FALSE(f->Label6->isHidden());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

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
        EXPECT_FALSE(f->cmdApply->isEnabled());
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

TEST_F(PrefsWindow, MusicCannotBeEnabledWithoutAFile)
{
    prefs::Prefs.MusicOn = 0;
    prefs::Prefs.Music.clear();
    QStringList captions;
    bool shownNone = false;
    bool applyAfter = true;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* f = dynamic_cast<ConfigForm*>(w)) {
                if (f->optnum[4]->isChecked() || captions.size())
                    return false;
                shownNone = f->txtMusicFileName->text() == "[none]";
                ShowSection(f, 7);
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

// ---- Mends.

// The faults reported while a body runs, by their locations.
QStringList ReportedWhile(const std::function<void()>& body)
{
    QStringList seen;
    auto kept = shell::Neighbours.ReportError;
    shell::Neighbours.ReportError = [&](qint32, const QString& text, const QString& where, qint32) {
        seen << where + ": " + text;
    };
    body();
    shell::Neighbours.ReportError = kept;
    return seen;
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
}

TEST_F(PrefsWindow, OkRestartsTheGameOnlyForThisOpeningsApply)
{
    game::Deal.DealSeed = 123;
    table::Services.WaitingForStart = 0;
    prefsdialog::PrefDialog.ConfigRefreshFlag = -1; // left by an earlier opening
    WithWindow([](ConfigForm* f) { QTest::mouseClick(f->cmdOK, Qt::LeftButton); });
    EXPECT_EQ(game::Deal.DealSeed, 123);
    EXPECT_EQ(prefsdialog::PrefDialog.ConfigRefreshFlag, 0);
}

TEST_F(PrefsWindow, TheFillingFlagIsLoweredOnEveryWayOut)
{
    auto& flag = prefsdialog::PrefDialog.PrefDialogFlags[0];
    shell::Trap("Test:Filling", [] {
        prefsdialog::FillingGuard fill;
        throw std::runtime_error("fault while filling");
    });
    EXPECT_EQ(flag, 0);
    WithWindow([&](ConfigForm* f) {
        EXPECT_EQ(flag, 0);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

TEST_F(PrefsWindow, ALayoutWithFewerBacksSelectsTheLastOne)
{
    ConfigForm* f = prefsdialog::Config();
    struct Row {
        int Names;
        qint16 Back;
        int Selected;
    };
    for (const Row& r : {Row{3, 5, 2}, Row{3, 11, 2}, Row{6, 5, 4}, Row{0, 4, -1}}) {
        prefsdialog::FillingGuard fill;
        f->Combo1->clear();
        for (int i = 0; i < r.Names; ++i)
            f->Combo1->addItem(QString("Back %1").arg(i + 1));
        prefsdialog::PrefDialog.PrefCardBack = r.Back;
        prefsdialog::LoadStandardControl();
        EXPECT_EQ(f->Combo1->currentIndex(), r.Selected) << r.Names << " names, back " << r.Back;
    }
    delete f;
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

// ---- The window as a whole.

TEST_F(PrefsWindow, EachSectionShowsItsPanelHeaderAndHelpTopic)
{
    const char* const headers[prefsdialog::kPrefSections] = {
        "Screen Preferences", "Color Preferences", "Card Preferences", "Card Back Preferences",
        "Dealing Preferences", "Animation Preferences", "Sound Preferences", "Music Preferences",
        "Speech Preferences", "Game Preferences", "Message Preferences", "Player Preferences",
        "Opponent Preferences", "Rule Preferences", "Scoring Preferences", "Online Preferences",
        "QuickSet Preferences", "Mouse Preferences", nullptr, "Microphone Preferences",
    };
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    WithWindow([&](ConfigForm* f) {
        EXPECT_EQ(f->windowTitle(), "Corvane Duel Preferences for Casey");
        EXPECT_FALSE(f->TreeView1->isVisible());
        for (int s = 0; s < prefsdialog::kPrefSections; ++s) {
            if (s == 18)
                continue;
            ShowSection(f, s);
            EXPECT_EQ(f->labprefhead->text(), headers[s]) << s;
            EXPECT_EQ(f->HelpTopic, 2001 + s) << s;
            EXPECT_EQ(prefsdialog::PrefDialog.PrefSection, s);
            f->grab().save(QString("%1/screens/prefs-section-%2.png").arg(testsupport::BuildFolder()).arg(s));
        }
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

TEST_F(PrefsWindow, TheTreeShowsGroupTextsAndTogglesGroups)
{
    prefs::Prefs.ButtonNavigator = 0;
    prefsdialog::PrefDialog.PrefStartNode = 0;
    WithWindow([](ConfigForm* f) {
        EXPECT_TRUE(f->TreeView1->isVisible());
        EXPECT_EQ(f->labprefhead->text(), "Preferences");
        EXPECT_TRUE(f->panlab->text().startsWith("The available preference settings"));
        EXPECT_TRUE(f->Panel[18]->isVisible());
        QTreeWidgetItem* audio = f->Node(19);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->text(0), "Audio");
        const bool expanded = audio->isExpanded();
        const QRect r = f->TreeView1->visualItemRect(audio);
        QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(audio->isExpanded(), !expanded);
        EXPECT_EQ(f->panlab->text(), "The Audio Preferences control the Sound, Music and Speech features.");
        EXPECT_EQ(f->labprefhead->text(), "Audio Preferences");
        EXPECT_EQ(prefsdialog::PrefDialog.PrefSection, 0);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

TEST_F(PrefsWindow, TheCloseBoxActsAsCancel)
{
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 10);
        ClickBox(f, 9);
        f->close();
    });
    EXPECT_EQ(prefs::Prefs.DisplayErrorBox, 0);
    EXPECT_EQ(prefsdialog::LoadedConfig(), nullptr);
}

} // namespace
