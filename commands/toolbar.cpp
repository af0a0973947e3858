/*
 * Builds the toolbar from fixed tables, runs its clicks and keeps each player's arrangement in the
 * registry. A list of ToolButton records is the model; the action list runs parallel to it, and a
 * separate order list says which buttons lie on the bar and where. The Check functions work out
 * visibility, greying and pressed look from preferences, mute flags and the online link, then copy
 * the model onto the actions. LoadToolBar makes the widget before the buttons are filled in.
 * Arrangements are stored as built positions, so the full and the short bar keep separate records.
 */
#include "commands/toolbar.h"

#include "audio/music.h"
#include "audio/state.h"
#include "commands/assist.h"
#include "commands/customize.h"
#include "commands/gamecmds.h"
#include "commands/helpcmds.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/update.h"
#include "commands/viewcmds.h"
#include "game/state.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/state.h"
#include "scores/restart.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "shell/tips.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/toolbarevents.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QToolBar>

namespace commands {
namespace {

constexpr char kProductKey[] = "Corvane Duel";
constexpr char kCurrentBar[] = "Current Toolbar";
constexpr char kFullBar[] = "Full Toolbar";
constexpr char kShortBar[] = "Short Toolbar";
constexpr char kNoValue[] = "\x01";           // what a missing registry value reads as
constexpr char kRecordMark[] = "corvane-bar 1:"; // our own record of an arrangement
constexpr char kPictureFile[] = "Toolbar/Toolbar.bmp";
const QRgb kTransparent = qRgb(192, 192, 192);

// Turns null by itself when the client area that owns the bar is destroyed, which the null checks
// below rely on.
QPointer<QToolBar> g_bar;
QList<ToolButton> g_buttons;            // as built, in built order
QList<int> g_order;                     // built positions on the bar, in bar order
// Guarded pointers, because the bar owns its actions and takes them with it when it is destroyed.
QList<QPointer<QAction>> g_actions;     // by built position - 1
QList<ToolButton> g_view;               // what ToolButtons() hands out
// The whole picture strip, loaded when an icon is first asked for and kept until LoadToolBar drops
// it.
QImage g_pictures;

// The builder reads Short only to see whether it is 0. The real built position comes from the
// order in which rows are added, so inserting or moving a row changes what the numbers in saved
// arrangements point to.
struct ButtonRow {
    int Full;     // position in the full bar
    int Short;    // position in the short bar, 0 not there
    const char* Key;
    const char* Tooltip;
    int Picture;
    int Style;
};

// Every button after the sibling group, in bar order.
constexpr ButtonRow kRows[] = {
    {9, 1, "New Game", "Redeal This Game", 1, kButtonDefault},
    {10, 2, "Restart Game", "Restart This Game", 2, kButtonDefault},
    {11, 3, "Restart Round", "Restart Round", 3, kButtonDefault},
    {12, 4, "", "", 0, kButtonSeparator},
    {13, 5, "Online Host", "Online As Host", 9, kButtonDefault},
    {14, 6, "Online Guest", "Online As Guest", 10, kButtonDefault},
    {15, 7, "Online Forum", "Online Find-A-Partner", 11, kButtonDefault},
    {16, 0, "OLAlign", "Online Preference Alignment", 50, kButtonDefault},
    {17, 0, "OLStat", "Online Status", 30, kButtonDefault},
    {18, 8, "OLDisc", "Online Disconnect", 29, kButtonDefault},
    {19, 9, "", "", 0, kButtonSeparator},
    {20, 0, "ChangeName", "Change Player Name", 49, kButtonDefault},
    {21, 10, "ChangePlayer", "Switch Players", 14, kButtonDefault},
    {22, 11, "OppSkill", "Opponent Skill", 15, kButtonDefault},
    {23, 12, "", "", 0, kButtonSeparator},
    {24, 13, "Preferences", "Preferences", 12, kButtonDefault},
    {25, 14, "", "", 0, kButtonSeparator},
    {26, 15, "Microphone", "Toggle Microphone", 52, kButtonDefault},
    {27, 16, "Music", "Toggle Music", 6, kButtonDefault},
    {28, 17, "Speech", "Toggle Speech", 7, kButtonDefault},
    {29, 18, "Sound", "Toggle Sound Effects", 8, kButtonDefault},
    {30, 19, "", "", 0, kButtonSeparator},
    {31, 20, "Toolbar", "Customize Toolbar", 19, kButtonDefault},
    {32, 21, "EnableToolbar", "Hide Toolbar", 20, kButtonDefault},
    {33, 22, "", "", 0, kButtonSeparator},
    {34, 23, "Update", "Online Update", 13, kButtonDefault},
    {35, 24, "Website", "Home Page", 18, kButtonDefault},
    {36, 25, "", "", 0, kButtonSeparator},
    {37, 0, "Tip", "Tip Of The Day", 48, kButtonDefault},
    {38, 26, "Help", "Help", 5, kButtonDefault},
    {39, 0, "About", "About Corvane Duel", 28, kButtonDefault},
    {40, 27, "", "", 0, kButtonSeparator},
    {41, 28, "Exit", "Exit", 4, kButtonDefault},
    {42, 0, "", "", 0, kButtonSeparator},
};

// One button of the full bar that opens a single preference page. The Pref at the start of its key
// is what the online checks match when they grey these buttons, so a new row needs it too.
struct PanelRow {
    const char* Key;
    const char* Tooltip;
    int Picture;
    qint16 Panel;
};

// Rows stand in built order while Panel is the page number given to OpenPrefPage, so the numbers
// need not rise: 17 and 19 stand between 3 and 4.
constexpr PanelRow kPanels[] = {
    {"PrefScreen", "Screen Preferences", 45, 0},       {"PrefColor", "Color Preferences", 34, 1},
    {"PrefCards", "Card Preferences", 33, 2},          {"PrefCardBack", "Card Back Preferences", 32, 3},
    {"PrefMouse", "Mouse Preferences", 37, 17},        {"PrefMike", "Microphone Preferences", 53, 19},
    {"PrefDealing", "Dealing Preferences", 35, 4},     {"PrefAnimation", "Animation Preferences", 31, 5},
    {"PrefSound", "Sound Preferences", 46, 6},         {"PrefMusic", "Music Preferences", 38, 7},
    {"PrefSpeech", "Speech Preferences", 47, 8},       {"PrefOper", "Game Preferences", 40, 9},
    {"PrefMess", "Message Preferences", 36, 10},       {"PrefPlayer", "Player Preferences", 42, 11},
    {"PrefOpp", "Opponent Preferences", 41, 12},       {"PrefRules", "Rule Preferences", 16, 13},
    {"PrefScores", "Scoring Preferences", 17, 14},     {"PrefOnline", "Online Preferences", 39, 15},
    {"PrefQuick", "QuickSet Preferences", 43, 16},
};

QString SiblingKey(int target)
{
    return "Switch" + SiblingProgramFile(target);
}

// Pictures count from 1 and lie side by side, 16 pixels wide each: picture 3 is cut from x = 32 to
// 47. A number outside the strip gives an empty icon.
QIcon PictureIcon(int picture)
{
    if (picture < 1 || picture > kToolbarPictures)
        return {};
    if (g_pictures.isNull()) {
        QImage strip(shell::App.ProgramFolder + "/" + kPictureFile);
        // An image that fails to load has width 0, so a missing file and a strip too small for all
        // the pictures both end up here.
        if (strip.width() < 16 * kToolbarPictures || strip.height() < 16) {
            // A missing picture strip shows plain numbered squares instead of nothing.
            strip = QImage(16 * kToolbarPictures, 16, QImage::Format_RGB32);
            strip.fill(kTransparent);
            QPainter p(&strip);
            QFont f = p.font();
            f.setPixelSize(8);
            p.setFont(f);
            for (int i = 0; i < kToolbarPictures; ++i) {
                p.drawRect(16 * i + 1, 1, 13, 13);
                p.drawText(QRect(16 * i, 0, 16, 16), Qt::AlignCenter, QString::number(i + 1));
            }
        }
        // The loop below reads and writes whole 32-bit pixels and sets their alpha to 0, so the
        // format must be fixed first.
        g_pictures = strip.convertToFormat(QImage::Format_ARGB32);
        // Light grey is the pictures' transparent colour.
        for (int y = 0; y < g_pictures.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(g_pictures.scanLine(y));
            for (int x = 0; x < g_pictures.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (kTransparent & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    return QIcon(QPixmap::fromImage(g_pictures.copy(16 * (picture - 1), 0, 16, 16)));
}

// Separators have an empty key, so an empty key must find nothing instead of the first separator.
// The pointer leads into the model and holds only until the buttons are rebuilt.
ToolButton* Button(const QString& key)
{
    for (ToolButton& b : g_buttons)
        if (!key.isEmpty() && b.Key == key)
            return &b;
    return nullptr;
}

// Null for a record that was not added yet and for an action that is already destroyed, so callers
// must test it.
QAction* ActionOf(const ToolButton& b)
{
    return b.Built >= 1 && b.Built <= g_actions.size() ? g_actions[b.Built - 1].data() : nullptr;
}

// The widget follows the buttons' model.
void Sync(const ToolButton& b)
{
    if (QAction* a = ActionOf(b)) {
        // A button taken off the bar stays hidden even if its own Visible is set, so the checks
        // can set Visible without looking at the arrangement.
        a->setVisible(b.Visible && b.OnBar);
        a->setEnabled(b.Enabled);
        // Setting the checked state from code emits toggled but not triggered, so this does not
        // run the button's click.
        a->setChecked(b.Pressed);
        a->setToolTip(b.Tooltip);
    }
}

void SyncAll()
{
    for (const ToolButton& b : g_buttons)
        Sync(b);
}

// The bar's widget holds the buttons in the arrangement's order.
void Arrange()
{
    // Without a bar the order is still kept by the callers, but OnBar and the actions are not
    // brought up to date.
    if (!g_bar)
        return;
    // Clearing only takes the actions off the bar; they live on and are added again below in the
    // new order.
    g_bar->clear();
    for (int built : g_order)
        if (QAction* a = g_actions.value(built - 1))
            g_bar->addAction(a);
    // OnBar is worked out for each button before SyncAll, since Sync hides whatever is not on the
    // bar.
    for (ToolButton& b : g_buttons)
        b.OnBar = g_order.contains(b.Built);
    SyncAll();
    window::WatchToolbar(g_bar);
}

// Numbers the button by its place in the list: the first gets Built 1 and its action index 0. The
// button, action and order lists must grow together here, because ActionOf finds the action by
// that number alone. A new button also goes to the end of the bar.
void Add(ToolButton b)
{
    b.Built = int(g_buttons.size()) + 1;
    b.Description = b.Tooltip;
    // Without a bar the application owns the action, so none outlives it.
    QAction* a = new QAction(g_bar ? static_cast<QObject*>(g_bar.data()) : QCoreApplication::instance());
    // The placeholder is a separator to Qt as well; only its style tells the two apart.
    if (b.Style == kButtonSeparator || b.Style == kButtonPlaceholder) {
        a->setSeparator(true);
    } else {
        a->setIcon(PictureIcon(b.Picture));
        // Only the four mute buttons can look pressed. CheckMuteButtons names the same four, so a
        // further one has to be added in both places.
        a->setCheckable(b.Key == "Microphone" || b.Key == "Music" || b.Key == "Speech" || b.Key == "Sound");
        a->setObjectName(b.Key);
        // The key is copied because the click runs long after this record is gone; at the click
        // the button is looked up afresh by its key.
        const QString key = b.Key;
        QObject::connect(a, &QAction::triggered, a, [key] {
            // The pressed look is the model's, set by the mute check, not the click's. Inside the
            // link's work only the Disconnect acts at once; every other button waits for its end.
            const auto kind = key == "OLDisc" ? online::PersonsCommand::Leave : online::PersonsCommand::Other;
            online::RunPersonsCommand(kind, [key] { ClickToolbar(key); });
        });
    }
    a->setText(b.Tooltip);
    g_buttons.push_back(b);
    g_actions.push_back(a);
    g_order.push_back(b.Built);
}

// The bar runs the whole length of its side of the client area: set when it is shown, and
// again whenever the client area changes size, so a grown window shows the buttons that the
// smaller one had to fold behind the bar's extension arrow.
void FitToClient()
{
    if (!g_bar)
        return;
    const QWidget* client = g_bar->parentWidget();
    const int width = client ? client->width() : 0;
    const int height = client ? client->height() : 0;
    // In a client area of 900 by 600 a bar on the left gets the full height of 600, and a bar at
    // the top the full width of 900; the other measure is the fixed thickness.
    if (g_bar->orientation() == Qt::Vertical)
        g_bar->setGeometry(0, 0, kToolbarThickness, height);
    else
        g_bar->setGeometry(0, 0, width, kToolbarThickness);
}

// Watches the client area for changes of size. It is a child of the bar, so it ends with it and no
// filter is left on the client area.
class FollowClient : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            FitToClient();
        // False lets the event travel on, so the client area still handles its own resize.
        return false;
    }
};

// Gives the registry path of one kind of bar, such as Corvane Duel\Full Toolbar; the player's name
// is the value name beneath it.
QString BarKey(const char* sub)
{
    return QString(kProductKey) + "\\" + sub;
}

// The two sets need a record each, because the same number means different buttons: New Game is 1
// on the short bar but 9 on the full one.
QString StoredBar()
{
    return prefs::Prefs.FullToolbar ? kFullBar : kShortBar;
}

// Set is stored as -1, but any value other than 0 counts as set: 0 becomes -1, while -1 and 1 both
// become 0.
void MuteToggle(qint16& flag)
{
    flag = flag ? 0 : -1;
}

} // namespace

// ---- Building and clicking.

void LoadToolBar()
{
    shell::Trap("Toolbar:LoadToolBar", [] {
        window::MainForm* w = window::MainWindow();
        // A later call keeps the existing widget and only rebuilds its buttons. Without a main
        // window the buttons are built all the same, with their actions owned by the application.
        if (w && !g_bar) {
            // A child of the client area, as the table layout reckons with it: the table's
            // offsets make room for it at the top or the left.
            auto* bar = new QToolBar(w->Client());
            bar->setObjectName("Toolbar");
            bar->setMovable(false);
            bar->setFloatable(false);
            bar->setIconSize(QSize(16, 16));
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // The right button on the bar opens its customize dialog at its release, as the main
            // window's toolbar events decide.
            bar->setContextMenuPolicy(Qt::PreventContextMenu);
            bar->hide();
            w->Client()->installEventFilter(new FollowClient(bar));
            g_bar = bar;
        }
        // Dropping the strip makes the next icon read the picture file again.
        g_pictures = QImage();
        LoadToolbarButtons();
    });
}

// Throws away every button and builds the set that FullToolbar selects. The order of the blocks
// fixes the built positions: sibling programs and their separator, the common rows, the preference
// pages, the placeholder. Until a saved arrangement is laid over it, the bar shows this order.
void LoadToolbarButtons()
{
    shell::Trap("Toolbar:LoadToolbarButtons", [] {
        // The actions leave the bar before the loop below deletes them.
        if (g_bar)
            g_bar->clear();
        for (auto& a : g_actions)
            delete a.data();
        g_actions.clear();
        g_buttons.clear();
        g_order.clear();
        const bool full = prefs::Prefs.FullToolbar != 0;
        if (full) {
            bool any = false;
            for (int i = 0; i < kSiblingCount; ++i) {
                // The entry's place in the Game menu and its target number are two different
                // things: the place gives the built position, the target picks name, picture and
                // switch.
                const qint16 target = qint16(game::SiblingTargetOfEntry(i + 1));
                ToolButton b;
                b.Key = SiblingKey(target);
                b.Tooltip = "Switch To " + SiblingName(target);
                // Target 3 takes picture 23. Target 8 would come to 28, the picture of the About
                // button, so it has its own.
                b.Picture = target == 8 ? 51 : 20 + target;
                b.SwitchTarget = target;
                // The bar follows the Game menu's switch items as they stand now.
                b.Visible = MenusBuilt() ? IsVisible(SiblingItemName(target)) : SiblingEntryShown(i + 1);
                any = any || b.Visible;
                Add(b);
            }
            ToolButton sep;
            sep.Style = kButtonSeparator;
            // With no sibling button showing, the separator goes too, or the bar would begin with
            // a line.
            sep.Visible = any;
            Add(sep);
        }
        // A row skipped for the short bar uses up no position, so the numbers close up: OLDisc is
        // built as 8 there, after the seven short rows before it.
        for (const ButtonRow& r : kRows) {
            if (!full && r.Short == 0)
                continue;
            ToolButton b;
            b.Key = r.Key;
            b.Tooltip = r.Tooltip;
            b.Picture = r.Picture;
            b.Style = r.Style;
            Add(b);
        }
        if (full) {
            for (const PanelRow& r : kPanels) {
                ToolButton b;
                b.Key = r.Key;
                b.Tooltip = r.Tooltip;
                b.Picture = r.Picture;
                Add(b);
            }
        }
        ToolButton placeholder;
        placeholder.Style = kButtonPlaceholder;
        placeholder.Visible = false;
        Add(placeholder);
        // Arrange must come before the checks: it puts the actions on the bar and sets OnBar, and
        // the checks then settle visibility, greying and pressed look.
        Arrange();
        FlattenToolbar();
        CheckSoundButts();
        CheckOnlineButtons();
        CheckMuteButtons();
    });
}

// Runs the command behind a key. The busy test comes first, then the sibling programs, the
// preference pages and the named commands; a key that matches nothing does nothing.
void ClickToolbar(const QString& key)
{
    shell::Trap("Toolbar:ClickToolbar", [&key] {
        const bool busy = shell::App.InDoEvents || game::Deal.MustWait || strategy::Auto.AutoPlayActive;
        // While the program is busy a click counts only if its key is in the list and the link is
        // connected. Music clicked during automatic play is dropped offline but works online.
        if (busy) {
            static const QStringList kOnlineWhileBusy = {"OLDisc", "OLStat", "Exit", "Help", "Music", "Speech", "Sound"};
            if (!(kOnlineWhileBusy.contains(key) && online::Link.OnlineConnected))
                return;
        }
        auto& mutes = Menus.Mutes;
        // Sibling keys are put together from program file names, so these buttons are known by
        // their SwitchTarget and not by a fixed key.
        const ToolButton* b = FindButton(key);
        if (b && b->SwitchTarget > 0) {
            SiblingSwitch_Click(b->SwitchTarget);
            return;
        }
        // The plain Preferences button is not among these rows, so it falls through to the named
        // commands below.
        for (const PanelRow& r : kPanels) {
            if (key == r.Key) {
                OpenPrefPage(r.Panel);
                return;
            }
        }
        if (key == "New Game") {
            ClickmenuDeal();
        } else if (key == "Restart Game") {
            ClickmenuRestartGame();
        } else if (key == "Restart Round") {
            if (table::Services.WaitingForStart)
                return;
            // Round 1 restarts directly. For any other round number the request is set first and
            // the restart window is shown after it.
            if (game::Deal.RoundNumber == 1) {
                ClickmenuRestartRound(false);
            } else {
                scores::Board.ReturnTurnRequest = 2;
                scores::ShowRestart();
            }
        } else if (key == "Online Host") {
            online::ClickOnlineDirectConnect();
        } else if (key == "Online Guest") {
            online::ClickOnlineDirectGuest();
        } else if (key == "Online Forum") {
            online::ClickOnlineFind();
        } else if (key == "OLStat") {
            online::ClickOnlineStatus();
        } else if (key == "OLAlign") {
            online::ClickOnlinePrefs();
        } else if (key == "OLDisc") {
            online::ClickOnlineDisconnect();
        } else if (key == "Microphone") {
            MuteToggle(mutes.MicrophoneMuted);
            CheckMuteButtons();
        } else if (key == "Music") {
            MuteToggle(mutes.AudioMuteFlags[0]);
            // The final flag follows the music's own answer: paused music resumes and leaves 0,
            // otherwise it is paused and leaves -1.
            if (audio::MusicIsPaused()) {
                audio::ResumeMusic();
                mutes.AudioMuteFlags[0] = 0;
            } else {
                audio::PauseMusic();
                mutes.AudioMuteFlags[0] = -1;
            }
            CheckMuteButtons();
        } else if (key == "Speech") {
            MuteToggle(mutes.AudioMuteFlags[1]);
            CheckMuteButtons();
        } else if (key == "Sound") {
            // The pressed look follows at the next pointer move over the bar.
            MuteToggle(mutes.SoundMuted);
        } else if (key == "ChangePlayer") {
            ClickmenuPlayerChange();
        } else if (key == "ChangeName") {
            ClickmenuChangeName();
        } else if (key == "OppSkill") {
            ClickmenuChangeSkill();
        } else if (key == "Preferences") {
            ClickmenuConfigure();
        } else if (key == "Update") {
            ClickMenuUpdate();
        } else if (key == "Website") {
            ClickmenuHomePage();
        } else if (key == "Tip") {
            ShowTips();
        } else if (key == "Help") {
            clickmenuHelpContents();
        } else if (key == "About") {
            ShowAboutBox();
        } else if (key == "Toolbar") {
            CustomizeToolbar();
        } else if (key == "EnableToolbar") {
            SetCaption("menuenabletoolbar", "Hide &Toolbar");
            clickmenuEnableToolbar();
        } else if (key == "Exit") {
            ClickmenuQuit();
        }
    }, key);
}

// ---- Place and look.

void ShowToolbar()
{
    shell::Trap("Toolbar:ShowToolbar", [] {
        // Noted even when there is no bar, so the wish to show it is not lost.
        Menus.Entries.ToolbarShown = true;
        if (!g_bar)
            return;
        // The direction must be set before FitToClient, which chooses the long side by it.
        g_bar->setOrientation(prefs::Prefs.LeftToolbar ? Qt::Vertical : Qt::Horizontal);
        FitToClient();
        FlattenToolbar();
        g_bar->show();
        g_bar->raise();
    });
}

void HideToolbar()
{
    Menus.Entries.ToolbarShown = false;
    if (g_bar)
        g_bar->hide();
}

// Asks for the bar's own hidden state, so a bar that was shown counts as visible even while the
// window around it is not on the screen yet.
bool ToolbarVisible()
{
    return g_bar && !g_bar->isHidden();
}

// Hiding and showing lays the bar along the side that LeftToolbar now names. The saved arrangement
// follows, and the table layout comes last because its offsets depend on where the bar ended up.
void MoveToolBarPosition()
{
    shell::Trap("Toolbar:MoveToolBarPosition", [] {
        HideToolbar();
        ShowToolbar();
        RecoverBar();
        table::AdjustTableLayout();
    });
}

// Takes the place of the weak default in commands/prefs_hooks.cpp when the program is linked. A
// bar on the left needs no room at the top, so at most one of the two offsets differs from 0.
qint32 ToolBarTopOffset()
{
    return shell::Trap("Toolbar:ToolBarTopOffset", []() -> qint32 {
        if (!g_bar || prefs::Prefs.LeftToolbar)
            return 0;
        if (!g_bar->isHidden())
            return kToolbarThickness;
        // Before the window is first shown the room is kept for a bar that is about to show.
        const window::MainForm* w = window::MainWindow();
        if (w && !w->isVisible() && prefs::Prefs.EnableToolbar)
            return kToolbarThickness;
        return 0;
    });
}

// Room on the left is kept only for a bar that is really shown; a missing, hidden or top bar gives
// 0.
qint32 ToolBarLeftOffset()
{
    return (g_bar && prefs::Prefs.LeftToolbar && !g_bar->isHidden()) ? kToolbarThickness : 0;
}

// The colour goes into the style sheet as fixed text, so a changed palette shows on the bar only
// after another call.
void FlattenToolbar()
{
    shell::Trap("Toolbar:FlattenToolbar", [] {
        // The bar paints its own button face: the strip beneath it is the table's surface, which
        // every clearing of the table paints over in the table's colour.
        const QString face = QApplication::palette().color(QPalette::Button).name();
        if (g_bar)
            g_bar->setStyleSheet("QToolBar { border: none; spacing: 0px; background: " + face + "; }");
    });
}

QToolBar* Toolbar()
{
    return g_bar;
}

// Deletes nothing itself: it empties the lists and lets go of the bar, whose actions go with it.
// After this LoadToolBar makes a new bar.
void ForgetToolbar()
{
    g_bar = nullptr;
    g_actions.clear();
    g_buttons.clear();
    g_order.clear();
    g_view.clear();
}

// ---- The person's arrangement.

QString ArrangementRecord()
{
    // The record holds built positions in bar order after the mark: a bar with buttons 1, 2 and 4
    // gives corvane-bar 1:1,2,4. An empty bar gives the mark alone, which reads back as an empty
    // bar.
    QStringList parts;
    for (int built : g_order)
        parts << QString::number(built);
    return kRecordMark + parts.join(',');
}

// Lays a saved record over the bar as a whole or not at all. Positions are gathered in a local
// list first, so a bad entry leaves the present order untouched: 1,2,2 is refused for the repeated
// 2, and so is a number beyond the last button. Buttons the record does not name are off the bar.
bool ApplyArrangement(const QString& record)
{
    if (!record.startsWith(kRecordMark))
        return false;
    const QString list = record.mid(int(qstrlen(kRecordMark)));
    QList<int> order;
    for (const QString& part : list.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int built = part.toInt(&ok);
        // A record of another bar (or a damaged one) is not laid over this one.
        if (!ok || built < 1 || built > g_buttons.size() || order.contains(built))
            return false;
        order << built;
    }
    g_order = order;
    Arrange();
    return true;
}

void CustomizeToolbar()
{
    shell::Trap("Toolbar:CustomizeToolbar", [] {
        if (!g_bar)
            return;
        QList<int> order = g_order;
        // The dialog works on a copy of the order, so refusing it changes nothing on the bar. The
        // save below runs either way.
        if (ShowCustomizeDialog(g_buttons, order)) {
            g_order = order;
            Arrange();
        }
        SaveBar();
        CheckMuteButtons();
        if (window::MainForm* w = window::MainWindow()) {
            if (w->picStatusBar)
                w->picStatusBar->raise();
            if (w->picTip)
                w->picTip->raise();
        }
    });
}

// Stores the arrangement twice for the player: as the current bar, and from there as the full or
// short one, whichever is in use.
void SaveBar()
{
    shell::Trap("Toolbar:SaveBar", [] {
        // While RecoverBar is laying out a saved bar nothing may be written, or a state halfway
        // through could replace the record being read.
        if (Menus.ToolbarRestoring)
            return;
        const QString player = prefs::Prefs.PlayerName;
        prefs::RegistryWrite(BarKey(kCurrentBar), player, prefs::IniValue(ArrangementRecord()));
        ToolBarRegCopy(player, kCurrentBar, player, StoredBar());
        shell::GoDoEvents();
    });
}

// Goes the opposite way to SaveBar: the stored full or short record becomes the current one, which
// is then laid over the buttons. If the player has none, the copy deletes the current record, the
// read gives kNoValue and the bar keeps its order.
void RecoverBar()
{
    shell::Trap("Toolbar:RecoverBar", [] {
        auto& restoring = Menus.ToolbarRestoring;
        restoring = -1;
        // Whatever happens below, a later save is not blocked for the rest of the run.
        auto release = qScopeGuard([&] { restoring = 0; });
        const QString player = prefs::Prefs.PlayerName;
        ToolBarRegCopy(player, StoredBar(), player, kCurrentBar);
        const QString record = prefs::RegistryRead(BarKey(kCurrentBar), player, kNoValue);
        if (record != kNoValue)
            ApplyArrangement(record);
        if (g_bar)
            g_bar->update();
    });
}

// Only the current record goes. The full and short ones stay, so the next RecoverBar can bring the
// arrangement back.
void ForgetLoadedBar()
{
    shell::Trap("Toolbar:ForgetLoadedBar", [] {
        prefs::RegistryDeleteValue(BarKey(kCurrentBar), prefs::Prefs.PlayerName);
    });
}

void ToolBarRegCopy(const QString& fromName, const QString& fromKey, const QString& toName, const QString& toKey)
{
    shell::Trap("Toolbar:ToolBarRegCopy", [&] {
        const QString data = prefs::RegistryRead(BarKey(fromKey.toUtf8().constData()), fromName, kNoValue);
        if (data == kNoValue) {
            // With nothing to copy, a current record of the same player must not stay behind,
            // since it could belong to the other set of buttons. Any other target is left as it
            // is.
            if (toKey == kCurrentBar && toName == fromName)
                prefs::RegistryDeleteValue(BarKey(kCurrentBar), toName);
            return;
        }
        prefs::RegistryWrite(BarKey(toKey.toUtf8().constData()), toName, prefs::IniValue(data));
        shell::GoDoEvents();
    }, fromName, fromKey, toName, toKey);
}

void CheckToolBarDisplay()
{
    shell::Trap("Toolbar:CheckToolBarDisplay", [] {
        // The preference is tested as well as the widget, so a bar still on the screen after being
        // switched off is not laid out again.
        if (ToolbarVisible() && prefs::Prefs.EnableToolbar)
            RecoverBar();
    });
}

// ---- Button state.

void CheckOnlineButtons()
{
    shell::Trap("Toolbar:CheckOnlineButtons", [] {
        if (shell::App.AccessClosed || !prefs::Prefs.EnableToolbar)
            return;
        const auto& link = online::Link;
        // A host still waiting for a guest does not count as offline. In that state New Game is
        // grey, while OLDisc and OLAlign can both be used.
        const bool offline = !link.OnlineConnected && !link.GameLink.HostWaiting;
        static const QStringList kOffline = {"Online Host", "Online Guest", "Online Forum", "Toolbar",
                                             "EnableToolbar", "Update", "Website", "ChangeName"};
        static const QStringList kStart = {"New Game", "Restart Game", "Restart Round", "ChangePlayer", "OppSkill"};
        for (ToolButton& b : g_buttons) {
            // The Pref test catches the Preferences button as well as the single pages, and the
            // Switch test also catches ChangePlayer, whose tooltip is Switch Players.
            if (kOffline.contains(b.Key) || b.Tooltip.startsWith("Switch ") || b.Key.startsWith("Pref"))
                b.Enabled = offline;
            if (b.Key == "OLAlign")
                b.Enabled = !link.OnlineConnected;
            if (b.Key == "OLDisc")
                b.Enabled = !offline;
            if (kStart.contains(b.Key))
                b.Enabled = offline;
        }
        SyncAll();
        // Comes last because it overrules the loop: before a start these buttons stay grey even
        // offline.
        if (table::Services.WaitingForStart)
            CheckStartToolButtons(false);
    });
}

// Sets the five buttons that start or change a game. The same five are named in CheckOnlineButtons
// and OnlineToolButtons, so the three lists must be kept alike.
void CheckStartToolButtons(bool enabled)
{
    shell::Trap("Toolbar:CheckStartToolButtons", [enabled] {
        if (shell::App.AccessClosed || !prefs::Prefs.EnableToolbar)
            return;
        for (ToolButton& b : g_buttons)
            if (b.Key == "New Game" || b.Key == "Restart Game" || b.Key == "Restart Round" || b.Key == "ChangePlayer"
                || b.Key == "OppSkill")
                b.Enabled = enabled;
        SyncAll();
    }, enabled);
}

// Shows each of the four sound buttons only while its feature is on, and hides the separator
// behind them when none of the four is left.
void CheckSoundButts()
{
    shell::Trap("Toolbar:CheckSoundButts", [] {
        if (shell::App.AccessClosed)
            return;
        const auto& p = prefs::Prefs;
        const auto& a = audio::Audio;
        int shown = 0;
        int afterSound = -1;
        for (int i = 0; i < g_buttons.size(); ++i) {
            ToolButton& b = g_buttons[i];
            b.Description = b.Tooltip;
            bool counted = false;
            if (b.Key == "Music")
                counted = b.Visible = p.MusicOn != 0;
            else if (b.Key == "Microphone")
                counted = b.Visible = a.Listen.SpeechRecAvailable && p.SpeechRecBeta;
            else if (b.Key == "Speech")
                counted = b.Visible = a.SpeechCurrent.Mode > 0;
            else if (b.Key == "Sound")
                counted = b.Visible = p.SoundEnabled != 0;
            shown += counted;
            // The search may stop here because Sound is the last of the four in built order. This
            // goes by the built list, so rearranging the bar does not disturb it.
            if (b.Key == "Sound") {
                afterSound = i + 1;
                break;
            }
        }
        if (afterSound >= 0 && afterSound < g_buttons.size()) {
            ToolButton& next = g_buttons[afterSound];
            // With only Music on, shown is 1 and the separator stays; with all four off it is 0
            // and the separator is hidden.
            next.Visible = !(next.Style == kButtonSeparator && shown == 0);
        }
        SyncAll();
    });
}

// Pressed means muted, and the look is always taken from the flags, so it also corrects what Qt
// toggled by itself at the click.
void CheckMuteButtons()
{
    shell::Trap("Toolbar:CheckMuteButtons", [] {
        if (shell::App.AccessClosed)
            return;
        const auto& m = Menus.Mutes;
        for (ToolButton& b : g_buttons) {
            b.Description = b.Tooltip;
            if (b.Key == "Music")
                b.Pressed = m.AudioMuteFlags[0] != 0;
            else if (b.Key == "Microphone")
                b.Pressed = m.MicrophoneMuted != 0;
            else if (b.Key == "Speech")
                b.Pressed = m.AudioMuteFlags[1] != 0;
            else if (b.Key == "Sound")
                b.Pressed = m.SoundMuted != 0;
        }
        SyncAll();
        // Greying is refreshed along with the pressed look, so callers of this need no separate
        // call for it.
        CheckOnlineButtons();
    });
}

// Covers every button, separators included. The next CheckOnlineButtons may set part of them again
// by its own rules.
void SetAllToolButtonsEnabled(bool enabled)
{
    for (ToolButton& b : g_buttons)
        b.Enabled = enabled;
    SyncAll();
}

void OnlineToolButtons(bool enabled)
{
    for (ToolButton& b : g_buttons) {
        if (b.Tooltip.startsWith("Switch "))
            b.Enabled = enabled;
        // Stands after the Switch test on purpose: that test also reaches ChangePlayer through its
        // tooltip, and while a start is awaited this turns it grey again.
        if (table::Services.WaitingForStart) {
            CheckStartToolButtons(false);
        } else if (b.Key == "Restart Game" || b.Key == "Restart Round" || b.Key == "New Game"
                   || b.Key == "ChangePlayer" || b.Key == "OppSkill") {
            b.Enabled = enabled;
        }
        if (b.Key == "ChangeName" || b.Key.startsWith("Pref") || b.Key.startsWith("Update"))
            b.Enabled = enabled;
    }
    SyncAll();
}

// Copies the buttons on the bar, in bar order, into one shared list. Each call fills that list
// anew, so a reference kept from an earlier call shows the new content and pointers into it no
// longer hold.
const QList<ToolButton>& ToolButtons()
{
    g_view.clear();
    for (int built : g_order)
        if (built >= 1 && built <= g_buttons.size())
            g_view << g_buttons[built - 1];
    return g_view;
}

// Searches all built buttons, including those taken off the bar, unlike ToolButtons.
const ToolButton* FindButton(const QString& key)
{
    return Button(key);
}

// The short bar as built begins New Game, Restart Game, Restart Round, |, Online Host and ends
// with _ for the placeholder. Hidden buttons are listed too, as only the order counts.
QStringList ToolbarKeys()
{
    QStringList keys;
    for (const ToolButton& b : ToolButtons())
        keys << (b.Style == kButtonSeparator ? "|" : b.Style == kButtonPlaceholder ? "_" : b.Key);
    return keys;
}

} // namespace commands
