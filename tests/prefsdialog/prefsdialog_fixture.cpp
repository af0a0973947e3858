/*
 * Drives the modal Preferences window for the tests. The program's state is put into a known
 * condition first, because the window fills itself from global preferences and device flags when
 * it opens; the window is then opened and a test's steps run on it from inside its modal wait. The
 * helpers for clicking, typing and layout checks act on that live form. A table pairs the boxes
 * with the preferences they show and the values expected before and after, and tests walk it to
 * flip one box at a time.
 */
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/table.h"

#include "audio/state.h"
#include "prefsdialog/config.h"
#include "prefsdialog/show.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QTreeWidget>
#include <QFrame>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace prefsdialogtest {

using prefs::PrefsState;
using S = PrefsState;

// The reset comes first, since it would otherwise undo the values set after it. Flags are held as
// -1 for on and 0 for off. A test that needs another start, such as a missing device, makes its
// changes after this call and before the window opens.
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
    // The window reads these device flags besides the preferences, so a box for a missing device
    // could stay disabled even with its preference on.
    shell::App.SoundAvailable = -1;
    audio::Audio.Devices.MidiDevicePresent = -1;
    audio::Audio.Listen.SpeechRecAvailable = -1;
}

// Opening the window blocks until it closes, so the steps cannot simply follow it. The first
// callback is handed the modal widget that is showing and works on it while the second, which
// opened it, is still waiting.
void WithWindow(const std::function<void(ConfigForm*)>& steps, const std::function<void()>& open)
{
    bool ran = false;
    bool hung = false;
    // One limit for the whole call: it covers the opening, the steps and the boxes they raise, and
    // does not start afresh for each.
    const QDeadlineTimer limit(testsupport::kHungMs);
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            // Tested before the kind of widget is looked at, so it also reaches a box raised over
            // the window, and a window whose steps have run without closing it.
            if (limit.hasExpired()) {
                hung = true;
                w->hide();
                return true;
            }
            auto* f = dynamic_cast<ConfigForm*>(w);
            // Leaves other modal widgets alone, and the form too once its steps have begun.
            if (!f || ran)
                return false;
            // Set before the steps run, not after: they may raise a box with a modal wait of its
            // own, and a callback during that wait must not start them a second time.
            ran = true;
            steps(f);
            return true;
        },
        [&] {
            if (open)
                open();
            else
                prefsdialog::ShowConfig();
        });
    // Without this, a window that never appeared would pass unnoticed, as none of the checks
    // inside the steps would have run.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(hung) << "the window was still open after " << testsupport::kHungMs << " ms";
}

void ClickNode(ConfigForm* f, const QString& text)
{
    const auto found = f->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // The caption must occur exactly once in the whole tree; with two matches the click could land
    // on the wrong entry.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // The item's rectangle is in viewport coordinates and lies outside the visible part while the
    // item is scrolled away, so scrolling has to come before the click. The click goes to the
    // viewport because that is the widget which receives the tree's mouse events.
    f->TreeView1->scrollToItem(found[0]);
    QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, f->TreeView1->visualItemRect(found[0]).center());
}

void ClickBox(ConfigForm* f, int box)
{
    QCheckBox* b = f->optnum[box];
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Visits the panel and every visible widget below it. Each is checked for its own text and then
// for its direct children, so fit and overlap are judged level by level, between widgets that
// share a parent and its coordinates.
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
            // With word wrap the text is broken at the room's width and usually fails by height;
            // without it, a long line fails by width. A line needing 130 pixels in a label 100
            // wide fails unwrapped, but passes wrapped if two lines fit the height.
            const QRect needs = label->fontMetrics().boundingRect(room, int(label->alignment())
                                                                  | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                                  label->text());
            EXPECT_TRUE(needs.width() <= room.width() && needs.height() <= room.height())
                << where << ": " << name(label) << " needs " << needs.width() << "x" << needs.height()
                << ", has " << room.width() << "x" << room.height();
        }
        const auto* box = qobject_cast<const QAbstractButton*>(holder);
        // Check boxes and radio buttons are held to their size hint, which includes the indicator
        // beside the text. Other buttons need only hold the text itself, since their hint adds
        // padding that a tight button can do without.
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
            // Starting at i + 1 compares each pair once: three parts give 0-1, 0-2 and 1-2.
            // Neighbours that merely touch pass, as a part covering pixels 0 to 9 does not
            // intersect one that starts at 10.
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << where << ": " << name(parts[i]) << " covers " << name(parts[j]);
        }
    }
}

void TypeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // Needed for an empty text: keyClicks then sends no key at all, and without Delete the old
    // contents would stay.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Replaces the program's error hook while the body runs and collects each report as "where: text",
// in the order they come. The earlier hook is not called meanwhile.
QStringList ReportedWhile(const std::function<void()>& body)
{
    QStringList seen;
    auto kept = shell::Neighbours.ReportError;
    shell::Neighbours.ReportError = [&](qint32, const QString& text, const QString& where, qint32) {
        seen << where + ": " + text;
    };
    body();
    // The temporary hook refers to the local list, so the old one must be back before this
    // function returns.
    shell::Neighbours.ReportError = kept;
    return seen;
}

namespace {

// The last three numbers of a row are the value before, after Apply and after Cancel. AutoSave
// with -1, 0, -1 starts on, is stored as off by Apply and stays on after Cancel. Where
// EveryBoxClickable sets a preference, Before must agree with it, so the two have to be changed
// together.
const BoxRow kBoxRowTable[] = {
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

} // namespace

// The span carries the table's length, so rows can be added here without a size being stated in
// the header. The header's extern declaration gives this const its external linkage.
const std::span<const BoxRow> kBoxRows(kBoxRowTable);

void FlipBox(ConfigForm* f, const BoxRow& row)
{
    // A row with section -1 has its box outside the panels, so there is none to bring up first.
    if (row.Section >= 0)
        testsupport::ShowSection(f, row.Section);
    const bool was = f->optnum[row.Box]->isChecked();
    // Such a box cannot be reached by a click in the test's setting, so it is enabled and set
    // directly. That emits toggled but not clicked, so only what listens for the toggle reacts.
    if (row.ByCode) {
        f->optnum[row.Box]->setEnabled(true);
        f->optnum[row.Box]->setChecked(!was);
    } else {
        // A disabled or hidden box would not take the click; stopping here names that cause
        // instead of a box that did not change.
        ASSERT_TRUE(f->optnum[row.Box]->isEnabled()) << row.Name;
        ASSERT_TRUE(f->optnum[row.Box]->isVisible()) << row.Name;
        ClickBox(f, row.Box);
    }
    // Also catches a rule of the form that turns the box straight back. A failed ASSERT leaves
    // only this function, and the caller's steps carry on.
    ASSERT_NE(f->optnum[row.Box]->isChecked(), was) << row.Name;
}

// Gives each test the full start once. Tests that open several windows call EveryBoxClickable
// again for each row, because an earlier row may have changed the state.
void PrefsWindow::SetUp()
{
    ProgramTest::SetUp();
    prefsdialog::SetTreeEquivs();
    EveryBoxClickable();
}

std::shared_ptr<window::MainForm> PrefsWindow::MainWindowWaitingForStart()
{
    // Ownership passes to a shared pointer whose deleter also clears MainLoaded, after the form is
    // deleted, so the program does not go on believing a main window is loaded.
    std::shared_ptr<window::MainForm> form(testsupport::LoadFreshMainWindow().release(), [](window::MainForm* f) {
        delete f;
        window::Main.MainLoaded = 0;
    });
    // On failure the local pointer goes out of scope and its deleter unloads whatever was loaded.
    // It runs for a null form too, where the delete does nothing and MainLoaded is still cleared.
    if (!form || !testsupport::PumpUntil([] { return table::Services.WaitingForStart != 0; }))
        return nullptr;
    return form;
}

} // namespace prefsdialogtest
