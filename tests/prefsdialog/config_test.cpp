// The Preferences window driven as a person drives it: its boxes clicked with Qt Test mouse
// events, Apply, OK and Cancel pressed, and the preferences read back. The expected preference
// names and values are written out here, row by row.
#include "tests/support/pixels.h"
#include "tests/support/fixture.h"
#include "tests/support/kept.h"
#include "tests/support/speechlines.h"
#include "tests/support/table.h"
#include "tests/support/wav.h"

#include "audio/listen.h"
#include "audio/music.h"
#include "audio/state.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "commands/toolbar.h"
#include "table/windowsize.h"
#include "table/sizes.h"
#include "commands/viewcmds.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "platform/help.h"
#include "platform/picture.h"
#include "platform/recognition.h"
#include "platform/sound.h"
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "prefsdialog/config.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/options.h"
#include "prefsdialog/selector.h"
#include "prefsdialog/show.h"
#include "prefsdialog/state.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/colours.h"
#include "table/state.h"
#include "window/state.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCryptographicHash>
#include <QCursor>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <climits>
#include <functional>
#include <map>
#include <vector>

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

// Opens the window and runs `steps` on it once it shows; `steps` must close it. A window, or a
// box over it, still open at a hung test's limit fails the test and is hidden, which ends its
// modal wait, so that one fault cannot hold up the tests after it.
void WithWindow(const std::function<void(ConfigForm*)>& steps)
{
    bool ran = false;
    bool hung = false;
    const QDeadlineTimer limit(testsupport::kHungMs);
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (limit.hasExpired()) {
                hung = true;
                w->hide();
                return true;
            }
            auto* f = dynamic_cast<ConfigForm*>(w);
            if (!f || ran)
                return false;
            ran = true;
            steps(f);
            return true;
        },
        [] { prefsdialog::ShowConfig(); });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(hung) << "the window was still open after " << testsupport::kHungMs << " ms";
}

void ShowSection(ConfigForm* f, int section)
{
    QTest::mouseClick(f->Option2[section], Qt::LeftButton, {}, QPoint(8, f->Option2[section]->height() / 2));
    ASSERT_TRUE(f->Panel[section]->isVisible()) << section;
}

// Clicks a section's or a group's entry in the tree, as the person does.
void ClickNode(ConfigForm* f, const QString& text)
{
    const auto found = f->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    f->TreeView1->scrollToItem(found[0]);
    QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, f->TreeView1->visualItemRect(found[0]).center());
}

void ClickBox(ConfigForm* f, int box)
{
    QCheckBox* b = f->optnum[box];
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// A panel as the person reads it: each frame and control lies whole inside the frame or panel
// that holds it, no two of them cover one another, and each label's and button's whole text
// fits its place.
void ExpectLaidOut(QWidget* panel, const std::string& where)
{
    const auto name = [](const QWidget* w) {
        const auto* box = qobject_cast<const QAbstractButton*>(w);
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* frame = qobject_cast<const QGroupBox*>(w);
        const QString text = box ? box->text() : label ? label->text() : frame ? frame->title() : QString();
        return (w->objectName() + " \"" + text.left(40) + "\"").toStdString();
    };
    QList<QWidget*> holders{panel};
    holders += panel->findChildren<QWidget*>();
    for (QWidget* holder : holders) {
        if (!holder->isVisible())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(holder); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            const QRect needs = label->fontMetrics().boundingRect(room, int(label->alignment())
                                                                  | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                                  label->text());
            EXPECT_TRUE(needs.width() <= room.width() && needs.height() <= room.height())
                << where << ": " << name(label) << " needs " << needs.width() << "x" << needs.height()
                << ", has " << room.width() << "x" << room.height();
        }
        const auto* box = qobject_cast<const QAbstractButton*>(holder);
        if (box && (qobject_cast<const QCheckBox*>(box) || qobject_cast<const QRadioButton*>(box)))
            EXPECT_GE(box->width(), box->sizeHint().width()) << where << ": " << name(box) << " is cut short";
        else if (box)
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width())
                << where << ": " << name(box) << " is cut short";
        QList<QWidget*> parts;
        for (QWidget* c : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !c->isWindow())
                parts << c;
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(holder->rect().contains(parts[i]->geometry()))
                << where << ": " << name(parts[i]) << " leaves " << name(holder);
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << where << ": " << name(parts[i]) << " covers " << name(parts[j]);
        }
    }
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
    // The main window as a returning person's start loads it, once its start has settled on the
    // start button and its status line; unloaded again when the last copy goes. Empty when the
    // start never got there.
    static std::shared_ptr<window::MainForm> MainWindowWaitingForStart()
    {
        std::shared_ptr<window::MainForm> form(testsupport::LoadFreshMainWindow().release(), [](window::MainForm* f) {
            delete f;
            window::Main.MainLoaded = 0;
        });
        if (!form || !testsupport::PumpUntil([] { return table::Services.WaitingForStart != 0; }))
            return nullptr;
        return form;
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

// A standard back picked in the list is shown in the preview at once, before and after an
// Apply has put the designs' other backs in place, and Apply stores the one picked.
TEST_F(PrefsWindow, AStandardBackPickedIsPreviewedAndStored)
{
    EveryBoxClickable();
    prefs::Prefs.CardPicture = 1;
    ASSERT_TRUE(cards::LoadCards(72)); // the regular size
    // The preview's pixels inside its black frame, and whether any of them is not white.
    const auto preview = [](ConfigForm* f) {
        return f->CardBack[0]->pixmap().toImage().copy(1, 1, 69, 94).convertToFormat(QImage::Format_RGB32);
    };
    const auto blank = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    };
    // A back's cell of a sheet as the preview should show it: at its own size, 71 by 96, pixel
    // for pixel on white, seen inside the frame.
    const auto atOwnSize = [](const QImage& sheet, int x, int y) {
        QImage want(71, 96, QImage::Format_RGB32);
        want.fill(Qt::white);
        QPainter painter(&want);
        painter.drawImage(0, 0, sheet.copy(x, y, 71, 96));
        painter.end();
        return want.copy(1, 1, 69, 94);
    };
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        ASSERT_TRUE(f->optCardBack[0]->isChecked());
        ASSERT_TRUE(f->Combo1->isEnabled());
        EXPECT_FALSE(f->Command13->isEnabled()) << "a standard back has no file to browse for";
        ASSERT_GE(f->Combo1->count(), 4);
        f->Combo1->setCurrentIndex(1);
        const QImage second = preview(f);
        // The design's own backs stand in the card sheet's fifth row, one card place each from
        // the third place on: back 2 is in the fourth.
        EXPECT_EQ(second, atOwnSize(cards::Sheet.CardImages.Image(), 3 * 72, 4 * 96));
        f->Combo1->setCurrentIndex(2);
        const QImage third = preview(f);
        EXPECT_FALSE(blank(second));
        EXPECT_FALSE(blank(third));
        EXPECT_NE(second, third);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(prefs::Prefs.CardPicture, 3);
        // After the Apply the backs come from the card sheet: still shown, still each its own,
        // back 4 at its own size from the sixth place.
        f->Combo1->setCurrentIndex(3);
        const QImage fourth = preview(f);
        EXPECT_FALSE(blank(fourth));
        EXPECT_EQ(fourth, atOwnSize(cards::Sheet.CardImages.Image(), 5 * 72, 4 * 96));
        f->Combo1->setCurrentIndex(2);
        EXPECT_FALSE(blank(preview(f)));
        EXPECT_NE(preview(f), fourth);
        f->Combo1->setCurrentIndex(3);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardPicture, 4);
}

// A back design picked and applied is the person's: a Cancel after the Apply keeps it, and the
// window opened again shows it picked.
TEST_F(PrefsWindow, ABackDesignAppliedOutlastsACancelAndShowsWhenOpenedAgain)
{
    prefs::Prefs.CardDeckDesign = "Standard";
    prefs::Prefs.CardBackDesign = "Standard";
    ASSERT_TRUE(cards::LoadCards(72)); // the regular size
    // A deck design picked with the link, which brings its backs, and cancelled without an
    // Apply: both designs stay as they were.
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        ASSERT_TRUE(f->optnum[78]->isChecked());
        f->cboCardDesign->setCurrentIndex(f->cboCardDesign->findText("Nocturne"));
        ASSERT_EQ(f->cboCardBack->currentText(), "Nocturne");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Standard");
    EXPECT_EQ(prefs::Prefs.CardDeckDesign, "Standard");
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        ASSERT_EQ(f->cboCardBack->currentText(), "Standard");
        const int nocturne = f->cboCardBack->findText("Nocturne");
        ASSERT_GE(nocturne, 0);
        f->cboCardBack->setCurrentIndex(nocturne);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Nocturne");
    EXPECT_EQ(prefs::Prefs.CardDeckDesign, "Standard");
    WithWindow([&](ConfigForm* f) {
        EXPECT_EQ(f->cboCardBack->currentText(), "Nocturne");
        EXPECT_EQ(f->cboCardDesign->currentText(), "Standard");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Nocturne");
}

// With the deck and back designs linked, a deck design picked brings its own backs: the back
// list names it and the preview shows its back, not the one shown before. Unlinked, the back
// design stays as it was.
TEST_F(PrefsWindow, ADeckDesignPickedWithTheLinkBringsItsOwnBacks)
{
    const auto preview = [](ConfigForm* f) {
        return f->CardBack[0]->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        prefs::Prefs.CardDeckDesign = "Standard";
        prefs::Prefs.CardBackDesign = "Standard";
        prefs::Prefs.CardPicture = 1;
        ASSERT_TRUE(cards::LoadCards(72)); // the regular size
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 3);
            ASSERT_TRUE(f->optnum[78]->isChecked());
            if (!linked) {
                int section = -1;
                for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                    if (f->Panel[s]->isAncestorOf(f->optnum[78]))
                        section = s;
                if (section != 3)
                    ShowSection(f, section);
                ClickBox(f, 78);
                ShowSection(f, 3);
                ASSERT_FALSE(f->optnum[78]->isChecked());
            }
            ASSERT_EQ(f->cboCardBack->currentText(), "Standard");
            const QImage standard = preview(f);
            const int nocturne = f->cboCardDesign->findText("Nocturne");
            ASSERT_GE(nocturne, 0);
            f->cboCardDesign->setCurrentIndex(nocturne);
            EXPECT_EQ(f->cboCardBack->currentText(), linked ? "Nocturne" : "Standard");
            if (linked) {
                EXPECT_EQ(f->Combo1->currentIndex(), 0);
                EXPECT_NE(preview(f), standard) << "the new design's back in the preview";
            } else {
                EXPECT_EQ(preview(f), standard) << "the back shown before";
                // Linking them again brings the picked deck design's backs.
                int section = -1;
                for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                    if (f->Panel[s]->isAncestorOf(f->optnum[78]))
                        section = s;
                ShowSection(f, section);
                ClickBox(f, 78);
                ASSERT_TRUE(f->optnum[78]->isChecked());
                ShowSection(f, 3);
                EXPECT_EQ(f->cboCardBack->currentText(), "Nocturne") << "after linking again";
                EXPECT_EQ(f->Combo1->currentIndex(), 0);
                EXPECT_NE(preview(f), standard) << "the new design's back after linking again";
            }
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

// ---- The Online panel: filled from the online options and handing them back.

void TypeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void ClickCheck(QCheckBox* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void StoreOnlineStart()
{
    auto& o = online::Link.Options;
    o.PrivateServer = "/srv/forum";
    o.OnlineName = "Ann";
    o.OnlineDirectHost = "host.example";
    o.OnlineIPPort = 6000;
    o.OnlineMinDialog = 0;
    o.OnlinePrivate = 1;
    o.OnlineAutoPilotEnable = 0;
    o.OnlinePrefs = 0;
    online::Link.Masks.OnlinePrefsWorking = 5;
}

TEST_F(PrefsWindow, TheOnlinePanelShowsTheOnlineOptions)
{
    StoreOnlineStart();
    online::Link.Options.OnlineAutoPilotEnable = 1;
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 15);
        EXPECT_EQ(f->OLServer->text(), "/srv/forum");
        EXPECT_EQ(f->OLName->text(), "Ann");
        EXPECT_EQ(f->OLFavIP->text(), "host.example");
        EXPECT_EQ(f->OLDefHostPort->text(), "6000");
        EXPECT_FALSE(f->OLMinDiag->isChecked());
        EXPECT_TRUE(f->olprivate->isChecked());
        EXPECT_TRUE(f->OLAutopilot->isChecked());
        EXPECT_FALSE(f->cmdApply->isEnabled());
        // Filling made the agreement window's working mask the player's own.
        EXPECT_EQ(online::Link.Options.OnlinePrefs, 5);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

TEST_F(PrefsWindow, TheOnlineFieldsAreStoredByApplyAndLeftAloneByCancel)
{
    struct Row {
        const char* What;
        std::function<void(ConfigForm*)> Change;
        std::function<QString()> Stored;
        QString Before, AfterApply;
    };
    const auto& o = online::Link.Options;
    const Row rows[] = {
        {"OnlineName", [](ConfigForm* f) { TypeInto(f->OLName, "Bea"); }, [&] { return o.OnlineName; }, "Ann", "Bea"},
        {"PrivateServer", [](ConfigForm* f) { TypeInto(f->OLServer, "/srv/other"); },
         [&] { return o.PrivateServer; }, "/srv/forum", "/srv/other"},
        {"OnlineDirectHost", [](ConfigForm* f) { TypeInto(f->OLFavIP, ""); },
         [&] { return o.OnlineDirectHost; }, "host.example", ""},
        {"OnlineIPPort", [](ConfigForm* f) { TypeInto(f->OLDefHostPort, "7001"); },
         [&] { return QString::number(o.OnlineIPPort); }, "6000", "7001"},
        {"OnlineIPPort by Default", [](ConfigForm* f) { QTest::mouseClick(f->Command5, Qt::LeftButton); },
         [&] { return QString::number(o.OnlineIPPort); }, "6000", "54001"},
        // A box emptied by a stray letter keeps the port held.
        {"OnlineIPPort emptied", [](ConfigForm* f) {
             TypeInto(f->OLDefHostPort, "54");
             EXPECT_EQ(f->OLDefHostPort->text(), "54");
             QTest::keyClick(f->OLDefHostPort, Qt::Key_A);
             EXPECT_EQ(f->OLDefHostPort->text(), "");
         },
         [&] { return QString::number(o.OnlineIPPort); }, "6000", "6000"},
        {"OnlineMinDialog", [](ConfigForm* f) { ClickCheck(f->OLMinDiag); },
         [&] { return QString::number(o.OnlineMinDialog); }, "0", "1"},
        {"OnlinePrivate", [](ConfigForm* f) { ClickCheck(f->olprivate); },
         [&] { return QString::number(o.OnlinePrivate); }, "1", "0"},
        {"OnlinePrivate by an empty location", [](ConfigForm* f) {
             TypeInto(f->OLServer, "");
             EXPECT_FALSE(f->olprivate->isChecked());
         },
         [&] { return QString::number(o.OnlinePrivate) + " " + o.PrivateServer; }, "1 /srv/forum", "0 "},
        {"OnlineAutoPilotEnable", [](ConfigForm* f) { ClickCheck(f->OLAutopilot); },
         [&] { return QString::number(o.OnlineAutoPilotEnable); }, "0", "1"},
    };
    std::vector<bool> autopilotShown;
    auto forget = qScopeGuard([] { online::Neighbours.ShowAutopilotMenu = nullptr; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        online::Neighbours.ShowAutopilotMenu = [&](bool shown) { autopilotShown.push_back(shown); };
        StoreOnlineStart();
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 15);
            row.Change(f);
            EXPECT_TRUE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(row.Stored(), row.Before) << "after Cancel";
        autopilotShown.clear();
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 15);
            row.Change(f);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(row.Stored(), row.AfterApply) << "after Apply";
        // Apply shows the AutoPilot menu entry exactly while AutoPilot is enabled.
        ASSERT_FALSE(autopilotShown.empty());
        EXPECT_EQ(autopilotShown.back(), o.OnlineAutoPilotEnable != 0);
        EXPECT_EQ(o.OnlinePrefs, 5);
    }
}

// ---- The Browse buttons and the music panel.

TEST_F(PrefsWindow, EachBrowseButtonOpensTheSelectorUnderItsTitleAndCancelChangesNothing)
{
    struct Row {
        int Section;
        QPushButton* ConfigForm::*Button;
        const char* Title;
    };
    const Row rows[] = {
        {0, &ConfigForm::Command6, "Main Effect File Selector"},
        {0, &ConfigForm::Command7, "Table Effect File Selector"},
        {3, &ConfigForm::Command13, "Custom Card Back File Selector"},
        {6, &ConfigForm::Command14, "Sound Effect File Selector"},
        {7, &ConfigForm::Command18, "Music File Selector"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Title);
        EveryBoxClickable();
        QString title;
        bool applyAfter = true;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, row.Section);
            // The selector: its title read, then closed as a person closes it.
            testsupport::WithModalDriver(
                [&](QWidget* w) {
                    if (w == f || !title.isEmpty())
                        return false;
                    title = w->windowTitle();
                    w->close();
                    return true;
                },
                [&] { QTest::mouseClick(f->*row.Button, Qt::LeftButton); });
            applyAfter = f->cmdApply->isEnabled();
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(title, row.Title);
        EXPECT_FALSE(applyAfter);
    }
}

// A box over the window (the sound selector, cancelled) leaves the window as the person set it:
// the colour target and the sound event chosen stay chosen, the file box names that event's
// file, and Clear afterwards clears that event's file, not the first event's.
TEST_F(PrefsWindow, ABoxOverTheWindowLeavesTheChosenTargetAndEvent)
{
    const QString entry = shell::App.ProgramFolder + "/Sounds/plenter.wav";
    const QString exit = shell::App.ProgramFolder + "/Sounds/plexit.wav";
    prefs::Prefs.SoundEntry = entry;
    prefs::Prefs.SoundExit = exit;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        QTest::mouseClick(f->optColor[3], Qt::LeftButton, {}, QPoint(6, f->optColor[3]->height() / 2));
        ASSERT_TRUE(f->optColor[3]->isChecked());
        ShowSection(f, 6);
        // The section opens on the first event.
        EXPECT_TRUE(f->optSound[0]->isChecked());
        EXPECT_FALSE(f->optSound[1]->isChecked());
        QTest::mouseClick(f->optSound[3], Qt::LeftButton, {}, QPoint(6, f->optSound[3]->height() / 2));
        ASSERT_EQ(f->txtSoundFileName->text(), exit);
        bool selectorShown = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (w == f)
                    return false;
                selectorShown = true;
                w->close();
                return true;
            },
            [&] { QTest::mouseClick(f->Command14, Qt::LeftButton); });
        ASSERT_TRUE(selectorShown);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->optColor[3]->isChecked());
        EXPECT_TRUE(f->optSound[3]->isChecked());
        EXPECT_EQ(f->txtSoundFileName->text(), exit);
        QTest::mouseClick(f->Command16, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.SoundExit, "");
    EXPECT_EQ(prefs::Prefs.SoundEntry, entry);
}

TEST_F(PrefsWindow, TheMusicTestPlaysWithMusicOffTooAndStopsAtTheSecondClick)
{
    const QString track = QDir(testsupport::TempHome()).filePath("theme.mp3");
    QFile::remove(track);
    ASSERT_TRUE(QFile::copy(shell::App.ProgramFolder + "/Sounds/card.wav", track));
    for (const qint16 musicOn : {qint16(0), qint16(-1)}) {
        SCOPED_TRACE(musicOn);
        EveryBoxClickable();
        prefs::Prefs.MusicOn = musicOn;
        prefs::Prefs.Music = track;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 7);
            ASSERT_TRUE(f->Command19->isEnabled());
            QTest::mouseClick(f->Command19, Qt::LeftButton);
            EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, track);
            EXPECT_EQ(f->Command19->text(), "Stop");
            EXPECT_EQ(prefs::Prefs.MusicOn, musicOn);
            QTest::mouseClick(f->Command19, Qt::LeftButton);
            EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, "");
            EXPECT_EQ(f->Command19->text(), "Test");
            EXPECT_FALSE(f->cmdApply->isEnabled());
            // A test still playing when the window is cancelled stops with it.
            QTest::mouseClick(f->Command19, Qt::LeftButton);
            EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, track);
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, "");
        audio::StopMusic();
    }
}

// The sound panel's Test button plays the file its box names, and nothing for "[none]" or on a
// machine without sound; the stored effect is left as it was.
TEST_F(PrefsWindow, TheSoundTestPlaysTheNamedFileOnlyWhenThereIsOne)
{
    const QString win = shell::App.ProgramFolder + "/Sounds/plwngame.wav";
    struct Row {
        const char* What;
        QString Stored;     // the first event's effect
        qint16 Available;   // a sound device
        QString Shown, Heard;
    };
    const Row rows[] = {
        {"a file", win, -1, win, win},
        {"no file", "", -1, "[none]", ""},
        {"no sound device", win, 0, win, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        ASSERT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
        prefs::Prefs.SoundEntry = row.Stored;
        shell::App.SoundAvailable = row.Available;
        QString heard = "not asked";
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 6);
            QTest::mouseClick(f->optSound[0], Qt::LeftButton, {}, QPoint(6, f->optSound[0]->height() / 2));
            EXPECT_EQ(f->txtSoundFileName->text(), row.Shown);
            QTest::mouseClick(f->Command15, Qt::LeftButton);
            heard = platform::WaveFilePlaying();
            EXPECT_FALSE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        if (row.Available && !row.Heard.isEmpty() && heard.isEmpty() && !platform::PlayWaveFile(win, true))
            GTEST_SKIP() << "no sound server: nothing can be heard here";
        EXPECT_EQ(heard, row.Heard);
        EXPECT_EQ(prefs::Prefs.SoundEntry, row.Stored);
    }
}

// A machine without a sound device, or without MIDI music, says so in its panel in place of the
// choices that could do nothing there: their frames and their box are hidden, the box unticked.
// With a sound device the Sound panel offers every event but the knock.
TEST_F(PrefsWindow, APanelWithoutItsDeviceSaysSoInPlaceOfItsChoices)
{
    struct Row {
        const char* What;
        qint16 Sound, Midi;
    };
    const Row rows[] = {{"both devices", -1, -1}, {"no sound device", 0, -1}, {"no MIDI device", -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        prefs::Prefs.SoundEnabled = -1;
        shell::App.SoundAvailable = row.Sound;
        audio::Audio.Devices.MidiDevicePresent = row.Midi;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 6);
            EXPECT_EQ(f->Label7->isVisible(), row.Sound == 0);
            EXPECT_EQ(f->Frame37->isVisible(), row.Sound != 0);
            EXPECT_EQ(f->optnum[5]->isVisible(), row.Sound != 0);
            EXPECT_EQ(f->optnum[5]->isChecked(), row.Sound != 0);
            if (row.Sound) {
                // The events a sound can be chosen for; there is no knock to hear.
                QStringList offered;
                for (const QRadioButton* b : f->optSound)
                    if (b->isVisible())
                        offered << b->text();
                EXPECT_EQ(offered, QStringList({"Start Up", "Shuffle", "Place Card", "Exit", "Lose Round",
                                                "Win Round", "Lose Game", "Win Game", "Welcome", "Goodbye"}));
            }
            ShowSection(f, 7);
            EXPECT_EQ(f->Label9->isVisible(), row.Midi == 0);
            EXPECT_EQ(f->Frame1->isVisible(), row.Midi != 0);
            EXPECT_EQ(f->Frame2->isVisible(), row.Midi != 0);
            EXPECT_EQ(f->optnum[4]->isVisible(), row.Midi != 0);
            EXPECT_EQ(f->optnum[4]->isChecked(), row.Midi != 0);
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

TEST_F(PrefsWindow, MusicClearUnticksMusicAndApplyStoresNoFile)
{
    // A tune in a folder of its own, which the selector opened on "[none]" shows: it starts on
    // the working folder.
    const QString folder = QDir(testsupport::TempHome()).filePath("browsed");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString track = QDir(folder).filePath("theme.mp3");
    ASSERT_TRUE(QFile::copy(shell::App.ProgramFolder + "/Sounds/card.wav", track));
    const QString keptCwd = QDir::currentPath();
    const auto restoreCwd = qScopeGuard([&] { QDir::setCurrent(keptCwd); });
    ASSERT_TRUE(QDir::setCurrent(folder));
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 7);
        ASSERT_TRUE(f->optnum[4]->isChecked());
        QTest::mouseClick(f->Command17, Qt::LeftButton);
        EXPECT_EQ(f->txtMusicFileName->text(), "[none]");
        EXPECT_FALSE(f->Command19->isEnabled());
        EXPECT_FALSE(f->optnum[4]->isChecked());
        EXPECT_TRUE(f->cmdApply->isEnabled());
        // A file browsed for after the clearing can be tried at once.
        bool selectorShown = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* list = w->findChild<QListWidget*>("filList");
                if (w == f || !list || selectorShown)
                    return false;
                selectorShown = true;
                EXPECT_EQ(list->count(), 1);
                if (list->count() > 0)
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(0)).center());
                QTest::mouseClick(w->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
                return true;
            },
            [&] { QTest::mouseClick(f->Command18, Qt::LeftButton); });
        ASSERT_TRUE(selectorShown);
        EXPECT_EQ(f->txtMusicFileName->text(), track);
        EXPECT_TRUE(f->Command19->isEnabled());
        audio::StopMusic();
        // Cleared again, the box names no file and its test is greyed once more.
        QTest::mouseClick(f->Command17, Qt::LeftButton);
        EXPECT_EQ(f->txtMusicFileName->text(), "[none]");
        EXPECT_FALSE(f->Command19->isEnabled());
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.Music, "");
    EXPECT_EQ(prefs::Prefs.MusicOn, 0);
}

TEST_F(PrefsWindow, ATypedFileNameIsWhatTestBrowseThePlayMethodsApplyAndOkTake)
{
    const QString typed = QDir(testsupport::TempHome()).filePath("typed.mp3");
    QFile::remove(typed);
    ASSERT_TRUE(QFile::copy(shell::App.ProgramFolder + "/Sounds/card.wav", typed));
    // Closes the file selector as a person cancels it: it hands back the file it started from.
    auto cancelSelector = [](ConfigForm* f, QPushButton* browse) {
        testsupport::WithModalDriver(
            [f](QWidget* w) {
                if (w == f)
                    return false;
                w->close();
                return true;
            },
            [browse] { QTest::mouseClick(browse, Qt::LeftButton); });
    };
    auto chooseEvent = [](ConfigForm* f, int event) {
        QRadioButton* b = f->optSound[event];
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    };
    struct Row {
        const char* name;
        int section;
        std::function<void(ConfigForm*)> act; // after typing
        std::function<void()> check;          // after OK
        bool apply = true;                    // Apply pressed before OK
        QString stored;                       // the music file stored before the opening
        bool erase = false;                   // the box is emptied instead of typed into
    };
    const Row rows[] = {
        {"sound Browse starts from the typed name", 6,
         [&](ConfigForm* f) {
             cancelSelector(f, f->Command14);
             EXPECT_EQ(f->txtSoundFileName->text(), typed);
             EXPECT_EQ(prefsdialog::PrefDialog.PrefSound[0], typed);
         },
         [&] { EXPECT_EQ(prefs::Prefs.SoundEntry, typed); }},
        {"music Browse starts from the typed name", 7,
         [&](ConfigForm* f) {
             cancelSelector(f, f->Command18);
             EXPECT_EQ(prefsdialog::PrefDialog.PendingMusicFile, typed);
         },
         [&] { EXPECT_EQ(prefs::Prefs.Music, typed); }},
        {"a play method takes the typed name", 7,
         [&](ConfigForm* f) {
             QTest::mouseClick(f->optMusic[1], Qt::LeftButton, {}, QPoint(6, f->optMusic[1]->height() / 2));
             EXPECT_EQ(prefsdialog::PrefDialog.PendingMusicFile, typed);
         },
         [&] {
             EXPECT_EQ(prefs::Prefs.Music, typed);
             EXPECT_EQ(prefs::Prefs.MusicPlayMethod, 1);
         }},
        {"music Test plays the typed name, and Apply stores it", 7,
         [&](ConfigForm* f) {
             ASSERT_TRUE(f->Command19->isEnabled());
             QTest::mouseClick(f->Command19, Qt::LeftButton);
             EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, typed);
             QTest::mouseClick(f->Command19, Qt::LeftButton);
         },
         [&] { EXPECT_EQ(prefs::Prefs.Music, typed); }},
        {"a typed sound name enables Apply and OK stores it", 6,
         [&](ConfigForm* f) { EXPECT_TRUE(f->cmdApply->isEnabled()); },
         [&] { EXPECT_EQ(prefs::Prefs.SoundEntry, typed); }, false},
        {"a typed music name enables Apply and OK stores it", 7,
         [&](ConfigForm* f) { EXPECT_TRUE(f->cmdApply->isEnabled()); },
         [&] { EXPECT_EQ(prefs::Prefs.Music, typed); }, false},
        {"another sound event keeps the typed name for the event it was typed for", 6,
         [&](ConfigForm* f) {
             chooseEvent(f, 3); // "Exit"
             EXPECT_EQ(f->txtSoundFileName->text(), "[none]");
             chooseEvent(f, 0);
             EXPECT_EQ(f->txtSoundFileName->text(), typed);
         },
         [&] {
             EXPECT_EQ(prefs::Prefs.SoundEntry, typed);
             EXPECT_EQ(prefs::Prefs.SoundExit, "");
         }},
        {"Clear clears the sound event chosen, not the one typed for", 6,
         [&](ConfigForm* f) {
             chooseEvent(f, 3); // "Exit"
             QTest::mouseClick(f->Command16, Qt::LeftButton);
             EXPECT_EQ(f->txtSoundFileName->text(), "[none]");
             chooseEvent(f, 0);
             EXPECT_EQ(f->txtSoundFileName->text(), typed);
         },
         [&] {
             EXPECT_EQ(prefs::Prefs.SoundEntry, typed);
             EXPECT_EQ(prefs::Prefs.SoundExit, "");
         }},
        {"Clear takes the typed sound away", 6,
         [&](ConfigForm* f) {
             QTest::mouseClick(f->Command16, Qt::LeftButton);
             EXPECT_EQ(f->txtSoundFileName->text(), "[none]");
             EXPECT_TRUE(f->cmdApply->isEnabled());
         },
         [&] { EXPECT_EQ(prefs::Prefs.SoundEntry, ""); }},
        {"an erased music name stores no file", 7,
         [&](ConfigForm* f) {
             EXPECT_TRUE(f->cmdApply->isEnabled());
             EXPECT_FALSE(f->Command19->isEnabled()) << "no file to test";
         },
         [&] { EXPECT_EQ(prefs::Prefs.Music, ""); }, false, typed, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EveryBoxClickable();
        prefs::Prefs.MusicOn = 0; // music on without a file would ask about it at Apply
        prefs::Prefs.Music = r.stored;
        prefs::Prefs.MusicPlayMethod = 0;
        prefs::Prefs.SoundEntry = "";
        prefs::Prefs.SoundExit = "";
        const QString text = r.erase ? QString() : typed;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, r.section);
            QLineEdit* box = r.section == 6 ? f->txtSoundFileName : f->txtMusicFileName;
            EXPECT_EQ(box->text(), r.stored.isEmpty() ? QString("[none]") : r.stored);
            EXPECT_FALSE(f->cmdApply->isEnabled());
            TypeInto(box, text);
            EXPECT_EQ(box->text(), text);
            r.act(f);
            if (r.apply)
                QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        r.check();
        audio::StopMusic();
    }
}

// ---- The Microphone panel.

// Catches what the program hands the desktop to open, in place of an editor.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened << url; }
};

TEST_F(PrefsWindow, TheMicrophonePanelSaysWhenRecognitionCannotRun)
{
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available ? "available" : "unavailable");
        EveryBoxClickable();
        audio::Audio.Listen.SpeechRecAvailable = available ? -1 : 0;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 19);
            EXPECT_EQ(f->nospreclab->isVisible(), !available);
            EXPECT_EQ(f->nospreclab->text(), "Speech Recognition is not activated on your system.");
            EXPECT_EQ(f->optnum[80]->isVisible(), available);
            for (QGroupBox* frame : f->sprecframe)
                EXPECT_EQ(frame->isVisible(), available) << frame->title().toStdString();
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

TEST_F(PrefsWindow, TheMicrophonePanelEditsAndResetsThePersonalFiles)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    auto forget = qScopeGuard([] { QDesktopServices::unsetUrlHandler("file"); });
    QDir().mkpath(shell::App.DataFolder);
    struct Row {
        const char* Shipped;
        QPushButton* ConfigForm::*Edit;
        QPushButton* ConfigForm::*Reset;
        const char* Caption;
    };
    const Row rows[] = {
        {"corvgram.xml", &ConfigForm::optGramEdit, &ConfigForm::optGramReset, "Reset Personal Speech Grammar File"},
        {"corvspch.txt", &ConfigForm::optTrainEdit, &ConfigForm::optTrainReset, "Reset Personal Speech Training File"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Shipped);
        EveryBoxClickable();
        catcher.Opened.clear();
        const QString personal = shell::App.DataFolder + "/Casey_" + row.Shipped;
        QFile::remove(personal);
        QStringList captions;
        bool applyAfterEdit = true;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 19);
            QTest::mouseClick(f->*row.Edit, Qt::LeftButton);
            // A missing personal file is made from the shipped one, then opened.
            QFile made(personal);
            ASSERT_TRUE(made.open(QIODevice::ReadOnly));
            QFile shipped(shell::App.ProgramFolder + "/" + row.Shipped);
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            EXPECT_EQ(made.readAll(), shipped.readAll());
            EXPECT_EQ(catcher.Opened, QList<QUrl>({QUrl::fromLocalFile(personal)}));
            applyAfterEdit = f->cmdApply->isEnabled();
            captions = testsupport::PressFirstButtons([&] { QTest::mouseClick(f->*row.Reset, Qt::LeftButton); }).captions;
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_FALSE(applyAfterEdit);
        EXPECT_EQ(captions, QStringList({row.Caption}));
        // "Yes" removed it, and Cancel does not bring it back.
        EXPECT_FALSE(QFile::exists(personal));
    }
}

TEST_F(PrefsWindow, ApplyOfTheRecognitionBoxesStartsListeningAfresh)
{
    QDir().mkpath(shell::App.DataFolder);
    platform::UseCaptureFile(testsupport::QuietSound());
    auto stop = qScopeGuard([] {
        audio::ResetSpeechRec();
        platform::UseCaptureFile(QString());
    });
    // A personal grammar that does not load: listening falls back to the shipped one and the
    // preference is written off.
    QFile broken(audio::PersonalSpeechFile(audio::kShippedGrammar));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<corvgram><command>");
    broken.close();
    struct Row {
        const char* What;
        int Box;
        bool Listening;   // after Apply
        qint16 CustGram;  // SRCustGram after Apply
    };
    const Row rows[] = {
        {"enabling starts it", 80, true, 0},
        {"the personal grammar is tried and set aside", 82, true, 0},
        {"disabling stops it", 80, false, 0},
    };
    prefs::Prefs.SpeechRecBeta = 0;
    prefs::Prefs.SRCustGram = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        const qint16 rec = prefs::Prefs.SpeechRecBeta;
        const qint16 gram = prefs::Prefs.SRCustGram;
        EveryBoxClickable();
        prefs::Prefs.SpeechRecBeta = rec;
        prefs::Prefs.SRCustGram = gram;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 19);
            ClickBox(f, row.Box);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(audio::Audio.Listen.SpeechRecListening != 0, row.Listening);
        EXPECT_EQ(prefs::Prefs.SRCustGram, row.CustGram);
    }
}

// ---- The colour Preview on the real table.

QRgb Shown(qint32 ref)
{
    return platform::FromColorRef(ref) | 0xFF000000u;
}

struct ShownColours {
    QRgb Main, MainPixel, Player, Table, Discard, SheetBack, SheetText, RulesBack;
};

ShownColours ColoursOnTable()
{
    auto& s = table::Services;
    const platform::Picture& main = table::MainSurface()->Pic();
    return {main.BackColor(), main.Image().pixel(10, main.Height() / 2), table::Pic(s.PlayerArea).BackColor(),
            table::Pic(s.Table).BackColor(),        table::Pic(s.DiscardArea).BackColor(),
            table::Pic(s.Scoresheet).BackColor(),   table::Pic(s.Scoresheet).ForeColor(),
            table::Pic(s.Rules).BackColor()};
}

// Another picture browsed for the window's background, already shown, is what the window shows
// after Apply.
TEST_F(PrefsWindow, AnotherBackgroundPictureBrowsedForShowsAtApply)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    const QString folder = shell::App.ProgramFolder + "/Effects";
    p.TableEffect = -1;
    p.TableEffectFile = folder + "/Mahogany.wmf";
    table::Display.MainEffectLoaded = 0;
    table::RedisplayColors();
    const QRgb before = ColoursOnTable().MainPixel;
    bool picked = false;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        ShowSection(f, 0);
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* list = w->findChild<QListWidget*>("filList");
                if (w == f || !list || picked)
                    return false;
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == "GreenCloth.wmf") {
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                          list->visualItemRect(list->item(i)).center());
                        picked = true;
                    }
                QTest::mouseClick(w->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
                return true;
            },
            [&] { QTest::mouseClick(f->Command6, Qt::LeftButton); });
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    ASSERT_TRUE(picked) << "the selector did not list the other picture";
    EXPECT_EQ(p.TableEffectFile, folder + "/GreenCloth.wmf");
    EXPECT_NE(ColoursOnTable().MainPixel, before) << "the window still shows the old picture";
}

// With the scores in the title bar, a new skill applied names the opponent anew in the title.
TEST_F(PrefsWindow, ASkillAppliedRenamesTheOpponentInTheTitleBarScores)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    p.TitleBarScores = -1;
    p.SheetScores = p.StatusScores = 0;
    p.OpponentSkill[0] = 2;
    p.PlayerName = "Casey";
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 12);
        f->cboSkill->setCurrentIndex(f->cboSkill->findText("Master"));
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(p.OpponentSkill[0], 5);
    EXPECT_TRUE(form->windowTitle().endsWith(", Master:0")) << form->windowTitle().toStdString();
    EXPECT_TRUE(form->windowTitle().contains(" - Casey:0")) << form->windowTitle().toStdString();
}

// The person's own colours, none of them a default, on the table: what it shows is returned. The
// bar is green, the highlight's default, so that the bar's own default must still replace it.
ShownColours GiveOwnColours()
{
    auto& p = prefs::Prefs;
    p.TableEffect = 0;
    p.MatEffect = 0;
    p.MainTableColor = 0x00102030;
    p.MatColor = 0x00405060;
    p.ErrorBackColor = 0x00111111;
    p.ErrorTextColor = 0x00222222;
    p.ScoresheetBackColor = 0x00333333;
    p.ScoresheetTextColor = 0x00444444;
    p.ScoreWinColor = 0x00555555;
    p.ScoreLossColor = 0x00666666;
    p.DialogBackColor = 0x0000FF00;
    p.CardHiliteColor = 0x00888888;
    table::RedisplayColors();
    return ColoursOnTable();
}

// The colours GiveOwnColours set are back, on the table and in the preferences.
void ExpectOwnColoursBack(const ShownColours& own)
{
    const ShownColours back = ColoursOnTable();
    EXPECT_EQ(back.Main, own.Main);
    EXPECT_EQ(back.MainPixel, own.MainPixel);
    EXPECT_EQ(back.Player, own.Player);
    EXPECT_EQ(back.Table, own.Table);
    EXPECT_EQ(back.Discard, own.Discard);
    EXPECT_EQ(back.SheetBack, own.SheetBack);
    EXPECT_EQ(back.SheetText, own.SheetText);
    const auto& p = prefs::Prefs;
    EXPECT_EQ(p.MainTableColor, 0x00102030);
    EXPECT_EQ(p.MatColor, 0x00405060);
    EXPECT_EQ(p.ErrorBackColor, 0x00111111);
    EXPECT_EQ(p.ErrorTextColor, 0x00222222);
    EXPECT_EQ(p.ScoresheetBackColor, 0x00333333);
    EXPECT_EQ(p.ScoresheetTextColor, 0x00444444);
    EXPECT_EQ(p.ScoreWinColor, 0x00555555);
    EXPECT_EQ(p.ScoreLossColor, 0x00666666);
    EXPECT_EQ(p.DialogBackColor, 0x0000FF00);
    EXPECT_EQ(p.CardHiliteColor, 0x00888888);
}

// A new window size applied with a card size keeps that card size, on the table, in the list and
// in the store: filling the window-size list again after Apply chooses no size on its own.
TEST_F(PrefsWindow, AWindowSizeAppliedKeepsTheCardSizeChosenWithIt)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    ASSERT_EQ(p.CardSizeHuge, 0);
    WithWindow([&](ConfigForm* f) {
        ClickNode(f, "Screen");
        ASSERT_TRUE(f->cboScreenSize->isVisible());
        f->cboScreenSize->setCurrentIndex(f->cboScreenSize->findText("1024x768"));
        ShowSection(f, 2);
        f->cboCardSize->setCurrentIndex(f->cboCardSize->findText("Extra Large"));
        ASSERT_EQ(f->cboCardSize->currentText(), "Extra Large");
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(f->cboCardSize->currentText().toStdString(), "Extra Large");
        EXPECT_FALSE(f->cmdApply->isEnabled()) << "nothing left to apply";
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(table::MainWidthTwips() / table::Display.TwipsPerPixelX, 1024);
    EXPECT_EQ(table::MainHeightTwips() / table::Display.TwipsPerPixelY, 768);
    EXPECT_EQ(p.CardSizeHuge, -1);
    EXPECT_EQ(p.CardSizeRegular, 0);
    EXPECT_EQ(table::Display.CardSizeInUse, 4);
    EXPECT_EQ(prefs::IniReadInteger(p.PlayerName, "CardSize", 0), 4);
}

// On a screen too short for standard cards under a toolbar at the top, the 640x480 window has
// only small cards; moving the toolbar to the left, with no list touched, makes room, and the card
// size list offers "Standard" again at the next opening.
TEST_F(PrefsWindow, AToolbarMovedLeftOnAShortScreenOffersStandardCardsAgain)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    table::Display.Screen = {800, 500, 800, 470};
    table::SetScreenRes();
    table::SwitchToRes640();
    table::SetCardLimits();
    ASSERT_TRUE(commands::ToolbarVisible());
    ASSERT_EQ(p.LeftToolbar, 0);
    const auto offered = [&] {
        bool standard = false;
        WithWindow([&](ConfigForm* f) {
            ClickNode(f, "Screen");
            ShowSection(f, 2);
            standard = f->cboCardSize->findText("Standard") >= 0;
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        return standard;
    };
    WithWindow([&](ConfigForm* f) {
        ClickNode(f, "Screen");
        ShowSection(f, 0);
        ClickBox(f, 34);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(p.LeftToolbar, -1);
    EXPECT_TRUE(offered());
}

// A card size applied on its own is what the table draws with and what the settings file keeps.
TEST_F(PrefsWindow, ACardSizeAppliedAloneIsDrawnAndStored)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    ASSERT_NE(table::Display.CardSizeInUse, 1);
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 2);
        f->cboCardSize->setCurrentIndex(f->cboCardSize->findText("Small"));
        ASSERT_EQ(f->cboCardSize->currentText(), "Small");
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(cards::Services.CardWidth, prefs::kCardWidths[1]);
    EXPECT_EQ(p.CardSizeSmall, -1);
    EXPECT_EQ(table::Display.CardSizeInUse, 1);
    EXPECT_EQ(prefs::IniReadInteger(p.PlayerName, "CardSize", 0), 1);
}

// Music applied from a folder of two tunes can be skipped to the other one from Music Status.
TEST_F(PrefsWindow, MusicAppliedFromAFolderOfTwoTunesOffersSkip)
{
    auto& p = prefs::Prefs;
    const QString folder = testsupport::TempHome() + "/two-tunes";
    QDir().mkpath(folder);
    for (const char* name : {"a.mp3", "b.mp3"})
        ASSERT_TRUE(testsupport::WriteRecognitionWav(folder + "/" + name, std::vector<qint16>(60 * platform::kRecognitionRate, 0)));
    p.MusicOn = -1;
    p.Music = folder + "/a.mp3";
    p.MusicPlayMethod = 0;
    p.MusicFilesAvailable = 0; // as read before the second tune was added
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 7);
        QTest::mouseClick(f->optMusic[1], Qt::LeftButton, {}, QPoint(6, f->optMusic[1]->height() / 2));
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    QStringList buttons;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible())
                    buttons << b->text();
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible() && b->text() == "OK") {
                    b->click();
                    break;
                }
            return true;
        },
        [] { commands::clickmenuMusicNowPlaying(); });
    EXPECT_TRUE(buttons.contains("Skip")) << buttons.join(",").toStdString();
    audio::StopMusic();
}

// Music switched off while its tune plays stops the tune at Apply, with the same file still
// chosen.
TEST_F(PrefsWindow, MusicSwitchedOffStopsTheTuneAtApply)
{
    auto& p = prefs::Prefs;
    const QString track = testsupport::TempHome() + "/long-tune.mp3";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(track, std::vector<qint16>(60 * platform::kRecognitionRate, 0)));
    p.MusicOn = -1;
    p.Music = track;
    p.MusicPlayMethod = 0;
    audio::StartMusic(track);
    ASSERT_EQ(audio::Audio.Music.MusicNowPlaying, track) << "the silent driver plays music";
    WithWindow([](ConfigForm* f) {
        ShowSection(f, 7);
        ASSERT_TRUE(f->optnum[4]->isChecked());
        ClickBox(f, 4);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(p.MusicOn, 0);
    EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, QString());
    audio::StopMusic();
}

TEST_F(PrefsWindow, PreviewShowsTheDefaultColoursOnTheTableAndCancelTakesThemBack)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    auto& p = prefs::Prefs;
    const ShownColours own = GiveOwnColours();
    ASSERT_EQ(own.Table, Shown(0x00405060));
    ASSERT_EQ(own.Main, Shown(0x00102030));
    ASSERT_EQ(own.MainPixel, Shown(0x00102030));

    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        QTest::mouseClick(f->Command10, Qt::LeftButton); // "Defaults"
        // Nothing shows before Preview.
        EXPECT_EQ(ColoursOnTable().Table, own.Table);
        EXPECT_EQ(p.ErrorBackColor, 0x00111111);
        QTest::mouseClick(f->Preview, Qt::LeftButton);
        const ShownColours seen = ColoursOnTable();
        EXPECT_EQ(seen.Main, Shown(0x00800080));
        EXPECT_EQ(seen.MainPixel, Shown(0x00800080)) << "the window is painted in it";
        EXPECT_EQ(seen.Player, Shown(0x00800080));
        EXPECT_EQ(seen.Table, Shown(0x00008000));
        EXPECT_EQ(seen.Discard, Shown(0x00008000));
        EXPECT_EQ(seen.SheetBack, Shown(0x00DAFBFE));
        EXPECT_EQ(seen.SheetText, Shown(0x00000000));
        EXPECT_EQ(seen.RulesBack, Shown(0x00DAFBFE));
        // The table, the mat and the score sheet are shown only; the others are stored.
        EXPECT_EQ(p.MainTableColor, 0x00102030);
        EXPECT_EQ(p.MatColor, 0x00405060);
        EXPECT_EQ(p.ScoresheetBackColor, 0x00333333);
        EXPECT_EQ(p.ErrorBackColor, 0x000000FF);
        EXPECT_EQ(p.ErrorTextColor, 0x00000000);
        EXPECT_EQ(p.ScoreWinColor, 0x00800000);
        EXPECT_EQ(p.ScoreLossColor, 0x00000080);
        EXPECT_EQ(p.DialogBackColor, qint32(0x8000000F));
        EXPECT_EQ(p.CardHiliteColor, 0x0000FF00);
        EXPECT_EQ(prefsdialog::PrefDialog.PrefDialogFlags[1], -1);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    ExpectOwnColoursBack(own);
}

// Colours previewed and then started over are the ones the window opened with again, whether the
// window is then cancelled or closed with OK: on the table and in the preferences alike.
TEST_F(PrefsWindow, ColoursPreviewedThenStartedOverAreThePersonsAgainAfterCancelOrOk)
{
    const auto form = MainWindowWaitingForStart();
    ASSERT_TRUE(form);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const ShownColours own = GiveOwnColours();
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 1);
            QTest::mouseClick(f->Command10, Qt::LeftButton); // "Defaults"
            QTest::mouseClick(f->Preview, Qt::LeftButton);
            EXPECT_EQ(ColoursOnTable().Table, Shown(0x00008000)) << "previewed";
            QTest::mouseClick(f->Command8, Qt::LeftButton); // "Start Over"
            QTest::mouseClick(ok ? f->cmdOK : f->cmdCancel, Qt::LeftButton);
        });
        ExpectOwnColoursBack(own);
    }
}

// While the Colors section is in front the status bar carries the colour test in the error
// colours, an Apply in between too; leaving the section takes it off.
class ColourTestOnTheBar : public testsupport::QuickTableTest {
protected:
    // A point of the notice panel right of its text.
    static QRgb panelColour()
    {
        auto& t = table::Services;
        const QImage& bar = table::Pic(t.StatusBar).Image();
        return bar.pixel(int(t.StockCounterRight + t.CounterPanelWidth) - 6, bar.height() / 2);
    }
};

TEST_F(ColourTestOnTheBar, TheNoticeStaysThroughApplyUntilTheSectionIsLeft)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(table::Services.WaitingForStart, 0) << "a deal under way";
    const auto& d = game::Deal;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        EXPECT_EQ(d.StatusNoticeText, "This is a color test");
        EXPECT_EQ(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
        QTest::mouseClick(f->Command10, Qt::LeftButton); // "Defaults"
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(d.StatusNoticeText, "This is a color test") << "after Apply";
        EXPECT_EQ(panelColour(), Shown(prefs::Prefs.ErrorBackColor)) << "after Apply";
        ShowSection(f, 0);
        EXPECT_EQ(d.StatusNoticeText, "");
        EXPECT_NE(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The window closed while the Colors section is in front, by OK or by Cancel, takes the colour test
// off the status bar.
TEST_F(ColourTestOnTheBar, ClosingTheWindowOnColorsTakesTheNoticeOff)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(table::Services.WaitingForStart, 0) << "a deal under way";
    const auto& d = game::Deal;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 1);
            ASSERT_EQ(d.StatusNoticeText, "This is a color test");
            ASSERT_EQ(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
            QTest::mouseClick(ok ? f->cmdOK : f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(d.StatusNoticeText, "");
        EXPECT_NE(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
    }
}

// Before a deal, while the start button waits, the colour test leaves the bar with the Colors
// section and the start button's prompt stands there again.
TEST_F(ColourTestOnTheBar, LeavingColorsBeforeADealPutsTheStartPromptBack)
{
    prefsdialog::SetTreeEquivs();
    auto& d = game::Deal;
    d.StartButtonWait = 0;
    game::ShowStartButton(false);
    ASSERT_TRUE(table::Services.WaitingForStart);
    ASSERT_EQ(d.StatusText, "  <--- Press button to start");
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        EXPECT_EQ(d.StatusNoticeText, "This is a color test");
        ShowSection(f, 0);
        EXPECT_EQ(d.StatusNoticeText, "");
        EXPECT_NE(panelColour(), Shown(prefs::Prefs.ErrorBackColor));
        EXPECT_EQ(d.StatusText, "  <--- Press button to start");
        EXPECT_TRUE(table::Services.WaitingForStart);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The Colors section chosen again in the tree is still in front: the colour test stays on the
// bar until another section is chosen.
TEST_F(ColourTestOnTheBar, TheNoticeStaysWhenColorsIsChosenAgainInTheTree)
{
    prefsdialog::SetTreeEquivs();
    prefs::Prefs.ButtonNavigator = 0;
    ClickDeal();
    ASSERT_EQ(table::Services.WaitingForStart, 0) << "a deal under way";
    const auto& d = game::Deal;
    WithWindow([&](ConfigForm* f) {
        ASSERT_TRUE(f->TreeView1->isVisible());
        for (const char* time : {"chosen", "chosen again"}) {
            SCOPED_TRACE(time);
            ClickNode(f, "Colors");
            ASSERT_TRUE(f->Panel[1]->isVisible());
            EXPECT_EQ(d.StatusNoticeText, "This is a color test");
        }
        ClickNode(f, "Screen");
        EXPECT_EQ(d.StatusNoticeText, "");
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// What Apply changes about the cards shows on the table at once: a new back design on the
// opponent's face-down cards, then the opponent's cards face up.
class CardsOnTheTable : public testsupport::QuickTableTest {};

// Turning the 3D effects off frames the table and the banners flat in black at Apply; on again,
// they are sunken with their light edge at the bottom right.
TEST_F(CardsOnTheTable, TheThreeDChoiceReframesTheTableAtApply)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    // The scores in no other place: the banners show the names and the games won.
    auto& p = prefs::Prefs;
    p.SheetScores = p.StatusScores = p.TitleBarScores = 0;
    scores::CheckScoremasts();
    // What a banner shows inside its frame.
    const auto inside = [](table::Area& a) {
        return table::Pic(a).Image().copy(1, 1, table::RoundEven(a.Width) - 2, table::RoundEven(a.Height) - 2);
    };
    const QImage shownLeft = inside(table::Display.Banner[0]), shownRight = inside(table::Display.Banner[1]);
    ASSERT_TRUE(table::Display.Banner[1].Visible);
    const auto bottomRight = [](table::Area& a) {
        return table::Pic(a).Image().pixel(table::RoundEven(a.Width) - 1, table::RoundEven(a.Height) - 1);
    };
    const auto topLeft = [](table::Area& a) { return table::Pic(a).Image().pixel(0, 0); };
    auto& s = table::Services;
    for (const bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "3D off" : "3D on");
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 1);
            ShowSection(f, 0);
            ASSERT_NE(f->optnum[3]->isChecked(), flat);
            ClickBox(f, 3);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), grey = qRgb(0x60, 0x60, 0x60);
            EXPECT_EQ(bottomRight(s.Table), flat ? black : white);
            EXPECT_EQ(topLeft(s.Table), black);
            // The scoresheet and the rules stand out from the table: light at the top left.
            for (table::Area* a : {&s.Scoresheet, &s.Rules}) {
                EXPECT_EQ(bottomRight(*a), flat ? black : grey);
                EXPECT_EQ(topLeft(*a), flat ? black : white);
            }
            // The two banners are sunken into the table as the table is into the window.
            for (table::Area* a : {&table::Display.Banner[0], &table::Display.Banner[1]}) {
                EXPECT_EQ(bottomRight(*a), flat ? black : white);
                EXPECT_EQ(topLeft(*a), black);
            }
            // Reframed, the banners keep what they showed.
            EXPECT_EQ(inside(table::Display.Banner[0]), shownLeft);
            EXPECT_EQ(inside(table::Display.Banner[1]), shownRight);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
    }
}

// A new highlight colour shows at Preview on the hand's marked cards, the last card too.
TEST_F(CardsOnTheTable, ANewHighlightColourShowsAtPreviewOnTheHandsMarkedLastCard)
{
    ClickDeal();
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    ASSERT_NE(prefs::Prefs.CardHiliteColor, 0);
    d.PlayerHilites[d.HandCount[1]] = -1;
    cards::ShowPlayer(true);
    const QImage before = table::Pic(area).Image();
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        QTest::mouseClick(f->optColor[8], Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_EQ(f->Command1->text(), "Black");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QTest::mouseClick(f->Preview, Qt::LeftButton);
        EXPECT_NE(table::Pic(area).Image(), before) << "the marked card keeps the old colour";
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// Locking the hand's order in the preferences locks it at Apply; a later Apply of something
// else leaves the lock as the person has since set it from the status bar.
TEST_F(CardsOnTheTable, TheSortLockFollowsItsBoxOnlyWhenTheBoxChanged)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    auto& d = game::Deal;
    ASSERT_EQ(d.SortLocked, 0);
    const auto tick = [](ConfigForm* f, int box) {
        int section = -1;
        for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
            if (f->Panel[s]->isAncestorOf(f->optnum[box]))
                section = s;
        ShowSection(f, section == 1 ? 0 : 1);
        ShowSection(f, section);
        ClickBox(f, box);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    };
    WithWindow([&](ConfigForm* f) { tick(f, 23); });
    ASSERT_EQ(prefs::Prefs.NoPlayerSort, -1);
    EXPECT_EQ(d.SortLocked, -1) << "locked at Apply";
    d.SortLocked = 0; // unlocked from the status bar's sort button
    WithWindow([&](ConfigForm* f) { tick(f, 72); });
    EXPECT_EQ(d.SortLocked, 0) << "another option's Apply leaves the lock alone";
}

// The scores in the status bar take the place of its text at Apply, and give it back when
// unticked, while a deal is under way.
TEST_F(CardsOnTheTable, ScoresInTheStatusBarReplaceItsTextAtApplyAndGiveItBack)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(prefs::Prefs.StatusScores, 0);
    const auto bar = [] { return table::Pic(table::Services.StatusBar).Image().copy(); };
    const QImage text = bar();
    WithWindow([&](ConfigForm* f) {
        int section = -1;
        for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
            if (f->Panel[s]->isAncestorOf(f->optnum[49]))
                section = s;
        ShowSection(f, section == 1 ? 0 : 1);
        ShowSection(f, section);
        ClickBox(f, 49);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        ASSERT_EQ(prefs::Prefs.StatusScores, -1);
        const QImage scores = bar();
        EXPECT_NE(scores, text) << "the scores drawn in place of the text";
        ClickBox(f, 49);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        ASSERT_EQ(prefs::Prefs.StatusScores, 0);
        EXPECT_NE(bar(), scores) << "the text drawn again";
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
}

TEST_F(CardsOnTheTable, ABackDesignAndFaceUpCardsShowOnTheOpponentsHandAtApply)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays) << "a deal under way";
    ASSERT_EQ(game::Deal.OpponentHandFaceUp, 0);
    const auto opponent = [] { return table::Pic(table::Services.OpponentArea).Image().copy(); };
    const QImage standard = opponent();
    QImage nocturne;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        const int index = f->cboCardBack->findText("Nocturne");
        ASSERT_GE(index, 0);
        f->cboCardBack->setCurrentIndex(index);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        nocturne = opponent();
        EXPECT_NE(nocturne, standard) << "the backs in the new design";
        ShowSection(f, 12);
        ClickBox(f, 30);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        EXPECT_EQ(game::Deal.OpponentHandFaceUp, -1);
        EXPECT_NE(opponent(), nocturne) << "the faces instead of the backs";
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CardBackDesign, "Nocturne");
    EXPECT_EQ(prefs::Prefs.ShowOpponentFaceUp, -1);
}

// Each box that changes the table, ticked or unticked mid-deal and applied: the whole main
// window afterwards (its pixels, its title and status text, the hands' order, the opponent's
// cards face up or not, the toolbar's place) as kept beside the tests. The same seeded deal
// starts every row.
struct TableBoxRow {
    const char* Name;
    int Box;
    std::function<void()> Before; // preferences set before the deal, when the row needs them
};

// The main window's menu entries that cannot be chosen now, by name.
QString DisabledMenus(const QWidget* form)
{
    QStringList off;
    for (const QAction* a : form->findChildren<QAction*>())
        if (!a->objectName().isEmpty() && !a->isEnabled())
            off << a->objectName();
    off.sort();
    return off.join(',');
}

const TableBoxRow kTableBoxRows[] = {
    {"table-effect", 1, {}},
    {"mat-effect", 2, {}},
    {"no-3d", 3, {}},
    {"no-status", 10, {}},
    {"true-corners", 17, {}},
    {"no-player-sort", 23, {}},
    {"sort-by-suit", 25, {}},
    {"stagger-hand", 26, {}},
    {"show-opponent", 30, {}},
    {"all-tricks", 36, {}},
    {"score-by-round", 37, {}},
    {"left-toolbar", 34, {}},
    {"enable-toolbar", 38, {}},
    {"quick-peek", 47, {}},
    {"title-bar-scores", 48, {}},
    {"status-scores", 49, {}},
    {"sheet-scores", 51, {}},
    {"full-toolbar", 62, {}},
    {"scoresheet-you-me", 65, {}},
    {"scoresheet-names", 66, {}},
    {"handwrite-scores", 70, {}},
    {"double-spread", 73, {}},
    {"double-spread-face-up", 73, [] { prefs::Prefs.ShowOpponentFaceUp = -1; }},
    {"double-spread-box-deal", 73, [] { prefs::Prefs.BoxDeal = -1; }},
    {"no-turn-save", 76, {}},
    {"turn-save-again", 76, [] { prefs::Prefs.NoTurnSave = -1; }},
    {"toolbar-on", 38, [] {
         prefs::Prefs.EnableToolbar = 0;
         commands::HideToolbar();
     }},
    {"deal-indicator", 77, {}},
    {"sort-high-low", 79, {}},
    {"sort-high-low-face-up", 79, [] { prefs::Prefs.ShowOpponentFaceUp = -1; }},
};

class BoxAppliedMidDeal : public testsupport::QuickTableTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
    }
    // What the person sees and reads on the main window, as one line after its pixels' hash.
    QString Seen(const QString& name)
    {
        // The layouts the change asked for (the toolbar's above all) are done before the
        // person looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage shot = form->grab().toImage();
        const QString folder = testsupport::BuildFolder() + "/screens";
        QDir().mkpath(folder);
        shot.save(folder + "/applied-" + name + ".png");
        const auto& d = game::Deal;
        QStringList hand, opponent;
        for (int i = 1; i <= d.HandCount[1]; ++i)
            hand << QString::number(d.PlayerHand[i]);
        for (int i = 1; i <= d.HandCount[0]; ++i)
            opponent << QString::number(d.OpponentHand[i]);
        const QToolBar* bar = commands::Toolbar();
        return name + ' ' + testsupport::PixelHash(shot) + "\n  title=" + form->windowTitle()
               + " | message=" + d.StatusText + " | you " + hand.join(',') + " | me " + opponent.join(',')
               + QString(" | face-up=%1 | toolbar=%2 | sort-locked=%3 | goal=%4")
                     .arg(d.OpponentHandFaceUp)
                     .arg(!commands::ToolbarVisible() ? "hidden" : bar->orientation() == Qt::Vertical ? "left" : "top")
                     .arg(d.SortLocked)
                     .arg(d.PointsGoal)
               + "\n  menus off: " + DisabledMenus(form.get());
    }
};

// Turns the window to the page that holds the box, by way of another page so that the page is
// laid out afresh as a person's turn to it lays it out.
void ShowPageOfBox(ConfigForm* f, int box)
{
    int section = -1;
    for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
        if (f->Panel[s]->isAncestorOf(f->optnum[box]))
            section = s;
    if (section >= 0) {
        ShowSection(f, section == 1 ? 0 : 1);
        ShowSection(f, section);
    }
}

TEST_P(BoxAppliedMidDeal, TheMainWindowShowsTheChangeAsKept)
{
    const TableBoxRow& row = kTableBoxRows[GetParam()];
    prefsdialog::SetTreeEquivs();
    if (row.Before)
        row.Before();
    game::Deal.DealSeed = 4711;
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays) << "a deal under way";
    QStringList lines{Seen("before")};
    bool was = false;
    WithWindow([&](ConfigForm* f) {
        ShowPageOfBox(f, row.Box);
        ASSERT_TRUE(f->optnum[row.Box]->isEnabled());
        was = f->optnum[row.Box]->isChecked();
        ClickBox(f, row.Box);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        lines << Seen(QString(row.Name) + "-applied");
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    if (HasFatalFailure())
        return;
    const QString afterOk = Seen(QString(row.Name) + "-after-ok");
    lines << afterOk;
    lines << QString("box %1 was %2").arg(row.Box).arg(was ? "ticked" : "clear");
    // The box flipped back and Cancel pressed: the window stays as the OK left it.
    WithWindow([&](ConfigForm* f) {
        ShowPageOfBox(f, row.Box);
        EXPECT_NE(f->optnum[row.Box]->isChecked(), was);
        ClickBox(f, row.Box);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    const QString cancelled = Seen(QString(row.Name) + "-after-cancel");
    EXPECT_EQ(cancelled.section(' ', 1).toStdString(), afterOk.section(' ', 1).toStdString()) << "after Cancel";
    testsupport::CompareWithKept(QString("applied/%1.txt").arg(row.Name), lines.join('\n') + '\n');
}

INSTANTIATE_TEST_SUITE_P(Table, BoxAppliedMidDeal, ::testing::Range(0, int(std::size(kTableBoxRows))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return QString(kTableBoxRows[info.param].Name).replace('-', '_').toStdString();
                         });

// The hand in an order of the person's own, the sort not locked: an Apply that lays the table out
// anew (here the toolbar switched off) keeps that order.
TEST_F(CardsOnTheTable, AnApplyThatLaysTheTableOutAnewKeepsTheHandsOrder)
{
    prefsdialog::SetTreeEquivs();
    ClickDeal();
    auto& d = game::Deal;
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    d.SortLocked = 0;
    // The first card moved to the end, as a drop right of the row moves it.
    cards::ShiftPlayerCards(1, d.HandCount[1]);
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    const std::vector<qint16> arranged(d.PlayerHand + 1, d.PlayerHand + d.HandCount[1] + 1);
    WithWindow([&](ConfigForm* f) {
        ShowPageOfBox(f, 38);
        ASSERT_TRUE(f->optnum[38]->isChecked());
        ClickBox(f, 38);
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + d.HandCount[1] + 1), arranged);
}

// ---- Screen and Cards panels.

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

// ---- The toolbar's record of the arrangement loaded on it.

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
        prefs::RegistryWrite(current, "Casey", prefs::IniValue("corvane-bar 1:2,1,3"));
        prefs::RegistryWrite(full, "Casey", prefs::IniValue("corvane-bar 1:3,2,1"));
        WithWindow([&](ConfigForm* f) {
            int section = -1;
            for (int s = 0; s < prefsdialog::kPrefSections && section < 0; ++s)
                if (f->Panel[s]->isAncestorOf(f->optnum[row.Box]))
                    section = s;
            ShowSection(f, section);
            ClickBox(f, row.Box);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(prefs::RegistryRead(current, "Casey", "none"), row.CurrentKept ? "corvane-bar 1:2,1,3" : "none");
        EXPECT_EQ(prefs::RegistryRead(full, "Casey", "none"), "corvane-bar 1:3,2,1");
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
            if (row.Click == 49) {
                EXPECT_FALSE(f->Label6->isHidden());
            }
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

// ---- QuickSet: each preset changes boxes as clicks would, the rules acting between its steps.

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

TEST_F(PrefsWindow, OkRestartsTheGameOnlyForThisOpeningsApply)
{
    struct Row {
        const char* name;
        bool leftFlag;     // a restart flag left by an earlier opening
        bool change;       // drag and drop switched, which asks for a new deal
        bool applyFirst;   // Apply pressed before OK
        bool restarted;
        bool waiting = false;  // the start button waits for the person's deal
        bool otherAfter = false; // another box changed after that Apply, before OK
    };
    const Row rows[] = {
        {"a flag left by an earlier opening", true, false, false, false},
        {"nothing changed", false, false, false, false},
        {"a change applied by OK", false, true, false, true},
        {"a change applied by Apply, then OK", false, true, true, true},
        {"Apply, then OK, over an old flag", true, true, true, true},
        // The start button's deal is the new game: nothing is dealt over it.
        {"a change applied by OK while the start button waits", false, true, false, false, true},
        // OK applies the other change; the new game the Apply asked for still comes.
        {"a change applied by Apply, another change, then OK", false, true, true, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EveryBoxClickable();
        // A restart deals at once: no start button, no reminder, no pauses to sit through.
        auto& p = prefs::Prefs;
        p.AutoStart = p.NoStartReminder = -1;
        p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
        // The game being played was dealt from seed 123; a new game is shuffled afresh.
        auto& d = game::Deal;
        table::Services.WaitingForStart = 0;
        d.DealSeed = 123;
        game::InitiateRedeal(false);
        const std::vector<qint16> stock(d.Stock + 1, d.Stock + 1 + d.PackSize);
        d.DealSeed = 123;
        d.RoundNumber = 5;
        table::Services.WaitingForStart = r.waiting ? -1 : 0;
        prefsdialog::PrefDialog.ConfigRefreshFlag = r.leftFlag ? -1 : 0;
        WithWindow([&](ConfigForm* f) {
            if (r.change) {
                ShowSection(f, 17);
                ClickBox(f, 24);
            }
            if (r.applyFirst)
                QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            if (r.otherAfter) {
                ShowSection(f, 10);
                ClickBox(f, 9);
                ASSERT_TRUE(f->cmdApply->isEnabled());
            }
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(game::Deal.RoundNumber == 1, r.restarted);
        EXPECT_EQ(game::Deal.DealSeed != 123, r.restarted);
        EXPECT_EQ(std::vector<qint16>(d.Stock + 1, d.Stock + 1 + d.PackSize) != stock, r.restarted)
            << "a new game has cards of its own";
        if (!r.waiting) {
            EXPECT_EQ(prefsdialog::PrefDialog.ConfigRefreshFlag, 0);
        }
    }
    table::Services.WaitingForStart = 0;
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
    for (const Row& r : {Row{3, 5, 2}, Row{3, 11, 2}, Row{6, 5, 4}, Row{0, 4, -1}, Row{3, 0, 0}}) {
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

// F1 and the Help button open help at the page part of the section in front.
TEST_F(PrefsWindow, FOneAndTheHelpButtonOpenTheSectionsHelp)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    const struct {
        int section;
        const char* page;
    } rows[] = {{2, "Preferences.htm#cards"}, {13, "Preferences.htm#rules"}, {19, "Preferences.htm#microphone"}};
    WithWindow([&](ConfigForm* f) {
        for (const auto& r : rows) {
            ShowSection(f, r.section);
            for (const bool byKey : {true, false}) {
                SCOPED_TRACE(testing::Message() << r.page << (byKey ? " by F1" : " by the Help button"));
                platform::CloseHelpWindow();
                if (byKey)
                    QTest::keyClick(f->cmdOK, Qt::Key_F1);
                else
                    QTest::mouseClick(f->Command3, Qt::LeftButton);
                const platform::HelpWindow* help = platform::HelpWindowLoaded();
                EXPECT_NE(help, nullptr);
                EXPECT_TRUE(help && help->isVisible());
                EXPECT_EQ(help ? help->PageShown : QString(), QString(r.page));
                EXPECT_TRUE(f->isVisible()) << "the window stays open";
            }
        }
        platform::CloseHelpWindow();
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The Card Back section shows the custom back as its picture file holds it when the section is
// chosen, a picture changed meanwhile included.
TEST_F(PrefsWindow, TheCardBackSectionShowsTheCustomBackAsItsFileHoldsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("back.bmp");
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    prefs::Prefs.CustomCardFile = file;
    QColor shown;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 0);
        picture.fill(Qt::blue);
        picture.save(file);
        ShowSection(f, 3);
        const QPixmap preview = f->CardBack[1]->pixmap();
        if (!preview.isNull())
            shown = preview.toImage().pixelColor(35, 48);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(shown, QColor(Qt::blue));
}

// A picture chosen with Browse shows in the preview beside the option at once, while the section
// stays open, not only when the section is next shown.
TEST_F(PrefsWindow, ACustomBackChosenWithBrowseShowsAtOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString back = folder.filePath("back.bmp");
    const QString other = folder.filePath("other.bmp");
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(back));
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(other));
    prefs::Prefs.CustomCardFile = back;
    auto previewColour = [](ConfigForm* f) {
        const QPixmap preview = f->CardBack[1]->pixmap();
        return preview.isNull() ? QColor() : preview.toImage().pixelColor(35, 48);
    };
    QColor before, after;
    bool chosen = false;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 3);
        before = previewColour(f);
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* s = qobject_cast<prefsdialog::Selector*>(w);
                if (!s || chosen)
                    return false;
                chosen = true;
                const auto rows = s->filList->findItems("other.bmp", Qt::MatchExactly);
                if (!rows.isEmpty()) {
                    const QRect r = s->filList->visualItemRect(rows.first());
                    QTest::mouseClick(s->filList->viewport(), Qt::LeftButton, {}, r.center());
                }
                QTest::mouseClick(s->cmdExit, Qt::LeftButton);
                return true;
            },
            [&] { QTest::mouseClick(f->Command13, Qt::LeftButton); });
        after = previewColour(f);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen) << "the selector never showed";
    EXPECT_EQ(before, QColor(Qt::red));
    EXPECT_EQ(after, QColor(Qt::green));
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
        ExpectLaidOut(f->Panel[18], "the group's panel");
        EXPECT_EQ(prefsdialog::PrefDialog.PrefSection, 0);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The two navigators as the person sees them: the tree of groups and their sections, and the
// column of section buttons, each group in its colour. The "Button Navigator" box switches
// between them at once and keeps the section that was shown, its button checked; a group
// highlighted in the tree gives way to the first section.
TEST_F(PrefsWindow, TheNavigatorsListTheSectionsAndTheSwitchKeepsTheSectionShown)
{
    prefs::Prefs.ButtonNavigator = 0;
    prefsdialog::PrefDialog.PrefStartNode = 0;
    const QStringList tree = {
        "Preferences",
        "Game Play: Dealing, Rules, Scoring",
        "Participants: Player, Opponent",
        "Appearance: Screen, Colors, Cards, Card Backs",
        "Interface: Mouse, Microphone, Animation, Messages",
        "Audio: Sound, Music, Speech",
        "Operation: Game, Online",
        "QuickSet",
    };
    // The column, top to bottom: section, caption, place in the frame, text colour.
    const struct {
        int section;
        const char* caption;
        QRect place;
        const char* colour;
    } column[] = {
        {0, "Screen", {6, 16, 94, 13}, "#004000"},      {1, "Colors", {6, 32, 94, 13}, "#004000"},
        {2, "Cards", {6, 47, 94, 13}, "#800000"},       {3, "Card Back", {6, 63, 94, 13}, "#800000"},
        {17, "Mouse", {6, 79, 94, 13}, "#800000"},      {19, "Microphone", {6, 95, 94, 13}, "#800000"},
        {4, "Dealing", {6, 110, 94, 13}, "#000080"},    {5, "Animation", {6, 126, 94, 13}, "#000080"},
        {6, "Sound", {6, 142, 94, 13}, "#004000"},      {7, "Music", {6, 158, 94, 13}, "#004000"},
        {8, "Speech", {6, 173, 94, 13}, "#004000"},     {9, "Game", {6, 189, 82, 13}, "#800000"},
        {10, "Messages", {6, 205, 94, 13}, "#800000"},  {11, "Player", {6, 221, 94, 13}, "#000080"},
        {12, "Opponent", {6, 236, 94, 13}, "#000080"},  {13, "Rules", {6, 252, 94, 13}, "#004000"},
        {14, "Scoring", {6, 268, 94, 13}, "#004000"},   {15, "Online", {6, 284, 94, 13}, "#800000"},
        {16, "QuickSet", {6, 304, 94, 13}, "#000000"},
    };
    const auto clickNode = [](ConfigForm* f, const QString& text) {
        const auto found = f->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        f->TreeView1->scrollToItem(found[0]);
        QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {},
                          f->TreeView1->visualItemRect(found[0]).center());
    };
    const auto checkedSections = [](ConfigForm* f) {
        QList<int> on;
        for (int s = 0; s < prefsdialog::kPrefSections; ++s)
            if (f->Option2[s]->isChecked())
                on << s;
        return on;
    };
    WithWindow([&](ConfigForm* f) {
        QStringList shown;
        for (int i = 0; i < f->TreeView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* group = f->TreeView1->topLevelItem(i);
            QStringList children;
            for (int c = 0; c < group->childCount(); ++c)
                children << group->child(c)->text(0);
            shown << group->text(0) + (children.isEmpty() ? QString() : ": " + children.join(", "));
        }
        EXPECT_EQ(shown, tree);

        // A section chosen in the tree stays shown when the buttons take over, its button checked.
        clickNode(f, "Music");
        ASSERT_TRUE(f->Panel[7]->isVisible());
        ClickBox(f, 74);
        EXPECT_FALSE(f->TreeView1->isVisible());
        EXPECT_TRUE(f->Panel[7]->isVisible());
        EXPECT_EQ(f->labprefhead->text(), "Music Preferences");
        EXPECT_EQ(checkedSections(f), QList<int>({7}));
        int previousTop = -1;
        for (const auto& c : column) {
            SCOPED_TRACE(c.caption);
            QRadioButton* b = f->Option2[c.section];
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->text(), c.caption);
            EXPECT_EQ(b->geometry(), c.place);
            EXPECT_GT(b->geometry().top(), previousTop);
            previousTop = b->geometry().top();
            EXPECT_EQ(b->palette().color(QPalette::WindowText).name(), c.colour);
        }
        EXPECT_FALSE(f->Option2[18]->isVisible());

        // And back: the tree shows again at the same section.
        ClickBox(f, 74);
        EXPECT_TRUE(f->TreeView1->isVisible());
        ASSERT_NE(f->TreeView1->currentItem(), nullptr);
        EXPECT_EQ(f->TreeView1->currentItem()->text(0), "Music");
        EXPECT_TRUE(f->Panel[7]->isVisible());

        // The arrow keys move the tree's highlight without showing another section; on a group,
        // which has no button of its own, the switch shows the first section with its button.
        f->TreeView1->setFocus();
        QTest::keyClick(f->TreeView1, Qt::Key_Up);
        QTest::keyClick(f->TreeView1, Qt::Key_Up);
        ASSERT_EQ(f->TreeView1->currentItem()->text(0), "Audio");
        EXPECT_TRUE(f->Panel[7]->isVisible());
        ClickBox(f, 74);
        EXPECT_FALSE(f->TreeView1->isVisible());
        EXPECT_TRUE(f->Panel[0]->isVisible());
        EXPECT_EQ(f->labprefhead->text(), "Screen Preferences");
        EXPECT_EQ(checkedSections(f), QList<int>({0}));
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// A section chosen with its button is the section the tree shows when the person switches to the
// tree: its entry highlighted and its page still in front, for every section.
TEST_F(PrefsWindow, EachSectionChosenByItsButtonIsTheTreesEntryWhenTheTreeTakesOver)
{
    const char* const entries[prefsdialog::kPrefSections] = {
        "Screen", "Colors", "Cards", "Card Backs", "Dealing", "Animation", "Sound", "Music", "Speech", "Game",
        "Messages", "Player", "Opponent", "Rules", "Scoring", "Online", "QuickSet", "Mouse", nullptr, "Microphone",
    };
    for (int s = 0; s < prefsdialog::kPrefSections; ++s) {
        if (!entries[s])
            continue;
        SCOPED_TRACE(entries[s]);
        EveryBoxClickable();
        WithWindow([&](ConfigForm* f) {
            ASSERT_FALSE(f->TreeView1->isVisible());
            ShowSection(f, s);
            ClickBox(f, 74);
            ASSERT_TRUE(f->TreeView1->isVisible());
            const QTreeWidgetItem* current = f->TreeView1->currentItem();
            EXPECT_EQ(current ? current->text(0) : QString(), entries[s]);
            EXPECT_TRUE(f->Panel[s]->isVisible());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

// Two pictures chosen at once (a picture behind the table beside the custom card back) change
// nothing of what another box does when it is ticked: the Button Navigator box still switches
// to the buttons at once, stored at once and no change for Apply, and the music box still refuses
// without a file.
TEST_F(PrefsWindow, WithTwoPicturesChosenAnotherBoxStillActsAsItself)
{
    auto& p = prefs::Prefs;
    p.TableEffect = -1;
    p.ButtonNavigator = 0;
    p.MusicOn = 0;
    p.Music.clear();
    WithWindow([&](ConfigForm* f) {
        ASSERT_TRUE(f->optnum[1]->isChecked());
        ASSERT_TRUE(f->optCardBack[1]->isChecked());
        ASSERT_TRUE(f->TreeView1->isVisible());
        ClickBox(f, 74);
        EXPECT_FALSE(f->TreeView1->isVisible());
        EXPECT_TRUE(f->Option2[0]->isVisible());
        EXPECT_FALSE(f->cmdApply->isEnabled());
        EXPECT_EQ(prefs::IniReadInteger(p.PlayerName, "ButtonNavigator", 0), -1);
        ShowSection(f, 7);
        const auto seen = testsupport::PressFirstButtons([&] { ClickBox(f, 4); });
        EXPECT_EQ(seen.captions, QStringList({"Cannot Enable Music"}));
        EXPECT_FALSE(f->optnum[4]->isChecked());
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// Every frame of every section holds its controls in from its left side, the nearest ones six
// pixels in, so that no box touches the frame's line and the frames' columns line up.
TEST_F(PrefsWindow, EveryFrameHoldsItsControlsSixPixelsInFromItsSide)
{
    WithWindow([](ConfigForm* f) {
        QMap<int, QStringList> byInset; // the frames by the inset of their nearest control
        for (int s = 0; s < prefsdialog::kPrefSections; ++s) {
            if (s == 18)
                continue;
            ShowSection(f, s);
            for (QGroupBox* g : f->Panel[s]->findChildren<QGroupBox*>()) {
                if (!g->isVisible() || !qobject_cast<QVBoxLayout*>(g->layout()))
                    continue;
                int left = INT_MAX;
                for (QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (c->isVisible())
                        left = std::min(left, c->x());
                if (left != INT_MAX)
                    byInset[left - g->contentsRect().left()] << g->title();
            }
        }
        ASSERT_FALSE(byInset.isEmpty());
        EXPECT_EQ(byInset.firstKey(), 6) << byInset.first().join(", ").toStdString();
        EXPECT_GT(byInset.value(6).size(), 30) << "most frames' controls stand six pixels in";
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// With the pointer moved for the person to the boxes' buttons, the window opens with the pointer
// on its Cancel button; without, or while the program plays by itself, the pointer stays where it
// was.
TEST_F(PrefsWindow, ThePointerGoesToCancelAtTheOpeningOnlyWhenAskedAndNeverInAutomaticPlay)
{
    const struct {
        const char* name;
        bool autoDialog;
        bool autoPlay;
        bool onCancel;
    } rows[] = {
        {"the pointer moved for the person", true, false, true},
        {"the pointer left to the person", false, false, false},
        {"the pointer moved for the person, in automatic play", true, true, false},
        {"the pointer left to the person, in automatic play", false, true, false},
    };
    const QPoint away(3, 3);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EveryBoxClickable();
        prefs::Prefs.AutoDialog = r.autoDialog ? -1 : 0;
        strategy::Auto.AutoPlayActive = r.autoPlay ? -1 : 0;
        QCursor::setPos(away);
        QPoint seen;
        bool overCancel = true, cancelAway = true;
        WithWindow([&](ConfigForm* f) {
            seen = QCursor::pos();
            overCancel = f->cmdCancel->rect().contains(f->cmdCancel->mapFromGlobal(seen));
            cancelAway = !f->cmdCancel->rect().contains(f->cmdCancel->mapFromGlobal(away));
            f->cmdCancel->click();
        });
        strategy::Auto.AutoPlayActive = 0;
        ASSERT_TRUE(cancelAway) << "the pointer's first place is off the Cancel button";
        EXPECT_EQ(overCancel, r.onCancel);
        if (!r.onCancel)
            EXPECT_EQ(seen, away);
    }
}

// Every section reads as laid out (ExpectLaidOut).
TEST_F(PrefsWindow, EverySectionIsLaidOutWithTheTournamentCountsMarksBesideItsScroll)
{
    WithWindow([](ConfigForm* f) {
        for (int s = 0; s < prefsdialog::kPrefSections; ++s) {
            if (s == 18)
                continue;
            ShowSection(f, s);
            ExpectLaidOut(f->Panel[s], "section " + std::to_string(s));
        }
        // The tournament count: its scroll bar stands right after the count, and the scroll's
        // ends are marked "100" at its top and "1" at its bottom, just after it.
        ShowSection(f, 4);
        const QRect count = f->CountLabel1->geometry();
        const QRect scroll = f->CountScroll1->geometry();
        EXPECT_LE(std::abs(scroll.left() - count.right()), 2);
        for (const QLabel* mark : {f->Label5_6, f->Label10_7})
            EXPECT_LE(std::abs(mark->x() - scroll.right()), 2) << mark->text().toStdString();
        EXPECT_EQ(f->Label5_6->text(), "100");
        EXPECT_LE(std::abs(f->Label5_6->geometry().top() - scroll.top()), 2);
        EXPECT_EQ(f->Label10_7->text(), "1");
        EXPECT_LE(std::abs(f->Label10_7->geometry().bottom() - scroll.bottom()), 2);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
}

// The ways out that take back what was changed, and the one that touches nothing: Cancel while
// the program is finishing, when the person's store has been written for the last time.
TEST_F(PrefsWindow, TheCloseBoxActsAsCancelAndCancelWhileTheProgramFinishesTouchesNothing)
{
    const struct {
        const char* name;
        bool byCloseBox;
        bool finishing;
        bool takenBack;
        bool byEscape = false;
    } rows[] = {
        {"the close box", true, false, true},
        {"the Escape key", false, false, true, true},
        {"Cancel", false, false, true},
        {"Cancel while the program finishes", false, true, false},
    };
    auto& p = prefs::Prefs;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EveryBoxClickable();
        // Colours previewed are stored at once: Cancel takes them back.
        p.ErrorBackColor = 0x00111111;
        p.ScoreWinColor = 0x00555555;
        bool openAfter = false;
        qint32 colourAfter = 0;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 10);
            ClickBox(f, 9);
            ShowSection(f, 1);
            QTest::mouseClick(f->Command10, Qt::LeftButton); // "Defaults"
            QTest::mouseClick(f->Preview, Qt::LeftButton);
            EXPECT_EQ(p.ErrorBackColor, 0x000000FF);
            if (r.finishing)
                p.PlayerName = prefs::kFinishingMarker;
            if (r.byCloseBox)
                f->close();
            else if (r.byEscape)
                QTest::keyClick(f->cmdOK, Qt::Key_Escape);
            else
                QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
            openAfter = f->isVisible();
            colourAfter = p.ErrorBackColor;
            if (r.finishing) {
                EXPECT_FALSE(f->cmdOK->isEnabled());
                EXPECT_FALSE(f->cmdCancel->isEnabled());
                // What the ending leaves open closes with the process; here the test closes it.
                p.PlayerName = "Casey";
                f->close();
            }
        });
        EXPECT_EQ(openAfter, r.finishing);
        EXPECT_EQ(colourAfter, r.takenBack ? 0x00111111 : 0x000000FF);
        EXPECT_EQ(p.ScoreWinColor, 0x00555555);
        EXPECT_EQ(p.DisplayErrorBox, 0);
        EXPECT_EQ(prefsdialog::LoadedConfig(), nullptr);
    }
}

// Apply can pump events while it works (a box of its own here, the recogniser's start in the
// program): a close meanwhile is refused, as the disabled Cancel button refuses a click, and
// Apply ends with the window open and what it applied kept.
TEST_F(PrefsWindow, ACloseWhileApplyWorksIsRefused)
{
    prefs::Prefs.MusicOn = -1;
    prefs::Prefs.Music.clear(); // music on without a file: Apply says so in a box
    prefs::Prefs.MusicPlayMethod = 0;
    QStringList captions;
    bool openAfterClose = false;
    bool openAfterApply = false;
    WithWindow([&](ConfigForm* f) {
        QPointer<ConfigForm> form(f);
        ShowSection(f, 7);
        ASSERT_TRUE(f->optnum[4]->isChecked());
        QTest::mouseClick(f->optMusic[1], Qt::LeftButton, {}, QPoint(6, f->optMusic[1]->height() / 2));
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                captions << box->windowTitle();
                if (form)
                    form->close();
                openAfterClose = form && form->isVisible();
                box->Command1[0]->click();
                return true;
            },
            [&] { QTest::mouseClick(f->cmdApply, Qt::LeftButton); });
        openAfterApply = form && form->isVisible() && form->cmdCancel->isEnabled();
        if (form && form->isVisible())
            QTest::mouseClick(form->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(captions, QStringList({"Cannot Start Music"}));
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(openAfterApply);
    EXPECT_EQ(prefs::Prefs.MusicPlayMethod, 1);
    EXPECT_EQ(prefsdialog::LoadedConfig(), nullptr);
}

} // namespace

#include "config_test.moc"
