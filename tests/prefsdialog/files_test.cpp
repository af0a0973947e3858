// The file boxes of the Preferences window: the Browse buttons, the Sound and Music panels' Test,
// Clear and play-method choices, and the names the person types.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "audio/music.h"
#include "audio/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "prefsdialog/state.h"
#include "shell/state.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::PrefsWindow;
using prefsdialogtest::TypeInto;

// Each row opens a window of its own, clicks one Browse button and closes the selector that comes
// up. What was seen is kept in locals outside the callbacks and compared once the window has gone.
TEST_F(PrefsWindow, EachBrowseButtonOpensTheSelectorUnderItsTitleAndCancelChangesNothing)
{
    struct Row {
        int Section;
        // A pointer to member, since no form exists when the table is built. Each pass applies it
        // to the form it is handed, as in f->*row.Button.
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
        // Starts as true, the value the test rejects, so a pass whose callback ended before
        // reading the button fails instead of passing by default.
        bool applyAfter = true;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, row.Section);
            // The selector: its title read, then closed as a person closes it.
            testsupport::WithModalDriver(
                [&](QWidget* w) {
                    // The Preferences window itself is passed over. Once a title has been read,
                    // later widgets are passed over too, so the title kept is that of the first
                    // box over the window.
                    if (w == f || !title.isEmpty())
                        return false;
                    title = w->windowTitle();
                    w->close();
                    return true;
                },
                [&] { QTest::mouseClick(f->*row.Button, Qt::LeftButton); });
            // Read before Cancel, while the form is still open: a cancelled selector must not
            // count as a change.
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
    // Two different files for two events, so a mix-up shows: if Clear fell back to the first
    // event, SoundEntry would end empty and SoundExit would still hold its file.
    const QString entry = shell::App.ProgramFolder + "/Sounds/plenter.wav";
    const QString exit = shell::App.ProgramFolder + "/Sounds/plexit.wav";
    prefs::Prefs.SoundEntry = entry;
    prefs::Prefs.SoundExit = exit;
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 1);
        // The click goes 6 pixels in from the left edge at half height, on the radio button's
        // mark. QTest clicks the centre by default, and in a button wider than its text that point
        // can miss the part that reacts.
        QTest::mouseClick(f->optColor[3], Qt::LeftButton, {}, QPoint(6, f->optColor[3]->height() / 2));
        ASSERT_TRUE(f->optColor[3]->isChecked());
        ShowSection(f, 6);
        // The section opens on the first event.
        EXPECT_TRUE(f->optSound[0]->isChecked());
        EXPECT_FALSE(f->optSound[1]->isChecked());
        QTest::mouseClick(f->optSound[3], Qt::LeftButton, {}, QPoint(6, f->optSound[3]->height() / 2));
        // Index 3 is the event stored in SoundExit. This must hold before the selector opens, or
        // the same check afterwards would prove nothing.
        ASSERT_EQ(f->txtSoundFileName->text(), exit);
        bool selectorShown = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (w == f)
                    return false;
                // Records that a box really came up. Without it the checks below would also pass
                // if the Browse click had opened nothing.
                selectorShown = true;
                w->close();
                return true;
            },
            [&] { QTest::mouseClick(f->Command14, Qt::LeftButton); });
        ASSERT_TRUE(selectorShown);
        // Delivers the events still queued from the selector's closing, so that a reset of the
        // choices they might cause happens before the checks, not after them.
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->optColor[3]->isChecked());
        EXPECT_TRUE(f->optSound[3]->isChecked());
        EXPECT_EQ(f->txtSoundFileName->text(), exit);
        // Clear is followed by OK with no Apply between, so OK alone has to store the emptied
        // name.
        QTest::mouseClick(f->Command16, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.SoundExit, "");
    EXPECT_EQ(prefs::Prefs.SoundEntry, entry);
}

TEST_F(PrefsWindow, TheMusicTestPlaysWithMusicOffTooAndStopsAtTheSecondClick)
{
    const QString track = QDir(testsupport::TempHome()).filePath("theme.mp3");
    // QFile::copy refuses to overwrite, so a file left by an earlier run has to go first.
    QFile::remove(track);
    // The track is a wave file under an mp3 name. The checks compare the path reported as playing,
    // not what is heard.
    ASSERT_TRUE(QFile::copy(shell::App.ProgramFolder + "/Sounds/card.wav", track));
    // 0 is music off and -1 music on. The button must behave the same for both and leave the
    // preference as it found it.
    for (const qint16 musicOn : {qint16(0), qint16(-1)}) {
        SCOPED_TRACE(musicOn);
        EveryBoxClickable();
        prefs::Prefs.MusicOn = musicOn;
        prefs::Prefs.Music = track;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 7);
            ASSERT_TRUE(f->Command19->isEnabled());
            QTest::mouseClick(f->Command19, Qt::LeftButton);
            // One button does both jobs: the first click starts the track and turns the caption to
            // "Stop", the second ends it and brings back "Test".
            EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, track);
            EXPECT_EQ(f->Command19->text(), "Stop");
            EXPECT_EQ(prefs::Prefs.MusicOn, musicOn);
            QTest::mouseClick(f->Command19, Qt::LeftButton);
            EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, "");
            EXPECT_EQ(f->Command19->text(), "Test");
            // Trying a track is not a change to the preferences, so there is still nothing to
            // apply.
            EXPECT_FALSE(f->cmdApply->isEnabled());
            // A test still playing when the window is cancelled stops with it.
            QTest::mouseClick(f->Command19, Qt::LeftButton);
            EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, track);
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        // Checked after the window has closed, so the stop has to come from cancelling it. The
        // StopMusic call below then keeps a failed pass from leaving a track playing into the next
        // one.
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
        // Shown is the text expected in the file box. Heard is the path expected to be playing
        // right after the click, empty for silence. In the last row they differ: the box still
        // names the file, but nothing plays.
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
        // Waits for a sound from an earlier row or test to end, since it could otherwise be taken
        // for the one this click starts.
        ASSERT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
        prefs::Prefs.SoundEntry = row.Stored;
        shell::App.SoundAvailable = row.Available;
        // A value no row expects. If the callback ends before asking, the comparison fails, even
        // in the rows that expect silence.
        QString heard = "not asked";
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 6);
            QTest::mouseClick(f->optSound[0], Qt::LeftButton, {}, QPoint(6, f->optSound[0]->height() / 2));
            EXPECT_EQ(f->txtSoundFileName->text(), row.Shown);
            QTest::mouseClick(f->Command15, Qt::LeftButton);
            // Asked straight after the click, while the window is open and before a short effect
            // can run out.
            heard = platform::WaveFilePlaying();
            EXPECT_FALSE(f->cmdApply->isEnabled());
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        // Skips when a sound was due, none was heard, and playing the file directly fails as well.
        // If the direct call succeeds, the fault lies with the button and the comparison below
        // reports it. A skip ends the whole test, so the remaining rows are not run.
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
    // At most one device is missing in a row, so a panel that looked at the other one's flag is
    // caught. With {0, -1} the Sound panel must show its notice while the Music panel keeps its
    // choices.
    const Row rows[] = {{"both devices", -1, -1}, {"no sound device", 0, -1}, {"no MIDI device", -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        EveryBoxClickable();
        // The preference is on in every row, so an unticked box can only come from the missing
        // device.
        prefs::Prefs.SoundEnabled = -1;
        shell::App.SoundAvailable = row.Sound;
        audio::Audio.Devices.MidiDevicePresent = row.Midi;
        WithWindow([&](ConfigForm* f) {
            // The section has to be on show before its widgets are asked: isVisible is false for a
            // child of a hidden parent, whatever its own setting.
            ShowSection(f, 6);
            EXPECT_EQ(f->Label7->isVisible(), row.Sound == 0);
            EXPECT_EQ(f->Frame37->isVisible(), row.Sound != 0);
            EXPECT_EQ(f->optnum[5]->isVisible(), row.Sound != 0);
            EXPECT_EQ(f->optnum[5]->isChecked(), row.Sound != 0);
            if (row.Sound) {
                // The events a sound can be chosen for; there is no knock to hear.
                QStringList offered;
                // Collected in index order, so the comparison checks the order of the events as
                // well as which ones are offered.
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
    // The folder must hold nothing but the one track, because the selector's list is expected to
    // have exactly one entry.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString track = QDir(folder).filePath("theme.mp3");
    ASSERT_TRUE(QFile::copy(shell::App.ProgramFolder + "/Sounds/card.wav", track));
    const QString keptCwd = QDir::currentPath();
    // The working folder belongs to the whole process. The guard puts it back on every way out,
    // including a failed ASSERT, which returns early.
    const auto restoreCwd = qScopeGuard([&] { QDir::setCurrent(keptCwd); });
    ASSERT_TRUE(QDir::setCurrent(folder));
    WithWindow([&](ConfigForm* f) {
        ShowSection(f, 7);
        // The box must start ticked, or finding it unticked after Clear would show nothing.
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
                // The selector is recognised by its file list. Any other widget, and any after the
                // first match, is passed over.
                auto* list = w->findChild<QListWidget*>("filList");
                if (w == f || !list || selectorShown)
                    return false;
                selectorShown = true;
                EXPECT_EQ(list->count(), 1);
                // A failed EXPECT carries on, and item(0) of an empty list is null, so the click
                // needs its own check.
                if (list->count() > 0)
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(0)).center());
                // This button ends the selector and hands back the file picked, whose full path
                // the box then shows.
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
        // Clear has left Music unticked, so Apply meets no case of music on without a file, which
        // would bring up a question.
        QTest::mouseClick(f->cmdApply, Qt::LeftButton);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    // The track browsed for in between must not survive: the last Clear decides what is stored.
    EXPECT_EQ(prefs::Prefs.Music, "");
    EXPECT_EQ(prefs::Prefs.MusicOn, 0);
}

// Every row types a name, or erases one, and then does one thing that has to pick up the text
// without a separate confirmation. The act step checks the open window, the check step the stored
// preferences.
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
        // Rows that stop after check take these defaults: Apply is pressed, no music file is
        // stored beforehand, and the name is typed in.
        bool apply = true;                    // Apply pressed before OK
        QString stored;                       // the music file stored before the opening
        bool erase = false;                   // the box is emptied instead of typed into
    };
    const Row rows[] = {
        {"sound Browse starts from the typed name", 6,
         [&](ConfigForm* f) {
             cancelSelector(f, f->Command14);
             EXPECT_EQ(f->txtSoundFileName->text(), typed);
             // The box alone could show the name without the dialog having taken it, so the
             // pending value for the first event is checked too.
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
             // The method is set to 0 before each row, so 1 can only come from the click on
             // optMusic[1].
             EXPECT_EQ(prefs::Prefs.MusicPlayMethod, 1);
         }},
        {"music Test plays the typed name, and Apply stores it", 7,
         [&](ConfigForm* f) {
             // A failed ASSERT here returns from this lambda alone. The loop still goes on to
             // Apply and OK, so the window is closed.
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
             // Both effects start empty, so the Exit event must show "[none]". The typed name
             // appearing here would mean it had followed the choice to the wrong event.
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
             // The name was typed for event 0 but event 3 is chosen now, so Clear must leave the
             // typed name alone. Going back to event 0 shows that it did.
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
        // The preferences are shared by all the rows, and earlier ones store names and a play
        // method, so each pass puts back its own start.
        prefs::Prefs.MusicPlayMethod = 0;
        prefs::Prefs.SoundEntry = "";
        prefs::Prefs.SoundExit = "";
        const QString text = r.erase ? QString() : typed;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, r.section);
            QLineEdit* box = r.section == 6 ? f->txtSoundFileName : f->txtMusicFileName;
            EXPECT_EQ(box->text(), r.stored.isEmpty() ? QString("[none]") : r.stored);
            // Apply must be grey before typing; only then does an enabled Apply in a row prove
            // that the typing did it.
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

} // namespace
