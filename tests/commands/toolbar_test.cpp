// The toolbar: which buttons each bar holds, the person's arrangement kept per player and per
// bar, the button state, which clicks act while the program is busy, and the bar's own mouse events.
#include "tests/support/fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/programwindows.h"
#include "tests/support/speechlines.h"

#include "audio/listen.h"
#include "audio/music.h"
#include "audio/neighbours.h"
#include "audio/sounds.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "commands/customize.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "game/state.h"
#include "online/commands.h"
#include "online/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "scores/state.h"
#include "scores/switchform.h"
#include "prefs/store.h"
#include "prefsdialog/config.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/state.h"
#include "shell/message.h"
#include "shell/start.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/layout.h"
#include "table/state.h"
#include "window/mainform.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <vector>
#include <QPushButton>
#include <QToolBar>
#include <memory>

namespace {

const QStringList kShortBar = {"New Game", "Restart Game", "Restart Round", "|", "Online Host", "Online Guest",
                               "Online Forum", "OLDisc", "|", "ChangePlayer", "OppSkill", "|", "Preferences", "|",
                               "Microphone", "Music", "Speech", "Sound", "|", "Toolbar", "EnableToolbar", "|",
                               "Update", "Website", "|", "Help", "|", "Exit", "_"};

class Toolbar : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prefs::Prefs.PlayerName = "Casey";
        prefs::Prefs.FullToolbar = 0;
        form = std::make_unique<window::MainForm>();
        commands::BuildMenus(form.get());
        commands::LoadToolBar();
        commands::ShowToolbar();
    }
    void TearDown() override
    {
        form.reset();
        ProgramTest::TearDown();
    }
    static void UseBar(bool full)
    {
        prefs::Prefs.FullToolbar = full ? -1 : 0;
        commands::LoadToolbarButtons();
        commands::RecoverBar();
    }
    static QString Stored(const char* bar, const QString& player)
    {
        return prefs::RegistryRead(QString("Corvane Duel\\") + bar, player, "none");
    }
    std::unique_ptr<window::MainForm> form;
};

// What the bar shows, left to right: each shown button by its key, each shown separator as "|".
QStringList BarShows()
{
    QStringList shown;
    if (QToolBar* bar = commands::Toolbar())
        for (QAction* a : bar->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QString("|") : a->objectName());
    return shown;
}

TEST_F(Toolbar, TheShortBarHoldsItsTwentyNineButtons)
{
    EXPECT_EQ(commands::ToolbarKeys(), kShortBar);
    EXPECT_EQ(commands::Toolbar()->actions().size(), 29);
    // On the bar the separators are lines, and the placeholder at the end is not seen (nor, here,
    // the microphone and speech buttons, with neither recognition nor speech to switch).
    QStringList shown = kShortBar;
    for (const char* hidden : {"Microphone", "Speech", "_"})
        shown.removeOne(hidden);
    EXPECT_EQ(BarShows(), shown);
}

TEST_F(Toolbar, TheFullBarAddsItsOwnButtonsAndHidesAbsentSiblings)
{
    UseBar(true);
    const QStringList keys = commands::ToolbarKeys();
    ASSERT_EQ(keys.size(), 62);
    EXPECT_EQ(keys.mid(8, 4), QStringList({"New Game", "Restart Game", "Restart Round", "|"}));
    for (const char* own : {"OLAlign", "OLStat", "ChangeName", "Tip", "About", "PrefScreen", "PrefQuick"})
        EXPECT_TRUE(keys.contains(own)) << own;
    EXPECT_EQ(keys.value(42), "PrefScreen");
    EXPECT_EQ(keys.value(60), "PrefQuick");
    EXPECT_EQ(keys.last(), "_");
    // No sibling program is installed: its seven buttons and their separator are hidden, so the
    // bar starts with "New Game".
    const auto& buttons = commands::ToolButtons();
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(buttons[i].Visible) << i;
    EXPECT_EQ(buttons[0].Tooltip, "Switch To Ashcombe Solitaire");
    EXPECT_EQ(buttons[0].Picture, 27);
    EXPECT_EQ(buttons[1].Picture, 51); // the eighth sibling has a picture of its own
}

// A sibling found at start shows its Game-menu entry, and the full bar shows the matching
// switch button and the separator after the group; the other siblings stay hidden.
TEST_F(Toolbar, AShownSiblingEntryShowsItsOwnButton)
{
    commands::ShowSiblingEntry(3); // the third entry of the menu: Quillmere Hearts
    UseBar(true);
    const auto& buttons = commands::ToolButtons();
    ASSERT_GE(buttons.size(), 8);
    const char* const tips[] = {"Switch To Ashcombe Solitaire", "Switch To Brackenfield Euchre",
                                "Switch To Quillmere Hearts", "Switch To Larkhill Cribbage",
                                "Switch To Marrowby Whist", "Switch To Fenhollow Patience",
                                "Switch To Thornwick Rummy"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(buttons[i].Tooltip, tips[i]) << i;
        EXPECT_EQ(buttons[i].Visible, i == 2) << i;
    }
    EXPECT_EQ(buttons[2].Picture, 26);
    EXPECT_TRUE(buttons[7].Visible); // the separator closing the group
    EXPECT_TRUE(commands::IsVisible(commands::SiblingItemName(6)));
    EXPECT_FALSE(commands::IsVisible(commands::SiblingItemName(7)));
    EXPECT_EQ(commands::Caption(commands::SiblingItemName(6)), "&Quillmere Hearts");
}

// The action on the bar whose key is `key`, null when the bar holds none.
QAction* BarAction(const char* key)
{
    if (QToolBar* bar = commands::Toolbar())
        for (QAction* a : bar->actions())
            if (a->objectName() == key)
                return a;
    return nullptr;
}

// The button shows square `picture` (1 the first) of the picture strip, its light grey see-through.
void ExpectPicture(const QAction* action, int picture)
{
    QImage strip(shell::App.ProgramFolder + "/Toolbar/Toolbar.bmp");
    ASSERT_FALSE(strip.isNull());
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    QImage expected = strip.copy(16 * (picture - 1), 0, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((expected.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0)
                expected.setPixel(x, y, 0);
    ASSERT_FALSE(action->icon().isNull());
    const QImage shown = action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(16, 16));
    int seeThrough = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb want = expected.pixel(x, y);
            seeThrough += qAlpha(want) == 0;
            if (qAlpha(want) == 0)
                ASSERT_EQ(qAlpha(shown.pixel(x, y)), 0) << x << "," << y;
            else
                ASSERT_EQ(shown.pixel(x, y), want) << x << "," << y;
        }
    EXPECT_GT(seeThrough, 0) << "the strip's light grey background shows through";
    EXPECT_LT(seeThrough, 256) << "the picture is not empty";
}

// Each button shows its own 16-pixel square of the picture strip, its light grey see-through.
TEST_F(Toolbar, EachButtonShowsItsPictureFromTheStrip)
{
    const struct { const char* key; int picture; } rows[] = {
        {"New Game", 1},     {"Restart Game", 2}, {"Restart Round", 3}, {"Online Host", 9},
        {"Online Guest", 10}, {"Online Forum", 11}, {"OLDisc", 29},       {"ChangePlayer", 14},
        {"OppSkill", 15},    {"Preferences", 12}, {"Microphone", 52},   {"Music", 6},
        {"Speech", 7},       {"Sound", 8},        {"Toolbar", 19},      {"EnableToolbar", 20},
        {"Update", 13},      {"Website", 18},     {"Help", 5},          {"Exit", 4},
    };
    ASSERT_NE(commands::Toolbar(), nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        const QAction* action = BarAction(r.key);
        ASSERT_NE(action, nullptr);
        ExpectPicture(action, r.picture);
    }
}

// The full bar's preference page buttons: each names its page in its tip.
struct PageButton {
    const char* key;
    const char* tip;
    int picture;
};
const PageButton kPageButtons[] = {
    {"PrefScreen", "Screen Preferences", 45},       {"PrefColor", "Color Preferences", 34},
    {"PrefCards", "Card Preferences", 33},          {"PrefCardBack", "Card Back Preferences", 32},
    {"PrefMouse", "Mouse Preferences", 37},         {"PrefMike", "Microphone Preferences", 53},
    {"PrefDealing", "Dealing Preferences", 35},     {"PrefAnimation", "Animation Preferences", 31},
    {"PrefSound", "Sound Preferences", 46},         {"PrefMusic", "Music Preferences", 38},
    {"PrefSpeech", "Speech Preferences", 47},       {"PrefOper", "Game Preferences", 40},
    {"PrefMess", "Message Preferences", 36},        {"PrefPlayer", "Player Preferences", 42},
    {"PrefOpp", "Opponent Preferences", 41},        {"PrefRules", "Rule Preferences", 16},
    {"PrefScores", "Scoring Preferences", 17},      {"PrefOnline", "Online Preferences", 39},
    {"PrefQuick", "QuickSet Preferences", 43},
};

// The full bar's own buttons, the sibling switches and the preference pages, each with its tip
// and its square of the strip.
TEST_F(Toolbar, TheFullBarsOwnButtonsShowTheirTipsAndPictures)
{
    UseBar(true);
    const PageButton own[] = {
        {"OLAlign", "Online Preference Alignment", 50}, {"OLStat", "Online Status", 30},
        {"ChangeName", "Change Player Name", 49},       {"Tip", "Tip Of The Day", 48},
        {"About", "About Corvane Duel", 28},
    };
    QList<PageButton> rows(std::begin(own), std::end(own));
    rows.append(QList<PageButton>(std::begin(kPageButtons), std::end(kPageButtons)));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        const QAction* action = BarAction(r.key);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->toolTip(), r.tip);
        ExpectPicture(action, r.picture);
    }
    // The sibling switches in the Game menu's order: the eighth sibling has a picture of its own.
    const int siblingPictures[] = {27, 51, 26, 22, 23, 24, 21};
    QList<const QAction*> switches;
    for (const QAction* a : commands::Toolbar()->actions())
        if (a->objectName().startsWith("Switch"))
            switches << a;
    ASSERT_EQ(switches.size(), int(std::size(siblingPictures)));
    for (int i = 0; i < switches.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectPicture(switches[i], siblingPictures[i]);
    }
}

// The bar stays where the window puts it: it cannot be dragged off or floated.
TEST_F(Toolbar, TheBarIsFixedInPlace)
{
    for (bool full : {false, true}) {
        UseBar(full);
        QToolBar* bar = commands::Toolbar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isMovable()) << full;
        EXPECT_FALSE(bar->isFloatable()) << full;
    }
}

// Each page button, pressed, opens the Preferences window at the page its tip names.
TEST_F(Toolbar, EachPageButtonOpensThePageItsTipNames)
{
    UseBar(true);
    prefsdialog::SetTreeEquivs(); // as the end of start-up does
    for (const PageButton& r : kPageButtons) {
        SCOPED_TRACE(r.key);
        QAction* action = BarAction(r.key);
        ASSERT_NE(action, nullptr);
        QStringList headers;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* config = dynamic_cast<prefsdialog::ConfigForm*>(w);
                if (!config)
                    return false;
                headers << config->labprefhead->text();
                config->cmdCancel->click();
                return true;
            },
            [&] { action->trigger(); });
        EXPECT_EQ(headers, QStringList({r.tip}));
    }
}

// The buttons that open a window or a box, each pressed as a person presses it: the caption of
// every window that opens (the program's own boxes answered with their last button, any other
// window closed as a person would), and that nothing failed on the way.
TEST_F(Toolbar, EachButtonOpensItsOwnWindow)
{
    UseBar(true);
    table::Services.WaitingForStart = 0;
    commands::CheckOnlineButtons();
    const std::pair<const char*, QStringList> rows[] = {
        {"OLStat", {"Online Status"}},
        {"OLAlign", {"Corvane Duel - Online Alignment Preferences"}},
        {"ChangePlayer", {"Switch Players"}},
        {"Preferences", {"Corvane Duel Preferences"}},
        {"Tip", {"Corvane Duel - Tip Of The Day"}},
        // Offscreen nothing opens a web address, and no help pages are found here.
        {"Website", {"Corvane Duel"}},
        {"Update", {"Check For Updates..."}},
        {"Help", {"Corvane Duel - No Help Facility"}},
        {"Online Guest", {"Connect To Corvane Duel Host (Direct)"}},
        {"Online Forum", {"Corvane Duel Online Forum"}},
        {"Online Host", {"Wait For Corvane Duel Guest (Direct)"}},
        // Exit asks first; its box's last button keeps the program running.
        {"Exit", {"Exit Corvane Duel"}},
    };
    // Each box is answered with its last button; a window is noted once it is the active one, as a
    // person first sees it.
    const auto lastButton = [](const shell::Dialog* box) {
        int last = 0;
        for (int i = 0; i < 4; ++i)
            if (box->Command1[i] && box->Command1[i]->isVisible())
                last = i;
        return last;
    };
    const testsupport::WindowAnswers answers{
        .button = lastButton, .boxText = false, .onceActive = true, .own = testsupport::CancelProgramWindow};
    for (const auto& [key, windows] : rows) {
        SCOPED_TRACE(key);
        QAction* action = BarAction(key);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        const QStringList seen = testsupport::WindowsSeen(answers, [&] { action->trigger(); });
        EXPECT_EQ(seen.join(" // ").toStdString(), windows.join(" // ").toStdString());
        EXPECT_EQ(shell::App.FaultCount, 0);
    }
    // The host's question was answered OK: the wait ends here.
    testsupport::AnswerFirstButton([] { online::ClickOnlineDisconnect(); });
}

TEST_F(Toolbar, EachPlayerKeepsAnArrangementOfEachBar)
{
    // Casey takes "Help" off the short bar and puts "Exit" first.
    QStringList keys = commands::ToolbarKeys();
    QList<int> order;
    for (const auto& b : commands::ToolButtons())
        if (b.Key != "Help")
            order << b.Built;
    order.move(order.indexOf(commands::FindButton("Exit")->Built), 0);
    QString record = "corvane-bar 1:";
    for (int i = 0; i < order.size(); ++i)
        record += (i ? "," : "") + QString::number(order[i]);
    ASSERT_TRUE(commands::ApplyArrangement(record));
    commands::SaveBar();
    const QStringList caseyShort = commands::ToolbarKeys();
    EXPECT_EQ(caseyShort.first(), "Exit");
    EXPECT_FALSE(caseyShort.contains("Help"));
    EXPECT_EQ(Stored("Short Toolbar", "Casey"), record);

    // The full bar comes as built: nothing was saved for it, and the current value is dropped.
    UseBar(true);
    EXPECT_EQ(commands::ToolbarKeys().size(), 62);
    EXPECT_EQ(Stored("Current Toolbar", "Casey"), "none");
    // Back to the short bar: Casey's arrangement again.
    UseBar(false);
    EXPECT_EQ(commands::ToolbarKeys(), caseyShort);

    // Robin has none of Casey's arrangement.
    prefs::Prefs.PlayerName = "Robin";
    UseBar(false);
    EXPECT_EQ(commands::ToolbarKeys(), kShortBar);
    prefs::Prefs.PlayerName = "Casey";
    UseBar(false);
    EXPECT_EQ(commands::ToolbarKeys(), caseyShort);
}

// Showing the bar from the View menu lays the player's stored arrangement over it at the layout
// that follows; later layouts (each resize) leave the bar as it stands, even when another copy of
// the game has since stored another arrangement for the same player.
TEST_F(Toolbar, TheStoredArrangementIsLaidOverTheBarOnlyAsItIsShown)
{
    shell::FillNeighbours();
    prefs::Prefs.EnableToolbar = -1;
    const auto storeWithFirst = [](const char* key) {
        QList<int> order;
        for (const auto& b : commands::ToolButtons())
            order << b.Built;
        order.move(order.indexOf(commands::FindButton(key)->Built), 0);
        QString record = "corvane-bar 1:";
        for (int i = 0; i < order.size(); ++i)
            record += (i ? "," : "") + QString::number(order[i]);
        prefs::RegistryWrite("Corvane Duel\\Short Toolbar", "Casey", prefs::IniValue(record));
    };
    storeWithFirst("Exit");
    // The View menu, opened (which names the item by the bar's state) and its item chosen.
    const auto chooseFromView = [] {
        commands::ClickmenuView();
        commands::Item("menuenabletoolbar")->trigger();
    };
    chooseFromView();
    ASSERT_FALSE(commands::ToolbarVisible());
    chooseFromView();
    ASSERT_TRUE(commands::ToolbarVisible());
    EXPECT_EQ(commands::ToolbarKeys().first(), "Exit");

    storeWithFirst("Help");
    table::AdjustTableLayout(); // as every resize of the window does
    EXPECT_EQ(commands::ToolbarKeys().first(), "Exit");
    EXPECT_EQ(BarShows().first(), "Exit");
}

// A stored arrangement is laid over the bar only when it is one of ours and names each of the
// bar's buttons at most once; anything else leaves the bar as built.
TEST_F(Toolbar, OnlyAWholeStoredArrangementIsLaidOverTheBar)
{
    const std::pair<const char*, QStringList> rows[] = {
        {"corvane-bar 1:28,1", {"Exit", "New Game"}},
        {"corvane-bar 1:1,,2", {"New Game", "Restart Game"}},
        {"28,1", kShortBar},
        {"corvane-bar 2:28,1", kShortBar},
        {"corvane-bar 1:28,28", kShortBar},
        {"corvane-bar 1:0,1", kShortBar},
        {"corvane-bar 1:1,30", kShortBar},
        {"corvane-bar 1:1,two", kShortBar},
    };
    for (const auto& [record, keys] : rows) {
        SCOPED_TRACE(record);
        commands::LoadToolbarButtons();
        prefs::RegistryWrite("Corvane Duel\\Short Toolbar", "Casey", prefs::IniValue(QString(record)));
        UseBar(false);
        EXPECT_EQ(commands::ToolbarKeys(), keys);
    }
}

TEST_F(Toolbar, TheCustomizeDialogChangesAndSavesTheBar)
{
    bool labelsLead = true;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* dialog = qobject_cast<commands::CustomizeDialog*>(w);
            if (!dialog)
                return false;
            // The labels' access keys lead to their lists (their "&" is no text of its own).
            for (QLabel* label : dialog->findChildren<QLabel*>())
                labelsLead = labelsLead && (label->buddy() == dialog->Available || label->buddy() == dialog->Current);
            // Take the first button (New Game) off, then move the next one down once.
            dialog->Current->setCurrentRow(0);
            dialog->RemoveButton->click();
            dialog->Current->setCurrentRow(0);
            dialog->DownButton->click();
            // OK, as the person presses it.
            auto* box = dialog->findChild<QDialogButtonBox*>();
            if (!box)
                return false;
            box->button(QDialogButtonBox::Ok)->click();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "OK left the toolbar window open";
                dialog->reject();
            }
            return true;
        },
        [] { commands::ClickToolbar("Toolbar"); });
    const QStringList keys = commands::ToolbarKeys();
    EXPECT_FALSE(keys.contains("New Game"));
    EXPECT_EQ(keys.mid(0, 2), QStringList({"Restart Round", "Restart Game"}));
    EXPECT_NE(Stored("Short Toolbar", "Casey"), "none");
    EXPECT_EQ(Stored("Short Toolbar", "Casey"), Stored("Current Toolbar", "Casey"));
    EXPECT_TRUE(labelsLead);
}

// The customise window as the person sees it: the list of buttons to add on the left under its
// label, Add and Remove at the top between the lists, the bar's buttons on the right under its
// label, Reset at the top beside it and Move Up and Move Down at its foot, OK and Cancel below all.
TEST_F(Toolbar, TheCustomizeWindowLaysOutItsListsAndButtons)
{
    bool seen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* dialog = qobject_cast<commands::CustomizeDialog*>(w);
            if (!dialog)
                return false;
            seen = true;
            dialog->resize(640, 420);
            QApplication::processEvents();
            const auto rect = [dialog](const QWidget* child) {
                return QRect(child->mapTo(dialog, QPoint(0, 0)), child->size());
            };
            QLabel* availableLabel = nullptr;
            QLabel* currentLabel = nullptr;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                (label->buddy() == dialog->Available ? availableLabel : currentLabel) = label;
            auto* box = dialog->findChild<QDialogButtonBox*>();
            EXPECT_TRUE(availableLabel && currentLabel && box);
            if (!availableLabel || !currentLabel || !box) {
                dialog->reject();
                return true;
            }
            const QRect available = rect(dialog->Available), current = rect(dialog->Current);
            const QRect add = rect(dialog->AddButton), remove = rect(dialog->RemoveButton);
            const QRect reset = rect(dialog->ResetButton), up = rect(dialog->UpButton), down = rect(dialog->DownButton);
            const QRect aLabel = rect(availableLabel), cLabel = rect(currentLabel), buttons = rect(box);
            const QWidget* all[] = {dialog->Available, dialog->Current, dialog->AddButton, dialog->RemoveButton,
                                    dialog->ResetButton, dialog->UpButton, dialog->DownButton, availableLabel,
                                    currentLabel, box};
            for (const QWidget* child : all) {
                EXPECT_TRUE(child->isVisible()) << child->metaObject()->className();
                EXPECT_TRUE(dialog->rect().contains(rect(child))) << child->metaObject()->className();
            }
            // Left to right: the list to add from, Add and Remove, the bar's list, Reset and the moves.
            EXPECT_LT(available.right(), add.left());
            EXPECT_LT(add.right(), current.left());
            EXPECT_LT(current.right(), reset.left());
            EXPECT_EQ(add.left(), remove.left());
            EXPECT_EQ(reset.left(), up.left());
            EXPECT_EQ(up.left(), down.left());
            // Each label stands over its own list.
            EXPECT_LE(aLabel.bottom(), available.top());
            EXPECT_LE(cLabel.bottom(), current.top());
            EXPECT_GE(aLabel.left(), available.left());
            EXPECT_LT(aLabel.left(), available.right());
            EXPECT_GE(cLabel.left(), current.left());
            EXPECT_LT(cLabel.left(), current.right());
            EXPECT_EQ(available.top(), current.top());
            // Add, then Remove, at the top of the lists; Reset at the top, the moves at the foot.
            EXPECT_LT(qAbs(add.top() - available.top()), add.height());
            EXPECT_LE(add.bottom(), remove.top());
            EXPECT_LT(remove.top() - add.bottom(), add.height());
            EXPECT_LT(qAbs(reset.top() - current.top()), reset.height());
            EXPECT_LT(reset.bottom() + reset.height(), up.top());
            EXPECT_LE(up.bottom(), down.top());
            EXPECT_LT(down.top() - up.bottom(), up.height());
            EXPECT_LT(qAbs(current.bottom() - down.bottom()), down.height());
            // OK and Cancel below everything else.
            for (const QRect& above : {available, current, remove, down})
                EXPECT_LT(above.bottom(), buttons.top());
            // Their row runs the dialog's whole width: the last of them ends under Reset and the moves.
            int rightmost = -1;
            for (const QPushButton* b : box->findChildren<QPushButton*>())
                if (b->isVisible())
                    rightmost = qMax(rightmost, rect(b).right());
            EXPECT_GT(rightmost, reset.left());
            EXPECT_GT(rightmost, current.right());
            dialog->reject();
            return true;
        },
        [] { commands::ClickToolbar("Toolbar"); });
    EXPECT_TRUE(seen);
}

// Reset in the customise window puts every button back on the bar in its first order and leaves
// none in the list of buttons to add.
TEST_F(Toolbar, TheCustomizeDialogsResetPutsEveryButtonBack)
{
    QStringList available, current;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* dialog = qobject_cast<commands::CustomizeDialog*>(w);
            if (!dialog)
                return false;
            // "New Game" and "Help" off the bar, then Reset.
            for (const char* tip : {"Redeal This Game", "Help"}) {
                const auto found = dialog->Current->findItems(tip, Qt::MatchExactly);
                if (found.isEmpty())
                    return false;
                dialog->Current->setCurrentItem(found.first());
                dialog->RemoveButton->click();
            }
            if (dialog->Available->count() != 2)
                return false;
            dialog->ResetButton->click();
            for (int i = 0; i < dialog->Available->count(); ++i)
                available << dialog->Available->item(i)->text();
            for (int i = 0; i < dialog->Current->count(); ++i)
                current << dialog->Current->item(i)->text();
            dialog->accept();
            return true;
        },
        [] { commands::ClickToolbar("Toolbar"); });
    EXPECT_EQ(available, QStringList{});
    ASSERT_EQ(current.size(), 28) << current.join(", ").toStdString();
    EXPECT_EQ(current.first(), "Redeal This Game");
    EXPECT_EQ(current.mid(1, 3), QStringList({"Restart This Game", "Restart Round", "Separator"}));
    EXPECT_EQ(current.count("Help"), 1);
    EXPECT_EQ(current.last(), "Exit");
    EXPECT_EQ(commands::ToolbarKeys(), kShortBar);
}

TEST_F(Toolbar, ButtonsFollowTheLinkAndTheStartButton)
{
    UseBar(true);
    auto enabled = [](const char* key) { return commands::FindButton(key)->Enabled; };
    online::Link.GameLink.HostWaiting = -1;
    commands::CheckOnlineButtons();
    for (const char* key : {"Online Host", "Online Guest", "Online Forum", "Preferences", "PrefMouse", "ChangeName"})
        EXPECT_FALSE(enabled(key)) << key;
    EXPECT_TRUE(enabled("OLDisc"));
    EXPECT_TRUE(enabled("OLAlign"));
    online::Link.GameLink.HostWaiting = 0;
    table::Services.WaitingForStart = -1;
    commands::CheckOnlineButtons();
    for (const char* key : {"New Game", "Restart Game", "Restart Round", "ChangePlayer", "OppSkill"})
        EXPECT_FALSE(enabled(key)) << key;
    EXPECT_TRUE(enabled("Online Host"));
    EXPECT_FALSE(enabled("OLDisc"));
    // With the toolbar switched off these checks leave the buttons alone.
    prefs::Prefs.EnableToolbar = 0;
    commands::CheckStartToolButtons(true);
    EXPECT_FALSE(enabled("New Game"));
}

// Going online with a deal under way greys the bar's buttons that would leave the game, change the
// player or his preferences, or start another link, and only those: Help, Exit, the mute buttons
// and the online status stay as they were. Going offline lights them all again.
TEST_F(Toolbar, GoingOnlineMidDealGreysOnlyTheButtonsThatLeaveTheGame)
{
    UseBar(true);
    auto enabled = [](const QString& key) {
        const commands::ToolButton* b = commands::FindButton(key);
        return b && b->Enabled;
    };
    const QStringList kept = {"OLStat", "Microphone", "Music", "Speech", "Sound", "Tip", "Help", "About", "Exit"};
    const QStringList greyed = {"New Game",     "Restart Game", "Restart Round", "Online Host",   "Online Guest",
                                "Online Forum", "OLAlign",      "ChangeName",    "ChangePlayer",  "OppSkill",
                                "Preferences",  "PrefMouse",    "PrefQuick",     "Toolbar",       "EnableToolbar",
                                "Update",       "Website"};
    table::Services.WaitingForStart = 0;
    commands::SetAllToolButtonsEnabled(true);
    online::Link.OnlineConnected = -1;
    commands::OnlineMenusEnable(false);
    for (const QString& key : kept)
        EXPECT_TRUE(enabled(key)) << "online: " << key.toStdString();
    for (const QString& key : greyed)
        EXPECT_FALSE(enabled(key)) << "online: " << key.toStdString();
    EXPECT_TRUE(enabled("OLDisc"));
    online::Link.OnlineConnected = 0;
    commands::OnlineMenusEnable(true);
    for (const QString& key : kept + greyed)
        EXPECT_TRUE(enabled(key)) << "offline: " << key.toStdString();
    EXPECT_FALSE(enabled("OLDisc"));
}

TEST_F(Toolbar, TheMuteButtonsShowByTheirPreferences)
{
    auto& p = prefs::Prefs;
    p.MusicOn = 0;
    p.SoundEnabled = 0;
    p.SpeechRecBeta = 0;
    commands::CheckSoundButts();
    const auto separatorAfterSound = [] {
        const auto& b = commands::ToolButtons();
        for (int i = 0; i + 1 < b.size(); ++i)
            if (b[i].Key == "Sound")
                return b[i + 1].Visible;
        return true;
    };
    for (const char* key : {"Music", "Microphone", "Speech", "Sound"})
        EXPECT_FALSE(commands::FindButton(key)->Visible) << key;
    EXPECT_FALSE(separatorAfterSound());
    p.SoundEnabled = -1;
    commands::CheckSoundButts();
    EXPECT_TRUE(commands::FindButton("Sound")->Visible);
    EXPECT_TRUE(separatorAfterSound());
}

TEST_F(Toolbar, BusyClicksActOnlyOnlineAndOnlyTheListedKeys)
{
    UseBar(true);
    auto& mutes = commands::Menus.Mutes;
    auto& dialog = prefsdialog::PrefDialog;
    // A page button opens the Preferences window modally: note its page and close it with Cancel.
    testsupport::PrefsWindowCanceller window;
    auto click = [&](const char* key) { window.Run([key] { commands::ClickToolbar(key); }); };
    dialog.PrefSection = 3;
    strategy::Auto.AutoPlayActive = -1;
    click("Speech");
    EXPECT_EQ(mutes.AudioMuteFlags[1], 0); // automatic play offline: nothing acts
    online::Link.OnlineConnected = -1;
    click("Speech");
    EXPECT_EQ(mutes.AudioMuteFlags[1], -1);
    EXPECT_TRUE(commands::FindButton("Speech")->Pressed);
    click("PrefMouse");
    EXPECT_EQ(dialog.PrefSection, 3);
    EXPECT_EQ(window.opened, 0) << "not one of the keys that act while busy online";
    click("Speech");
    EXPECT_EQ(mutes.AudioMuteFlags[1], 0);
    EXPECT_EQ(mutes.AudioMuteFlags[0], 0);

    strategy::Auto.AutoPlayActive = 0;
    online::Link.OnlineConnected = 0;
    prefsdialog::SetTreeEquivs(); // as the end of start-up does
    for (const auto& [key, page] : {std::pair{"PrefMouse", 17}, {"PrefMike", 19}, {"PrefScreen", 0}}) {
        window.shownSection = -1;
        click(key);
        EXPECT_EQ(window.shownSection, page) << key;
    }
    EXPECT_EQ(window.opened, 3);
}

TEST_F(Toolbar, TheBarTakesRoomAtTheTopOrTheLeft)
{
    EXPECT_EQ(commands::ToolBarTopOffset(), commands::kToolbarThickness);
    EXPECT_EQ(commands::ToolBarLeftOffset(), 0);
    prefs::Prefs.LeftToolbar = -1;
    commands::MoveToolBarPosition();
    EXPECT_EQ(commands::ToolBarTopOffset(), 0);
    EXPECT_EQ(commands::ToolBarLeftOffset(), commands::kToolbarThickness);
    EXPECT_EQ(commands::Toolbar()->width(), commands::kToolbarThickness);
    // The toolbar's own hide button hides it, whatever the View item said.
    commands::SetCaption("menuenabletoolbar", "Show &Toolbar");
    commands::ClickToolbar("EnableToolbar");
    EXPECT_FALSE(commands::ToolbarVisible());
    EXPECT_EQ(commands::ToolBarLeftOffset(), 0);
}

// After the first deal, Restart Round from the bar or the menu asks which deal of the game to go
// back to, whatever return was asked for last; on the first deal there is no choice, and it only
// asks whether the person is sure.
TEST_F(Toolbar, RestartRoundAsksWhichDealOrOnTheFirstDealWhetherSure)
{
    struct Row {
        const char* way;
        std::function<void()> press;
        qint16 round;
        const char* title;
    } const rows[] = {
        {"toolbar, third deal", [] { commands::ClickToolbar("Restart Round"); }, 3, "Return Game 2 To..."},
        {"menu, third deal", [] { commands::Item("menuRestartRound")->trigger(); }, 3, "Return Game 2 To..."},
        {"toolbar, first deal", [] { commands::ClickToolbar("Restart Round"); }, 1, "Restart Round"},
        {"menu, first deal", [] { commands::Item("menuRestartRound")->trigger(); }, 1, "Restart Round"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.way);
        game::Deal.GameNumber = 2;
        game::Deal.RoundNumber = r.round;
        prefs::Prefs.NoRUSure = 0;
        scores::Board.ReturnTurnRequest = 1;
        table::Services.WaitingForStart = 0;
        QStringList titles;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d)
                    return false;
                titles << d->windowTitle();
                if (auto* box = qobject_cast<shell::Dialog*>(d))
                    box->Command1[1]->click(); // No
                else
                    d->reject();
                return true;
            },
            r.press);
        EXPECT_EQ(titles, QStringList({r.title}));
        // Called off, the deal stays where it was.
        EXPECT_EQ(game::Deal.GameNumber, 2);
        EXPECT_EQ(game::Deal.RoundNumber, r.round);
    }
}

} // namespace

// The bar's own mouse events, sent as a person's: what opens the customise window and what
// brings the mute buttons in line.
class ToolbarEvents : public Toolbar {
protected:
    void SetUp() override
    {
        Toolbar::SetUp();
        form->resize(800, 600);
        form->show();
        QApplication::processEvents();
        bar = commands::Toolbar();
        ASSERT_NE(bar, nullptr);
        bar->show();
        bar->resize(bar->sizeHint());
        QApplication::processEvents();
    }
    QToolButton* Button(const char* key) const
    {
        for (QAction* a : bar->actions())
            if (a->objectName() == key)
                return qobject_cast<QToolButton*>(bar->widgetForAction(a));
        return nullptr;
    }
    bool Checked(const char* key) const
    {
        for (QAction* a : bar->actions())
            if (a->objectName() == key)
                return a->isChecked();
        return false;
    }
    // How many customise windows opened (each closed with Cancel) while the body ran.
    static int CustomiseWindows(const std::function<void()>& body)
    {
        int opened = 0;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (w->objectName() != "CustomizeToolbar")
                    return false;
                ++opened;
                static_cast<QDialog*>(w)->reject();
                return true;
            },
            body);
        return opened;
    }
    // The mouse's events as the window system hands them to the widget under the pointer.
    static void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void Click(QWidget* w, Qt::MouseButton button, QPoint releaseAt = {-1, -1})
    {
        const QPoint at = w->rect().center();
        Send(w, QEvent::MouseButtonPress, button, at);
        Send(w, QEvent::MouseButtonRelease, button, releaseAt == QPoint(-1, -1) ? at : releaseAt);
    }
    QToolBar* bar = nullptr;
};

TEST_F(ToolbarEvents, TheMuteButtonsSilenceWhatTheyNameAndFollowTheMusicWindow)
{
    // The music procedures reach the buttons through their door, as start-up fills it.
    audio::Neighbours.CheckMuteButtons = [] { commands::CheckMuteButtons(); };
    prefs::Prefs.SoundEnabled = -1;
    prefs::Prefs.MusicOn = -1;
    testsupport::SpeechOnWithTheWordLibrary();
    audio::Audio.Listen.SpeechRecAvailable = -1;
    prefs::Prefs.SpeechRecBeta = -1;
    commands::CheckSoundButts();
    bar->resize(bar->sizeHint()); // room for the buttons just shown
    QApplication::processEvents();
    const QString effect = shell::App.ProgramFolder + "/Sounds/card.wav";

    struct Row {
        const char* key;
        std::function<bool()> heard; // plays or says something and answers whether it went out
    };
    const Row rows[] = {
        {"Sound", [&] {
             audio::PlaySoundEffect(effect, false, false);
             const bool played = !platform::WaveFilePlaying().isEmpty();
             audio::WaitForQuiet();
             return played;
         }},
        {"Speech", [] {
             audio::SpeakOut(0, "Hello");
             return audio::Audio.Speech.WSSpeaking != 0;
         }},
        {"Microphone", [] {
             auto& h = audio::Audio.Listen;
             h.SpokenPhrase.clear();
             audio::RecoContext_Recognition("Hint", "hint");
             return h.SpokenPhrase == "hint";
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        QToolButton* button = Button(r.key);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        Click(button, Qt::LeftButton);
        EXPECT_FALSE(r.heard()) << "pressed, the button keeps its output silent";
        Click(button, Qt::LeftButton);
        commands::CheckMuteButtons();
        EXPECT_FALSE(Checked(r.key));
    }
    // Unmuted again, an effect is heard and a spoken word taken.
    EXPECT_TRUE(rows[0].heard());
    EXPECT_TRUE(rows[2].heard());

    // Music paused and resumed from the music window: the Music button shows it.
    audio::PauseMusic();
    EXPECT_TRUE(Checked("Music"));
    audio::ResumeMusic();
    EXPECT_FALSE(Checked("Music"));
}

TEST_F(ToolbarEvents, TheRightButtonAndADoubleClickOpenTheCustomiseWindowUnlessACardIsInFlight)
{
    QToolButton* help = Button("Help");
    ASSERT_NE(help, nullptr);
    struct Row {
        const char* name;
        bool inFlight;
        std::function<void()> act;
        int expected;
    };
    const std::vector<Row> rows = {
        {"right click on a button", false, [&] { Click(help, Qt::RightButton); }, 1},
        {"right click on a button, card in flight", true, [&] { Click(help, Qt::RightButton); }, 0},
        {"double-click on the bar", false, [&] { Send(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, {2, 2}); }, 1},
        {"double-click, card in flight", true, [&] { Send(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, {2, 2}); }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        table::Display.FloatCard.Visible = r.inFlight ? -1 : 0;
        EXPECT_EQ(CustomiseWindows(r.act), r.expected);
    }
}

TEST_F(ToolbarEvents, AMoveOverTheBarAndAReleaseOffItBringTheMuteButtonsInLine)
{
    QToolButton* sound = Button("Sound");
    QToolButton* help = Button("Help");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(help, nullptr);
    auto& mutes = commands::Menus.Mutes;

    // The mixer muted the sound behind the bar's back: a move over it shows that.
    mutes.SoundMuted = -1;
    EXPECT_FALSE(Checked("Sound"));
    const QPointF at = sound->rect().center();
    QMouseEvent move(QEvent::MouseMove, at, sound->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sound, &move);
    EXPECT_TRUE(Checked("Sound"));

    // A press on a button released off the bar checks again (and clicks nothing).
    mutes.SoundMuted = 0;
    Click(help, Qt::LeftButton, QPoint(help->width() / 2, bar->height() + 40));
    EXPECT_FALSE(Checked("Sound"));

    // Released on the bar, it does not.
    mutes.SoundMuted = -1;
    Click(help, Qt::LeftButton, QPoint(help->width() + 1, 1));
    EXPECT_FALSE(Checked("Sound"));
}

namespace {

// Buttons that ask before they act, pressed as a person presses them: the question and its
// caption, and "No" leaves the buttons' look as it was; the Music button pauses the music and
// shows itself pressed, and a second press resumes it.
TEST_F(ToolbarEvents, TheAskingButtonsAskAndTheMusicButtonPausesAndResumes)
{
    prefs::Prefs.NoRUSure = 0;
    const struct {
        const char* key;
        const char* box;
    } rows[] = {
        {"New Game", "Redeal Fresh Game|Are You Sure?"},
        {"Restart Game", "Restart Game|Are You Sure?"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        QToolButton* button = Button(r.key);
        ASSERT_NE(button, nullptr);
        const auto seen = testsupport::PressButton(1, [&] { Click(button, Qt::LeftButton); });
        QStringList boxes;
        for (int i = 0; i < seen.captions.size(); ++i)
            boxes << seen.captions[i] + "|" + seen.texts[i];
        EXPECT_EQ(boxes.join(" // ").toStdString(), r.box);
        EXPECT_EQ(shell::App.FaultCount, 0);
    }

    audio::Neighbours.CheckMuteButtons = [] { commands::CheckMuteButtons(); };
    QToolButton* music = Button("Music");
    ASSERT_NE(music, nullptr);
    ASSERT_FALSE(audio::MusicIsPaused());
    Click(music, Qt::LeftButton);
    EXPECT_TRUE(audio::MusicIsPaused());
    EXPECT_TRUE(Checked("Music"));
    Click(music, Qt::LeftButton);
    EXPECT_FALSE(audio::MusicIsPaused());
    EXPECT_FALSE(Checked("Music"));
}

// The bar runs the whole length of its side of the window, as the window grows or shrinks: each
// button it has room for is on show inside the window, and only where the room runs out do the
// rest fold behind the bar's arrow.
TEST_F(Toolbar, TheBarFollowsTheWindowAsItGrowsAndShrinks)
{
    const struct {
        bool left;
        bool full;
        QSize from;
        QSize to;
    } rows[] = {
        {false, false, {640, 480}, {1024, 768}}, {false, true, {1024, 768}, {640, 480}},
        {true, false, {640, 480}, {1024, 768}},  {true, false, {1024, 768}, {640, 480}},
    };
    form->show();
    for (const auto& r : rows) {
        SCOPED_TRACE(QString("%1 %2 bar, %3x%4 to %5x%6")
                         .arg(r.left ? "left" : "top", r.full ? "full" : "short")
                         .arg(r.from.width()).arg(r.from.height()).arg(r.to.width()).arg(r.to.height())
                         .toStdString());
        QWidget* client = form->Client();
        const auto resized = [&](QSize size) {
            form->resize(size);
            return testsupport::PumpUntil([&] { return form->size() == size; });
        };
        ASSERT_TRUE(resized(r.from));
        UseBar(r.full);
        prefs::Prefs.LeftToolbar = r.left ? -1 : 0;
        commands::MoveToolBarPosition();
        ASSERT_TRUE(resized(r.to));
        QApplication::processEvents();

        QToolBar* bar = commands::Toolbar();
        ASSERT_NE(bar, nullptr);
        const int room = r.left ? client->height() : client->width();
        EXPECT_EQ(r.left ? bar->height() : bar->width(), room);
        const QSize whole = bar->sizeHint();
        const bool fits = (r.left ? whole.height() : whole.width()) <= room;
        int onShow = 0;
        for (QAction* a : bar->actions()) {
            QWidget* button = bar->widgetForAction(a);
            if (!a->isVisible() || a->isSeparator() || !button)
                continue;
            if (fits)
                EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
            if (button->isVisible()) {
                ++onShow;
                const QRect shown(button->mapTo(client, QPoint(0, 0)), button->size());
                EXPECT_TRUE(client->rect().contains(shown)) << a->objectName().toStdString();
            }
        }
        EXPECT_GT(onShow, 0);
        const auto* arrow = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        EXPECT_EQ(arrow && arrow->isVisible(), !fits);
    }
}

} // namespace
