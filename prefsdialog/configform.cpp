/*
 * Builds the Preferences window and leads the person through its sections. Config() creates the
 * window on demand; the constructor stacks the panels in one rectangle, fills them through the
 * Build methods and connects the controls last. A section is chosen in the option column or in the
 * tree that lies over it, and both ways end in BringToFront and AfterSectionShown, which keep
 * PrefDialog, the header and the help topic in step with the visible panel. Form_Activate prepares
 * the window when it comes up, guarded by PrefDialogShown[1]. Closing runs Cancel's work unless
 * Form_QueryUnload refuses.
 */
#include "prefsdialog/configform.h"

#include "audio/listen.h"
#include "game/flow.h"
#include "game/state.h"
#include "prefs/state.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/options.h"
#include "prefsdialog/rules.h"
#include "prefsdialog/state.h"
#include "scores/entry.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mainform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace prefsdialog {

namespace {

// A QPointer becomes null by itself when the window is destroyed, for instance together with its
// parent. LoadedConfig then reports no window, and Config builds a new one.
QPointer<ConfigForm> g_form;

// The window is designed in twips; on screen it works in pixels, 15 twips each.
int Px(int twips)
{
    // Rounds to the nearest pixel: 8265 twips give 551, and 6100 twips, which are 406.67, give
    // 407.
    return int(std::lround(twips / 15.0));
}

// Converts the four numbers separately: Tw(2160, 420, 6100, 4740) gives left 144, top 28, width
// 407 and height 316.
QRect Tw(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// Describes one section. The option button shows OptionCaption, while SectionOfNode compares tree
// entries with NodeText; the two differ for "Card Back" and "Card Backs".
struct SectionRow {
    const char* OptionCaption;
    const char* NodeText;
    int Node;
};

// The row number is the section number, which also indexes Option2, Panel and ConfigNodeTable.
// Node numbers count kNodes from 1: "Screen" is at index 9 there and so is node 10. SetTreeEquivs
// holds the same numbers, so moving an entry of kNodes means changing both tables. Row 18 stands
// for the panel with the group texts.
const SectionRow kSections[kPrefSections] = {
    {"Screen", "Screen", 10},        {"Colors", "Colors", 11},     {"Cards", "Cards", 12},
    {"Card Back", "Card Backs", 13}, {"Dealing", "Dealing", 3},    {"Animation", "Animation", 17},
    {"Sound", "Sound", 20},          {"Music", "Music", 21},       {"Speech", "Speech", 22},
    {"Game", "Game", 24},            {"Messages", "Messages", 18}, {"Player", "Player", 7},
    {"Opponent", "Opponent", 8},     {"Rules", "Rules", 4},        {"Scoring", "Scoring", 5},
    {"Online", "Online", 25},        {"QuickSet", "QuickSet", 26}, {"Mouse", "Mouse", 15},
    {"Dummy", "", 0},                {"Microphone", "Microphone", 16},
};

// One tree entry. An entry that is not top level goes below the nearest top-level entry before it.
struct NodeRow {
    const char* Text;
    bool TopLevel;
};

// The order is the order on screen and also sets the node numbers, which Form_Activate stores as
// index plus 1. The first entry has to be a top-level one, because a child needs a group to hang
// from.
const NodeRow kNodes[kTreeNodes] = {
    {"Preferences", true}, {"Game Play", true},  {"Dealing", false},    {"Rules", false},
    {"Scoring", false},    {"Participants", true}, {"Player", false},  {"Opponent", false},
    {"Appearance", true},  {"Screen", false},    {"Colors", false},     {"Cards", false},
    {"Card Backs", false}, {"Interface", true},  {"Mouse", false},      {"Microphone", false},
    {"Animation", false},  {"Messages", false},  {"Audio", true},       {"Sound", false},
    {"Music", false},      {"Speech", false},    {"Operation", true},   {"Game", false},
    {"Online", false},     {"QuickSet", true},
};

// The explanation for a tree entry that has no section of its own, found by its exact caption.
struct GroupText {
    const char* Node;
    const char* Text;
};

// Covers the top-level entries of kNodes except "QuickSet", which has its own panel. A group
// without a row here would show the text of the group selected before it, since the label is
// changed on a match alone.
const GroupText kGroupTexts[] = {
    {"Preferences",
     "The available preference settings are organized into the sections shown on the left.  Click on "
     "the section name to expand a section, or to collapse an expanded section.\r\n\r\nThe QuickSet "
     "Preferences (at the bottom) permit you to enable or disable a group of preferences with a single "
     "action."},
    {"Game Play", "The Game Play Preferences establish the Deal, Rule and Scoring conventions to be used."},
    {"Participants", "The Participants Preferences establish the preference settings for the Player and "
                     "the Opponent, including the opponent's skill level."},
    {"Appearance", "The Appearance Preferences define the layout and design of the main display window "
                   "and the playing cards."},
    {"Interface", "The Interface Preferences define the operation of the mouse, microphone input and card "
                  "animation, and how information and error messages are to be displayed."},
    {"Audio", "The Audio Preferences control the Sound, Music and Speech features."},
    {"Operation", "The Operation Preferences define how Corvane Duel is to operate with respect to "
                  "starting, exiting, and when online."},
};

// The option buttons' column: top in twips, section, colour (red, green, blue).
struct OptionRow {
    int Top;
    int Index;
    int R, G, B;
};

// Runs from top to bottom, not in section order: Mouse (17) and Microphone (19) follow Card Back
// (3). Section 18 has no row; BuildWindow makes its hidden button separately. Rows are mostly 236
// twips apart, nearly 16 pixels, and the step of 300 before QuickSet leaves room for the rule.
const OptionRow kOptionColumn[] = {
    {240, 0, 0, 64, 0},    {476, 1, 0, 64, 0},    {712, 2, 128, 0, 0},   {948, 3, 128, 0, 0},
    {1184, 17, 128, 0, 0}, {1420, 19, 128, 0, 0}, {1656, 4, 0, 0, 128},  {1892, 5, 0, 0, 128},
    {2128, 6, 0, 64, 0},   {2364, 7, 0, 64, 0},   {2600, 8, 0, 64, 0},   {2836, 9, 128, 0, 0},
    {3072, 10, 128, 0, 0}, {3308, 11, 0, 0, 128}, {3544, 12, 0, 0, 128}, {3780, 13, 0, 64, 0},
    {4016, 14, 0, 64, 0},  {4260, 15, 128, 0, 0}, {4560, 16, 0, 0, 0},
};

// The index is the number of the sound event, the same one that optSound uses.
const char* const kSoundCaptions[kSoundEvents] = {
    "Start Up", "Shuffle", "Place Card", "Exit", "Lose Round", "Win Round", "Lose Game", "Win Game",
    "Knock", "Welcome", "Goodbye",
};

// The index is the number of the colour target. BuildColorsPanel hides targets 6, 9 and 10, but
// they keep their places so that the later numbers do not shift.
const char* const kColorCaptions[kColorTargets] = {
    "Table", "Mat", "Error Messages", "Scoresheet", "Scoreboard Wins", "Scoreboard Losses", "Melds",
    "Dialog Background", "Card Highlight", "Meld Flash", "Meld Scoring",
};

QFont BoldFont(const QFont& base, double points)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// Gives the frame a QVBoxLayout. Add and the casts in the panel builders depend on that type, so a
// different layout here would break them without a compile error.
QGroupBox* Frame(const QString& caption, QWidget* parent, const char* name = nullptr)
{
    auto* g = new QGroupBox(caption, parent);
    if (name)
        g->setObjectName(name);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 4);
    l->setSpacing(1);
    return g;
}

QVBoxLayout* Column(QWidget* panel)
{
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(3);
    return l;
}

void Add(QGroupBox* frame, QWidget* w)
{
    // The cast is unchecked and holds for group boxes made by Frame.
    static_cast<QVBoxLayout*>(frame->layout())->addWidget(w);
}

QLabel* Note(const QString& text, QWidget* parent, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// Returns the widget with its own type, so that a control can be created, named and stored in one
// expression.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

// Creates the window on the first call and returns the same one as long as it exists.
ConfigForm* Config()
{
    if (!g_form) {
        g_form = new ConfigForm(window::MainWindow());
        // Closing then merely hides the window: its controls, and the pointers to them, stay valid
        // for the next opening.
        g_form->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return g_form;
}

// Null while no window exists. Unlike Config it creates nothing, so handlers can ask without
// bringing the window into being.
ConfigForm* LoadedConfig()
{
    return g_form;
}

ConfigForm::ConfigForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Config");
    QFont f("Sans Serif");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8);
    setFont(f);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The window's outer size as designed; its controls reach one pixel past it on the right.
    setFixedSize(Px(8265), Px(5805));
    // Has to come first, because it creates the Panel frames that the other builders fill.
    BuildWindow();
    BuildScreenPanel();
    BuildColorsPanel();
    BuildCardsPanel();
    BuildCardBackPanel();
    BuildDealingPanel();
    BuildAnimationPanel();
    BuildSoundPanel();
    BuildMusicPanel();
    BuildSpeechPanel();
    BuildGamePanel();
    BuildMessagesPanel();
    BuildPlayerPanel();
    BuildOpponentPanel();
    BuildRulesPanel();
    BuildScoringPanel();
    BuildOnlinePanel();
    BuildQuickSetPanel();
    BuildMousePanel();
    BuildGroupPanel();
    BuildMicrophonePanel();
    // Some builder has to have made a box for each number, since Connect uses the whole array
    // without testing for null.
    for (int i = 0; i < kOptionBoxes; ++i)
        Q_ASSERT(optnum[i]);
    // A check box or an option set lower than its mark would cut the mark off at its foot.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->height() < b->sizeHint().height())
            b->resize(b->width(), b->sizeHint().height());
    // The rule stands halfway between the captions of "Online" and "QuickSet": at its designed
    // height it would run through "Online", which the column moved down and made taller.
    const int rule = (Option2[15]->geometry().center().y() + Option2[16]->geometry().center().y()) / 2;
    Line1[0]->move(Line1[0]->x(), rule);
    Line1[1]->move(Line1[1]->x(), rule + 1);
    // Return is OK wherever the focus stands: no page's button (a "Browse...") takes it over.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    cmdOK->setDefault(true);
    // Connected after all the building, so the setChecked calls made on the way, such as those for
    // Option2[0] and option 78, do not reach the handlers.
    Connect();
    // Form_Load: placed over the main window, 10 pixels below the centred place.
    shell::Trap("Conf:Form_Load", [this] { PlaceConfig(this); });
}

// Files the box under its option number, by which the rest of the code finds it; the numbers do
// not follow the places on screen. A number may be given once: a second box would replace the
// first in the array and leave it on screen without a connection.
QCheckBox* ConfigForm::Box(int index, const QString& caption, QWidget* parent)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QString("optnum_%1").arg(index));
    optnum[index] = b;
    return b;
}

void ConfigForm::BuildWindow()
{
    const QFont bold = BoldFont(font(), 8.25);

    Frame43 = new QGroupBox("Section", this);
    Frame43->setObjectName("Frame43");
    Frame43->setFont(bold);
    // Lower than designed, so that the last option, at its full height, stands clear of the border.
    Frame43->setGeometry(Tw(270, 90, 1605, 4935));
    // The buttons go into Option2 by section number, not by their row in the column, so
    // Option2[17] is the fifth button from the top.
    for (const OptionRow& row : kOptionColumn) {
        auto* b = new QRadioButton(kSections[row.Index].OptionCaption, Frame43);
        b->setObjectName(QString("Option2_%1").arg(row.Index));
        b->setFont(bold);
        b->setGeometry(Tw(90, row.Top, row.Index == 9 ? 1230 : 1410, 195));
        QPalette p = b->palette();
        p.setColor(QPalette::WindowText, QColor(row.R, row.G, row.B));
        b->setPalette(p);
        Option2[row.Index] = b;
    }
    // The column starts inside the frame, below its title: this style draws the border lower
    // than the design's did.
    const int below = qMax(0, Frame43->contentsRect().top() - Px(kOptionColumn[0].Top));
    for (const OptionRow& row : kOptionColumn)
        Option2[row.Index]->move(Option2[row.Index]->x(), Option2[row.Index]->y() + below);
    // A hidden button for section 18. It leaves no hole in Option2, which Connect walks from end
    // to end.
    Option2[18] = new QRadioButton("Dummy", Frame43);
    Option2[18]->setObjectName("Option2_18");
    Option2[18]->setGeometry(Tw(840, 120, 1410, 195));
    Option2[18]->hide();
    Option2[0]->setChecked(true);
    // The etched rule above "QuickSet"; its height is fixed once the buttons have theirs.
    Line1[0] = new QFrame(Frame43);
    // The thickness is given in pixels, because Tw would round a height of 1 twip to 0.
    Line1[0]->setGeometry(Px(20), Px(4490), Px(1540), 1);
    Line1[0]->setStyleSheet("background: rgb(128,128,128);");
    Line1[1] = new QFrame(Frame43);
    Line1[1]->setGeometry(Px(20), Px(4505), Px(1540), 1);
    Line1[1]->setStyleSheet("background: white;");

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setGeometry(Tw(120, 120, 1995, 5055));
    // The tree covers the option column, which lies within its rectangle. Form_Activate hides the
    // tree when the button navigator is chosen, and the column comes into view.
    TreeView1->raise();

    labprefhead = new QLabel(this);
    labprefhead->setObjectName("labprefhead");
    labprefhead->setAlignment(Qt::AlignCenter);
    labprefhead->setFont(BoldFont(font(), 9.75));
    // A label leaves its background unpainted by default; without this the Window colour set below
    // would not show.
    labprefhead->setAutoFillBackground(true);
    QPalette hp = labprefhead->palette();
    hp.setColor(QPalette::Window, QColor(192, 255, 255));
    labprefhead->setPalette(hp);
    labprefhead->setGeometry(Tw(2340, 120, 5685, 255));

    for (int i = 0; i < kPrefSections; ++i) {
        Panel[i] = new QFrame(this);
        Panel[i]->setObjectName(QString("Panel_%1").arg(i));
        // The panels share this rectangle, and BringToFront shows one of them at a time. Its right
        // edge, 144 + 407 = 551 pixels, is the full width of the window.
        Panel[i]->setGeometry(Tw(2160, 420, 6100, 4740));
        Panel[i]->hide();
    }
    Panel[0]->show();

    // These two boxes belong to the window and not to a panel, so they stay in view whichever
    // section is open.
    Box(74, "Button Navigator", this)->setGeometry(Tw(120, 5280, 2565, 195));
    Box(0, "Save Preferences", this)->setGeometry(Tw(120, 5520, 2445, 195));
    Command3 = Named(new QPushButton("Help", this), "Command3");
    Command3->setGeometry(Tw(2880, 5340, 1005, 375));
    cmdOK = Named(new QPushButton("OK", this), "cmdOK");
    cmdOK->setGeometry(Tw(4620, 5340, 1005, 375));
    cmdCancel = Named(new QPushButton("Cancel", this), "cmdCancel");
    cmdCancel->setGeometry(Tw(5820, 5340, 1005, 375));
    cmdApply = Named(new QPushButton("Apply", this), "cmdApply");
    cmdApply->setGeometry(Tw(7020, 5340, 1005, 375));
    // A newly built window holds no change that could be applied.
    cmdApply->setEnabled(false);
    for (QPushButton* b : {Command3, cmdOK, cmdCancel, cmdApply})
        b->setAutoDefault(false);
}

void ConfigForm::BuildScreenPanel()
{
    QWidget* p = Panel[0];
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);

    auto* win = Frame("Main Window", p);
    auto* sizeRow = new QHBoxLayout();
    sizeRow->addWidget(new QLabel("Size:", win));
    cboScreenSize = Named(new QComboBox(win), "cboScreenSize");
    sizeRow->addWidget(cboScreenSize, 1);
    // A nested layout cannot go through Add, which takes widgets, hence the direct cast to the
    // frame's layout. The other builders do the same for their rows and grids.
    static_cast<QVBoxLayout*>(win->layout())->addLayout(sizeRow);
    auto* fontRow = new QHBoxLayout();
    Label15 = Named(new QLabel("Font:", win), "Label15");
    fontRow->addWidget(Label15);
    cboFont = Named(new QComboBox(win), "cboFont");
    // Editable, so a family name that is not in the list can be typed.
    cboFont->setEditable(true);
    // The longest family name would widen the frame past its half of the panel.
    cboFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboFont->setMinimumContentsLength(8);
    fontRow->addWidget(cboFont, 1);
    static_cast<QVBoxLayout*>(win->layout())->addLayout(fontRow);
    Add(win, Box(63, "Remember position", win));
    grid->addWidget(win, 0, 0);

    auto* look = Frame("Appearance", p);
    auto* tableRow = new QHBoxLayout();
    // The stretch factor goes to the check box, which pushes the fixed-width "Browse..." button to
    // the right edge of the frame.
    tableRow->addWidget(Box(1, "Enable Table effect", look), 1);
    Command6 = Named(new QPushButton("Browse...", look), "Command6");
    Command6->setFixedWidth(Px(900));
    tableRow->addWidget(Command6);
    static_cast<QVBoxLayout*>(look->layout())->addLayout(tableRow);
    auto* matRow = new QHBoxLayout();
    matRow->addWidget(Box(2, "Enable Mat effect", look), 1);
    Command7 = Named(new QPushButton("Browse...", look), "Command7");
    Command7->setFixedWidth(Px(900));
    matRow->addWidget(Command7);
    static_cast<QVBoxLayout*>(look->layout())->addLayout(matRow);
    Add(look, Box(3, "Suppress 3D effect", look));
    Add(look, Box(31, "Hide Rules/Bonuses panel", look));
    grid->addWidget(look, 0, 1);

    auto* bar = Frame("Toolbar", p);
    Add(bar, Box(38, "Enable Toolbar", bar));
    Add(bar, Box(62, "... with all buttons", bar));
    Add(bar, Box(34, "... show on left side", bar));
    grid->addWidget(bar, 1, 0);

    auto* scores = Frame("Game Scores", p);
    Add(scores, Box(48, "In the title bar", scores));
    Add(scores, Box(49, "In the status bar (and suppress status messages)", scores));
    Add(scores, Box(51, "Top of the scoresheet", scores));
    grid->addWidget(scores, 1, 1);

    auto* sheet = Frame("Scoresheet", p);
    Add(sheet, Box(65, "Use \"You\"/\"Me\"", sheet));
    Add(sheet, Box(66, "Use Player/Skill names", sheet));
    Add(sheet, Box(6, "... and shrink to fit", sheet));
    Add(sheet, Box(70, "Handwritten Scores", sheet));
    // Takes the whole third row, across both columns.
    grid->addWidget(sheet, 2, 0, 1, 2);
    // The right-hand frames hold the longer captions.
    grid->setColumnStretch(0, 9);
    grid->setColumnStretch(1, 11);
    // A check box does not wrap its caption, so the line break is set by hand to keep the frame
    // within its column. Other long captions in this window are broken in the same way.
    optnum[49]->setText("In the status bar (and\nsuppress status messages)");
}

void ConfigForm::BuildColorsPanel()
{
    QWidget* p = Panel[1];
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(4, 2, 4, 2);
    auto* target = Frame("Target", p);
    for (int i = 0; i < kColorTargets; ++i) {
        optColor[i] = Named(new QRadioButton(kColorCaptions[i], target), "optColor");
        optColor[i]->setObjectName(QString("optColor_%1").arg(i));
        Add(target, optColor[i]);
        // Melds, Meld Flash and Meld Scoring are not offered. Their buttons still exist, so that
        // optColor has an entry for each target number.
        if (i == 6 || i == 9 || i == 10)
            optColor[i]->hide();
    }
    optColor[0]->setChecked(true);
    // Spans two rows, beside the Color frame and the Reset frame below it.
    grid->addWidget(target, 0, 0, 2, 1);

    auto* colour = Frame("Color", p);
    Label3 = Named(new QLabel("Text Color", colour), "Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFrameShape(QFrame::Box);
    // Needed for the label to show a background colour as well as a text colour.
    Label3->setAutoFillBackground(true);
    Label3->setMinimumHeight(Px(600));
    QFont big = font();
    big.setPointSizeF(9.75);
    Label3->setFont(big);
    Add(colour, Label3);
    // These two buttons have another parent than the target buttons. Qt makes radio buttons
    // exclusive within one parent, so the choice of target and the choice of back or text do not
    // disturb each other.
    auto* which = new QHBoxLayout();
    Option1[0] = Named(new QRadioButton("Back", colour), "Option1_0");
    Option1[1] = Named(new QRadioButton("Text", colour), "Option1_1");
    Option1[0]->setChecked(true);
    // Text stands first in the row although its index is 1; index 0 is Back.
    which->addWidget(Option1[1]);
    which->addWidget(Option1[0]);
    static_cast<QVBoxLayout*>(colour->layout())->addLayout(which);
    Command2 = Named(new QPushButton("New Color", colour), "Command2");
    Preview = Named(new QPushButton("Preview", colour), "Preview");
    // Form_Activate hides this button whenever it prepares the window.
    Command1 = Named(new QPushButton("Black", colour), "Command1");
    Add(colour, Command2);
    Add(colour, Preview);
    Add(colour, Command1);
    Label2 = Named(new QLabel(colour), "Label2");
    Label2->setWordWrap(true);
    QPalette lp = Label2->palette();
    lp.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label2->setPalette(lp);
    Add(colour, Label2);
    grid->addWidget(colour, 0, 1);

    auto* reset = Frame("Reset", p);
    auto* row = new QHBoxLayout();
    Command8 = Named(new QPushButton("Start Over", reset), "Command8");
    Command10 = Named(new QPushButton("Defaults", reset), "Command10");
    row->addWidget(Command8);
    row->addWidget(Command10);
    static_cast<QVBoxLayout*>(reset->layout())->addLayout(row);
    grid->addWidget(reset, 1, 1);
}

void ConfigForm::BuildCardsPanel()
{
    QWidget* p = Panel[2];
    auto* col = Column(p);
    auto* top = new QHBoxLayout();
    // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
    auto* size = Frame("Card && Font Size", p);
    cboCardSize = Named(new QComboBox(size), "cboCardSize");
    Add(size, cboCardSize);
    Add(size, Box(75, "Apply to dialog font size", size));
    // Keeps the list and the box at the top when the frame beside it is taller.
    static_cast<QVBoxLayout*>(size->layout())->addStretch(1);
    top->addWidget(size);
    auto* resize = Frame("When Resizing Main Window", p);
    // The choices count from 1, as in the loop of Form_Activate that enables them. The empty first
    // caption keeps the text index equal to the choice, and optCardResize[0] gets no button.
    const char* const captions[4] = {"", "Do not change sizes", "AutoSize per window size",
                                     "AutoSize to largest possible"};
    for (int i = 1; i <= 3; ++i) {
        optCardResize[i] = Named(new QRadioButton(captions[i], resize), "optCardResize");
        optCardResize[i]->setObjectName(QString("optCardResize_%1").arg(i));
        Add(resize, optCardResize[i]);
    }
    top->addWidget(resize);
    col->addLayout(top);
    auto* style = Frame("Card Style", p);
    auto* g = new QGridLayout();
    g->addWidget(new QLabel("Deck Design: ", style), 0, 0);
    cboCardDesign = Named(new QComboBox(style), "cboCardDesign");
    g->addWidget(cboCardDesign, 0, 1);
    g->addWidget(new QLabel("Index Notation:", style), 1, 0);
    cboCardLang = Named(new QComboBox(style), "cboCardLang");
    g->addWidget(cboCardLang, 1, 1);
    static_cast<QVBoxLayout*>(style->layout())->addLayout(g);
    col->addWidget(style);
    auto* show = Frame("Display", p);
    Add(show, Box(17, "Draw rounded \"True Corners\" on cards", show));
    Add(show, Box(18, "Display tricks face-up at end of round", show));
    Add(show, Box(32, "Display melded cards in color", show));
    Add(show, Box(73, "Wider hand spreads", show));
    col->addWidget(show);
    col->addStretch(1);
}

void ConfigForm::BuildCardBackPanel()
{
    QWidget* p = Panel[3];
    auto* col = Column(p);
    auto* sel = Frame("Selection", p);
    auto* row = new QHBoxLayout();
    // In both arrays 0 is the predefined back and 1 the custom one. Form_Activate picks 1 when
    // CardPicture is above 6.
    for (int i = 0; i < 2; ++i) {
        CardBack[i] = Named(new QLabel(sel), i == 0 ? "CardBack_0" : "CardBack_1");
        // These are pixels, not twips.
        CardBack[i]->setFixedSize(71, 96);
        CardBack[i]->setFrameShape(QFrame::Box);
        auto* c = new QVBoxLayout();
        c->addWidget(CardBack[i], 0, Qt::AlignHCenter);
        optCardBack[i] = Named(new QRadioButton(i == 0 ? "Predefined" : "Custom", sel),
                               i == 0 ? "optCardBack_0" : "optCardBack_1");
        c->addWidget(optCardBack[i], 0, Qt::AlignHCenter);
        row->addLayout(c);
    }
    optCardBack[0]->setChecked(true);
    static_cast<QVBoxLayout*>(sel->layout())->addLayout(row);
    col->addWidget(sel);
    auto* g = new QGridLayout();
    g->addWidget(new QLabel("Deck Design:", p), 0, 0);
    cboCardBack = Named(new QComboBox(p), "cboCardBack");
    g->addWidget(cboCardBack, 0, 1);
    g->addWidget(new QLabel("Card Back:", p), 1, 0);
    Combo1 = Named(new QComboBox(p), "Combo1");
    g->addWidget(Combo1, 1, 1);
    Command13 = Named(new QPushButton("Browse...", p), "Command13");
    g->addWidget(Command13, 2, 1, Qt::AlignLeft);
    col->addLayout(g);
    col->addWidget(Box(54, "With frame", p));
    col->addWidget(Box(78, "Link Deck Design to Card Preferences", p));
    // Checked from the start. Connect has not run yet, so no handler takes this for a click.
    optnum[78]->setChecked(true);
    col->addStretch(1);
}

void ConfigForm::BuildDealingPanel()
{
    QWidget* p = Panel[4];
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    auto* cut = Frame("Cut for Deal", p, "Frame11");
    Add(cut, Box(7, "Cut at the start of each game", cut));
    grid->addWidget(cut, 0, 0);
    Frame40 = Frame("Starter of Game or Round", p, "Frame40");
    Add(Frame40, Box(60, "Loser of previous ", Frame40));
    Add(Frame40, Box(61, "Alternating", Frame40));
    grid->addWidget(Frame40, 0, 1);
    auto* deal = Frame("Deal", p, "Frame19");
    Add(deal, Box(58, "Deal for box play (eleven cards up, four cards in box)", deal));
    auto* t = new QGridLayout();
    t->addWidget(Box(57, "Tournament dealing:", deal), 0, 0);
    Label12 = Named(new QLabel("Sequence code:", deal), "Label12");
    t->addWidget(Label12, 0, 1);
    // The code starts at 1, to match the starting position of the scroll bar below.
    CountLabel1 = Named(new QLabel("1", deal), "CountLabel_1");
    CountLabel1->setFrameShape(QFrame::Box);
    CountLabel1->setAlignment(Qt::AlignCenter);
    CountLabel1->setMinimumWidth(Px(450));
    t->addWidget(CountLabel1, 0, 2);
    // A vertical scroll bar has its lowest value at the top, while the labels beside it put 100 at
    // the top and 1 at the foot. The code therefore runs against the bar's value: the starting
    // value 100, at the foot, goes with the code 1.
    CountScroll1 = Named(new QScrollBar(Qt::Vertical, deal), "CountScroll_1");
    CountScroll1->setRange(1, 100);
    CountScroll1->setValue(100);
    CountScroll1->setFixedHeight(Px(450));
    // Spans two rows, so that the labels 100 and 1 stand beside its upper and lower ends.
    t->addWidget(CountScroll1, 0, 3, 2, 1);
    Label5_6 = Named(new QLabel("100", deal), "Label5_6");
    Label10_7 = Named(new QLabel("1", deal), "Label10_7");
    t->addWidget(Label5_6, 0, 4);
    t->addWidget(Label10_7, 1, 4);
    static_cast<QVBoxLayout*>(deal->layout())->addLayout(t);
    grid->addWidget(deal, 1, 0, 1, 2);
    auto* trumps = Frame("Trumps", p, "Frame26");
    Add(trumps, Box(39, "Rotate trumps with deals (Hearts, Diamonds, Spades, Clubs)", trumps));
    // The leading dots mark an option that goes with the one above it, here the rotation of
    // trumps.
    Add(trumps, Box(42, ".. and include no-trumps every fifth round", trumps));
    grid->addWidget(trumps, 2, 0, 1, 2);
    auto* quick = Frame("Quicker Deal", p, "Frame14");
    Add(quick, Box(8, "Do not deal cards individually", quick));
    Add(quick, Box(52, "Deal cards silently", quick));
    grid->addWidget(quick, 3, 0);
    auto* ind = Frame("Dealer Indicator", p, "Frame32");
    Add(ind, Box(77, "Show who dealt (left side of status bar)", ind));
    optnum[77]->setText("Show who dealt (left side\nof status bar)");
    grid->addWidget(ind, 3, 1);
}

void ConfigForm::BuildAnimationPanel()
{
    QWidget* p = Panel[5];
    auto* col = Column(p);
    auto* control = Frame("Animation Control", p, "Frame42");
    Add(control, Box(20, "Suppress card animation", control));
    Add(control, Box(33, "Suppress animated card twisting", control));
    col->addWidget(control);
    auto* speed = Frame("Card Animation Speed", p, "Frame17");
    cboAnimateSpeed = Named(new QComboBox(speed), "cboAnimateSpeed");
    Add(speed, cboAnimateSpeed);
    // A fixed note that no other code here changes, so it is kept in no member.
    Add(speed, Note("(Dealing operations are performed at 4x speed)", speed, "Label4"));
    Add(speed, Box(53, "Constant travel time (distance independent)", speed));
    col->addWidget(speed);
    auto* drag = Frame("Drag and Drop", p, "Frame18");
    Add(drag, Box(19, "Suppress card display when dragging", drag));
    col->addWidget(drag);
    auto* slide = Frame("Card Interleaving", p, "Frame6");
    Add(slide, Box(28, "Suppress card interleaving", slide));
    Add(slide, Box(29, "Enable TrueSlide", slide));
    col->addWidget(slide);
    col->addStretch(1);
}

void ConfigForm::BuildSoundPanel()
{
    QWidget* p = Panel[6];
    auto* col = Column(p);
    Frame37 = Frame("Sound File Selection", p, "Frame37");
    auto* g = new QGridLayout();
    g->setSpacing(0);
    for (int i = 0; i < kSoundEvents; ++i) {
        optSound[i] = Named(new QRadioButton(kSoundCaptions[i], Frame37), "optSound");
        optSound[i]->setObjectName(QString("optSound_%1").arg(i));
        // Closes the gap of the hidden event 8 in columns of five. Event 9 takes slot 8, which is
        // row 3 of column 1, and event 10 takes row 4. Event 8 itself falls into the cell of event
        // 9, which does no harm while it is hidden.
        const int slot = i > 8 ? i - 1 : i;
        g->addWidget(optSound[i], slot % 5, slot / 5);
    }
    optSound[8]->hide(); // "Knock" is never offered
    optSound[0]->setChecked(true);
    static_cast<QVBoxLayout*>(Frame37->layout())->addLayout(g);
    txtSoundFileName = Named(new QLineEdit(Frame37), "txtSoundFileName");
    // Editable: Test, Browse and (for music) the play methods take a typed file name.
    Add(Frame37, txtSoundFileName);
    auto* row = new QHBoxLayout();
    Command14 = Named(new QPushButton("Browse...", Frame37), "Command14");
    Command15 = Named(new QPushButton("Test", Frame37), "Command15");
    Command16 = Named(new QPushButton("Clear", Frame37), "Command16");
    row->addWidget(Command14);
    row->addWidget(Command15);
    row->addWidget(Command16);
    static_cast<QVBoxLayout*>(Frame37->layout())->addLayout(row);
    Add(Frame37, Note("(Welcome and Goodbye are ignored when Speech is enabled)", Frame37, "Label18"));
    col->addWidget(Frame37);
    // Stands outside the file selection frame, directly on the panel.
    col->addWidget(Box(5, "Enable", p));
    Label7 = Note("Your system is not configured to play sound effects.", p, "Label7");
    Label7->hide();
    col->addWidget(Label7);
    col->addStretch(1);
}

void ConfigForm::BuildMusicPanel()
{
    QWidget* p = Panel[7];
    auto* col = Column(p);
    Frame2 = Frame("Current Music File Selection", p, "Frame2");
    txtMusicFileName = Named(new QLineEdit(Frame2), "txtMusicFileName");
    Add(Frame2, txtMusicFileName);
    auto* row = new QHBoxLayout();
    Command19 = Named(new QPushButton("Test", Frame2), "Command19");
    // The Test button starts disabled, unlike its neighbours Clear and Browse.
    Command19->setEnabled(false);
    Command17 = Named(new QPushButton("Clear", Frame2), "Command17");
    Command18 = Named(new QPushButton("Browse...", Frame2), "Command18");
    row->addWidget(Command19);
    row->addWidget(Command17);
    row->addWidget(Command18);
    static_cast<QVBoxLayout*>(Frame2->layout())->addLayout(row);
    col->addWidget(Frame2);
    Frame1 = Frame("Play Method", p, "Frame1");
    const char* const methods[4] = {"Single File Play", "Repeat File Play", "Cycle through directory",
                                    "Random within directory"};
    // The index is the play method as MusicPlayMethod holds it, and Form_Activate passes that
    // value straight to optMusic_Click. The default of 2 selects "Cycle through directory".
    for (int i = 0; i < 4; ++i) {
        optMusic[i] = Named(new QRadioButton(methods[i], Frame1), "optMusic");
        optMusic[i]->setObjectName(QString("optMusic_%1").arg(i));
        Add(Frame1, optMusic[i]);
    }
    col->addWidget(Frame1);
    col->addWidget(Box(4, "Enable", p));
    Label9 = Note("Your system is not configured to play MIDI music.", p, "Label9");
    Label9->hide();
    col->addWidget(Label9);
    col->addStretch(1);
}

void ConfigForm::BuildSpeechPanel()
{
    QWidget* p = Panel[8];
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    const char* const who[2] = {"Host", "Opponent"};
    const char* const sample[2] = {"Testing host voice", "Testing opponent voice"};
    // Speaker 0 is the host and 1 the opponent. The index runs through all the speech arrays and
    // is also what the Test and Defaults buttons pass on. The object names of the frames count
    // from 1 instead.
    for (int s = 0; s < 2; ++s) {
        spFrame[s] = Frame(who[s], p, s == 0 ? "spFrame1" : "spFrame2");
        auto* vr = new QHBoxLayout();
        vr->addWidget(new QLabel("Voice:", spFrame[s]));
        spchvoice[s] = new QComboBox(spFrame[s]);
        spchvoice[s]->setObjectName(QString("spchvoice_%1").arg(s));
        // A first entry, so that the list is not empty before it is filled with voices. The mode
        // and engine lists below start in the same way.
        spchvoice[s]->addItem("None");
        vr->addWidget(spchvoice[s], 1);
        static_cast<QVBoxLayout*>(spFrame[s]->layout())->addLayout(vr);
        auto* sg = new QGridLayout();
        // Holds the addresses of the three members for this speaker, so that one loop can create
        // the bars and store them in their arrays. The order has to match the captions in the next
        // line.
        QScrollBar** bars[3] = {&spchspeed[s], &spchpitch[s], &spchvol[s]};
        const char* const names[3] = {"Speed%", "Pitch%", "Volume%"};
        for (int k = 0; k < 3; ++k) {
            sg->addWidget(new QLabel(names[k], spFrame[s]), k, 0);
            *bars[k] = new QScrollBar(Qt::Horizontal, spFrame[s]);
            sg->addWidget(*bars[k], k, 1);
        }
        static_cast<QVBoxLayout*>(spFrame[s]->layout())->addLayout(sg);
        spchtext[s] = new QLineEdit(sample[s], spFrame[s]);
        Add(spFrame[s], spchtext[s]);
        auto* br = new QHBoxLayout();
        auto* test = new QPushButton("Test", spFrame[s]);
        test->setObjectName(QString("spchtest_%1").arg(s));
        auto* def = new QPushButton("Defaults", spFrame[s]);
        def->setObjectName(QString("spchdef_%1").arg(s));
        br->addWidget(test);
        br->addWidget(def);
        static_cast<QVBoxLayout*>(spFrame[s]->layout())->addLayout(br);
        // Connected here because the two buttons are kept in no member that Connect could use. The
        // lambda copies s, since the loop variable is gone when a button is pressed.
        connect(test, &QPushButton::pressed, this, [s] { SpeechTest(s); });
        connect(def, &QPushButton::pressed, this, [s] { SpeechDefaults(s); });
        grid->addWidget(spFrame[s], 0, s);
    }
    // Frames 2 and 3 hold the settings common to both speakers, so they are built outside the
    // loop.
    spFrame[2] = Frame("Mode", p, "spFrame3");
    spchmode = Named(new QComboBox(spFrame[2]), "spchmode");
    spchmode->addItem("Not Enabled");
    Add(spFrame[2], spchmode);
    grid->addWidget(spFrame[2], 1, 0);
    spFrame[3] = Frame("Speech Engine", p, "spFrame4");
    spcheng = Named(new QComboBox(spFrame[3]), "spcheng");
    spcheng->addItem("None Installed");
    Add(spFrame[3], spcheng);
    grid->addWidget(spFrame[3], 1, 1);
    grid->addWidget(Box(71, "Enabled", p), 2, 0);
    grid->addWidget(Box(43, "Stop  when interrupted", p), 2, 1);
    Label8 = Note("Your system does not have a speech engine installed.", p, "Label8");
    Label8->hide();
    grid->addWidget(Label8, 3, 0, 1, 2);
}

void ConfigForm::BuildGamePanel()
{
    QWidget* p = Panel[9];
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    auto* deal = Frame("AutoDeal", p, "Frame4");
    Add(deal, Box(13, "Start dealing automatically (no \"Deal\" buttons)", deal));
    grid->addWidget(deal, 0, 0, 1, 2);
    auto* resume = Frame("AutoResume", p, "Frame5_0");
    Add(resume, Box(14, "Resume for the previous player when starting Corvane Duel", resume));
    grid->addWidget(resume, 1, 0, 1, 2);
    auto* restore = Frame("AutoRestore", p, "Frame39");
    Add(restore, Box(64, "Always save and restore the state of game in progress", restore));
    grid->addWidget(restore, 2, 0, 1, 2);
    auto* step = Frame("AutoStep", p, "Frame16");
    Add(step, Box(59, "Full cycle step (Player turn to player turn, no pause for opponent)", step));
    optnum[59]->setText("Full cycle step (Player turn to player turn,\nno pause for opponent)");
    grid->addWidget(step, 3, 0, 1, 2);
    auto* min = Frame("Minimize Window...", p, "frmAdv1");
    // The two lists run in step: index 0 is the normal way, 1 the tray icon and 2 the background.
    const char* const mins[3] = {"To Taskbar (Normal)", "As Tray Icon ", "To Background (Sleep)"};
    const char* const exits[3] = {"Terminate (Normal)", "Sleep as Tray Icon", "Background Sleep"};
    auto* exit = Frame("On Exit ...", p, "frmAdv2");
    for (int i = 0; i < 3; ++i) {
        // The buttons for minimizing and for exit have different frames as parents, so each set
        // keeps its own selection.
        optAdvMin[i] = new QRadioButton(mins[i], min);
        optAdvMin[i]->setObjectName(QString("optAdvMin_%1").arg(i));
        Add(min, optAdvMin[i]);
        optAdvExit[i] = new QRadioButton(exits[i], exit);
        optAdvExit[i]->setObjectName(QString("optAdvExit_%1").arg(i));
        Add(exit, optAdvExit[i]);
    }
    grid->addWidget(min, 4, 0);
    grid->addWidget(exit, 4, 1);
}

void ConfigForm::BuildMessagesPanel()
{
    QWidget* p = Panel[10];
    auto* col = Column(p);
    auto* msgs = Frame("Messages", p);
    Add(msgs, Box(9, "Display errors as dialog boxes", msgs));
    Add(msgs, Box(10, "Suppress status messages (except errors) ", msgs));
    // Refers to option 49 on the Screen panel, which moves the scores to the status bar.
    Label6 = Note("(Automatic when scoring in status bar - see \"Screen\" tab)", msgs, "Label6");
    Label6->hide();
    Add(msgs, Label6);
    Add(msgs, Box(11, "Suppress reminders of who starts each round ", msgs));
    Add(msgs, Box(12, "Do not sound the bell (or beep) ", msgs));
    Add(msgs, Box(22, "Suppress \"Are You Sure?\" for Game Menu items", msgs));
    Add(msgs, Box(35, "Suppress Tool Tips", msgs));
    col->addWidget(msgs);
    col->addStretch(1);
}

void ConfigForm::BuildPlayerPanel()
{
    QWidget* p = Panel[11];
    auto* col = Column(p);
    auto* sort = Frame("Hand", p);
    Add(sort, Box(23, "Do not sort player's hand", sort));
    Add(sort, Box(25, "When sorting, sort within suits", sort));
    Add(sort, Box(79, "When sorting, sort high to low", sort));
    Add(sort, Box(26, "Display suit groups at staggered height levels", sort));
    Add(sort, Box(72, "Suppress tinting of cards taken from the stock", sort));
    col->addWidget(sort);
    auto* play = Frame("Play", p);
    Add(play, Box(21, "Play protect (confirm from popup menu)", play));
    Add(play, Box(76, "Disable Undo Turn", play));
    col->addWidget(play);
    col->addStretch(1);
}

void ConfigForm::BuildOpponentPanel()
{
    QWidget* p = Panel[12];
    auto* col = Column(p);
    auto* skill = Frame("Skill Level", p, "Frame24");
    cboSkill = Named(new QComboBox(skill), "cboSkill");
    Add(skill, cboSkill);
    col->addWidget(skill);
    auto* show = Frame("Display", p, "Frame23");
    Add(show, Box(27, "Quick display (do not pause)", show));
    col->addWidget(show);
    auto* cards = Frame("Show Cards", p, "Frame21_3");
    Add(cards, Box(30, "Display cards face up", cards));
    Add(cards, Box(47, "Permit quick peek", cards));
    col->addWidget(cards);
    col->addStretch(1);
}

void ConfigForm::BuildRulesPanel()
{
    QWidget* p = Panel[13];
    auto* col = Column(p);
    Frame35 = Frame("Simplified Box Play", p, "Frame35");
    Add(Frame35, Box(41, "Box becomes part of hand when active", Frame35));
    col->addWidget(Frame35);
    // Never shown; its boxes are filled and read back like the others.
    auto* tricks = Frame("Playing Tricks", p);
    Add(tricks, Box(40, "Must overplay", tricks));
    Add(tricks, Box(55, ".. only when trump led", tricks));
    col->addWidget(tricks);
    // Hidden explicitly, so it stays out of sight when the panel is shown. Its boxes 40 and 55
    // still have to be made, because the constructor and Connect expect every option number to
    // have one.
    tricks->hide();
    col->addStretch(1);
}

void ConfigForm::BuildScoringPanel()
{
    QWidget* p = Panel[14];
    auto* col = Column(p);
    Frame25 = Frame("Scoring", p, "Frame25");
    Add(Frame25, Box(36, "Score all tricks (phases one and two)", Frame25));
    Add(Frame25, Box(37, "Score game by rounds won", Frame25));
    col->addWidget(Frame25);
    auto* honors = Frame("Honors", p);
    Add(honors, Box(46, "Full Honors (4 points for A+K+Q+J of trumps)", honors));
    Add(honors, Box(44, "... plus partial honors (2 points for three of A/K/Q/J of trumps)", honors));
    optnum[44]->setText("... plus partial honors (2 points for three\nof A/K/Q/J of trumps)");
    col->addWidget(honors);
    // Never shown; its boxes are filled and read back like the others.
    auto* points = Frame("Points Variations", p);
    Add(points, Box(45, "Roundhouse (240 points instead of 220 points)", points));
    Add(points, Box(56, "Score difference in points when upgrading an existing meld", points));
    col->addWidget(points);
    // As with the hidden frame on the Rules panel, boxes 45 and 56 have to exist for the option
    // array to be complete.
    points->hide();
    col->addStretch(1);
}

void ConfigForm::BuildOnlinePanel()
{
    QWidget* p = Panel[15];
    auto* col = Column(p);
    auto* all = Frame("All Connections", p, "OLF2");
    auto* nr = new QHBoxLayout();
    nr->setSpacing(6); // the caption clear of its box
    nr->addWidget(new QLabel("Online Name:", all));
    OLName = Named(new QLineEdit(all), "OLName");
    nr->addWidget(OLName, 1);
    static_cast<QVBoxLayout*>(all->layout())->addLayout(nr);
    // The check boxes of this panel have members of their own and no option number, so the loop
    // over optnum in Connect does not reach them.
    OLMinDiag = Named(new QCheckBox("Minimal Dialog", all), "OLMinDiag");
    OLAutopilot = Named(new QCheckBox("Enable AutoPilot", all), "OLAutopilot");
    Add(all, OLMinDiag);
    Add(all, OLAutopilot);
    col->addWidget(all);
    auto* forum = Frame("Private Forum", p, "OLF1");
    auto* fr = new QHBoxLayout();
    fr->addWidget(new QLabel("Forum Location:", forum));
    OLServer = Named(new QLineEdit(forum), "OLServer");
    fr->addWidget(OLServer, 1);
    static_cast<QVBoxLayout*>(forum->layout())->addLayout(fr);
    olprivate = Named(new QCheckBox("Use Private Forum", forum), "olprivate");
    Add(forum, olprivate);
    col->addWidget(forum);
    auto* direct = Frame("Direct Connection ", p, "Frame38");
    auto* dr = new QHBoxLayout();
    dr->addWidget(new QLabel("Default Direct Host: (optional)  ", direct));
    OLFavIP = Named(new QLineEdit(direct), "OLFavIP");
    dr->addWidget(OLFavIP, 1);
    static_cast<QVBoxLayout*>(direct->layout())->addLayout(dr);
    col->addWidget(direct);
    auto* port = Frame("IP Port", p, "Frame3");
    auto* pr = new QHBoxLayout();
    OLDefHostPort = Named(new QLineEdit(port), "OLDefHostPort");
    Command5 = Named(new QPushButton("Default", port), "Command5");
    pr->addWidget(OLDefHostPort, 1);
    pr->addWidget(Command5);
    static_cast<QVBoxLayout*>(port->layout())->addLayout(pr);
    col->addWidget(port);
    col->addStretch(1);
}

void ConfigForm::BuildQuickSetPanel()
{
    QWidget* p = Panel[16];
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(4, 2, 4, 2);
    // Describes one frame with its pair of buttons. Buttons points to the first element of a
    // two-element member array, which the loop below fills; Span is the number of grid columns
    // that the frame covers.
    struct Preset {
        const char* Caption;
        const char* Label;
        QPushButton** Buttons;
        const char* Name;
        int Row, Col, Span;
    };
    // Four frames in two rows of two, with the one for all of them across the full width below.
    const Preset presets[5] = {
        {"Appearance", "Toolbar, font, table/mat effects, custom card back, true corners. scoresheet, 3-D",
         vispreset, "vispreset", 0, 0, 1},
        {"Interface", "Animation, AutoMouse, Intelligent Mousepointers", effpreset, "effpreset", 0, 1, 1},
        {"Audio", "Sound effects, music, speech", aupreset, "aupreset", 1, 0, 1},
        {"Operation", "AutoStart, AutoRestore, AutoResume", respreset, "respreset", 1, 1, 1},
        {"All Of The Above",
         "All On for the latest features; All Off for the look and feel of the early versions (quick, "
         "quiet, simple).",
         allpreset, "allpreset", 2, 0, 2},
    };
    for (const Preset& pr : presets) {
        auto* f = Frame(pr.Caption, p);
        auto* l = new QLabel(pr.Label, f);
        l->setWordWrap(true);
        Add(f, l);
        auto* row = new QHBoxLayout();
        // The array's address tells the last preset from the others, which changes the captions to
        // "All On" and "All Off".
        const bool all = pr.Buttons == allpreset;
        // Button 0 switches the group on and button 1 switches it off; the object name ends in
        // that number, as in "aupreset_1".
        for (int i = 0; i < 2; ++i) {
            pr.Buttons[i] = new QPushButton(all ? (i == 0 ? "All On" : "All Off") : (i == 0 ? "All" : "None"), f);
            pr.Buttons[i]->setObjectName(QString("%1_%2").arg(pr.Name).arg(i));
            pr.Buttons[i]->setAutoDefault(false);
            row->addWidget(pr.Buttons[i]);
        }
        static_cast<QVBoxLayout*>(f->layout())->addLayout(row);
        grid->addWidget(f, pr.Row, pr.Col, 1, pr.Span);
    }
}

void ConfigForm::BuildMousePanel()
{
    QWidget* p = Panel[17];
    auto* col = Column(p);
    auto* move = Frame("AutoMouse", p);
    Add(move, Box(15, "Cards - Move the mouse pointer with the cards", move));
    Add(move, Box(16, "Dialogs - Move the mouse pointer to message boxes", move));
    col->addWidget(move);
    auto* drag = Frame("Drag and Drop", p);
    Add(drag, Box(24, "Disable card drag and drop", drag));
    col->addWidget(drag);
    auto* pointers = Frame("Mouse Pointers", p);
    Add(pointers, Box(50, "Use Windows mouse pointers", pointers));
    Add(pointers, Box(67, "Use Pellmoor Games mouse pointers", pointers));
    // Doubled for the same reason as in the title on the Cards panel: one ampersand is shown.
    Add(pointers, Box(68, "... in black && white", pointers));
    Add(pointers, Box(69, "... without online indicators", pointers));
    col->addWidget(pointers);
    col->addStretch(1);
}

void ConfigForm::BuildGroupPanel()
{
    // This panel has no layout, so the label is placed by hand. It starts empty;
    // TreeView1_NodeClick gives it the text of the selected group from kGroupTexts.
    panlab = new QLabel(Panel[18]);
    panlab->setObjectName("panlab");
    panlab->setWordWrap(true);
    panlab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panlab->setGeometry(Tw(300, 480, 5475, 1575));
}

void ConfigForm::BuildMicrophonePanel()
{
    QWidget* p = Panel[19];
    auto* col = Column(p);
    // The switch for the microphone stands above the frames with its details, and like them it is
    // an ordinary option box.
    col->addWidget(Box(80, "Enable", p));
    sprecframe[0] = Frame("Confirmation", p, "sprecframe1");
    Add(sprecframe[0], Box(81, "Confirm Play Actions with \"OK\"", sprecframe[0]));
    Add(sprecframe[0], Box(86, "Confirm Game Actions with \"OK\"", sprecframe[0]));
    Add(sprecframe[0], Box(87, "Confirm Dialog Actions with \"OK\"", sprecframe[0]));
    col->addWidget(sprecframe[0]);
    sprecframe[1] = Frame("Invalid Word Audio Notification", p, "sprecframe2");
    Add(sprecframe[1], Box(84, "Speak \"Say Again\" (if Speech enabled) ", sprecframe[1]));
    Add(sprecframe[1], Box(85, "Beep", sprecframe[1]));
    col->addWidget(sprecframe[1]);
    sprecframe[2] = Frame("Advanced Options", p, "sprecframe3");
    // One row for the grammar file and one for the training file, with a box, Edit and Reset in
    // each. The first column takes the spare width, so the buttons line up at the right.
    auto* files = new QGridLayout();
    files->addWidget(Box(82, "Use Personal Grammar File", sprecframe[2]), 0, 0);
    optGramEdit = Named(new QPushButton("Edit", sprecframe[2]), "optGramEdit");
    optGramReset = Named(new QPushButton("Reset", sprecframe[2]), "optGramReset");
    files->addWidget(optGramEdit, 0, 1);
    files->addWidget(optGramReset, 0, 2);
    files->addWidget(Box(83, "Use Personal Training File", sprecframe[2]), 1, 0);
    optTrainEdit = Named(new QPushButton("Edit", sprecframe[2]), "optTrainEdit");
    optTrainReset = Named(new QPushButton("Reset", sprecframe[2]), "optTrainReset");
    files->addWidget(optTrainEdit, 1, 1);
    files->addWidget(optTrainReset, 1, 2);
    files->setColumnStretch(0, 1);
    for (QPushButton* b : {optGramEdit, optGramReset, optTrainEdit, optTrainReset})
        b->setAutoDefault(false);
    static_cast<QVBoxLayout*>(sprecframe[2]->layout())->addLayout(files);
    col->addWidget(sprecframe[2]);
    // The text comes from the audio module and stays hidden at first.
    nospreclab = Note(audio::kRecognitionUnavailable, p, "nospreclab");
    nospreclab->hide();
    col->addWidget(nospreclab);
    col->addStretch(1);
}

// Walks the whole tree for the item whose stored number is the index. The result is null for a
// number outside 1 to kTreeNodes, and also while the tree is still empty.
QTreeWidgetItem* ConfigForm::Node(int index) const
{
    if (index < 1 || index > kTreeNodes)
        return nullptr;
    QTreeWidgetItemIterator it(TreeView1);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == index)
            return *it;
    return nullptr;
}

// The reverse of Node: 0 stands for no item, a number that Node in turn answers with null.
int ConfigForm::NodeIndex(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void ConfigForm::Connect()
{
    // The signal toggled also comes when code changes a box, not just when the person clicks it.
    for (int i = 0; i < kOptionBoxes; ++i)
        connect(optnum[i], &QCheckBox::toggled, this, [i] { optNum_Click(i); });
    // When the selection moves, one button reports off and another on; acting on both would handle
    // the change twice. The Filling test lets code check a button without opening its section.
    for (int i = 0; i < kPrefSections; ++i)
        connect(Option2[i], &QRadioButton::toggled, this, [i](bool on) {
            if (on && !Filling())
                Option2_Click(i);
        });
    // This signal comes from clicks. Making an item current in code does not raise it, so
    // Form_Activate calls the handler itself.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(Command3, &QPushButton::pressed, this, [] { Command3_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [] { cmdApply_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [] { cmdCancel_Click(); });
    ConnectPanels(this);
}

void ConfigForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first showing and the activation that follows can both lead to Form_Activate. Whichever
    // comes first does the work, and the other finds PrefDialogShown[1] set and returns.
    Form_Activate();
}

bool ConfigForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    // The event goes on to the base class in any case; the activation is noticed on the way, not
    // consumed.
    return QDialog::event(event);
}

void ConfigForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // HelpTopic follows the open section, because AfterSectionShown sets it at each change.
        shell::ShowHelp(qint32(HelpTopic));
        return;
    }
    // Escape is the close box's business: it acts as Cancel.
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, where Form_QueryUnload can still refuse.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConfigForm::closeEvent(QCloseEvent* event)
{
    // Closed by the person (close box, Escape, the system): Cancel's work, unless it refuses.
    if (Form_QueryUnload(0))
        event->ignore();
    else
        event->accept();
}

// ---- Section logic.

QString SectionHeader(const QString& text)
{
    // Returned as it is, or the header would read "Preference Preferences".
    if (text == "Preferences")
        return text;
    QString name = text;
    // Drops one final "s", so "Colors" becomes "Color Preferences", while "Music" becomes "Music
    // Preferences".
    if (name.endsWith('s'))
        name.chop(1);
    return name + " Preferences";
}

// Called at activation and at each change of section, so the title follows the current player
// name. Without a name it ends after "Preferences".
void SetConfigCaption()
{
    ConfigForm* f = LoadedConfig();
    if (!f)
        return;
    QString caption = "Corvane Duel Preferences";
    if (!prefs::Prefs.PlayerName.isEmpty())
        caption += " for " + prefs::Prefs.PlayerName;
    f->setWindowTitle(caption);
}

namespace {

// The panel number is not checked here. Option2_Click tests its index beforehand, and
// SectionOfNode returns numbers of existing panels.
void BringToFront(ConfigForm* f, int panel)
{
    for (int i = 0; i < kPrefSections; ++i)
        f->Panel[i]->setVisible(i == panel);
    f->Panel[panel]->raise();
}

// The main window's status bar doubles as a colour test while the Colors panel is in front.
void ColourTest(int section)
{
    auto& d = PrefDialog;
    auto& g = game::Game.Deal;
    // ShownPanel still names the panel being left, since AfterSectionShown updates it after this
    // call. The notice thus appears on entering the Colors section and not again while it stays
    // open.
    if (section == 1 && d.ShownPanel != 1) {
        ShowColourTestNotice();
    } else if (section != 1 && d.ShownPanel == 1) {
        // On leaving, the status bar gets back what suits the state of the deal. CutState is
        // looked at first; the Start button returns when it is 0 and the table waits for the
        // start.
        if (g.CutState != 0) {
            table::DrawButtonUp(995);
        } else if (table::Services.WaitingForStart) {
            table::ClearStatusBar();
            game::ShowStartButton(true);
            if (prefs::Prefs.StatusScores)
                scores::CheckScoremasts();
        }
        // Emptied on leaving whichever branch ran, so the notice does not outlive the section.
        g.StatusNoticeText = "";
        table::DrawButtonDown(10);
    }
}

void AfterSectionShown(ConfigForm* f, int panel)
{
    auto& d = PrefDialog;
    // Has to run before ShownPanel changes below, because it compares the new section with the
    // panel shown until now.
    ColourTest(d.PrefSection);
    if (d.PrefSection == 3)
        ShowCustomBack();
    // Topics follow the section numbers: Colors, section 1, gets 2002.
    f->HelpTopic = 2001 + d.PrefSection;
    // Can differ from PrefSection: a group entry of the tree shows panel 18 while the section is
    // set to 0.
    d.ShownPanel = qint16(panel);
}

// "Card Backs" gives 3. Group titles such as "Audio" match no row and give 18, the panel with the
// group texts, as does an unknown text.
int SectionOfNode(const QString& text)
{
    for (int i = 0; i < kPrefSections; ++i)
        if (i != 18 && text == kSections[i].NodeText)
            return i;
    return 18;
}

} // namespace

void Option2_Click(int index)
{
    shell::Trap("Conf:Option2_Click", [index] {
        ConfigForm* f = LoadedConfig();
        // Tested before the index reaches Option2, Panel and ConfigNodeTable, which do not check
        // it themselves.
        if (index < 0 || index >= kPrefSections)
            throw std::out_of_range("Subscript out of range");
        // While the window is hidden nothing changes, neither the panel nor the section remembered
        // in PrefDialog.
        if (!f || !f->isVisible())
            return;
        auto& d = PrefDialog;
        d.PrefSection = qint16(index);
        // Remembers the matching tree node, so that the tree, when it is next set up, starts at
        // the section chosen here.
        d.PrefStartNode = d.ConfigNodeTable[index];
        SetConfigCaption();
        // The header comes from the button's caption, whereas TreeView1_NodeClick takes it from
        // the tree entry. "Card Back" and "Card Backs" lead to the same header, because
        // SectionHeader drops the final "s".
        f->labprefhead->setText(SectionHeader(f->Option2[index]->text()));
        BringToFront(f, index);
        AfterSectionShown(f, index);
    }, index);
}

void TreeView1_NodeClick(QTreeWidgetItem* node)
{
    const QString text = node ? node->text(0) : QString();
    shell::Trap("Conf:TreeView1_NodeClick", [node, &text] {
        ConfigForm* f = LoadedConfig();
        if (!f || !node)
            return;
        const int panel = SectionOfNode(text);
        if (panel == 18) {
            // Without a match the label keeps its earlier text.
            for (const GroupText& g : kGroupTexts)
                if (text == g.Node)
                    f->panlab->setText(g.Text);
            // A click on a group's title opens or folds its branch. "Preferences" has no children,
            // so there is nothing to fold.
            if (text != "Preferences")
                node->setExpanded(!node->isExpanded());
        }
        // The group text and the folding are done even for a hidden window; the change of panel
        // needs a visible one.
        if (!f->isVisible())
            return;
        auto& d = PrefDialog;
        // The group texts are no section of their own, so section 0 is recorded in their place.
        d.PrefSection = qint16(panel == 18 ? 0 : panel);
        {
            // Without the guard, checking the button would call Option2_Click. For a group that
            // would bring the Screen panel to the front and replace the start node. The guard ends
            // with this block.
            FillingGuard fill;
            f->Option2[d.PrefSection]->setChecked(true);
        }
        // Taken from the tree's current item and not from the argument, which is why Form_Activate
        // makes its node current before it calls here.
        d.PrefStartNode = qint16(f->NodeIndex(f->TreeView1->currentItem()));
        SetConfigCaption();
        f->labprefhead->setText(SectionHeader(text));
        // Uses the panel number and not PrefSection, which is 0 for a group and would show the
        // Screen panel instead of the text.
        BringToFront(f, panel);
        AfterSectionShown(f, panel);
    }, text);
}

void PlaceConfig(QWidget* form)
{
    table::PlaceOverMain(*form, 10);
}

void Form_Activate()
{
    shell::Trap("Conf:Form_Activate", [] {
        auto& d = PrefDialog;
        ConfigForm* f = LoadedConfig();
        // While the flag is set, further activations, such as a return from another window, end
        // here and leave the person's choices alone.
        if (!f || d.PrefDialogShown[1])
            return;
        // Set before the steps, so the activations the steps themselves cause find them done.
        d.PrefDialogShown[1] = -1;
        f->cmdOK->setEnabled(true);
        f->cmdCancel->setEnabled(true);
        // Deletes the items of the previous filling, so no item pointer may be kept from one
        // opening to the next.
        f->TreeView1->clear();
        // Holds the group that the following entries go under. kNodes opens with a top-level
        // entry, so it is set before the first child needs it.
        QTreeWidgetItem* group = nullptr;
        for (int i = 0; i < kTreeNodes; ++i) {
            QTreeWidgetItem* item;
            if (kNodes[i].TopLevel) {
                item = new QTreeWidgetItem(f->TreeView1, QStringList(kNodes[i].Text));
                group = item;
            } else {
                item = new QTreeWidgetItem(group, QStringList(kNodes[i].Text));
            }
            // Counts from 1, which leaves 0 free to mean no node.
            item->setData(0, Qt::UserRole, i + 1);
        }
        // No start node has been recorded yet, so the tree opens at "Preferences".
        if (d.PrefStartNode == 0)
            d.PrefStartNode = 1;
        // Matches no panel, so ColourTest treats the first section as newly entered. If that is
        // Colors its notice appears, and for another section there is nothing to give back.
        d.ShownPanel = 999;
        const bool tree = !prefs::Prefs.ButtonNavigator;
        f->TreeView1->setVisible(tree);
        if (tree) {
            QTreeWidgetItem* node = f->Node(d.PrefStartNode);
            // A start number without an item in the tree falls back to the first entry.
            if (!node)
                node = f->Node(1);
            f->TreeView1->setCurrentItem(node);
            f->TreeView1->scrollToItem(node);
            f->TreeView1->setFocus();
            // Called directly, since setCurrentItem raises no click. It shows the panel and, for a
            // group, opens its branch.
            TreeView1_NodeClick(node);
        }
        window::MainForm* main = window::MainWindow();
        if (main)
            f->labprefhead->setFont(QFont(table::Display.MasterFontName, f->labprefhead->font().pointSize(), QFont::Bold));
        SetConfigCaption();
        // Without layouts for sizes 1, 3 and 4 the design leaves no size to choose, so the size
        // list and the resizing choices are disabled together.
        const bool allSizes = prefs::Prefs.DesignHasAllSizes != 0;
        f->cboCardSize->setEnabled(allSizes);
        for (int i = 1; i <= 3; ++i)
            f->optCardResize[i]->setEnabled(allSizes);
        f->Frame43->update();
        // Puts the pointer on Cancel when the preference asks for it, but not during automatic
        // play. The button's geometry is relative to the window and has to be turned into screen
        // coordinates.
        if (prefs::Prefs.AutoDialog && !strategy::Auto.AutoPlayActive) {
            const QRect c = f->cmdCancel->geometry();
            QCursor::setPos(f->mapToGlobal(c.center()));
        }
        {
            FillingGuard fill;
            f->HelpTopic = d.PrefSection == 0 ? 2000 : 2001 + d.PrefSection;
            if (!tree) {
                // Under the guard this changes the mark alone. The call that follows opens the
                // section, and it is needed in any case: a button already checked sends no signal.
                f->Option2[d.PrefSection]->setChecked(true);
                Option2_Click(d.PrefSection);
            }
            f->Command1->hide();
            optColor_Click(0);
            // CardPicture 6 still selects the predefined side, and 7 the custom one.
            if (prefs::Prefs.CardPicture > 6) {
                optCardBack_Click(1);
                f->optCardBack[1]->setChecked(true);
            } else {
                optCardBack_Click(0);
                f->optCardBack[0]->setChecked(true);
            }
            // The sound list starts at its first event, while the music choice follows the stored
            // play method.
            optSound_Click(0);
            optMusic_Click(prefs::Prefs.MusicPlayMethod);
            // Cleared after the handler calls above, so that nothing they may have marked carries
            // over as a change made by the person.
            d.PrefDialogFlags[1] = 0;
            d.MusicSettingsChanged = 0;
            ShowDevicePanels(f);
        }
        shell::SetMousePointer(96);
    });
}

void Command3_Click()
{
    shell::Trap("Conf:Command3_Click", [] {
        // Section 0, which a group entry shares with Screen, gets topic 2000; Colors gets 2002.
        const int s = PrefDialog.PrefSection;
        shell::ShowHelp(qint32(s == 0 ? 2000 : 2001 + s));
    });
}

// Returns true to refuse the close. In mode 1 neither the test for a running Apply nor Cancel's
// work takes place; closeEvent passes 0 and gets both.
bool Form_QueryUnload(int unloadMode)
{
    bool cancel = false;
    shell::Trap("Conf:Form_QueryUnload", [&] {
        // Comes before the mode is looked at: while the program is ending the close is refused in
        // either mode, and Cancel's work does not run.
        if (shell::App.ProgramEnding) {
            cancel = true;
            return;
        }
        // Apply pumps events while it works (the recogniser's start): a close then finds the
        // Cancel button disabled, and is refused as a click on it would be.
        if (unloadMode != 1 && PrefDialog.ApplyUnderWay) {
            cancel = true;
            return;
        }
        // Runs while the window is still open; cancel stays false, so the close then goes ahead.
        if (unloadMode != 1)
            cmdCancel_Click();
    }, cancel, unloadMode);
    return cancel;
}

} // namespace prefsdialog
