/*
 * Keeps the numbered option boxes of the preferences window consistent with one another. A click
 * reaches optNum_Click, which deals with the boxes that need an action of their own and then,
 * except for box 71, passes the number to CheckEnabled, whose ordered rules tick, untick, enable
 * or disable dependent boxes. The preset handlers change groups of boxes in one go, in an order
 * that respects those rules. The boxes hold most of the state, while some choices go straight into
 * the shared preference, audio and display records. Clicks that arrive while Filling() is true are
 * ignored.
 */
#include "prefsdialog/rules.h"

#include "audio/state.h"
#include "cards/sheet.h"
#include "cards/design.h"
#include "cards/state.h"
#include "game/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/handlers.h"
#include "prefsdialog/options.h"
#include "prefsdialog/state.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "table/screen.h"
#include "table/state.h"
#include "window/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <optional>

namespace prefsdialog {

namespace {

ConfigForm* F()
{
    return Config();
}

bool On(int box)
{
    return F()->optnum[box]->isChecked();
}

void Set(int box, bool on)
{
    F()->optnum[box]->setChecked(on);
}

void Enable(int box, bool on)
{
    F()->optnum[box]->setEnabled(on);
}

// The presets' "turn on" and "turn off" leave a disabled box alone.
void TurnOn(int box)
{
    if (!On(box) && F()->optnum[box]->isEnabled())
        Set(box, true);
}

void TurnOff(int box)
{
    if (On(box) && F()->optnum[box]->isEnabled())
        Set(box, false);
}

// The match is exact and case-sensitive, so a heading renamed in the tree must be renamed here
// too, or optNum_Click no longer resets the section to 0 for it.
bool IsGroupNode(const QString& text)
{
    static const char* const groups[] = {"Preferences", "Game Play", "Participants", "Appearance",
                                         "Interface", "Audio", "Operation"};
    for (const char* g : groups)
        if (text == g)
            return true;
    return false;
}

// Puts a line break between the lines and none after the last; an empty string in the list gives a
// blank line.
QString LinesOf(std::initializer_list<const char*> lines)
{
    QString text;
    int i = 0;
    for (const char* line : lines) {
        if (i++)
            text += "\n";
        text += line;
    }
    return text;
}

} // namespace

// Runs the numbered rules from top to bottom. With changed at -1, runs() says yes to every rule
// that asks it; otherwise just the rules naming the clicked box run, plus rule 9. A rule sees what
// earlier ones did, so in a full pass the first of two conflicting boxes wins, and reordering the
// rules changes the outcome.
void CheckEnabled(int changed)
{
    shell::Trap("Options:CheckEnabled", [changed] {
        ConfigForm* f = F();
        const bool full = changed == -1;
        auto runs = [&](std::initializer_list<int> boxes) {
            if (full)
                return true;
            for (int b : boxes)
                if (b == changed)
                    return true;
            return false;
        };
        // Held until the rules are done, so that boxes they change do not come back through
        // optNum_Click as clicks of their own.
        std::optional<FillingGuard> guard;
        if (!full)
            guard.emplace();

        if (runs({7})) // 1
            f->Frame40->setTitle(On(7) ? "Starter of Subsequent Rounds" : "Starter of Game or Round");
        if (runs({30})) { // 2
            if (On(30)) {
                Set(47, false);
                Enable(47, false);
            } else {
                Enable(47, true);
            }
        }
        // These boxes depend on the deal and not on another box, so a click has nothing to update
        // here.
        if (full) { // 3: the scoring may change only before the person's first card of a deal
            const bool open = game::Game.Deal.DealUntouched != 0;
            Enable(36, open);
            Enable(37, open);
            f->Frame25->setTitle(open ? "Scoring" : "Scoring (cannot change during round)");
        }
        // Unticking 38 clears 62 and 34 as well as greying them, because a greyed box keeps its
        // tick and On() would still report it.
        if (runs({38})) { // 4
            if (On(38)) {
                Enable(62, true);
                Enable(34, true);
            } else {
                Enable(62, false);
                Set(62, false);
                Enable(34, false);
                Set(34, false);
            }
        }
        if (runs({34})) { // 5
            if (On(34)) {
                Enable(24, true);
            } else {
                Enable(24, false);
                Set(24, false);
            }
        }
        // Rules 6 to 8 allow at most one of 48, 49 and 51, though all may be off. A click keeps
        // the box just ticked. In a full pass with 48 and 49 both on, rule 6 clears 49, and rules
        // 7 and 8 find nothing to do.
        if (runs({48}) && On(48) && (On(49) || On(51))) { // 6
            Set(49, false);
            Set(51, false);
        }
        if (runs({49}) && On(49) && (On(48) || On(51))) { // 7
            Set(48, false);
            Set(51, false);
        }
        if (runs({51}) && On(51) && (On(48) || On(49))) { // 8
            Set(48, false);
            Set(49, false);
        }
        // 9, always.
        Enable(10, !On(49));
        // Not tied to a click on 49, because rules 6 and 8 can clear 49 when another box was
        // clicked: ticking 48 must also free box 10 and hide this label.
        f->Label6->setVisible(On(49));
        if (runs({65}) && On(65) && On(66)) // 10
            Set(66, false);
        if (runs({66}) && On(65) && On(66)) // 11
            Set(65, false);
        // Box 6 depends on 66, but a click on 65 can clear 66 in rule 10, so this rule listens to
        // both numbers and has to follow rules 10 and 11.
        if (runs({65, 66})) { // 12
            if (On(66)) {
                Enable(6, true);
            } else {
                Enable(6, false);
                Set(6, false);
            }
        }
        if (runs({8}) && On(8) && On(52)) // 13
            Set(52, false);
        if (runs({52}) && On(8) && On(52)) // 14
            Set(8, false);
        if (runs({20})) { // 15
            if (On(20)) {
                Set(33, true);
                Enable(33, false);
                Set(28, true);
                Enable(28, false);
                Set(29, false);
                Enable(29, false);
            } else {
                Enable(33, true);
                Enable(28, true);
                Enable(29, true);
                // Only a click on 20 itself takes back the ticks it forced. A full pass also gets
                // here with 20 off, and then 28 and 33 may hold choices that must stay.
                if (changed == 20) {
                    Set(28, false);
                    Set(33, false);
                }
            }
        }
        // Must follow rule 15, which enables 29 whenever 20 is off; here 29 is disabled again if
        // 28 is on.
        if (runs({28})) { // 16
            if (On(28)) {
                Set(29, false);
                Enable(29, false);
            } else {
                Enable(29, true);
                if (changed == 28)
                    Set(29, false);
            }
        }
        if (runs({58})) { // 17
            if (On(58)) {
                Enable(41, true);
                f->Frame35->setTitle("Simplified Box Play");
            } else {
                Enable(41, false);
                Set(41, false);
                f->Frame35->setTitle("Simplified Box Play (Requires Box Deal)");
            }
        }
        if (runs({46})) { // 18
            if (!On(46)) {
                Set(44, false);
                Enable(44, false);
            } else {
                Enable(44, true);
            }
        }
        if (runs({39})) { // 19
            if (!On(39)) {
                Set(42, false);
                Enable(42, false);
            } else {
                Enable(42, true);
            }
        }
        if (runs({40})) { // 20
            if (!On(40)) {
                Set(55, false);
                Enable(55, false);
            } else {
                Enable(55, true);
            }
        }
        if (runs({57})) { // 21
            const bool on = On(57);
            for (QWidget* w : {static_cast<QWidget*>(f->Label12), static_cast<QWidget*>(f->CountLabel1),
                               static_cast<QWidget*>(f->CountScroll1), static_cast<QWidget*>(f->Label10_7),
                               static_cast<QWidget*>(f->Label5_6)})
                w->setEnabled(on);
        }
        if (runs({42})) // 22
            Enable(45, On(42));
        // Box 7 loses its tick, whereas 60 and 61 are merely greyed and keep the choice between
        // them.
        if (runs({57})) { // 23
            if (On(57)) {
                Enable(7, false);
                Set(7, false);
                Enable(60, false);
                Enable(61, false);
            } else {
                Enable(7, true);
                Enable(60, true);
                Enable(61, true);
            }
        }
        // Exactly one of 60 and 61 is on. In a full pass 60 decides, so rule 25 answers just a
        // click on 61.
        if (runs({60})) // 24
            Set(61, !On(60));
        if (changed == 61) // 25
            Set(60, !On(61));
        // 50 and 67 are opposites, and 68 and 69 belong to 67. In a full pass 50 decides, and rule
        // 27 then finds 67 already matching.
        if (runs({50})) { // 26
            if (On(50)) {
                Set(67, false);
                Enable(68, false);
                Enable(69, false);
                Set(68, false);
                Set(69, false);
            } else {
                Set(67, true);
                Enable(68, true);
                Enable(69, true);
            }
        }
        if (runs({67})) { // 27
            if (On(67)) {
                Set(50, false);
                Enable(68, true);
                Enable(69, true);
            } else {
                Set(50, true);
                Enable(68, false);
                Enable(69, false);
                Set(68, false);
                Set(69, false);
            }
        }
    }, changed);
}

void optNum_Click(int index)
{
    shell::Trap("Conf:optNum_Click", [index] {
        if (Filling())
            return;
        ConfigForm* f = F();
        auto& p = prefs::Prefs;
        auto& mode = audio::Audio.SpeechCurrent.Mode;
        if (index == 71) {
            // The sign of Mode follows the tick and its size keeps the level: unticking turns 2
            // into -2, and ticking again gives 2 back. A level of 0 stays 0 and leaves box 43
            // disabled.
            const qint16 level = qint16(qAbs(mode));
            mode = On(71) ? level : qint16(-level);
            Enable(43, mode > 0);
            EnableApply();
            return;
        }
        bool handled = false;
        if ((index == 1 || index == 2) && On(index)) {
            // Counts the pictures in use, the custom card back included; one picture alone does
            // not call for the colour warning.
            const int sum = int(On(1)) + int(On(2)) + OnOff(f->optCardBack[1]->isChecked());
            if (sum > 1) {
                CheckResWarning();
                EnableApply();
                handled = true;
            }
        }
        // "[none]" is what the box shows for no file: it counts as empty.
        const QString music = f->txtMusicFileName->text();
        if (!handled && index == 4 && On(4) && (music.isEmpty() || music == "[none]")) {
            shell::SoundBell();
            shell::ShowMessage("Select music file before enabling music.", 1, "OK", "", "", "", 1,
                               "Cannot Enable Music");
            // The guard keeps this untick from being handled as a click. Apply is left alone,
            // since the box ends as it began.
            FillingGuard fill;
            Set(4, false);
            handled = true;
        }
        // Box 74 swaps the tree for the Option2 buttons. The choice is stored here at once and
        // does not wait for Apply.
        if (!handled && index == 74) {
            auto& d = PrefDialog;
            if (On(74)) {
                QTreeWidgetItem* node = f->TreeView1->currentItem();
                if (node && IsGroupNode(node->text(0)))
                    d.PrefSection = 0;
                {
                    // Under the guard this only marks the button. Option2_Click is then called
                    // directly, which also covers a button that was already marked and so reports
                    // no change.
                    FillingGuard fill;
                    f->Option2[d.PrefSection]->setChecked(true);
                }
                Option2_Click(d.PrefSection);
                f->TreeView1->hide();
            } else {
                f->TreeView1->show();
                QTreeWidgetItem* node = f->Node(d.PrefStartNode);
                if (node) {
                    f->TreeView1->setCurrentItem(node);
                    f->TreeView1->scrollToItem(node);
                    f->TreeView1->setFocus();
                    TreeView1_NodeClick(node);
                }
            }
            // isHidden() reflects the hide() or show() above even if the window itself is not on
            // screen.
            p.ButtonNavigator = f->TreeView1->isHidden() ? -1 : 0;
            prefs::IniWrite(p.PlayerName, "ButtonNavigator", p.ButtonNavigator, 999);
            handled = true;
        }
        if (!handled && index == 78 && On(78)
            && f->cboCardDesign->currentIndex() != f->cboCardBack->currentIndex()) {
            p.CardBackDesign = p.CardDeckDesign;
            // Moved before the two load calls, which read the design name from this list's current
            // text.
            f->cboCardBack->setCurrentIndex(f->cboCardDesign->currentIndex());
            cards::LoadAltCardBacks(f->cboCardBack->currentText(), table::Display.CardSizeChoice);
            cards::LoadCardBackCombo(f->cboCardBack->currentText(), f->Combo1);
            f->Combo1->setCurrentIndex(0);
            cards::Cards.Sheet.AltCardBacksApplied = 0;
            handled = true;
        }
        if (!handled) {
            if (index == 54) {
                p.CardFrame = On(54) ? -1 : 0;
                ShowCustomBack();
            }
            if (index == 23)
                p.SortOptionChanged = -1;
            if (index == 25)
                p.SuitSortOptionChanged = -1;
            if (index == 26)
                p.StaggerOptionChanged = -1;
            EnableApply();
        }
        CheckEnabled(index);
    }, index);
}

// Warns once: the flag is set after a message was really shown. At a depth such as 65536 colours
// it returns early and leaves a later call free to warn.
void CheckResWarning()
{
    shell::Trap("Conf:CheckResWarning", [] {
        auto& d = PrefDialog;
        if (d.PrefDialogShown[0])
            return;
        const double n = table::GetSysColors();
        QString text;
        if (n == 256) {
            text = LinesOf({"Warning: At the current 256-color system resolution setting,",
                            "the simultaneous or repeated use of different 256-color images",
                            "will likely cause incorrect color displays.", "",
                            "This is an unavoidable side-effect of the manner in which",
                            "256-color palettes are managed by the hardware and software",
                            "graphics sub-systems.", "",
                            "You are advised to select 16-color images only, or adjust your",
                            "system configuration to a color resolution greater than 256", "colors."});
        } else if (n <= 16) {
            text = LinesOf({"Warning: At the current 16-color system resolution setting,",
                            "the use of images of 256 or more colors for the Table Effect,",
                            "Mat Effect and/or Custom Card Back, will likely result in",
                            "unattractive color displays.", "",
                            "You are advised to select 16-color images only, or adjust your",
                            "system configuration to a color resolution greater than 256", "colors."});
        } else {
            return;
        }
        shell::ShowMessage(text, 1, "OK", "", "", "", 1, "Color Display Warning");
        d.PrefDialogShown[0] = -1;
    });
}

void aupreset_Click(int index)
{
    shell::Trap("Conf:aupreset_Click", [index] {
        const bool engines = audio::Audio.Speech.SpeechEnginesPresent[0];
        auto& mode = audio::Audio.SpeechCurrent.Mode;
        if (index == 0) {
            TurnOn(4);
            TurnOn(5);
            if (engines) {
                Set(71, true);
                F()->spchmode->setCurrentIndex(1);
                // Assigned last, so that 2 stands whatever the box and the list did to Mode;
                // ticking 71 alone would leave a Mode of 0 at 0.
                mode = 2;
            }
        } else {
            TurnOff(4);
            TurnOff(5);
            if (engines) {
                Set(71, false);
                mode = 0;
            }
        }
        EnableApply();
    }, index);
}

void vispreset_Click(int index)
{
    shell::Trap("Conf:vispreset_Click", [index] {
        ConfigForm* f = F();
        auto& p = prefs::Prefs;
        if (index == 0) {
            TurnOff(3);
            TurnOn(17);
            // 66 comes before 6, because rule 12 keeps 6 disabled while 66 is off and TurnOn
            // passes over a disabled box.
            TurnOn(66);
            TurnOn(6);
            TurnOn(51);
            TurnOn(38);
            // Each picture option is ticked only if its stored file still exists; otherwise it
            // keeps its present state.
            if (shell::FileExists(p.TableEffectFile))
                Set(1, true);
            if (shell::FileExists(p.MatEffectFile))
                Set(2, true);
            if (shell::FileExists(p.CustomCardFile)) {
                f->optCardBack[1]->setChecked(true);
                Set(54, true);
            }
        } else {
            TurnOn(3);
            // Set instead of TurnOff, so that disabled boxes are cleared too.
            for (int box : {17, 66, 54, 6, 51, 1, 2, 38})
                Set(box, false);
            f->optCardBack[0]->setChecked(true);
            table::Display.MasterFontName = window::Main.StartFontName;
            table::Display.MasterFontSize = window::Main.DefaultMasterFontSize;
            const int at = f->cboFont->findText(table::Display.MasterFontName, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (at >= 0)
                f->cboFont->setCurrentIndex(at);
        }
        EnableApply();
    }, index);
}

void effpreset_Click(int index)
{
    shell::Trap("Conf:effpreset_Click", [index] {
        if (index == 0) {
            TurnOff(20);
            TurnOff(19);
            TurnOn(15);
            TurnOn(16);
            TurnOff(50);
        } else {
            // By rule 15, box 20 also brings 28 and 33 on and 29 off; by rule 26, box 50 clears
            // 67, 68 and 69.
            TurnOn(20);
            TurnOn(19);
            TurnOff(15);
            TurnOff(16);
            TurnOn(50);
        }
        EnableApply();
    }, index);
}

void respreset_Click(int index)
{
    shell::Trap("Conf:respreset_Click", [index] {
        if (index == 0) {
            TurnOn(13);
            TurnOn(14);
            TurnOn(64);
        } else {
            TurnOff(13);
            TurnOff(14);
            TurnOff(64);
        }
        EnableApply();
    }, index);
}

// Hands one index to all four presets: 0 takes the first branch in each, any other value the
// second.
void allpreset_Click(int index)
{
    shell::Trap("Conf:allpreset_Click", [index] {
        aupreset_Click(index);
        vispreset_Click(index);
        effpreset_Click(index);
        respreset_Click(index);
    }, index);
}

} // namespace prefsdialog
