/*
 * Turns each click, choice and typed text of the Preferences window into a pending or stored
 * setting and lights Apply when something changed. ConnectPanels ties the controls to the
 * handlers; the loading functions fill the lists and boxes, and two tests, Visible() and
 * Filling(), let handlers tell a person's choice from that filling. Some choices wait in
 * PrefDialog until ApplyConfigOptions takes them, while others go straight into the preferences,
 * so Cancel has to run its revert calls. OK, Apply and Cancel share the enabled state of cmdApply
 * as the mark that changes are waiting.
 */
#include "prefsdialog/handlers.h"

#include "audio/music.h"
#include "audio/panel.h"
#include "audio/settings.h"
#include "audio/sounds.h"
#include "audio/state.h"
#include "audio/training.h"
#include "cards/copy.h"
#include "cards/design.h"
#include "cards/floatcard.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "cards/stock.h"
#include "cards/tricks.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/options.h"
#include "online/state.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/options.h"
#include "prefsdialog/rules.h"
#include "prefsdialog/state.h"
#include "scores/entry.h"
#include "shell/error.h"
#include "shell/fileselect.h"
#include "shell/files.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/colours.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/services.h"
#include "table/sizes.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "window/mainform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace prefsdialog {

namespace {

constexpr char kPictureFilter[] = "Bitmaps(*.jpg;*.wmf;*.bmp)| *.jpg;*.wmf;*.bmp";
constexpr char kSoundFilter[] = "Sounds (*.wav) | *.wav";
constexpr char kMusicFilter[] = "Music Files (*.mid; *.mp3; *.wma) | *.mid;*.mp3;*.wma";
// The high bit marks a system colour instead of red, green and blue bytes. FromRef tests that bit,
// and the score sheet code compares the whole value to see whether the Windows default is already
// chosen.
constexpr qint32 kButtonFace = qint32(0x8000000F);

// Creates the window when none is loaded. Code that may run without a window, such as EnableApply
// and Cancel, asks LoadedConfig() instead, so that it does not bring one into being.
ConfigForm* F()
{
    return Config();
}

// False before the window exists and while it is filled hidden, so handlers that test it ignore
// selections made before the person can see the window.
bool Visible()
{
    ConfigForm* f = LoadedConfig();
    return f && f->isVisible();
}

// The lowest byte is red, then green, then blue: 0x00DAFBFE gives red 254, green 251, blue 218. A
// reference with the high bit set has no such bytes and gets one fixed grey.
QColor FromRef(qint32 ref)
{
    if (ref & 0x80000000)
        return QColor(240, 240, 240); // the button face of the system colours
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// Changes one role and keeps the rest of the widget's palette, so a label can be given its
// background and its text colour in two calls. Without the automatic fill a label would not paint
// its Window colour.
void Paint(QWidget* w, QPalette::ColorRole role, qint32 ref)
{
    QPalette p = w->palette();
    p.setColor(role, FromRef(ref));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Puts the main window's status bar back after the window closes.
void PutStatusBarBack(bool cancel)
{
    // OK and Cancel call this just before the window is hidden, after any applying or reverting,
    // so the bar is drawn with the settings that will stay.
    auto& deal = game::Deal;
    auto& s = table::Services;
    // A cut in progress has precedence over waiting for a start. When neither holds, this first
    // part draws nothing and the section test below does the work.
    if (deal.CutState != 0) {
        table::DrawButtonUp(995);
    } else if (s.WaitingForStart) {
        table::ClearStatusBar();
        game::ShowStartButton(true);
        if (prefs::Prefs.StatusScores)
            scores::CheckScoremasts();
    }
    // Section 1 is Colors, whose test notice stood in the status bar. The notice text is emptied
    // and the buttons are placed again; for other sections it is enough to draw item 18.
    if (PrefDialog.PrefSection == 1) {
        table::SetButtonPositions();
        deal.StatusNoticeText = "";
        if (!s.WaitingForStart) {
            // Clears from the right edge of the buttons onwards and then draws the listed items
            // again, as they lie in the part that the notice may have covered.
            table::ClearStatusBarFrom(s.ButtonsRight);
            for (int item : {10, 13, 14, 15, 16, 17})
                table::DrawButtonDown(item);
        } else if (cancel && deal.CutState != 0) {
            // Reached only while a start is awaited, since the branch above takes the other case;
            // it needs both a cancelled window and a cut in progress.
            table::DrawButtonDown(13);
        }
    } else {
        table::DrawButtonDown(18);
    }
}

void CloseWindow(ConfigForm* f)
{
    // Hiding makes Visible() false at once. The deletion waits for the event loop, because the
    // caller is usually running inside a click signal of one of this window's own buttons and must
    // be able to return through it.
    f->hide();
    f->deleteLater();
}

} // namespace

// Any value but zero counts as filling; the guard writes -1.
bool Filling()
{
    return PrefDialog.PrefDialogFlags[0] != 0;
}

// Keeps the flag's earlier value instead of assuming zero, so guards can nest: an inner one puts
// back -1 and the filling around it goes on; the outermost one puts back 0.
FillingGuard::FillingGuard()
    : kept_(PrefDialog.PrefDialogFlags[0])
{
    PrefDialog.PrefDialogFlags[0] = -1;
}

FillingGuard::~FillingGuard()
{
    PrefDialog.PrefDialogFlags[0] = kept_;
}

// Safe to call from code that may outlive the window: with none loaded it does nothing and creates
// nothing.
void EnableApply()
{
    if (ConfigForm* f = LoadedConfig())
        f->cmdApply->setEnabled(true);
}

// Each device has a note that it is missing and a set of controls, and exactly one of the two is
// shown. Speech, sound and music also lose the tick of their "Enabled" box when the device is
// absent, so a stored "on" is not carried along.
void ShowDevicePanels(ConfigForm* f)
{
    const bool speech = audio::Audio.Speech.SpeechEnginesPresent[0];
    f->Label8->setVisible(!speech);
    for (QGroupBox* g : f->spFrame)
        g->setVisible(speech);
    // "Enabled" cannot turn on what the note says is missing, as the sound and music boxes cannot.
    f->optnum[71]->setEnabled(speech);
    if (!speech)
        f->optnum[71]->setChecked(false);
    // Recognition differs from the other three: its box 80 is hidden with the frames, but its tick
    // is left as it is.
    const bool rec = audio::Audio.Listen.SpeechRecAvailable != 0;
    f->nospreclab->setVisible(!rec);
    f->optnum[80]->setVisible(rec);
    for (QGroupBox* g : f->sprecframe)
        g->setVisible(rec);
    const bool sound = shell::App.SoundAvailable != 0;
    f->Label7->setVisible(!sound);
    f->Frame37->setVisible(sound);
    f->optnum[5]->setVisible(sound);
    if (!sound)
        f->optnum[5]->setChecked(false);
    const bool midi = audio::Audio.Devices.MidiDevicePresent != 0;
    f->Label9->setVisible(!midi);
    f->Frame1->setVisible(midi);
    f->Frame2->setVisible(midi);
    f->optnum[4]->setVisible(midi);
    if (!midi)
        f->optnum[4]->setChecked(false);
}

void ShowColourTestNotice()
{
    // The text is stored before the item is drawn. PutStatusBarBack empties it again when the
    // window closes with Colors in front.
    game::Deal.StatusNoticeText = kColourTestNotice;
    table::DrawButtonDown(11);
}

// ---- OK, Apply and Cancel.

// Marks Apply's work under way for as long as it runs, however it ends: a close meanwhile is
// refused, as the disabled Cancel button refuses a click.
struct ApplyingGuard {
    // The destructor writes 0, not the earlier value, so these guards must not nest. That is why
    // OK calls ApplyConfigOptions directly and does not go through cmdApply_Click.
    ApplyingGuard() { PrefDialog.ApplyUnderWay = -1; }
    ~ApplyingGuard() { PrefDialog.ApplyUnderWay = 0; }
};

// Applies the waiting changes and leaves the window open. Apply itself is not enabled again at the
// end; the next change does that through EnableApply.
void cmdApply_Click()
{
    shell::Trap("Conf:cmdApply_Click", [] {
        ApplyingGuard applying;
        ConfigForm* f = F();
        // All three buttons go dark before the work starts, so that a click handled during a long
        // apply cannot start a second one or close the window.
        f->cmdApply->setEnabled(false);
        f->cmdOK->setEnabled(false);
        f->cmdCancel->setEnabled(false);
        shell::SetMousePointer(97);
        ApplyConfigOptions();
        // Applying may redraw the status bar's message panel (the scores shown there, say): the
        // colour test stays while the Colors section is in front.
        if (PrefDialog.PrefSection == 1)
            ShowColourTestNotice();
        shell::SetMousePointer(96);
        f->cmdOK->setEnabled(true);
        f->cmdCancel->setEnabled(true);
    });
}

// Applies if anything is waiting, puts the status bar back, closes the window and then starts a
// new deal if the changes asked for one. The buttons are not enabled again because this window is
// on its way to deletion.
void cmdOK_Click()
{
    shell::Trap("Conf:cmdOK_Click", [] {
        ApplyingGuard applying;
        ConfigForm* f = F();
        auto& d = PrefDialog;
        f->cmdOK->setEnabled(false);
        f->cmdCancel->setEnabled(false);
        shell::ErrorMessage(0);
        shell::SetMousePointer(97);
        // An enabled Apply button is the record that changes are waiting. When it is disabled, OK
        // closes without applying, for instance straight after a click on Apply.
        if (f->cmdApply->isEnabled()) {
            f->cmdApply->setEnabled(false);
            ApplyConfigOptions();
        }
        PutStatusBarBack(false);
        CloseWindow(f);
        // The new deal comes after the window is hidden. The flag is cleared before the deal
        // begins, so one request gives one deal; while a start is awaited the flag stays set and
        // no deal is made here.
        if (d.ConfigRefreshFlag && !table::Services.WaitingForStart) {
            d.ConfigRefreshFlag = 0;
            game::Deal.DealSeed = -1;
            game::InitiateRedeal(false);
        }
        shell::SetMousePointer(96);
    });
}

// Undoes what was tried or stored while the window was open, then closes it. With no window loaded
// there is nothing to undo and it returns at once.
void cmdCancel_Click()
{
    shell::Trap("Conf:cmdCancel_Click", [] {
        ConfigForm* f = LoadedConfig();
        if (!f)
            return;
        auto& d = PrefDialog;
        f->cmdCancel->setEnabled(false);
        f->cmdOK->setEnabled(false);
        // While the player name holds this marker, Cancel reverts nothing and the window is not
        // closed from here.
        if (prefs::Prefs.PlayerName == prefs::kFinishingMarker)
            return;
        // The colours are taken back first. ApplyNewColors follows only if Preview was used, which
        // is what flag 1 records; without a preview nothing on the table was changed.
        RevertColors();
        if (d.PrefDialogFlags[1])
            ApplyNewColors();
        // Set by the music Test button, whether it started or stopped a tune, so an untouched
        // music panel is not disturbed.
        if (d.MusicSettingsChanged)
            RevertMusic();
        RevertOthers();
        audio::RecoverSpeechConfig();
        shell::ErrorMessage(0);
        PutStatusBarBack(true);
        CloseWindow(f);
    });
}

// ---- Colors panel.

void optColor_Click(int index)
{
    // Brings one colour target to the front: its hint, its sample in Label3, and which of "Back"
    // and "Text" may be chosen. ResetColours also calls it with the current target, to show the
    // sample again after the table was refilled.
    shell::Trap("Conf:optColor_Click", [index] {
        ConfigForm* f = F();
        auto& d = PrefDialog;
        const auto& p = prefs::Prefs;
        f->optColor[index]->setChecked(true);
        // Must be set before Option1 is touched below: the toggled handler of Option1[0] reads it,
        // and for target 3 runs CheckScoreCommand again once the "Back" choice has settled.
        f->CurrentColorTarget = qint16(index);
        if (index == 8) {
            CheckHiliteCommand();
        } else if (index == 3) {
            CheckScoreCommand();
        } else {
            // The one-click button serves targets 3 and 8 alone. For the table and the mat, a hint
            // explains why a new colour will not be seen while a picture covers it; other targets
            // get an empty hint.
            f->Command1->hide();
            QString hint;
            if (index == 0 && p.TableEffect)
                hint = "Table color may be changed but is not displayed while Table Effect is enabled.";
            if (index == 1 && p.MatEffect)
                hint = "Mat color may be changed but is not displayed while Mat Effect is enabled.";
            f->Label2->setText(hint);
        }
        const auto& pair = d.PrefColorTable[index];
        switch (index) {
        // Targets 2 and 3 have two colours, so both halves can be edited and the sample shows one
        // upon the other. Selection starts at the background.
        case 2:
        case 3:
            Paint(f->Label3, QPalette::Window, pair[0]);
            Paint(f->Label3, QPalette::WindowText, pair[1]);
            f->Label3->setText("Text Color");
            f->Option1[0]->setEnabled(true);
            f->Option1[1]->setEnabled(true);
            f->Option1[0]->setChecked(true);
            f->Preview->setEnabled(true);
            break;
        // Targets 4 and 5 are text colours alone: only half 1 of the pair is used, and the sample
        // stands on the stored dialog background. Preview is disabled for them.
        case 4:
        case 5:
            Paint(f->Label3, QPalette::Window, p.DialogBackColor);
            Paint(f->Label3, QPalette::WindowText, pair[1]);
            f->Label3->setText("Text Color");
            f->Option1[0]->setEnabled(false);
            f->Option1[1]->setEnabled(true);
            f->Option1[1]->setChecked(true);
            f->Preview->setEnabled(false);
            break;
        // The remaining targets have a background alone, so the sample carries no text and "Text"
        // cannot be chosen.
        default:
            Paint(f->Label3, QPalette::Window, pair[0]);
            f->Label3->setText("");
            f->Option1[0]->setEnabled(true);
            f->Option1[1]->setEnabled(false);
            f->Option1[0]->setChecked(true);
            f->Preview->setEnabled(true);
            break;
        }
    }, index);
}

// Offers "Windows" only while the background half is selected and is not the system colour
// already. It runs after each event that can change either condition: a new colour, a reset, or a
// switch between "Back" and "Text".
void CheckScoreCommand()
{
    ConfigForm* f = F();
    f->Command1->setText("Windows");
    if (PrefDialog.PrefColorTable[3][0] != kButtonFace && f->Option1[0]->isChecked()) {
        f->Label2->setText("Click \"Windows\" for the Windows default background color.");
        f->Command1->show();
    } else {
        f->Label2->setText("");
        f->Command1->hide();
    }
}

void CheckHiliteCommand()
{
    ConfigForm* f = F();
    // The caption is more than a label: OneClickColour reads it to learn which target the button
    // acts on, so the two must be changed together.
    f->Command1->setText("Black");
    if (PrefDialog.PrefColorTable[8][0] != 0) {
        f->Label2->setText("To see cards clearly, use a light color.  Select black for inverted highlighting.");
        f->Command1->show();
    } else {
        f->Label2->setText("To see cards clearly, use a light color.  (Black indicates inverted highlighting.)");
        f->Command1->hide();
    }
}

namespace {

// Replaces the selected half of the current target's pair. The choice stays in PrefColorTable
// until Preview or Apply.
void NewColor()
{
    shell::Trap("Conf:Command2_Click", [] {
        ConfigForm* f = F();
        auto& pair = PrefDialog.PrefColorTable[f->CurrentColorTarget];
        const int half = f->Option1[1]->isChecked() ? 1 : 0;
        const qint32 old = pair[half];
        const qint32 chosen = table::GetNewColor(old, 3);
        pair[half] = chosen;
        Paint(f->Label3, half ? QPalette::WindowText : QPalette::Window, chosen);
        if (half)
            f->Label3->setText("Text Color");
        // A colour equal to the old one leaves Apply as it was.
        if (chosen != old)
            EnableApply();
        // The hint and the one-click button depend on the colour just stored, so they are worked
        // out again for the two targets that have them.
        if (f->CurrentColorTarget == 8)
            CheckHiliteCommand();
        if (f->CurrentColorTarget == 3)
            CheckScoreCommand();
    });
}

void OneClickColour()
{
    shell::Trap("Conf:Command1_Click", [] {
        ConfigForm* f = F();
        auto& t = PrefDialog.PrefColorTable;
        if (f->Command1->text() == "Black") {
            // Zero is black, which the highlight target takes to mean inverted highlighting.
            t[8][0] = 0;
            Paint(f->Label3, QPalette::Window, 0);
            CheckHiliteCommand();
        } else {
            t[3][0] = kButtonFace;
            Paint(f->Label3, QPalette::Window, kButtonFace);
            CheckScoreCommand();
        }
        EnableApply();
    });
}

// Converts a colour reference to the form the drawing surfaces report. The alpha byte is forced to
// 255, since otherwise comparisons with BackColor() and ForeColor() could fail on alpha alone.
QRgb Rgb(qint32 ref)
{
    return platform::FromColorRef(ref) | 0xFF000000u;
}

void PreviewColours()
{
    shell::Trap("Conf:Preview_Click", [] {
        auto& d = PrefDialog;
        auto& p = prefs::Prefs;
        auto& s = table::Services;
        auto& deal = game::Deal;
        // Raised before anything changes, so that Cancel repaints the colours even if the preview
        // stops halfway.
        d.PrefDialogFlags[1] = -1;
        const auto& t = d.PrefColorTable;
        // Each group is shown only when its colour differs from what is on screen. The table,
        // the mat and the score sheet change the window's areas alone; the rest change their
        // preferences, which Cancel takes back.
        const bool drawing = table::Drawing();
        platform::PictureBox* main = table::MainSurface();
        // With a table picture in use the main surface keeps its old colour, so this test holds
        // again at the next Preview and the areas are simply painted once more.
        if (drawing && main && main->Pic().BackColor() != Rgb(t[0][0])) {
            // A table picture covers the window: its own colour is kept behind it.
            if (!p.TableEffect) {
                main->Pic().SetBackColor(Rgb(t[0][0]));
                table::CheckMainEffect(1, -1, -1);
            }
            for (table::Area* a : {&s.PlayerArea, &s.OpponentArea, &s.DeckBox})
                table::Pic(*a).SetBackColor(Rgb(t[0][0]));
            // The areas are painted anew in their new colour, cards and all.
            cards::ShowPlayer(true);
            cards::ShowOpponent(1);
            cards::ShowDeck();
        }
        // The mat and the discard area share target 1. The picture check comes after the colour is
        // set, and the discards are drawn last on the new ground.
        if (drawing && table::Pic(s.Table).BackColor() != Rgb(t[1][0])) {
            table::Pic(s.Table).SetBackColor(Rgb(t[1][0]));
            table::CheckTableEffect(1);
            table::Pic(s.DiscardArea).SetBackColor(Rgb(t[1][0]));
            cards::ShowDiscard();
        }
        // These are preferences, compared with the stored values and not with the screen, so this
        // part also works while the table is not drawing. The notice is shown as a sample in the
        // new colours.
        if (p.ErrorBackColor != t[2][0] || p.ErrorTextColor != t[2][1]) {
            p.ErrorBackColor = t[2][0];
            p.ErrorTextColor = t[2][1];
            ShowColourTestNotice();
        }
        // Either half may differ; both are then set on the sheet and on the rules area, which
        // share target 3.
        if (drawing
            && (table::Pic(s.Scoresheet).ForeColor() != Rgb(t[3][1])
                || table::Pic(s.Scoresheet).BackColor() != Rgb(t[3][0]))) {
            for (table::Area* a : {&s.Scoresheet, &s.Rules}) {
                table::Pic(*a).SetBackColor(Rgb(t[3][0]));
                table::Pic(*a).SetForeColor(Rgb(t[3][1]));
            }
            // The sheet writes in the stored text colour: it lends the previewed one for this
            // drawing and keeps its own.
            const qint32 kept = p.ScoresheetTextColor;
            p.ScoresheetTextColor = t[3][1];
            scores::RedrawScoresheet();
            p.ScoresheetTextColor = kept;
            game::ShowRules();
        }
        // Stored without any drawing here; the new colour shows when something next uses it.
        if (p.ScoreWinColor != t[4][1])
            p.ScoreWinColor = t[4][1];
        if (p.ScoreLossColor != t[5][1])
            p.ScoreLossColor = t[5][1];
        // The status bar is redrawn as a whole, and that is why item 11, holding the test notice,
        // is drawn again after it.
        if (p.DialogBackColor != t[7][0]) {
            p.DialogBackColor = t[7][0];
            table::RedrawStatusBar(true);
            table::DrawButtonDown(11);
        }
        if (p.CardHiliteColor != t[8][0]) {
            p.CardHiliteColor = t[8][0];
            bool marked = false;
            // Hand slots count from 1. The loop stops at the dealt count or at the last slot,
            // whichever is lower, and the hand is repainted only if a card in it is highlighted.
            for (int i = 1; i <= deal.HandCount[1] && i <= game::kHandSlots; ++i)
                marked = marked || deal.PlayerHilites[i] != 0;
            if (marked)
                cards::ShowPlayer(true);
        }
    });
}

// Refills the table with built-in colours or with HeldColors. Nothing on the game table changes
// until Preview or Apply.
void ResetColours(bool defaults)
{
    shell::Trap(defaults ? "Conf:Command10_Click" : "Conf:Command8_Click", [defaults] {
        ConfigForm* f = F();
        auto& d = PrefDialog;
        if (defaults) {
            auto& t = d.PrefColorTable;
            // The bytes run blue, green, red from the left: 0x00800080 is purple, 0x00800000 dark
            // blue and 0x00000080 dark red. Only the halves a target uses are set; the others keep
            // their values.
            t[0][0] = 0x00800080;
            t[1][0] = 0x00008000;
            t[2][0] = 0x000000FF;
            t[2][1] = 0;
            t[3][0] = 0x00DAFBFE;
            t[3][1] = 0;
            t[4][1] = 0x00800000;
            t[5][1] = 0x00000080;
            t[7][0] = kButtonFace;
            t[8][0] = 0x0000FF00;
        } else {
            for (int i = 0; i < kColorTargets; ++i)
                for (int k = 0; k < 2; ++k)
                    d.PrefColorTable[i][k] = d.HeldColors[i][k];
        }
        // Shows the current target again with its new colours and hints. Apply is enabled without
        // comparing, even if the reset changed nothing.
        optColor_Click(f->CurrentColorTarget);
        EnableApply();
    });
}

// One routine serves both Browse buttons. The names cross over: the main window's picture is kept
// in TableEffectFile, and the one titled "Table Effect" is the mat's.
void EffectDefine(bool main)
{
    shell::Trap(main ? "Conf:MainEffectDefine" : "Conf:TableEffectDefine", [main] {
        auto& p = prefs::Prefs;
        // A reference to the preference itself, so the chosen file is stored at once and does not
        // wait for Apply. The old name is copied first for the comparison.
        QString& file = main ? p.TableEffectFile : p.MatEffectFile;
        const QString old = file;
        file = shell::GetFileSpec(main ? "Main Effect" : "Table Effect", kPictureFilter, old);
        if (file.compare(old, Qt::CaseInsensitive) != 0)
            EnableApply();
    });
}

// ---- Screen, Cards and Card Back panels.

void cboScreenSize_Click()
{
    // Records the chosen size as a code and then adjusts the card size list to it. It returns
    // early while the list is being loaded, when selections are not choices.
    shell::Trap("Conf:cboScreenSize_Click", [] {
        if (table::Display.ScreenSizeComboLoading)
            return;
        ConfigForm* f = F();
        if (Visible())
            EnableApply();
        // Two letters are enough to tell the entries apart: one starting with "80" gives code 2.
        // An entry that matches no key leaves PendingScreenSize as it was.
        const QString key = f->cboScreenSize->currentText().left(2);
        static const struct {
            const char* Key;
            qint16 Code;
        } codes[] = {{"64", 1}, {"80", 2}, {"10", 3}, {"12", 4}, {"Cu", 5}, {"Ma", 6}};
        for (const auto& c : codes)
            if (key == c.Key)
                table::Display.PendingScreenSize = c.Code;
        // The calls below work on the size lists; under the guard, handlers that test Filling()
        // take what follows as filling and not as a choice.
        FillingGuard fill;
        int mode = 0;
        // The buttons count from 1 and the mode from 0, so button 3 gives mode 2; with none ticked
        // the mode is 0.
        for (int i = 1; i <= 3; ++i)
            if (f->optCardResize[i]->isChecked())
                mode = i - 1;
        table::SizeLists lists{f->cboCardSize, f->cboScreenSize, Visible(), mode};
        table::CheckCardSizes(key, lists);
        table::SetCardSizeControl(4, lists);
    });
}

void cboFont_Click()
{
    shell::Trap("Conf:cboFont_Click", [] {
        ConfigForm* f = F();
        const QString name = f->cboFont->currentText();
        // While the list is filled it selects entries on its own way to the font in use: they
        // show, but they are no choice of the person's.
        if (name.isEmpty()) {
            f->Label15->setFont(f->font());
            return;
        }
        if (Visible())
            EnableApply();
        if (!Filling())
            table::Display.MasterFontName = name;
        // The sample takes the face from the list and the size from the window, with bold and
        // italic off, so that only the face differs.
        QFont font(name, f->font().pointSize());
        font.setBold(false);
        font.setItalic(false);
        f->Label15->setFont(font);
        // The answer may be absent, which counts as no. Box 6 also needs box 66 ticked.
        const auto shrinks = table::CanShrinkNames(4);
        f->optnum[6]->setEnabled(shrinks.value_or(false) && f->optnum[66]->isChecked());
    });
}

void cboCardSize_Click()
{
    // Nothing is recorded while the window is hidden, so filling the list does not overwrite the
    // stored choice. Afterwards the first two letters give the code: "St" is 2.
    shell::Trap("Conf:cboCardSize_Click", [] {
        if (!Visible())
            return;
        EnableApply();
        const QString key = F()->cboCardSize->currentText().left(2);
        static const struct {
            const char* Key;
            qint16 Code;
        } codes[] = {{"Sm", 1}, {"St", 2}, {"La", 3}, {"Ex", 4}};
        for (const auto& c : codes)
            if (key == c.Key)
                table::Display.CardSizeChoice = c.Code;
    });
}

void cboCardDesign_Click()
{
    // Stores the design straight into the preferences, then brings the card sizes, the backs if
    // they follow the design, and the notations into line with it.
    shell::Trap("Conf:cboCardDesign_Click", [] {
        if (Filling())
            return;
        ConfigForm* f = F();
        auto& p = prefs::Prefs;
        if (Visible())
            EnableApply();
        p.CardDeckDesign = f->cboCardDesign->currentText();
        table::CheckTesselCards(p.CardDeckDesign);
        table::SizeLists lists{f->cboCardSize, f->cboScreenSize, Visible(), 0};
        table::SetCardSizeControl(4, lists);
        // Box 78 makes the backs follow the faces. The same index is used in both lists, so they
        // must name the designs in the same order.
        if (f->optnum[78]->isChecked() && p.CardBackDesign != p.CardDeckDesign) {
            p.CardBackDesign = p.CardDeckDesign;
            f->cboCardBack->setCurrentIndex(f->cboCardDesign->currentIndex());
            cards::LoadAltCardBacks(p.CardDeckDesign, table::Display.CardSizeChoice);
            cards::LoadCardBackCombo(f->cboCardBack->currentText(), f->Combo1);
            f->Combo1->setCurrentIndex(0);
            cards::Sheet.AltCardBacksApplied = 0;
        }
        LoadCardLangConfig();
    });
}

void cboCardBack_Click()
{
    // While the lists are being filled, the backs are reloaded only for a back design of its own,
    // one neither empty nor equal to the face design.
    shell::Trap("Conf:cboCardBack_Click", [] {
        ConfigForm* f = F();
        const auto& p = prefs::Prefs;
        if (Visible())
            EnableApply();
        if (!Filling() || (!p.CardBackDesign.isEmpty() && p.CardBackDesign != p.CardDeckDesign)) {
            cards::LoadAltCardBacks(f->cboCardBack->currentText(), table::Display.CardSizeChoice);
            cards::LoadCardBackCombo(f->cboCardBack->currentText(), f->Combo1);
            // A person's choice starts at the first back of the new design; during filling the
            // selection is left for the filling code to make.
            if (!Filling()) {
                f->Combo1->setCurrentIndex(0);
                cards::Sheet.AltCardBacksApplied = 0;
            }
        }
    });
}

void Combo1_Click()
{
    // A list being cleared reports index -1, which is ignored. Backs count from 1 and entries from
    // 0, so entry 2 is stored as back 3. The picture is drawn during filling too, but Apply is
    // then left alone.
    shell::Trap("Conf:Combo1_Click", [] {
        ConfigForm* f = F();
        if (f->Combo1->currentIndex() < 0)
            return;
        PrefDialog.PrefCardBack = qint16(f->Combo1->currentIndex() + 1);
        ShowStandardBack(PrefDialog.PrefCardBack);
        if (!Filling())
            EnableApply();
    });
}

void Command13_Click()
{
    shell::Trap("Conf:Command13_Click", [] {
        auto& d = PrefDialog;
        const auto& p = prefs::Prefs;
        CheckResWarning();
        // Kept for the comparison below, which ignores case. Apply is also enabled when either
        // pair of offsets differs, so the same file with another position counts as a change.
        const QString old = d.PrefCustomBackFile;
        d.PrefCustomBackFile = shell::GetFileSpec("Custom Card Back", kPictureFilter, old);
        ShowCustomBack();
        if (d.PrefCustomBackFile.compare(old, Qt::CaseInsensitive) != 0 || p.CustomBackOffsetX != p.CustomBackOffX
            || p.CustomBackOffsetY != p.CustomBackOffY)
            EnableApply();
    });
}

// ---- Sound and Music panels.

// A file box's text as a file name: "[none]" names no file.
QString BoxFile(const QLineEdit* box)
{
    const QString text = box->text();
    return text == "[none]" ? QString() : text;
}

void Command14_Click()
{
    shell::Trap("Conf:Command14_Click", [] {
        ConfigForm* f = F();
        QString& file = PrefDialog.PrefSound[f->CurrentSoundEvent];
        const QString old = file;
        // The selector starts from what the box shows, typed or not; a cancelled selector hands
        // that back, so a typed name becomes the event's file as a chosen one does.
        file = shell::GetFileSpec("Sound Effect", kSoundFilter, BoxFile(f->txtSoundFileName));
        f->txtSoundFileName->setText(file.isEmpty() ? QString("[none]") : file);
        if (file.compare(old, Qt::CaseInsensitive) != 0)
            EnableApply();
    });
}

// A typed name is taken as Browse takes a chosen one: it becomes the file of the event shown,
// and Apply is enabled when it names another file than before, case aside.
void txtSoundFileName_Change()
{
    shell::Trap("Conf:txtSoundFileName_Change", [] {
        ConfigForm* f = F();
        QString& file = PrefDialog.PrefSound[f->CurrentSoundEvent];
        const QString before = file;
        file = BoxFile(f->txtSoundFileName);
        if (file.compare(before, Qt::CaseInsensitive) != 0)
            EnableApply();
    });
}

void txtMusicFileName_Change()
{
    shell::Trap("Conf:txtMusicFileName_Change", [] {
        ConfigForm* f = F();
        auto& d = PrefDialog;
        // Test is offered while the box names a file, typed ones too.
        if (f->Command19->text() == "Test")
            f->Command19->setEnabled(!BoxFile(f->txtMusicFileName).isEmpty());
        // Taken before ReviseMusicSettings replaces it, since the comparison needs both names.
        const QString old = d.PendingMusicFile;
        ReviseMusicSettings(); // the typed name is the music file now
        if (d.PendingMusicFile.compare(old, Qt::CaseInsensitive) != 0)
            EnableApply();
    });
}

void Command15_Click()
{
    shell::Trap("Conf:Command15_Click", [] {
        // The test plays whether or not sound effects are enabled; no file plays silence.
        const QString file = F()->txtSoundFileName->text();
        if (file != "[none]" && !file.isEmpty() && shell::App.SoundAvailable)
            platform::PlayWaveFile(file, false);
    });
}

void Command16_Click()
{
    shell::Trap("Conf:Command16_Click", [] {
        ConfigForm* f = F();
        PrefDialog.PrefSound[f->CurrentSoundEvent].clear();
        f->txtSoundFileName->setText("[none]");
        EnableApply();
    });
}

void Command17_Click()
{
    shell::Trap("Conf:Command17_Click", [] {
        ConfigForm* f = F();
        // A test of the file cleared stops with it, so that its button is not left on "Stop".
        if (f->Command19->text() != "Test")
            HaltMusic();
        // Setting the text from code does not run the typing handler, so the Test button and the
        // pending file name are brought into line by hand.
        f->txtMusicFileName->setText("[none]");
        f->Command19->setEnabled(false);
        PrefDialog.PendingMusicFile.clear();
        EnableApply();
        f->optnum[4]->setChecked(false);
    });
}

void Command18_Click()
{
    shell::Trap("Conf:Command18_Click", [] {
        ConfigForm* f = F();
        auto& d = PrefDialog;
        const QString old = d.PendingMusicFile;
        const QString file = shell::GetFileSpec("Music", kMusicFilter, BoxFile(f->txtMusicFileName));
        f->txtMusicFileName->setText(file.isEmpty() ? QString("[none]") : file);
        f->Command19->setEnabled(!file.isEmpty());
        // Comes after the box has its new text, because the revised settings take the music file
        // from it.
        ReviseMusicSettings();
        if (file.compare(old, Qt::CaseInsensitive) != 0)
            EnableApply();
    });
}

void Command19_Click()
{
    shell::Trap("Conf:Command19_Click", [] {
        ConfigForm* f = F();
        auto& d = PrefDialog;
        // The caption holds the state: "Test" means no test is running, anything else means one
        // is.
        if (f->Command19->text() != "Test") {
            HaltMusic();
            f->Command19->setText("Test");
        } else {
            HaltMusic();
            // The test plays with music switched off too.
            auto& on = prefs::Prefs.MusicOn;
            const qint16 kept = on;
            // StartMusic is called with music switched on for that one call, and the person's own
            // setting is put back directly afterwards.
            on = -1;
            audio::StartMusic(f->txtMusicFileName->text());
            on = kept;
            f->Command19->setText("Stop");
        }
        // Set after a stop as well as a start, so that Cancel knows the music was disturbed.
        d.MusicSettingsChanged = -1;
    });
}

// ---- Game, Opponent, Animation and Dealing panels.

void CountScroll_Change()
{
    // The bar runs backwards, so its top gives the largest number: with a maximum of 10, value 10
    // shows 1 and value 1 shows 10.
    ConfigForm* f = F();
    f->CountLabel1->setText(QString::number(f->CountScroll1->maximum() - f->CountScroll1->value() + 1));
    if (Visible())
        EnableApply();
}

} // namespace

void SetTextBackColors()
{
    shell::Trap("Conf:SetTextBackColors", [] {
        ConfigForm* f = F();
        // A line edit paints its field with the Base role; the Window role used for the labels
        // would not colour it.
        Paint(f->txtMusicFileName, QPalette::Base, prefs::Prefs.DialogBackColor);
        Paint(f->txtSoundFileName, QPalette::Base, prefs::Prefs.DialogBackColor);
    });
}

// Index 1 is the custom picture and enables Browse and box 54; index 0 is a standard back and
// enables the list. This runs during filling too, since the enabled states must be right when the
// window opens.
void optCardBack_Click(int index)
{
    shell::Trap("Conf:optCardBack_Click", [index] {
        ConfigForm* f = F();
        if (index == 1) {
            // The sum exceeds 1 as soon as box 1 or box 2 is ticked: with box 2 alone it is 2 and
            // the warning check runs. It is skipped during filling.
            const int sum = 1 + int(f->optnum[1]->isChecked()) + int(f->optnum[2]->isChecked());
            if (!Filling() && sum > 1)
                CheckResWarning();
            f->Command13->setEnabled(true);
            f->optnum[54]->setEnabled(true);
            f->Combo1->setEnabled(false);
        } else {
            f->Command13->setEnabled(false);
            f->optnum[54]->setEnabled(false);
            f->Combo1->setEnabled(true);
        }
        if (!Filling())
            EnableApply();
    }, index);
}

void LoadCardDesignConfig()
{
    shell::Trap("Conf:LoadCardDesignConfig", [] {
        ConfigForm* f = F();
        // The design lists lower the filling flag when they are done; the filling that called
        // them goes on, so it is put back as it was.
        FillingGuard keep;
        cards::DesignCombos combos{f->cboCardDesign, f->cboCardBack, f->Combo1, &PrefDialog.PrefDialogFlags[0]};
        cards::LoadCardDesignCombo(cards::Sheet.CardImageSizeClass, combos);
    });
}

void LoadCardLangConfig()
{
    shell::Trap("Conf:LoadCardLangConfig", [] {
        ConfigForm* f = F();
        static const char* const notations[] = {
            "Anglo-American (A/K/Q/J)", "German (A/K/D/B)", "French/Spanish (A/R/D/V)",
            "Dutch (A/H/V/B)", "Italian (A/R/D/F)", "Russian (T/K/D/B)",
            "Norwegian/Swedish (E/K/D/Kn)", "Danish (E/K/D/B)", "Finnish/Numerals (1/13/12/11)",
        };
        f->cboCardLang->clear();
        QStringList sorted;
        for (const char* n : notations)
            sorted << n;
        sorted.sort(Qt::CaseInsensitive);
        f->cboCardLang->addItems(sorted);
        // The preference holds the entry's text, not its number, since sorting gives the entries
        // other places than they have above. A text that matches no entry yields -1, which selects
        // nothing.
        f->cboCardLang->setCurrentIndex(f->cboCardLang->findText(prefs::Prefs.CardLang, Qt::MatchExactly));
    });
}

void LoadStandardControl()
{
    shell::Trap("Conf:LoadStandardControl", [] {
        ConfigForm* f = F();
        const int back = PrefDialog.PrefCardBack;
        // Backs 1 to 6 and those from 7 on are two runs over the same entries: back 3 and back 9
        // both give entry 2.
        int entry = back >= 7 ? back - 7 : back - 1;
        // A layout naming fewer than six backs: the last one it names stands in (back 1 when none).
        if (entry >= f->Combo1->count())
            entry = f->Combo1->count() - 1;
        // A back number of 0 would give entry -1; it takes the first entry if the list has one,
        // and no selection if it is empty.
        if (entry < 0)
            entry = f->Combo1->count() > 0 ? 0 : -1;
        f->Combo1->setCurrentIndex(entry);
    });
}

// Cuts back n out of the loaded card sheet and shows it at preview size. The folding matches
// LoadStandardControl: 9 becomes 3, the third entry.
void ShowStandardBack(int n)
{
    shell::Trap("Conf:ShowStandardBack", [n] {
        ConfigForm* f = F();
        const int k = n < 7 ? n : n - 6;
        const auto& s = cards::Services;
        const int drawn = s.CardWidth - 1;
        QImage source;
        QRect rect;
        // The two sheets are laid out differently. The alternative one has its backs in row 4 from
        // column 2 on, a full card width apart. The other puts backs 1 and 2 there and the rest in
        // row 5 from column 0, each one pixel narrower: with a card width of 72, back 4 starts at
        // x 71.
        if (cards::Sheet.AltCardBacksApplied) {
            source = cards::Sheet.CardImages.Image();
            rect = QRect((k + 1) * s.CardWidth, 4 * s.CardHeight, drawn, s.CardHeight);
        } else {
            source = cards::Sheet.CardBackImages.Image();
            rect = k <= 2 ? QRect((k + 1) * drawn, 4 * s.CardHeight, drawn, s.CardHeight)
                          : QRect((k - 3) * drawn, 5 * s.CardHeight, drawn, s.CardHeight);
        }
        QPixmap pic(71, 96);
        // What remains visible when no sheet is loaded: an empty white card with a border.
        pic.fill(Qt::white);
        QPainter painter(&pic);
        if (!source.isNull())
            painter.drawImage(QRect(0, 0, 71, 96), source.copy(rect));
        painter.setPen(Qt::black);
        // An outline covers one pixel more than the size given, so 70 by 95 frames the full 71 by
        // 96.
        painter.drawRect(0, 0, 70, 95);
        // Painting must be finished before the pixmap is handed to the label.
        painter.end();
        f->CardBack[0]->setPixmap(pic);
    }, n);
}

void ShowCustomBack()
{
    shell::Trap("Conf:ShowCustomBack", [] {
        ConfigForm* f = F();
        const QString file = PrefDialog.PrefCustomBackFile;
        // Cleared first, so that an empty name or a missing file leaves no earlier picture
        // standing.
        f->CardBack[1]->clear();
        if (file.isEmpty() || !shell::FileExists(file))
            return;
        const auto& s = cards::Services;
        // The file is first brought to card size on the shared floating card picture and then
        // stretched to the preview, so it is seen in the proportions of a real card. The last
        // argument of the stretch is the plain copy operation.
        table::PicfileToFloat(file, s.CardWidth - 1, s.CardHeight, true);
        platform::Picture preview(71, 96, 0xFFFFFFFF);
        platform::StretchBlt(preview, 0, 0, 71, 96, cards::FloatPic(), 0, 0, s.CardWidth - 1, s.CardHeight,
                             0xCC0020);
        cards::TrimCard(preview, 71, 96, 0xC0C0C0);
        f->CardBack[1]->setPixmap(QPixmap::fromImage(preview.Image()));
    });
}

// Makes this event the one that Browse, Clear and typing act on, and shows its file. Setting the
// text here does not run the typing handler, so switching events does not count as a change.
void optSound_Click(int index)
{
    shell::Trap("Conf:optSound_Click", [index] {
        ConfigForm* f = F();
        f->CurrentSoundEvent = qint16(index);
        const QString file = PrefDialog.PrefSound[index];
        f->txtSoundFileName->setText(file.isEmpty() ? QString("[none]") : file);
    }, index);
}

void optMusic_Click(int index)
{
    shell::Trap("Conf:optMusic_Click", [index] {
        if (index < 0 || index > 3)
            return;
        // Runs during filling as well, so the pending settings follow the button; only the
        // enabling of Apply is held back.
        ReviseMusicSettings();
        if (!Filling() && Visible())
            EnableApply();
    }, index);
}

void InitSoundPanel()
{
    shell::Trap("Conf:InitSoundPanel", [] {
        ConfigForm* f = F();
        f->optSound[0]->setChecked(true);
        // Called directly because a button that is already ticked sends no signal, and the box
        // would then not show the first event's file.
        optSound_Click(0);
    });
}

void SetSkillControl()
{
    shell::Trap("Conf:SetSkillControl", [] {
        ConfigForm* f = F();
        // The entry's position is the stored skill, from 0 for Carefree to 5 for Master, so the
        // order must not change. Entries are added to those present, so this is to run once for
        // each window.
        f->cboSkill->addItems({"Carefree", "Novice", "Standard", "Expert", "Champion", "Master"});
        const int skill = prefs::Prefs.OpponentSkill[0];
        // A stored skill no entry shows is taken as Standard.
        f->cboSkill->setCurrentIndex(skill >= 0 && skill <= 5 ? skill : 2);
        PrefDialog.PendingOpponentSkill = qint16(f->cboSkill->currentIndex());
    });
}

void SetAnimateSpeedControl()
{
    shell::Trap("Conf:SetAnimateSpeedControl", [] {
        ConfigForm* f = F();
        f->cboAnimateSpeed->addItems({"100 milliseconds", "200 milliseconds", "300 milliseconds",
                                      "400 milliseconds", "500 milliseconds", "600 milliseconds",
                                      "800 milliseconds", "1 Second"});
        const int rate = prefs::Prefs.AnimationRate;
        // Rates count from 1 and entries from 0: rate 7 selects "800 milliseconds". A rate outside
        // 1 to 8 selects "200 milliseconds".
        f->cboAnimateSpeed->setCurrentIndex(rate >= 1 && rate <= 8 ? rate - 1 : 1);
    });
}

// Copies the online settings to the controls by way of a plain structure. The change handlers of
// these controls do not test for filling, so loading values that differ from those shown enables
// Apply.
void OnlineOptionsLoad()
{
    shell::Trap("Options:OnlineOptionsLoad", [] {
        ConfigForm* f = F();
        online::OnlinePanel panel;
        online::OnlineOptionsLoad(panel);
        // The texts first: an empty forum location unticks "Use Private Forum" as it is set.
        f->OLServer->setText(panel.OLServer);
        f->OLName->setText(panel.OLName);
        f->OLFavIP->setText(panel.OLFavIP);
        f->OLDefHostPort->setText(panel.OLDefHostPort);
        f->OLMinDiag->setChecked(panel.OLMinDiag != 0);
        f->olprivate->setChecked(panel.olprivate != 0);
        f->OLAutopilot->setChecked(panel.OLAutopilot != 0);
    });
}

// The reverse of the load: gathers the controls into the structure and hands it over in one call,
// with ticks as 1 and 0.
void OnlineOptionsApply()
{
    shell::Trap("Options:OnlineOptionsApply", [] {
        ConfigForm* f = F();
        online::OnlinePanel panel;
        panel.OLServer = f->OLServer->text();
        panel.OLName = f->OLName->text();
        panel.OLFavIP = f->OLFavIP->text();
        panel.OLDefHostPort = f->OLDefHostPort->text();
        panel.OLMinDiag = f->OLMinDiag->isChecked() ? 1 : 0;
        panel.olprivate = f->olprivate->isChecked() ? 1 : 0;
        panel.OLAutopilot = f->OLAutopilot->isChecked() ? 1 : 0;
        online::OnlineOptionsApply(panel);
    });
}

void SpeechTest(int speaker)
{
    audio::xspchtest(speaker);
}

void SpeechDefaults(int speaker)
{
    audio::xspchdef(speaker);
}

// To be called once for a window, after all its controls exist: the pointers are used untested,
// and a second call would make each handler run twice. The window is the context of nearly all
// connections, so they end with it.
void ConnectPanels(ConfigForm* f)
{
    using QCB = QComboBox;
    for (int i = 0; i < kColorTargets; ++i)
        QObject::connect(f->optColor[i], &QRadioButton::toggled, f, [i](bool on) {
            if (on && !Filling())
                optColor_Click(i);
        });
    // Runs when "Back" is ticked and when it is unticked, so this one connection covers a switch
    // in either direction.
    QObject::connect(f->Option1[0], &QRadioButton::toggled, f, [f] {
        if (f->CurrentColorTarget == 3 && !Filling())
            CheckScoreCommand();
    });
    QObject::connect(f->Command2, &QPushButton::clicked, f, [] { NewColor(); });
    QObject::connect(f->Command1, &QPushButton::clicked, f, [] { OneClickColour(); });
    QObject::connect(f->Preview, &QPushButton::clicked, f, [] { PreviewColours(); });
    QObject::connect(f->Command8, &QPushButton::clicked, f, [] { ResetColours(false); });
    QObject::connect(f->Command10, &QPushButton::clicked, f, [] { ResetColours(true); });
    QObject::connect(f->Command6, &QPushButton::clicked, f, [] { EffectDefine(true); });
    QObject::connect(f->Command7, &QPushButton::clicked, f, [] { EffectDefine(false); });

    // These signals also come when code changes the selection, which is why the handlers test
    // Visible() or Filling() themselves.
    QObject::connect(f->cboScreenSize, &QCB::currentIndexChanged, f, [] { cboScreenSize_Click(); });
    QObject::connect(f->cboFont, &QCB::currentIndexChanged, f, [] { cboFont_Click(); });
    QObject::connect(f->cboCardSize, &QCB::currentIndexChanged, f, [] { cboCardSize_Click(); });
    for (int i = 1; i <= 3; ++i)
        QObject::connect(f->optCardResize[i], &QRadioButton::toggled, f, [](bool on) {
            if (on && Visible())
                EnableApply();
        });
    QObject::connect(f->cboCardDesign, &QCB::currentIndexChanged, f, [] { cboCardDesign_Click(); });
    // Goes straight into the preferences. While the window is hidden, selections made by filling
    // are ignored, so they do not replace the stored notation.
    QObject::connect(f->cboCardLang, &QCB::currentIndexChanged, f, [f] {
        if (Visible()) {
            EnableApply();
            prefs::Prefs.CardLang = f->cboCardLang->currentText();
        }
    });
    QObject::connect(f->cboCardBack, &QCB::currentIndexChanged, f, [] { cboCardBack_Click(); });
    QObject::connect(f->Combo1, &QCB::currentIndexChanged, f, [] { Combo1_Click(); });
    // No test for filling here, unlike the colour buttons: the handler must still set which
    // controls are enabled, and it tests the flag itself before enabling Apply.
    for (int i = 0; i < 2; ++i)
        QObject::connect(f->optCardBack[i], &QRadioButton::toggled, f, [i](bool on) {
            if (on)
                optCardBack_Click(i);
        });
    QObject::connect(f->Command13, &QPushButton::clicked, f, [] { Command13_Click(); });

    for (int i = 0; i < kSoundEvents; ++i)
        QObject::connect(f->optSound[i], &QRadioButton::toggled, f, [i](bool on) {
            if (on)
                optSound_Click(i);
        });
    QObject::connect(f->Command14, &QPushButton::clicked, f, [] { Command14_Click(); });
    QObject::connect(f->Command15, &QPushButton::clicked, f, [] { Command15_Click(); });
    QObject::connect(f->Command16, &QPushButton::clicked, f, [] { Command16_Click(); });
    for (int i = 0; i < 4; ++i)
        QObject::connect(f->optMusic[i], &QRadioButton::toggled, f, [i](bool on) {
            if (on)
                optMusic_Click(i);
        });
    QObject::connect(f->Command17, &QPushButton::clicked, f, [] { Command17_Click(); });
    QObject::connect(f->Command18, &QPushButton::clicked, f, [] { Command18_Click(); });
    QObject::connect(f->Command19, &QPushButton::clicked, f, [] { Command19_Click(); });
    // The edited signal comes from typing alone, not from text set by code, so Browse, Clear and a
    // switch of event do not run these handlers.
    QObject::connect(f->txtSoundFileName, &QLineEdit::textEdited, f, [] { txtSoundFileName_Change(); });
    QObject::connect(f->txtMusicFileName, &QLineEdit::textEdited, f, [] { txtMusicFileName_Change(); });

    QObject::connect(f->cboSkill, &QCB::currentIndexChanged, f, [] {
        if (Visible())
            EnableApply();
    });
    QObject::connect(f->cboAnimateSpeed, &QCB::currentIndexChanged, f, [] {
        if (!Filling())
            EnableApply();
    });
    QObject::connect(f->CountScroll1, &QScrollBar::valueChanged, f, [] { CountScroll_Change(); });
    for (int i = 0; i < 3; ++i) {
        QObject::connect(f->optAdvMin[i], &QRadioButton::toggled, f, [](bool on) {
            if (on && !Filling())
                EnableApply();
        });
        QObject::connect(f->optAdvExit[i], &QRadioButton::toggled, f, [](bool on) {
            if (on && !Filling())
                EnableApply();
        });
    }
    for (QLineEdit* e : {f->OLName, f->OLFavIP})
        QObject::connect(e, &QLineEdit::textChanged, f, [] { EnableApply(); });
    // A private forum needs a location, so emptying the box removes the tick.
    QObject::connect(f->OLServer, &QLineEdit::textChanged, f, [f](const QString& text) {
        if (text.isEmpty())
            f->olprivate->setChecked(false);
        EnableApply();
    });
    // Text that is not a whole number empties the box: "54a" is cleared. Clearing sends the signal
    // again with empty text, which passes the test, so it ends there.
    QObject::connect(f->OLDefHostPort, &QLineEdit::textChanged, f, [f](const QString& text) {
        bool ok = false;
        text.toInt(&ok);
        if (!text.isEmpty() && !ok)
            f->OLDefHostPort->clear();
        EnableApply();
    });
    // Apply is enabled explicitly because setting the port already shown sends no change signal.
    QObject::connect(f->Command5, &QPushButton::clicked, f, [f] {
        f->OLDefHostPort->setText("54001");
        EnableApply();
    });
    for (QCheckBox* b : {f->OLMinDiag, f->OLAutopilot, f->olprivate})
        QObject::connect(b, &QCheckBox::toggled, f, [] { EnableApply(); });

    // The speech panel's controls belong to the speech settings; they act on them at once.
    auto& sp = audio::SpeechPanel;
    sp.spcheng = f->spcheng;
    sp.spchmode = f->spchmode;
    sp.spFrame[0] = f->spFrame[0];
    sp.spFrame[1] = f->spFrame[1];
    // One round for each of the two speakers. The number is captured by value, so each handler
    // keeps its own speaker after the loop has ended.
    for (int s = 0; s < 2; ++s) {
        sp.spchspeed[s] = f->spchspeed[s];
        sp.spchpitch[s] = f->spchpitch[s];
        sp.spchvol[s] = f->spchvol[s];
        sp.spchvoice[s] = f->spchvoice[s];
        sp.spchtext[s] = f->spchtext[s];
        QObject::connect(f->spchvoice[s], &QCB::currentIndexChanged, f, [s] { audio::xspchvoice(s); });
        QObject::connect(f->spchspeed[s], &QScrollBar::valueChanged, f, [s] { audio::xspchspeed(s); });
        QObject::connect(f->spchpitch[s], &QScrollBar::valueChanged, f, [s] { audio::xspchpitch(s); });
        QObject::connect(f->spchvol[s], &QScrollBar::valueChanged, f, [s] { audio::xspchvol(s); });
    }
    sp.optEnabled = f->optnum[71];
    sp.optInterrupt = f->optnum[43];
    // Lent to the speech settings, whose handlers do not pass through EnableApply here.
    sp.cmdApply = f->cmdApply;
    QObject::connect(f->spcheng, &QCB::currentIndexChanged, f, [] { audio::xspcheng(); });
    QObject::connect(f->spchmode, &QCB::currentIndexChanged, f, [] { audio::xspchmode(); });
    // The speech settings keep plain pointers into this window. Emptying the whole structure when
    // the window is destroyed keeps them from reaching deleted controls before the next window
    // fills it.
    QObject::connect(f, &QObject::destroyed, [] { audio::SpeechPanel = audio::SpeechPanelControls{}; });

    // The personal speech files are edited or removed at once; Cancel takes nothing back.
    QObject::connect(f->optGramEdit, &QPushButton::clicked, f, [] { audio::SpeechGramEdit(); });
    QObject::connect(f->optGramReset, &QPushButton::clicked, f, [] { audio::SpeechGramReset(); });
    QObject::connect(f->optTrainEdit, &QPushButton::clicked, f, [] { audio::SpeechTrainEdit(); });
    QObject::connect(f->optTrainReset, &QPushButton::clicked, f, [] { audio::SpeechTrainReset(); });

    // In each pair, index 0 switches the group on and index 1 switches it off.
    for (int i = 0; i < 2; ++i) {
        QObject::connect(f->vispreset[i], &QPushButton::clicked, f, [i] { vispreset_Click(i); });
        QObject::connect(f->effpreset[i], &QPushButton::clicked, f, [i] { effpreset_Click(i); });
        QObject::connect(f->aupreset[i], &QPushButton::clicked, f, [i] { aupreset_Click(i); });
        QObject::connect(f->respreset[i], &QPushButton::clicked, f, [i] { respreset_Click(i); });
        QObject::connect(f->allpreset[i], &QPushButton::clicked, f, [i] { allpreset_Click(i); });
    }
}

} // namespace prefsdialog
