/*
 * Runs one modal window for four jobs: choosing or switching players, adding and removing them,
 * renaming the current one, and picking a skill. SwitchFormMode and AutoPlayRequested decide which
 * job it is, and both must be set before the window is built, because the constructor ends by
 * loading from them. ShowSwitchForm builds the form, PrepareSwitchForm lays it out, and
 * Form_Activate finishes the selection once it is up. A choice is stored at the moment an option
 * is clicked, in the preferences or in Board.Players, so OK merely closes. Cancelling is reported
 * through SwitchCancelled and an automatic skill of -1.
 */
#include "scores/switchform.h"

#include "audio/speech.h"
#include "audio/state.h"
#include "platform/modal.h"
#include "platform/pointer.h"
#include "platform/registry.h"
#include "platform/stdbox.h"
#include "prefs/options.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/activation.h"
#include "scores/playerlist.h"
#include "scores/records.h"
#include "scores/state.h"
#include "scores/textbox.h"
#include "shell/bell.h"
#include "shell/end.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "shell/values.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace scores {

namespace {

// Set by the constructor and cleared by the destructor; PrepareSwitchForm reuses the form it
// points to instead of building a second.
SwitchForm* g_form = nullptr;

// The designed heights are outer heights; the title bar and borders take this much of them.
constexpr int kTitleTwips = 405;
constexpr int kButtonWidth = 825, kButtonHeight = 375;
constexpr int kFrameTop = 90;
constexpr int kMode1Height = 3800, kSwitchHeight = 4365, kAddingHeight = 4695;
constexpr int kListHeight = 3165; // the list's frame, in twips
const char* const kSkills[6] = {"Carefree", "Novice", "Standard", "Expert", "Champion", "Master"};
constexpr char kNoSpaces[] = "Please use letters and numbers only (no spaces)";
constexpr char kInvalidCaption[] = "Invalid Player Name";

// Positions are design twips relative to the widget's parent, so a control inside a frame is
// measured from that frame's corner, not the window's.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsX(left), TwipsY(top), TwipsX(width), TwipsY(height));
}

// Returned by reference because Option1_Click writes the chosen index through it and
// cmdCancel_Click writes -1.
qint16& AutoPlayerSkill()
{
    return prefs::Prefs.OpponentSkill[1]; // the automatic player's skill
}

} // namespace

SwitchForm* SwitchFormWindow()
{
    return g_form;
}

// Builds the controls for all uses at once and hides those that just some uses need;
// PrepareSwitchForm shows them again. Form_Load has to come last, since it moves and hides frames
// made here.
SwitchForm::SwitchForm()
{
    g_form = this;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    shell::HelpOnF1(this, [this] { return HelpTopic; });
    // The window's small 8.25-point dialog face: at the desktop's larger default size the captions
    // would be cut at their designed widths.
    QFont bold("MS Sans Serif");
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    QFont plain = font();
    plain.setBold(false);

    Frame1 = new QGroupBox("Select Skill Level", this);
    Place(Frame1, 180, kFrameTop, 3165, kListHeight);
    // Twelve options in two columns of six: option 7, for example, lands at left 1800 and top 360
    // + 360 * 1 = 720. The second column stays hidden until GetPlayerNames needs it.
    for (int i = 0; i < 12; ++i) {
        // The index is held at 5 for options 6 to 11, which would otherwise read past the six
        // skill names; GetPlayerNames later replaces their text.
        Option1[i] = new QRadioButton(kSkills[i < 6 ? i : 5], Frame1);
        Option1[i]->setFont(plain);
        // The window keeps the selection itself: all options can stand unselected.
        Option1[i]->setAutoExclusive(false);
        if (i < 6)
            Place(Option1[i], 450, 360 + 360 * i, i >= 4 ? 1185 : 1095, 285);
        else
            Place(Option1[i], 1800, 360 + 360 * (i - 6), 1095, 285);
        Option1[i]->setVisible(i < 6);
        // Qt sends clicked for a person's click but not for setChecked, so SelectOption can set
        // the ticks without calling itself again.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { SelectOption(i); });
    }
    auto button = [&](const char* text, QWidget* parent, int left, int top) {
        auto* b = new QPushButton(text, parent);
        b->setFont(plain);
        // With auto-default on, a button in a dialog becomes the default when it gets the focus,
        // which would override what MakeDefault chose.
        b->setAutoDefault(false);
        Place(b, left, top, kButtonWidth, kButtonHeight);
        return b;
    };
    cmdOK = button("OK", Frame1, 180, 2610);
    cmdOK->hide();
    cmdOK->setEnabled(false);
    cmdRemove = button("Remove", Frame1, 1170, 2610);
    cmdRemove->hide();
    cmdCancel = button("Cancel", Frame1, 2160, 2610);
    cmdCancel->hide();
    cmdAdd = button("Add", this, 1350, 3420);
    cmdAdd->hide();
    chkFastAutoDisplay = new QCheckBox("Quickly", this);
    Place(chkFastAutoDisplay, 270, 3330, 915, 285);
    chkQuietAutoDisplay = new QCheckBox("Quietly", this);
    Place(chkQuietAutoDisplay, 1440, 3330, 915, 285);
    for (QCheckBox* c : {chkFastAutoDisplay, chkQuietAutoDisplay})
        c->setFont(plain);

    Frame2 = new QGroupBox("Add New Player Name", this);
    Place(Frame2, 180, 2610, 3165, 1755);
    // The name frame stands over the list's button row: it covers what lies beneath it.
    Frame2->setAutoFillBackground(true);
    Frame2->raise();
    Frame2->hide();
    Text1 = new QLineEdit(Frame2);
    Text1->setFont(plain);
    Place(Text1, 630, 450, 1905, 285);
    cmdAddOK = button("OK", Frame2, 600, 900);
    cmdAddCancel = button("Cancel", Frame2, 1710, 900);
    Check1 = new QCheckBox(Frame2);
    Check1->setFont(plain);
    Place(Check1, 420, 1380, 2595, 240); // tall enough for its whole mark

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdAddOK, &QPushButton::clicked, this, [this] { cmdAddOK_Click(); });
    connect(cmdAddCancel, &QPushButton::clicked, this, [this] { cmdAddCancel_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });

    setFixedSize(TwipsX(3540), TwipsY(4515 - kTitleTwips));
    new ActivationWatch(this, [this] { Form_Activate(); });
    Form_Load();
}

SwitchForm::~SwitchForm()
{
    // The pointer is cleared just when it still names this form, so that destroying an older form
    // cannot wipe out a newer one's entry.
    if (g_form == this)
        g_form = nullptr;
    window::Main.ModalWindowUp = 0;
}

// Where a choice is stored or a caption picked, this is tested before the mode, so an automatic
// player request wins over whatever mode is still set.
bool SwitchForm::AutoPlayUse() const
{
    return strategy::Auto.AutoPlayRequested != 0;
}

int SwitchForm::Mode() const
{
    return Board.Players.SwitchFormMode;
}

// Takes an outer height and sets the inner one: 4365 becomes 4365 - 405 = 3960 twips. The width is
// left as it is, so callers set that first.
void SwitchForm::SetHeightTwips(int twips)
{
    setFixedSize(width(), TwipsY(twips - kTitleTwips));
    // The window's title bar here is not as tall as the design's: the name frame keeps its foot.
    const int frameFoot = Frame2->geometry().bottom() + 1 + TwipsY(kFrameTop);
    // While names are typed, the frame's foot is the least height. For a rename, 2100 - 405 = 1695
    // is less than 90 + 1755 + 90 = 1935, so 1935 wins. Mode 99 is tested as well because
    // Form_Load calls this before the frame is shown.
    if ((!Frame2->isHidden() || Mode() == 99) && height() < frameFoot)
        setFixedSize(width(), frameFoot);
}

void SwitchForm::PlaceButton(QPushButton* b, int left, int top)
{
    b->move(TwipsX(left), TwipsY(top));
}

// Setting all six in one pass keeps at most one default button; a null argument leaves none.
void SwitchForm::MakeDefault(QPushButton* b)
{
    for (QPushButton* other : {cmdOK, cmdRemove, cmdCancel, cmdAdd, cmdAddOK, cmdAddCancel})
        other->setDefault(other == b);
}

// The pointer jumps to the widget's centre only if the person has switched AutoDialog on.
void SwitchForm::PointAt(QWidget* w)
{
    if (prefs::Prefs.AutoDialog)
        platform::MovePointer(w, w->rect().center());
}

// The name frame stands over the list's button row. While it shows, the list's frame ends just
// above it, so that the list keeps its bottom edge in sight; afterwards it has its own height again.
void SwitchForm::FitListAboveNameFrame()
{
    const int full = TwipsY(kListHeight);
    const int above = Frame2->y() - Frame1->y() - 1;
    // With the name frame at 2610 and the list at 90, the list shrinks from 3165 to about 2520
    // twips, less one pixel. isVisibleTo asks whether the frame would show along with the window,
    // so the answer is right even before the window is on screen. The test on above keeps the full
    // height if the frame has no room over it.
    Frame1->resize(Frame1->width(), Frame2->isVisibleTo(this) && above > 0 ? std::min(full, above) : full);
}

void SwitchForm::Form_Load()
{
    shell::Trap("Switch:Form_Load", [this] {
        const int mode = Mode();
        // A rename needs no list, so the name frame takes the list's place at the top.
        if (mode == 99) {
            Frame1->hide();
            Frame2->move(Frame2->x(), TwipsY(kFrameTop));
            SetHeightTwips(2100);
        }
        HelpTopic = strategy::Auto.AutoPlayActive ? 1006 : mode == 5 ? 2100 : 1012;
        QString line = "Select next player.";
        if (AutoPlayUse())
            line = "Select auto player skill.";
        else if (mode == 5)
            line = "Select opponent skill.";
        else if (mode == 99)
            line = "Select your new name.";
        audio::SpeakOut(0, line);
        // Stays set while the window is up; OK, Cancel and the destructor each clear it.
        window::Main.ModalWindowUp = -1;
    });
}

void SwitchForm::UnselectAll()
{
    for (QRadioButton* o : Option1)
        o->setChecked(false);
}

// Does by hand the exclusion that was switched off in the constructor. Clicking an option that is
// already ticked would untick it, and setting all twelve here puts the tick back. Option1_Click
// then stores the choice and sets the buttons.
void SwitchForm::SelectOption(int index)
{
    for (int i = 0; i < 12; ++i)
        Option1[i]->setChecked(i == index);
    Option1_Click(index);
}

// Refills the options from a fresh listing, so an option's index means a different player after an
// add or a remove. Leftover copies met on the way are deleted, and WindowPlayers is rebuilt in
// option order.
void SwitchForm::GetPlayerNames()
{
    shell::Trap("Scoring:GetPlayerNames", [this] {
        auto& shown = Board.Players.WindowPlayers;
        shown.clear();
        int option = 0;
        for (const ListingEntry& e : PlayerListing()) {
            if (e.Variant) {
                // A parked or temporary copy left behind: its maker-folder files go.
                const QString stem = e.FileName.left(e.FileName.size() - 6);
                for (const char* ext : {"cvsoff", "cvstmp", "cvkoff", "cvktmp"}) {
                    const QString path = shell::App.MakerFolder + "/" + stem + ext;
                    if (shell::FileExists(path))
                        shell::KillFile(path);
                }
                continue;
            }
            // Skips instead of ending the loop once twelve players are shown, so that leftover
            // copies further down the listing are still cleared.
            if (!e.Player || option >= 12)
                continue;
            Option1[option]->setText(e.Name);
            Option1[option]->setEnabled(true);
            Option1[option]->show();
            shown << e.Name;
            ++option;
        }
        // Options without a player stay visible but cannot be clicked, and hold the placeholder
        // text in place of an old name.
        for (; option < 12; ++option) {
            Option1[option]->setText(kUnusedOption);
            Option1[option]->setEnabled(false);
            Option1[option]->show();
        }
        CheckCommandButtons();
    });
}

// Starts from both buttons enabled and then takes Remove away when fewer than two entries exist or
// the ticked option is the current player. The result depends on the ticks, so it must run again
// after they change.
void SwitchForm::CheckCommandButtons()
{
    shell::Trap("Scoring:CheckCommandButtons", [this] {
        cmdAdd->setEnabled(true);
        cmdRemove->setEnabled(true);
        const int entries = int(PlayerListing().size());
        if (entries < 2) {
            cmdRemove->setEnabled(false);
        } else {
            // The listing can be longer than the window, so the loop stops at the twelve options
            // there are.
            for (int i = 0; i < qMin(entries, 12); ++i)
                if (Option1[i]->isChecked() && Option1[i]->text() == prefs::Prefs.PlayerName)
                    cmdRemove->setEnabled(false);
        }
        if (Mode() == 1)
            cmdCancel->show();
    });
}

// Finds the option by its text, ignoring case, and selects it through SelectOption, so the stored
// index and the buttons follow. False means no option bears the name, and then the ticks are
// unchanged.
bool SwitchForm::SetOptionName(const QString& name)
{
    return shell::Trap("Switch:SetOptionName", [&] {
        for (int i = 0; i < 12; ++i)
            if (Option1[i]->text().compare(name, Qt::CaseInsensitive) == 0) {
                SelectOption(i);
                return true;
            }
        return false;
    }, name);
}

void SwitchForm::Option1_Click(int index)
{
    shell::Trap("Switch:Option1_Click", [&] {
        const int mode = Mode();
        const bool current = Option1[index]->text().compare(prefs::Prefs.PlayerName, Qt::CaseInsensitive) == 0;
        // At start-up the current player may be confirmed, so the buttons stay on. In mode 3,
        // ticking the current player gives !(true && true), which is false: there is nothing to
        // switch to, and that player must not be removed.
        const bool enable = !(mode != 1 && current);
        cmdOK->setEnabled(enable);
        cmdRemove->setEnabled(enable);
        if (mode == 1)
            MakeDefault(cmdOK);
        // The same index means a skill or a list position depending on the use: ticking "Standard"
        // stores 2 as the skill, while the third player stores 2 as SelectedPlayerIndex.
        if (AutoPlayUse())
            AutoPlayerSkill() = qint16(index);
        else if (mode == 5)
            prefs::Prefs.OpponentSkill[0] = qint16(index);
        else
            Board.Players.SelectedPlayerIndex = qint16(index);
    }, index);
}

void SwitchForm::Form_Activate()
{
    shell::Trap("Switch:Form_Activate", [this] {
        const int mode = Mode();
        update();
        if (AutoPlayUse())
            PointAt(cmdCancel);
        else if (mode == 5)
            PointAt(cmdOK);
        else if (mode != 99)
            PointAt(cmdCancel);
        if (!AutoPlayUse() && mode != 5) {
            // At the start "Select" takes the first player when none is chosen: that player is
            // shown chosen, so the person sees whom Select takes.
            if (!SetOptionName(prefs::Prefs.PlayerName) && mode == 1 && Option1[0]->isEnabled()
                && std::none_of(std::begin(Option1), std::end(Option1), [](const QRadioButton* o) { return o->isChecked(); }))
                SelectOption(0);
            // In mode 1 the selection just made has enabled Remove through Option1_Click, so it is
            // switched off after that, not before.
            cmdRemove->setEnabled(false);
        }
        shell::App.MousePointerRefresh = -1;
        shell::SetMousePointer(96);
        cmdCancel->setText("Cancel");
        // A rename has no list to start from, so the name entry opens as if Add had been pressed.
        if (mode == 99)
            cmdAdd_Click();
        if (mode == 1) {
            cmdCancel->setText("Quit");
            cmdOK->setEnabled(true);
            cmdCancel->show();
        }
    });
}

// The player or skill is already stored by Option1_Click; what is left to take over is the two
// check boxes, kept as -1 for on and 0 for off.
void SwitchForm::cmdOK_Click()
{
    shell::Trap("Switch:cmdOK_Click", [this] {
        strategy::Auto.QuickAutoPlay = chkFastAutoDisplay->isChecked() ? -1 : 0; // FastAutoPlay
        audio::Audio.Sounds.QuietAutoPlay = chkQuietAutoDisplay->isChecked() ? -1 : 0;
        window::Main.ModalWindowUp = 0;
        window::CheckMousePosition();
        accept();
    });
}

// At start-up this button quits the program. In the other uses it may read "Done" after a player
// was added or removed: that change has already been made and stays, but the window still reports
// that no switch was chosen.
void SwitchForm::cmdCancel_Click()
{
    shell::Trap("Switch:cmdCancel_Click", [this] {
        if (Mode() == 1) {
            prefs::Prefs.ExitMode = 0;
            prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, -1, 99);
            shell::EndProgram();
            // If EndProgram returns without an ending being requested, control goes on below and
            // the window closes as an ordinary cancel.
            if (shell::App.EndingRequested) {
                accept();
                platform::EndProcessNow(0);
            }
        }
        // Both are set whatever the use, so the caller can look at the one that belongs to its
        // request.
        Board.Players.SwitchCancelled = -1;
        AutoPlayerSkill() = -1;
        window::Main.ModalWindowUp = 0;
        window::CheckMousePosition();
        accept();
    });
}

void SwitchForm::cmdAdd_Click()
{
    shell::Trap("Switch:cmdAdd_Click", [this] {
        const int mode = Mode();
        // A rename adds no entry, so the limit on the listing does not stop it.
        if (int(PlayerListing().size()) >= kListingLimit && mode != 99) {
            shell::SoundBell();
            shell::ShowMessage("Remove a player before adding another.", 1, "OK", "", "", "", 1, "Player List Full");
            return;
        }
        // The list's state has to be saved before the lines below disable its buttons;
        // cmdAddCancel_Click restores it from here. A rename has no list to go back to.
        if (mode != 99) {
            ListState& b = m_beforeAdd;
            b = ListState();
            for (int i = 0; i < 12; ++i)
                if (Option1[i]->isChecked()) {
                    b.checked = i;
                    break;
                }
            b.selectedPlayer = Board.Players.SelectedPlayerIndex;
            b.ok = cmdOK->isEnabled();
            b.remove = cmdRemove->isEnabled();
            b.cancel = cmdCancel->isEnabled();
            b.add = cmdAdd->isEnabled();
            for (QPushButton* d : {cmdOK, cmdRemove, cmdCancel, cmdAdd})
                if (d->isDefault())
                    b.defaultButton = d;
        }
        // The frame must be showing before SetHeightTwips and FitListAboveNameFrame run, because
        // both measure by whether it is visible.
        Frame2->show();
        if (mode == 99)
            Frame2->setTitle("Enter new name for \"" + prefs::Prefs.PlayerName + "\"");
        Text1->clear();
        if (mode != 99) {
            SetHeightTwips(kAddingHeight);
            FitListAboveNameFrame();
        }
        // Clearing a box that is already empty sends no textChanged, so OK is disabled here and
        // not left to Text1_Change.
        cmdAddOK->setEnabled(false);
        cmdOK->setEnabled(false);
        cmdAdd->setEnabled(false);
        MakeDefault(cmdAddOK);
        cmdRemove->setEnabled(false);
        cmdCancel->setEnabled(false);
        const QString last = prefs::IniReadString(prefs::kProduct, "LastPlayer", "@");
        Check1->setText("Use " + last.trimmed() + " 's preferences");
        Text1->setFocus();
        PointAt(cmdAddCancel);
    });
}

// Any text at all enables OK; the real checks wait for cmdAddOK_Click. A single space, for
// instance, enables the button and is then refused as no name.
void SwitchForm::Text1_Change()
{
    shell::Trap("Switch:Text1_Change", [this] {
        cmdAddOK->setEnabled(!Text1->text().isEmpty());
        shell::App.MousePointerRefresh = -1;
        shell::SetMousePointer(shell::App.CurrentPointerCode);
    });
}

namespace {

// One file of the player's to move: from, to.
using Move = std::pair<QString, QString>;

// Renames the player's files (scoreboard, game in progress, turn files) and store sections
// (the player's own with every value, and its preference backup) to the new name, and makes the
// new name the current and last player. Empty when done; otherwise nothing has changed and the
// text says why. The names are copies: the caller passes the current name, which changes on the way.
QString RenamePlayer(QString from, QString to)
{
    auto& p = prefs::Prefs;
    // Works in four stages: list the moves, check them all, move the files, then change the store.
    // The store comes last because the file moves can be taken back by renaming.
    QList<Move> moves;
    for (const auto& path : {&ScoreboardPath, &GameInProgressPath})
        if (QFileInfo::exists(path(from)))
            moves.append({path(from), path(to)});
    const QDir turnData(shell::App.MakerFolder + "/Turn Data");
    // For "Anna" the prefix is "anna~g", so "anna~g12.cvt" becomes "bob~g12.cvt" when the new name
    // is "Bob". The "~g" keeps a player called "Ann" from taking Anna's files.
    const QString oldPrefix = from.toLower() + "~g";
    for (const QString& file : turnData.entryList({"*.cvt"}, QDir::Files, QDir::Name))
        if (file.toLower().startsWith(oldPrefix))
            moves.append({turnData.filePath(file), turnData.filePath(to.toLower() + "~g" + file.mid(oldPrefix.size()))});

    // Every folder and target is tested before the first file moves, so these failures leave
    // nothing to undo.
    for (const Move& m : moves) {
        const QString folder = QFileInfo(m.first).path();
        if (!shell::FolderWritable(folder))
            return "Name not changed: the folder " + folder + " cannot be written.";
        if (QFileInfo::exists(m.second))
            return "Name not changed: " + m.second + " is in the way.";
    }
    QList<Move> done;
    // Goes backwards over the moves that succeeded, which is why a move is added to done only
    // after its rename.
    const auto undo = [&] {
        for (auto m = done.crbegin(); m != done.crend(); ++m)
            QFile::rename(m->second, m->first);
    };
    for (const Move& m : moves) {
        // QFile::rename does not overwrite an existing file, so a target that appeared since the
        // check stops the rename here.
        if (!QFile::rename(m.first, m.second)) {
            undo();
            return "Name not changed: " + m.first + " could not be moved.";
        }
        done.append(m);
    }

    // Stays false unless both sections moved and the commit succeeded. The inner braces end the
    // transaction before the failure branch below drops the cache.
    bool stored = false;
    {
        platform::RegTransaction transaction;
        const QString backup = QString(prefs::kPreSafeSuffix);
        if (prefs::MoveSection(from, to) && prefs::MoveSection(from + backup, to + backup)) {
            // The name changes between moving the sections and saving: the options then go to the
            // new name's section, which already holds the moved values.
            p.PlayerName = to;
            prefs::SaveOptions(); // what the person changed and has not saved yet goes with the name
            prefs::IniWriteString(prefs::kProduct, "LastPlayer", to, "@");
            stored = transaction.Commit();
        }
    }
    if (!stored) {
        // The store on disk is the one from before: what memory holds is read from it again.
        platform::RegForgetCache();
        p.PlayerName = from;
        undo();
        return "Name not changed: the preferences could not be saved in " + platform::RegistryFile() + ".";
    }
    return QString();
}

} // namespace

// Leaves the name frame open for another try. Emptying the box fires Text1_Change, which disables
// OK until something is typed.
void SwitchForm::Refuse(const QString& text, const QString& caption)
{
    shell::SoundBell();
    shell::ShowMessage(text, 3, "OK", "", "", "", 1, caption);
    Text1->clear();
}

// Checks the typed name step by step, and nothing is stored until all the checks have passed. Then
// it either renames the current player or creates a new one and returns to the list.
void SwitchForm::cmdAddOK_Click()
{
    shell::Trap("Switch:cmdAddOK_Click", [this] {
        auto& p = prefs::Prefs;
        QString name = Text1->text().trimmed();
        // Files are named in lower case, which can be longer ("İ"): both must fit the list's eight.
        if (name.size() > 8 || name.toLower().size() > 8)
            return Refuse("Too many characters, name ignored", shell::kProductName);
        if (name.isEmpty())
            return Refuse("No name specified", shell::kProductName);
        // The ends are already trimmed, so a space found here is inside the name, as in "Ann B".
        if (name.contains(' '))
            return Refuse(kNoSpaces, kInvalidCaption);
        if (!shell::ValidPlayerName(name))
            return Refuse("Invalid characters", shell::kProductName);
        // Converted before the test for a used name, so that the test sees the same form the files
        // and the store will get.
        name = StoredName(name);
        if (PlayerNameUsed(name))
            return Refuse("Name already in use", shell::kProductName);

        if (Mode() == 99) {
            // The whole player moves under the new name, or nothing does and the person hears why.
            const QString why = RenamePlayer(p.PlayerName, name);
            if (!why.isEmpty())
                return Refuse(why, "Change Name");
            window::Main.ModalWindowUp = 0;
            accept();
            return;
        }

        // Made new: a file made meanwhile under the name is never emptied.
        QFile made(ScoreboardPath(name));
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A folder that cannot be written is no fault of the name.
            const QString folder = QFileInfo(made.fileName()).path();
            if (!shell::FolderWritable(folder))
                return Refuse("Player not added: the folder " + folder + " cannot be written.", shell::kProductName);
            return Refuse(kNoSpaces, kInvalidCaption);
        }
        made.close();
        // No preferences are copied here: the new player's section just notes whose are to be
        // taken.
        if (Check1->isChecked()) {
            const QString last = prefs::IniReadString(prefs::kProduct, "LastPlayer", "@");
            prefs::IniWriteString(name, "InheritPending", last, "");
        }
        GetPlayerNames();
        // Hidden first, because the next two calls would otherwise still make room for the frame.
        Frame2->hide();
        FitListAboveNameFrame();
        SetHeightTwips(Mode() == 1 ? kMode1Height : kSwitchHeight);
        cmdOK->setEnabled(true);
        // The new player is looked up by name because the refill may have put it at any position.
        // Selecting it also stores its index, so Switch takes the new player.
        UnselectAll();
        if (SetOptionName(name))
            cmdOK->setEnabled(true);
        // Needed once more after GetPlayerNames has done it, since the tick has moved and Remove
        // depends on it.
        CheckCommandButtons();
        cmdCancel->setEnabled(true);
        cmdCancel->setText("Done");
    });
}

// Nothing was written while the name was typed, so there are just window states to restore. A
// rename has no list behind it and closes as cancelled.
void SwitchForm::cmdAddCancel_Click()
{
    shell::Trap("Switch:cmdAddCancel_Click", [this] {
        const int mode = Mode();
        if (mode == 99) {
            Board.Players.SwitchCancelled = -1;
            window::Main.ModalWindowUp = 0;
            accept();
            return;
        }
        Frame2->hide();
        FitListAboveNameFrame();
        SetHeightTwips(mode == 1 ? kMode1Height : kSwitchHeight);
        // The list goes back to what it was before Add: a box that came up meanwhile selected the
        // current player again, and a list with no player ticked but Switch enabled would switch to
        // whoever was last clicked.
        const ListState& b = m_beforeAdd;
        // Sets the ticks directly instead of through SelectOption, whose Option1_Click would
        // overwrite the index and buttons restored below.
        for (int i = 0; i < 12; ++i)
            Option1[i]->setChecked(i == b.checked);
        Board.Players.SelectedPlayerIndex = b.selectedPlayer;
        cmdOK->setEnabled(b.ok);
        cmdRemove->setEnabled(b.remove);
        cmdCancel->setEnabled(b.cancel);
        cmdAdd->setEnabled(b.add);
        MakeDefault(b.defaultButton);
    });
}

void SwitchForm::cmdRemove_Click()
{
    shell::Trap("Switch:cmdRemove_Click", [this] {
        // The index outlives the window, so it is checked against the twelve options before use.
        const int index = Board.Players.SelectedPlayerIndex;
        if (index < 0 || index >= 12)
            return;
        const QString name = Option1[index]->text();
        // Only a listed player other than the current one can go.
        if (!Board.Players.WindowPlayers.contains(name)
            || name.compare(prefs::Prefs.PlayerName, Qt::CaseInsensitive) == 0)
            return;
        const qint16 answer = shell::ShowMessage("Are you sure that you want to remove " + name + "?", 2, "Yes",
                                                 "No", "", "", 1, "Delete Scoreboard");
        if (answer == 1) {
            for (const QString& path : {ScoreboardPath(name), GameInProgressPath(name)})
                if (shell::FileExists(path))
                    shell::KillFile(path);
            // The section named "Player" is kept even when that player's files go.
            if (name != "Player")
                prefs::IniDelete(name);
            GetPlayerNames();
        }
        // Removing a player moves the later ones up, so the old index may now mean someone else:
        // without the second of three, the third becomes the second. Selecting the current player
        // by name sets a valid index again, also after a "No".
        UnselectAll();
        SetOptionName(prefs::Prefs.PlayerName);
        cmdRemove->setEnabled(false);
        cmdCancel->setText("Done");
        CheckCommandButtons();
    });
}

// Lays the window out for the current use without showing it. Form_Load runs only when a new form
// is built here, while the layout below is done on each call.
SwitchForm* PrepareSwitchForm()
{
    SwitchForm* f = g_form ? g_form : new SwitchForm(); // runs the load
    shell::Trap("Scoring:PrepareSwitchForm", [f] {
        const int mode = Board.Players.SwitchFormMode;
        const bool autoPlay = strategy::Auto.AutoPlayRequested != 0;
        // Each use lays the window out anew from its own width and places.
        shell::UnfitCaption(*f);
        f->UnselectAll();
        // Skills need one column, so window and frame are narrowed and the six options are moved
        // in from 450 to 630.
        if (autoPlay || mode == 5) {
            f->setFixedWidth(TwipsX(2670));
            f->Frame1->setFixedWidth(TwipsX(2175));
            for (int i = 0; i < 6; ++i)
                f->Option1[i]->move(TwipsX(630), f->Option1[i]->y());
            f->cmdOK->show();
        }
        auto moveTo = [](QPushButton* b, int left, int top) { b->move(TwipsX(left), TwipsY(top)); };
        if (autoPlay) {
            f->setWindowTitle("AutoPlayer");
            // The check boxes end at 3330 + 285 = 3615 twips, inside the 4120 - 405 = 3715
            // available. The opponent's skill has no boxes and manages with 3795 - 405 = 3390.
            f->SetHeightTwips(4120);
            f->cmdCancel->show();
            moveTo(f->cmdCancel, 1170, 2610);
            f->cmdCancel->setDefault(true);
            f->chkFastAutoDisplay->show();
            f->chkQuietAutoDisplay->show();
            f->chkQuietAutoDisplay->setEnabled(true);
        } else if (mode == 5) {
            f->setWindowTitle("Opponent Skill Level");
            f->chkFastAutoDisplay->hide();
            f->chkQuietAutoDisplay->hide();
            const int skill = prefs::Prefs.OpponentSkill[0];
            // A stored skill outside 0 to 5 leaves every option unticked.
            if (skill >= 0 && skill < 6)
                f->SelectOption(skill);
            f->SetHeightTwips(3795);
            f->cmdCancel->hide();
            moveTo(f->cmdOK, 675, 2610);
            f->cmdOK->setDefault(true);
        } else if (mode == 99) {
            f->setWindowTitle(QString(shell::kProductName) + " - Change Player Name");
            f->GetPlayerNames();
            for (QRadioButton* o : f->Option1)
                o->setEnabled(false);
            f->cmdRemove->hide();
            f->chkFastAutoDisplay->hide();
            f->chkQuietAutoDisplay->hide();
        } else {
            f->Frame1->setTitle("Select Player Name");
            f->GetPlayerNames();
            f->cmdOK->setText("Switch");
            f->cmdOK->show();
            if (mode == 1) {
                f->SetHeightTwips(kMode1Height);
                f->setWindowTitle("Select Player");
                f->cmdCancel->hide();
                f->cmdRemove->hide();
                // Add belongs to the window and OK to the list's frame, which stands at 180, 90.
                // OK at 1170, 2610 is therefore at 1350, 2700 in the window, on the same row as
                // Add, and the window can do without a button row below the list.
                moveTo(f->cmdAdd, 360, 2700);
                moveTo(f->cmdOK, 1170, 2610);
                f->cmdOK->setText("Select");
                for (QPushButton* b : {f->cmdOK, f->cmdRemove, f->cmdCancel, f->cmdAddOK, f->cmdAddCancel})
                    b->setDefault(false);
                // Add is the default just until an option is selected; Option1_Click then gives
                // that role to Select.
                f->cmdAdd->setDefault(true);
            } else {
                f->SetHeightTwips(kSwitchHeight);
                f->setWindowTitle("Switch Players");
                f->cmdCancel->show();
                f->cmdRemove->show();
                f->cmdCancel->setDefault(true);
            }
            f->cmdAdd->show();
            f->cmdRemove->setEnabled(false);
            f->chkFastAutoDisplay->hide();
            f->chkQuietAutoDisplay->hide();
        }
        // Comes before the centring, which has to use the window's final size.
        shell::FitToCaption(*f);
        // Centred on the usable screen, ten pixels low.
        const int usableWidth = table::RealScreenWidth() / qMax<int>(1, table::Display.TwipsPerPixelX);
        // Twips are turned into pixels, with the divisor held at 1 or more against a zero. A
        // window 280 high on 1040 usable pixels gets its top at (1040 - 280) / 2 + 10 = 390.
        const int usableHeight = table::RealScreenHeight() / qMax<int>(1, table::Display.TwipsPerPixelY);
        f->move((usableWidth - f->width()) / 2, (usableHeight - f->height()) / 2 + 10);
    });
    return f;
}

// Returns when the window has closed; the result is read from the preferences and Board.Players,
// not from the form, which is gone by then.
void ShowSwitchForm()
{
    const bool atStart = Board.Players.SwitchFormMode == 1;
    shell::Intro* splash = shell::App.SplashShowing ? shell::SplashWindow() : nullptr;
    if (atStart) {
        // The player window must come in front of the splash.
        if (splash) {
            splash->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            // Changing a window flag hides a visible window in Qt, so the splash has to be shown
            // again, here and after the dialog.
            splash->show();
        }
        table::SetVisible(table::Services.StatusBar, false);
    }
    SwitchForm* f = PrepareSwitchForm();
    platform::RunModal(*f);
    delete f;
    // The splash may have gone while the window was open, so the pointer is compared with the
    // present splash before it is used.
    if (atStart && splash && shell::SplashWindow() == splash) {
        splash->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        splash->show();
    }
}

} // namespace scores
