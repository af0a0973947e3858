// The Preferences window as a whole: its sections, headers and help, the two navigators, the
// layout of every section, the pointer at the opening, and every way out of it.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"

#include "game/flow.h"
#include "game/state.h"
#include "platform/help.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/state.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/state.h"

#include <algorithm>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QStyle>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <climits>
#include <vector>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickBox;
using prefsdialogtest::ExpectLaidOut;
using prefsdialogtest::PrefsWindow;

// The etched rule of the button column lies between the "Online" and "QuickSet" buttons, as the
// person sees them: nothing of either button, mark or caption, on or across its rows.
TEST_F(PrefsWindow, TheRuleAboveQuickSetCutsNeitherButton)
{
    prefs::Prefs.ButtonNavigator = -1;
    WithWindow([&](ConfigForm* f) {
        ASSERT_TRUE(f->Option2[15]->isVisible());
        const QImage frame = f->Frame43->grab().toImage();
        QDir().mkpath(testsupport::BuildFolder() + "/screens");
        frame.save(testsupport::BuildFolder() + "/screens/prefs-button-column.png");
        // The grey line's row: the row whose middle of the column is mid grey.
        int rule = -1;
        const int mid = f->Option2[15]->geometry().center().x();
        for (int y = 0; y < frame.height() && rule < 0; ++y)
            if (frame.pixelColor(mid, y) == QColor(128, 128, 128))
                rule = y;
        ASSERT_GE(rule, 0) << "no rule drawn";
        // What a button draws, its mark and its caption: the rows within its place where a pixel
        // differs from the frame's face (the rule's own rows left out).
        const QColor face = frame.pixelColor(f->Frame43->contentsRect().right() - 2, f->Option2[15]->geometry().center().y());
        const auto inkRows = [&](QRadioButton* b) {
            const QRect r = b->geometry().intersected(frame.rect());
            int top = INT_MAX, bottom = -1;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (y == rule || y == rule + 1)
                        continue;
                    if (frame.pixelColor(x, y) != face) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            return std::pair{top, bottom};
        };
        const auto online = inkRows(f->Option2[15]);
        const auto quickSet = inkRows(f->Option2[16]);
        ASSERT_GE(online.second, 0) << "no caption seen for Online";
        ASSERT_GE(quickSet.second, 0) << "no caption seen for QuickSet";
        EXPECT_LT(online.second, rule) << "the rule runs through \"Online\" or its mark";
        EXPECT_GT(quickSet.first, rule + 1) << "the rule runs through \"QuickSet\" or its mark";
        // And the rule is whole across the caption: nothing painted over it.
        for (int x = f->Option2[15]->x() + 4; x < f->Option2[15]->geometry().right() - 4; ++x)
            ASSERT_EQ(frame.pixelColor(x, rule), QColor(128, 128, 128)) << "at x " << x;
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    });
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
        // The column keeps its designed spacing, moved down as one so that its first button
        // starts inside the frame, below the frame's title.
        const int below = f->Option2[column[0].section]->geometry().top() - column[0].place.top();
        EXPECT_GE(below, 0);
        EXPECT_GE(f->Option2[column[0].section]->geometry().top(), f->Frame43->contentsRect().top());
        int previousTop = -1;
        for (const auto& c : column) {
            SCOPED_TRACE(c.caption);
            QRadioButton* b = f->Option2[c.section];
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->text(), c.caption);
            // As designed, but never lower than its mark and caption need to show whole.
            QRect place = c.place.translated(0, below);
            place.setHeight(std::max(place.height(), b->sizeHint().height()));
            EXPECT_EQ(b->geometry(), place);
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
