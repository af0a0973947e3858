// The file selector driven as a person drives it: folders and files clicked with Qt Test mouse
// events, the keys and buttons that close it, the sound frame, the picture preview and the drag
// of a custom card back, and the Preferences window's buttons held while it is open.
#include "tests/support/fixture.h"
#include "tests/support/wav.h"

#include "audio/state.h"
#include "cards/state.h"
#include "platform/picture.h"
#include "platform/picturebox.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/selector.h"
#include "shell/fileselect.h"
#include "shell/neighbours.h"
#include "shell/start.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/state.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QShowEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <ostream>
#include <unistd.h>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using prefsdialog::Selector;

// Opens the file selector through shell::GetFileSpec, as the program does, and works it with mouse
// and key events while its modal loop runs. A test first lays out files in a scratch folder, then
// hands Open a list of steps; the steps copy what the window shows into local variables and close
// it, and most comparisons follow once the call has returned. The selector also acts on global
// state (preferences, playing music, the working folder, the automatic play flag), so tests set
// that state before opening and some put it back afterwards.
constexpr char kSoundFilter[] = "Sounds (*.wav) | *.wav";
// The patterns stand after the bar, parted by semicolons; the text before the bar is the label.
constexpr char kMusicFilter[] = "Music Files (*.mid; *.mp3; *.wma) | *.mid;*.mp3;*.wma";
constexpr char kPictureFilter[] = "Bitmaps(*.jpg;*.wmf;*.bmp)| *.jpg;*.wmf;*.bmp";

// Gives each test an empty scratch folder and the helpers that fill it, open the selector and read
// its lists. Files have to be made before Open is called if they are to be listed at the opening.
class SelectorTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        shell::FillNeighbours(); // the drawing asks whether the selector shows, as in the program
        root_ = testsupport::TempHome() + "/selector";
        // Files left by an earlier test would show up in the lists and shift the row numbers that
        // tests click, so the folder is emptied before it is made again.
        QDir(root_).removeRecursively();
        QDir().mkpath(root_);
        // Some tests change the working folder, which belongs to the whole process; TearDown goes
        // back to the one noted here.
        keptCwd_ = QDir::currentPath();
        // Music is off and the card back offset is zero unless a test says otherwise. Tests about
        // either one set their own values before opening.
        prefs::Prefs.MusicOn = 0;
        prefs::Prefs.CustomBackOffsetX = prefs::Prefs.CustomBackOffsetY = 0;
    }
    void TearDown() override { QDir::setCurrent(keptCwd_); }

    // A file under the scratch folder; sound files hold a real effect so they can play.
    QString Make(const QString& relative)
    {
        const QString path = root_ + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString effect = testsupport::BuildFolder() + "/programfolder/Sounds/card.wav";
        // QFile::copy does not overwrite, so each path should be made once in a test: a second
        // call would fail here and leave a one-byte file instead of the effect. The same one-byte
        // file stands in when the effect cannot be copied, which is enough for the lists. The
        // content does not follow the extension, so a .mid or .txt file made here holds the wave
        // effect too.
        if (!QFile::copy(effect, path)) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
        }
        return path;
    }
    // Paints the columns left of w / 2 in one colour and the rest in the other, so a single pixel
    // tells which part of the picture is showing. At a width of 71 the left colour takes columns 0
    // to 34. BMP keeps the colours exact, so tests can compare them for equality.
    QString Picture(const QString& relative, int w, int h, QColor left, QColor right)
    {
        const QString path = root_ + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage img(w, h, QImage::Format_RGB32);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                img.setPixelColor(x, y, x < w / 2 ? left : right);
        img.save(path, "BMP");
        return path;
    }

    // Opens the selector through GetFileSpec and runs `steps` once it shows; `steps` closes it.
    QString Open(const QString& title, const QString& filter, const QString& current,
                 const std::function<void(Selector*)>& steps)
    {
        // Both values show a run that went wrong: ran stays false if no selector came up, and the
        // text remains if GetFileSpec gave nothing back.
        bool ran = false;
        QString result = "(not returned)";
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* s = qobject_cast<Selector*>(w);
                // Windows other than the selector are declined, and so is the selector once its
                // steps have begun.
                if (!s || ran)
                    return false;
                // Set before the steps run, because they handle events themselves; if the driver
                // were called again meanwhile, the steps would otherwise start a second time.
                ran = true;
                steps(s);
                return true;
            },
            [&] { result = shell::GetFileSpec(title, filter, current); });
        EXPECT_TRUE(ran) << "the selector never showed";
        return result;
    }

    // Reads the entries in the order of the list, so a comparison checks the sorting as well as
    // the content.
    static QStringList Names(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // For each entry of a list, where its drawing starts: the first column, from the list's left
    // edge, that is not the list's plain ground.
    static QList<int> DrawnFrom(QListWidget* list)
    {
        // Works from a picture of the list as drawn, since the indent of an entry cannot be read
        // from its text. An entry scrolled out of sight has an empty rectangle after the cut with
        // the picture and gives -1, as does one drawn wholly in the ground colour. A highlighted
        // entry differs from the ground at once, so it gives the start of its highlight and not of
        // its text.
        const QImage shown = list->viewport()->grab().toImage();
        const QRgb ground = list->palette().color(QPalette::Base).rgb();
        QList<int> out;
        for (int i = 0; i < list->count(); ++i) {
            const QRect r = list->visualItemRect(list->item(i)) & shown.rect();
            int first = -1;
            // The top byte is forced to the same value on both sides so that only the colours
            // count, not the alpha.
            for (int x = r.left(); x <= r.right() && first < 0; ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    if ((shown.pixel(x, y) | 0xFF000000u) != (ground | 0xFF000000u)) {
                        first = x;
                        break;
                    }
            out << first;
        }
        return out;
    }
    static QString Highlighted(QListWidget* list)
    {
        // Goes by the list's current entry; with none, the result is an empty string.
        return list->currentItem() ? list->currentItem()->text() : QString();
    }
    static void ClickRow(QListWidget* list, int row, Qt::MouseButton b = Qt::LeftButton)
    {
        // An item view takes its mouse events on the viewport, and visualItemRect is in the same
        // coordinates. The row has to be in sight, or the point lies outside the viewport.
        QTest::mouseClick(list->viewport(), b, {}, list->visualItemRect(list->item(row)).center());
    }
    // Opens a folder of the folder list by a single click on its entry.
    static void OpenFolder(Selector* s, const QString& path)
    {
        // Compares the full path kept with the entry, because the visible text is only the
        // folder's name. If no entry matches, the failure is recorded but the steps go on, so they
        // still reach the click that closes the window.
        for (int i = 0; i < s->dirList->count(); ++i)
            if (s->dirList->item(i)->data(Qt::UserRole).toString() == path) {
                ClickRow(s->dirList, i);
                return;
            }
        ADD_FAILURE() << "no folder entry " << path.toStdString();
    }
    static QRgb PreviewPixel(Selector* s, int x, int y)
    {
        // Drops the alpha byte, so results compare with plain values such as 0xFF0000.
        return platform::PixelAt(s->Picture1->Area->Pic(), x, y) & 0xFFFFFF;
    }

    QString root_;
    QString keptCwd_;
};

// The four files test the filter and the order together: tune.mid is left out, gamma.WAV is kept
// despite its capitals, and alpha.wav comes before Beta.wav, which a comparison by character code
// would reverse. Enter without another choice hands back the file it was opened with, and the same
// path is left in shell::App.SelectorResult.
TEST_F(SelectorTest, OpeningWithAFileShowsItsFolderAndHighlightsItsEntry)
{
    Make("wavs/Beta.wav");
    Make("wavs/alpha.wav");
    Make("wavs/gamma.WAV");
    Make("wavs/tune.mid");
    const QString beta = root_ + "/wavs/Beta.wav";
    QString caption, folder, highlighted, play;
    QStringList listed, bold;
    bool soundShown = false, previewShown = true;
    QList<int> drawnFrom;
    int openRow = -1;
    const QString result = Open("Sound Effect", kSoundFilter, beta, [&](Selector* s) {
        caption = s->windowTitle();
        folder = s->dirList->Path;
        listed = Names(s->filList);
        highlighted = Highlighted(s->filList);
        play = s->cmdPlay->text();
        soundShown = s->Frame2->isVisible() && s->Check1->isChecked();
        previewShown = s->Picture1->isVisible();
        // The drawing and the open row must be read while the window is up; the comparison of the
        // indents comes after it has closed.
        drawnFrom = DrawnFrom(s->dirList);
        openRow = s->dirList->currentRow();
        // The frames' captions are bold; the window's own texts and buttons read plain.
        for (QWidget* w : {static_cast<QWidget*>(s->Frame1), static_cast<QWidget*>(s->Frame2)})
            bold << QString(w->font().bold() ? "bold " : "plain ") + w->objectName();
        for (QWidget* w : {static_cast<QWidget*>(s->Label1), static_cast<QWidget*>(s->Label2),
                           static_cast<QWidget*>(s->cmdCancel), static_cast<QWidget*>(s->filList)})
            bold << QString(w->font().bold() ? "bold" : "plain");
        QTest::keyClick(s, Qt::Key_Return);
    });
    EXPECT_EQ(bold, QStringList({"bold Frame1", "bold Frame2", "plain", "plain", "plain", "plain"}));
    EXPECT_EQ(caption, "Sound Effect File Selector");
    EXPECT_EQ(folder, root_ + "/wavs");
    EXPECT_EQ(listed, QStringList({"alpha.wav", "Beta.wav", "gamma.WAV"})) << "the pattern ignores case";
    EXPECT_EQ(highlighted, "Beta.wav");
    EXPECT_EQ(play, "Play") << "nothing plays at the opening";
    EXPECT_TRUE(soundShown);
    EXPECT_FALSE(previewShown);
    EXPECT_EQ(result, beta);
    EXPECT_EQ(shell::App.SelectorResult, beta);
    // The folders from the top down to the open one each stand 8 pixels further in than the one
    // above (the open folder's own entry is highlighted, so it is left out).
    ASSERT_GE(openRow, 2);
    // Indents are measured against entry 0, so the list's own margin drops out: entry 1 must start
    // 8 pixels further in, entry 2 16 pixels.
    for (int i = 1; i < openRow; ++i)
        EXPECT_EQ(drawnFrom.value(i) - drawnFrom.value(0), 8 * i) << "folder entry " << i;
}

// Opens on one.wav, clicks row 1 (two.wav) and then closes the window in a different way per row.
// Ways that accept must return two.wav; ways that give up must return one.wav, although the label
// already showed two.wav.
TEST_F(SelectorTest, EveryWayOfClosingHandsBackItsOwnSelection)
{
    Make("a/one.wav");
    Make("a/two.wav");
    const QString one = root_ + "/a/one.wav";
    const QString two = root_ + "/a/two.wav";
    struct Row { const char* what; std::function<void(Selector*)> close; QString want; };
    const Row rows[] = {
        {"OK button", [](Selector* s) { QTest::mouseClick(s->cmdExit, Qt::LeftButton); }, two},
        {"Enter", [](Selector* s) { QTest::keyClick(s, Qt::Key_Return); }, two},
        {"double-click", [](Selector* s) {
             QTest::mouseDClick(s->filList->viewport(), Qt::LeftButton, {},
                                s->filList->visualItemRect(s->filList->item(1)).center());
         }, two},
        {"Cancel button", [](Selector* s) { QTest::mouseClick(s->cmdCancel, Qt::LeftButton); }, one},
        {"Escape", [](Selector* s) { QTest::keyClick(s, Qt::Key_Escape); }, one},
        {"closed by the window manager", [](Selector* s) { s->close(); }, one},
        // Shown again after a minimise, it is still the same opening: Cancel gives back the
        // file it opened with.
        {"Cancel after the window was shown again", [](Selector* s) {
             // Sends a further show event to the open window. If showing took the present choice
             // as the opening one, the Cancel that follows would return two.wav instead of
             // one.wav.
             QShowEvent shown;
             QApplication::sendEvent(s, &shown);
             QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
         }, one},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QString result = Open("Sound Effect", kSoundFilter, one, [&](Selector* s) {
            s->Check1->setChecked(false); // no test playing here
            ClickRow(s->filList, 1);
            EXPECT_EQ(s->Label2->text(), two);
            r.close(s);
        });
        EXPECT_EQ(result, r.want);
    }
}

// The selector opens with the pointer on its OK button, one click from taking the file shown;
// while the program plays by itself the pointer stays where it was.
TEST_F(SelectorTest, ThePointerGoesToOkAtTheOpeningExceptInAutomaticPlay)
{
    const QString a = Make("p/a.wav");
    const QPoint away(3, 3);
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "in automatic play" : "the person plays");
        // The flag is read at the opening, so it is set before Open, and the pointer is placed
        // after it, at a known point.
        strategy::Auto.AutoPlayActive = autoPlay ? -1 : 0;
        QCursor::setPos(away);
        QPoint seen;
        bool overOk = true, okAway = true;
        Open("Sound Effect", kSoundFilter, a, [&](Selector* s) {
            seen = QCursor::pos();
            overOk = s->cmdExit->rect().contains(s->cmdExit->mapFromGlobal(seen));
            // Checks that the starting point is not on the OK button by chance; otherwise a
            // pointer that never moved would look as if it had been sent there.
            okAway = !s->cmdExit->rect().contains(s->cmdExit->mapFromGlobal(away));
            s->cmdCancel->click();
        });
        // Put back before the ASSERT, which leaves the test on failure and would carry automatic
        // play into later tests.
        strategy::Auto.AutoPlayActive = 0;
        ASSERT_TRUE(okAway) << "the pointer's first place is off the OK button";
        EXPECT_EQ(overOk, !autoPlay);
        if (autoPlay)
            EXPECT_EQ(seen, away);
    }
}

// The folder holds here.wav, which fits the filter, yet nothing is highlighted or chosen for the
// person: OK and Cancel both return "[none]". The working folder is what decides which folder is
// shown, since "[none]" carries no path.
TEST_F(SelectorTest, NoneOpensOnTheWorkingFolderAndComesBackUnchanged)
{
    Make("work/here.wav");
    QDir::setCurrent(root_ + "/work");
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The text "(unset)" keeps an empty highlight, which is expected, apart from a value that
        // was never read.
        QString folder, highlighted = "(unset)";
        const QString result = Open("Sound Effect", kSoundFilter, "[none]", [&](Selector* s) {
            folder = s->dirList->Path;
            highlighted = Highlighted(s->filList);
            QTest::mouseClick(ok ? s->cmdExit : s->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(folder, root_ + "/work");
        EXPECT_EQ(highlighted, "");
        EXPECT_EQ(result, "[none]");
    }
}

// In "full", b.wav is made before a.wav, so choosing a.wav shows that the order of the list counts
// and not that of creation. "empty" holds only a text file that the filter drops; there the folder
// opens, but the selection stays on start.wav and nothing is played.
TEST_F(SelectorTest, OpeningAFolderChoosesItsFirstMatchingFile)
{
    const QString start = Make("top/start.wav");
    Make("top/full/b.wav");
    Make("top/full/a.wav");
    Make("top/empty/readme.txt");
    struct Row { const char* what; const char* folder; bool autoSound; QString selection; const char* play; };
    const Row rows[] = {
        {"matching files, AutoSound", "full", true, root_ + "/top/full/a.wav", "Replay"},
        {"matching files, no AutoSound", "full", false, root_ + "/top/full/a.wav", "Play"},
        {"no matching file", "empty", true, start, "Play"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QString selection, play, folder;
        QStringList files;
        Open("Sound Effect", kSoundFilter, start, [&](Selector* s) {
            s->Check1->setChecked(r.autoSound);
            // The caption is put back by hand after the box is set, so a later "Replay" can only
            // come from opening the folder.
            s->cmdPlay->setText("Play");
            OpenFolder(s, root_ + "/top/" + r.folder);
            folder = s->dirList->Path;
            files = Names(s->filList);
            selection = s->Label2->text();
            play = s->cmdPlay->text();
            // A press on a list with nothing in it chooses nothing.
            if (s->filList->count() == 0)
                QTest::mouseClick(s->filList->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
            // Matters for the empty folder, where the press just made must leave the earlier
            // selection alone; with files listed no press was made.
            EXPECT_EQ(s->Label2->text(), selection);
            QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(folder, root_ + "/top/" + r.folder);
        EXPECT_EQ(selection, r.selection);
        EXPECT_EQ(play, QString(r.play));
    }
}

// A folder opened from far down a scrolled folder list shows its list from the top: the chain of
// folders above it stays in sight, not scrolled away above the open folder.
TEST_F(SelectorTest, AFolderOpenedFromFarDownShowsItsListFromTheTop)
{
    const QString start = Make("long/start.wav");
    // Forty folders on each level make both lists longer than the view. The numbers are padded to
    // two digits, so s39 sorts last and stands at the far end of the first list.
    for (int i = 0; i < 40; ++i) {
        QDir().mkpath(root_ + QString("/long/s%1").arg(i, 2, 10, QChar('0')));
        QDir().mkpath(root_ + QString("/long/s39/t%1").arg(i, 2, 10, QChar('0')));
    }
    int topRow = -1;
    QString top, folder;
    Open("Sound Effect", kSoundFilter, start, [&](Selector* s) {
        QScrollBar* bar = s->dirList->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the list fits its view: nothing to scroll";
        // Scrolls to the end so that the entry of s39 is in sight and the click in OpenFolder
        // lands on it.
        bar->setValue(bar->maximum());
        OpenFolder(s, root_ + "/long/s39");
        folder = s->dirList->Path;
        // Checked again after the folder has opened: if the new list fitted its view, row 0 would
        // be at the top in any case and the test would prove nothing.
        ASSERT_GT(bar->maximum(), 0) << "the new list fits its view: nothing to scroll";
        // A point just inside the top-left corner gives the entry at the top of the view, which
        // must be the root folder.
        const QModelIndex first = s->dirList->indexAt(QPoint(5, 2));
        topRow = first.row();
        top = first.data().toString();
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(folder, root_ + "/long/s39");
    EXPECT_EQ(topRow, 0);
    EXPECT_EQ(top, "/");
}

// Typing a folder's name moves the highlight to it; leaving the list opens it.
TEST_F(SelectorTest, TheKeyboardHighlightsAFolderAndLeavingTheListOpensIt)
{
    const QString start = Make("keys/start.wav");
    Make("keys/full/a.wav");
    Make("keys/other/b.wav");
    QString highlighted, folder, selection;
    Open("Sound Effect", kSoundFilter, start, [&](Selector* s) {
        s->Check1->setChecked(false);
        s->activateWindow();
        // Focus changes reach widgets only in the active window, and this test depends on the
        // folder list losing the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(s, testsupport::kHungMs));
        s->dirList->setFocus();
        // The letters jump to the entry that begins with them, so "oth" moves the highlight to
        // "other" and past "full", while Path still names the old folder.
        QTest::keyClicks(s->dirList, "oth");
        highlighted = Highlighted(s->dirList);
        EXPECT_EQ(s->dirList->Path, root_ + "/keys") << "moving the highlight opens nothing";
        // Moving the focus to the file list is what opens the highlighted folder, and its first
        // matching file, b.wav, then becomes the selection.
        s->filList->setFocus();
        folder = s->dirList->Path;
        selection = s->Label2->text();
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(highlighted, "other");
    EXPECT_EQ(folder, root_ + "/keys/other");
    EXPECT_EQ(selection, root_ + "/keys/other/b.wav");
}

// Collects the caption of the play button after each step and compares the six at the end. It
// stays "Play" through the opening, the choice of b.wav and even a press of the button; only
// turning AutoSound on changes it to "Replay", and choosing a.wav keeps it so.
TEST_F(SelectorTest, PlayButtonAndAutoSoundCaptions)
{
    // A minute of silence each: an effect started by the selector is still playing when the
    // click returns, however busy the machine.
    const QString a = root_ + "/s/a.wav";
    const QString b = root_ + "/s/b.wav";
    QDir().mkpath(root_ + "/s");
    for (const QString& file : {a, b})
        ASSERT_TRUE(testsupport::WriteRecognitionWav(file, std::vector<qint16>(60 * platform::kRecognitionRate, 0)));
    QStringList captions;
    QString playing;
    Open("Sound Effect", kSoundFilter, a, [&](Selector* s) {
        captions << s->cmdPlay->text();                   // at the opening
        s->Check1->click();                               // AutoSound off
        captions << s->cmdPlay->text();
        ClickRow(s->filList, 1);                          // chosen, not played
        captions << s->cmdPlay->text();
        QTest::mouseClick(s->cmdPlay, Qt::LeftButton);    // played; the caption stays
        // The click comes back at once, the effect playing on, so the person can go on choosing.
        playing = platform::WaveFilePlaying();
        captions << s->cmdPlay->text();
        s->Check1->click();                               // AutoSound on
        captions << s->cmdPlay->text();
        ClickRow(s->filList, 0);
        captions << s->cmdPlay->text();
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(captions, QStringList({"Play", "Play", "Play", "Play", "Replay", "Replay"}));
    EXPECT_EQ(playing, b);
}

// Choosing a file plays it whatever the music setting, so the closing has to put things right.
// With music off, either button leaves nothing playing. With music on, OK keeps second.mid and
// Cancel returns to first.mid. The setting itself must come out of the trial unchanged.
TEST_F(SelectorTest, MusicIsTriedEvenWithMusicOffAndPutBackAsTheClosingSays)
{
    const QString first = Make("m/first.mid");
    const QString second = Make("m/second.mid");
    struct Row { const char* what; qint16 musicOn; bool ok; QString playingAfter; };
    const Row rows[] = {
        {"music off, OK stops the test", 0, true, ""},
        {"music off, Cancel stops it and starts nothing", 0, false, ""},
        {"music on, OK leaves the tested file playing", -1, true, second},
        {"music on, Cancel goes back to the opening file", -1, false, first},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        prefs::Prefs.MusicOn = r.musicOn;
        QString playingInside;
        Open("Music", kMusicFilter, first, [&](Selector* s) {
            ClickRow(s->filList, 1);
            // Taken before the closing click, which may stop the music or change to another file.
            playingInside = audio::Audio.Music.MusicNowPlaying;
            QTest::mouseClick(r.ok ? s->cmdExit : s->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(playingInside, second) << "the clicked file plays for testing";
        EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, r.playingAfter);
        EXPECT_EQ(prefs::Prefs.MusicOn, r.musicOn);
    }
    // Puts back the value from SetUp, since the last two rows leave music on.
    prefs::Prefs.MusicOn = 0;
}

TEST_F(SelectorTest, TheDriveListFollowsTheFolderAndRefusesADriveThatCannotBeRead)
{
    const QString a = Make("d/a.wav");
    QString driveAtOpening, driveAfter, folderAfter;
    QStringList drives;
    Open("Sound Effect", kSoundFilter, a, [&](Selector* s) {
        driveAtOpening = s->drvList->currentData().toString();
        for (int i = 0; i < s->drvList->count(); ++i)
            drives << s->drvList->itemData(i).toString();
        // Adds an entry for a folder that does not exist and selects it. The selector must go back
        // to the drive it had and leave the open folder as it is.
        s->drvList->addItem(root_ + "/no such drive", root_ + "/no such drive");
        s->drvList->setCurrentIndex(s->drvList->count() - 1);
        driveAfter = s->drvList->currentData().toString();
        folderAfter = s->dirList->Path;
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(driveAtOpening.isEmpty());
    // The root of the file system is always offered, first, with the folder's own drive.
    EXPECT_EQ(drives.value(0), "/");
    EXPECT_TRUE(drives.contains(driveAtOpening)) << drives.join(" ").toStdString();
    // removeDuplicates returns how many entries it took out, so 0 means that no drive is listed
    // twice.
    EXPECT_EQ(drives.removeDuplicates(), 0);
    EXPECT_TRUE((root_ + "/").startsWith(driveAtOpening)) << driveAtOpening.toStdString();
    EXPECT_EQ(driveAfter, driveAtOpening);
    EXPECT_EQ(folderAfter, root_ + "/d");
}

// The drive list offers every drive a person's files can be on, not only the folder's own and the
// working folder's, and never the system's own file systems: the test mounts two drives and a
// process file system of its own in a private mount namespace (root only) and runs itself there,
// so nothing outside the test sees them.
TEST_F(SelectorTest, ASecondDriveIsListedBesideTheRootAndChosenForAFileOnIt)
{
    // The variable tells the two runs of this test apart. Without it the test is the outer run,
    // which prepares the mounts and starts the same program again; with it the test is the inner
    // run and goes on to the selector.
    const QString second = qEnvironmentVariable("CORVANE_SECOND_DRIVE");
    if (second.isEmpty()) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a second drive needs root";
        QTemporaryDir mountPoint;
        ASSERT_TRUE(mountPoint.isValid());
        QProcess inner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANE_SECOND_DRIVE", mountPoint.path());
        inner.setProcessEnvironment(env);
        // Joins error output to the normal output, so a failed mount or a failed inner check can
        // be read in the message of the outer test.
        inner.setProcessChannelMode(QProcess::MergedChannels);
        const QString self = QCoreApplication::applicationFilePath();
        // The program's path comes after the script and so becomes $0 in the shell. The mounts are
        // chained, so the first one that fails leads to exit 77 before the program starts. When
        // all succeed, exec replaces the shell, and the exit code seen outside is that of the
        // inner test run.
        inner.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                                "mount -t tmpfs corvane-drive \"$CORVANE_SECOND_DRIVE\" && mkdir \"$CORVANE_SECOND_DRIVE/third\" "
                                "&& mount -t tmpfs corvane-third \"$CORVANE_SECOND_DRIVE/third\" && mkdir \"$CORVANE_SECOND_DRIVE/system\" "
                                "&& mount -t proc corvane-proc \"$CORVANE_SECOND_DRIVE/system\" || exit 77; exec \"$0\" "
                                "--gtest_filter=SelectorTest.ASecondDriveIsListedBesideTheRootAndChosenForAFileOnIt",
                                self});
        if (!inner.waitForStarted())
            GTEST_SKIP() << "unshare could not be run";
        inner.waitForFinished(-1);
        const QString out = QString::fromLocal8Bit(inner.readAll());
        // The banner is printed by the test program, so its absence means that the mounts failed
        // and the inner run never began: a reason to skip, not to fail.
        if (!out.contains("[==========]"))
            GTEST_SKIP() << "no private mount namespace with a second drive here: " << out.toStdString();
        EXPECT_EQ(inner.exitCode(), 0) << out.toStdString();
        // The exit code is not enough by itself, because a run whose filter matches no test also
        // ends with 0.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    // Here the drives are mounted.
    const QString wav = second + "/tunes/a.wav";
    QDir().mkpath(second + "/tunes");
    ASSERT_TRUE(QFile::copy(testsupport::BuildFolder() + "/programfolder/Sounds/card.wav", wav));
    const QString third = second + "/third";
    // Puts the working folder on the second drive, which decides what the choice of that drive
    // shows further down.
    QDir::setCurrent(second + "/tunes");
    QString driveAtOpening, folder;
    QStringList drives, shown, chosen;
    Open("Sound Effect", kSoundFilter, wav, [&](Selector* s) {
        s->Check1->setChecked(false);
        driveAtOpening = s->drvList->currentData().toString();
        for (int i = 0; i < s->drvList->count(); ++i) {
            drives << s->drvList->itemData(i).toString();
            shown << s->drvList->itemText(i);
        }
        folder = s->dirList->Path;
        // A drive chosen shows the working folder where that lies on it, else the drive's top.
        for (const QString& drive : {QString("/"), third, second}) {
            s->drvList->setCurrentIndex(s->drvList->findData(drive));
            chosen << s->dirList->Path;
        }
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, QStringList({"/", third, second + "/tunes"}));
    EXPECT_EQ(driveAtOpening, second);
    EXPECT_EQ(folder, second + "/tunes");
    // Every drive is shown by its mount point, in order, the root first.
    EXPECT_EQ(drives.value(0), "/") << drives.join(" ").toStdString();
    EXPECT_TRUE(drives.contains(second)) << drives.join(" ").toStdString();
    EXPECT_TRUE(drives.contains(third)) << drives.join(" ").toStdString();
    EXPECT_FALSE(drives.contains(second + "/system")) << drives.join(" ").toStdString();
    EXPECT_EQ(shown, drives);
    QStringList sorted = drives;
    sorted.sort();
    EXPECT_EQ(drives, sorted);
    // Comes last because it may alter the list that the earlier lines compare.
    EXPECT_EQ(drives.removeDuplicates(), 0);
}

TEST_F(SelectorTest, AFolderThatHasGoneIsReportedAndTheListsStay)
{
    const QString a = Make("v/a.wav");
    QDir().mkpath(root_ + "/v/gone");
    QString folder, selection;
    QStringList reported;
    // Replaces the program's error report with one that notes only the place it came from, so the
    // test can compare exactly which reports were made.
    shell::Neighbours.ReportError = [&](qint32, const QString&, const QString& location, qint32) {
        reported << location;
    };
    Open("Sound Effect", kSoundFilter, a, [&](Selector* s) {
        // Removed after the list was filled, so the entry can still be clicked although its folder
        // is gone.
        QDir(root_ + "/v/gone").removeRecursively();
        OpenFolder(s, root_ + "/v/gone");
        folder = s->dirList->Path;
        selection = s->Label2->text();
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(folder, root_ + "/v");
    EXPECT_EQ(selection, a);
    EXPECT_EQ(reported, QStringList({"Selector:Dirlist_MouseUp"}));
}

// Opens the selector four times over a shown Preferences window, for Apply on and off and for both
// closing buttons. Apply is the one button whose earlier state varies: simply enabling everything
// at the closing would switch it on with nothing to apply.
TEST_F(SelectorTest, ThePreferencesWindowsButtonsWaitWhileTheSelectorIsOpen)
{
    const QString a = Make("p/a.wav");
    prefsdialog::ConfigForm* f = prefsdialog::Config();
    f->show();
    for (const bool applyWasEnabled : {true, false})
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(applyWasEnabled ? "Apply on, " : "Apply off, ") + (ok ? "OK" : "Cancel"));
            f->cmdApply->setEnabled(applyWasEnabled);
            // Starts as true, so the check fails if the steps never ran.
            bool anyEnabledInside = true;
            Open("Sound Effect", kSoundFilter, a, [&](Selector* s) {
                anyEnabledInside = f->Command3->isEnabled() || f->cmdOK->isEnabled() || f->cmdCancel->isEnabled()
                                   || f->cmdApply->isEnabled() || f->optnum[0]->isEnabled();
                QTest::mouseClick(ok ? s->cmdExit : s->cmdCancel, Qt::LeftButton);
            });
            EXPECT_FALSE(anyEnabledInside);
            EXPECT_TRUE(f->Command3->isEnabled());
            EXPECT_TRUE(f->cmdOK->isEnabled());
            EXPECT_TRUE(f->cmdCancel->isEnabled());
            EXPECT_TRUE(f->optnum[0]->isEnabled());
            EXPECT_EQ(f->cmdApply->isEnabled(), applyWasEnabled);
        }
    f->hide();
    // The test takes the form down itself after hiding it, so it does not stay for later tests.
    delete f;
}

// A named picture is centred on one point above Cancel. The card back box, 72 x 96 at (408, 57),
// has its middle at (444, 105); the 40 x 30 picture at (424, 90) has the same middle. A larger
// table picture is limited to 71 x 96. The hint follows the side that sticks out of the card's
// shape, and is empty when neither does or when the picture is for the table.
TEST_F(SelectorTest, PicturePreviewBoxAndHint)
{
    const QRgb red = 0xFF0000, blue = 0x0000FF;
    struct Row { const char* what; const char* title; int pw, ph; QRect box; const char* hint; };
    const Row rows[] = {
        {"wide card back", "Custom Card Back", 300, 100, QRect(408, 57, 72, 96), "(Horiz. Adjust)"},
        {"tall card back", "Custom Card Back", 71, 300, QRect(408, 57, 72, 96), "(Vert. Adjust)"},
        {"card back of the card's shape", "Custom Card Back", 71, 96, QRect(408, 57, 72, 96), ""},
        {"small table picture", "Table Effect", 40, 30, QRect(424, 90, 40, 30), ""},
        {"large table picture", "Main Effect", 300, 300, QRect(409, 57, 71, 96), ""}, // the drawn card width
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QString pic = Picture(QString("pics/%1x%2.bmp").arg(r.pw).arg(r.ph), r.pw, r.ph, QColor(red),
                                    QColor(blue));
        QRect box;
        QString hint;
        bool shown = false, soundShown = true;
        QRgb inside = 0;
        Open(r.title, kPictureFilter, pic, [&](Selector* s) {
            box = s->Picture1->geometry();
            hint = s->Label3->text();
            shown = s->Picture1->isVisible();
            soundShown = s->Frame2->isVisible();
            // Pixel (1, 1) lies in the left half in each row, which is red, so red here means that
            // the picture is drawn from its own corner.
            inside = PreviewPixel(s, 1, 1);
            QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
        });
        EXPECT_TRUE(shown);
        EXPECT_FALSE(soundShown);
        EXPECT_EQ(box, r.box);
        EXPECT_EQ(hint, QString(r.hint));
        EXPECT_EQ(inside, red) << "the picture's top-left part fills the preview";
    }
}

TEST_F(SelectorTest, AMissingPictureLeavesTheBoxEmpty)
{
    const QString shown = Picture("pics/shown.bmp", 71, 96, QColor(Qt::red), QColor(Qt::red));
    // A first opening with an existing red picture gives the second one something that could
    // wrongly stay in the preview.
    Open("Custom Card Back", kPictureFilter, shown, [](Selector* s) { QTest::mouseClick(s->cmdCancel, Qt::LeftButton); });
    QRgb inside = 0;
    QString hint = "(unset)";
    const QString gone = root_ + "/pics/gone.bmp";
    const QString result = Open("Custom Card Back", kPictureFilter, gone, [&](Selector* s) {
        inside = PreviewPixel(s, 10, 10);
        hint = s->Label3->text();
        QTest::keyClick(s, Qt::Key_Escape);
    });
    // Only red is ruled out, as the colour of the empty box is not the point here. Escape still
    // hands back the name of the missing file, since nothing else was chosen.
    EXPECT_NE(inside, 0xFF0000u) << "no picture of an earlier opening";
    EXPECT_EQ(hint, "");
    EXPECT_EQ(result, gone);
}

// The offset grows as the picture is dragged left or up, and stays within the part that does not
// fit. From 0, a move of -50 gives 50, one of -400 is held at 300 - 71 = 229, and one of +30 is
// held at 0. The tall picture is moved by -30 and -50 at once, and only the vertical 50 counts.
TEST_F(SelectorTest, DraggingACustomBackPansItWithinItsRange)
{
    // 300 x 96: the card's shape takes 71 columns at 1:1, so 229 columns can be panned.
    const QString wide = Picture("drag/wide.bmp", 300, 96, QColor(Qt::red), QColor(Qt::blue));
    const QString other = Picture("drag/other.bmp", 300, 96, QColor(Qt::green), QColor(Qt::green));
    // 71 x 300: the width fits the card's shape, so the picture pans up and down only.
    const QString tall = Picture("drag/tall.bmp", 71, 300, QColor(Qt::red), QColor(Qt::blue));
    struct Row { const char* what; Qt::MouseButton button; int dx; bool ok; qint16 wantX; bool tall = false; int dy = 0; qint16 wantY = 0; };
    const Row rows[] = {
        {"drag left shows the right part", Qt::LeftButton, -50, true, 50},
        {"drag past the end stops at the range", Qt::LeftButton, -400, true, 229},
        {"drag right from the start stays at 0", Qt::LeftButton, 30, true, 0},
        {"the right button moves nothing", Qt::RightButton, -50, true, 0},
        {"Cancel puts the offset back", Qt::LeftButton, -50, false, 7},
        {"a tall picture dragged up shows its lower part", Qt::LeftButton, -30, true, 0, true, -50, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A value other than zero, so that the opening can be seen to keep it and Cancel to bring
        // it back.
        prefs::Prefs.CustomBackOffsetX = 7;
        prefs::Prefs.CustomBackOffsetY = 0;
        qint16 afterOpen = -1;
        Open("Custom Card Back", kPictureFilter, r.tall ? tall : wide, [&](Selector* s) {
            afterOpen = prefs::Prefs.CustomBackOffsetX;
            QWidget* area = s->Picture1->Area;
            // Set only after the opening value was read, so each drag counts from 0. In the Cancel
            // row the result must still be 7, the offset from before the opening.
            prefs::Prefs.CustomBackOffsetX = 0;
            QTest::mousePress(area, r.button, {}, QPoint(34, 40));
            const QPointF to(34 + r.dx, 40 + r.dy);
            // The move is built by hand so that it states which button is held, apart from the
            // button that caused the event, which a move does not have. In the row with -400 the
            // point is at x = -366, well outside the preview.
            QMouseEvent move(QEvent::MouseMove, to, area->mapToGlobal(to), Qt::NoButton, r.button, Qt::NoModifier);
            QApplication::sendEvent(area, &move);
            QTest::mouseRelease(area, r.button, {}, to.toPoint());
            QTest::mouseClick(r.ok ? s->cmdExit : s->cmdCancel, Qt::LeftButton);
        });
        // A picture with no width to pan has no sideways offset.
        EXPECT_EQ(afterOpen, r.tall ? 0 : 7) << "the opening keeps the stored offset";
        EXPECT_EQ(prefs::Prefs.CustomBackOffsetX, r.wantX);
        EXPECT_EQ(prefs::Prefs.CustomBackOffsetY, r.wantY);
    }
    // Choosing another file starts it at its top-left corner.
    prefs::Prefs.CustomBackOffsetX = 40;
    QRgb leftPixel = 0;
    Open("Custom Card Back", kPictureFilter, wide, [&](Selector* s) {
        // The list is sorted by name, so row 0 is other.bmp, ahead of tall.bmp and wide.bmp. The
        // stored offset of 40 belongs to the earlier picture and must drop to 0 with the new
        // choice.
        ClickRow(s->filList, 0); // other.bmp
        leftPixel = PreviewPixel(s, 1, 1);
        QTest::mouseClick(s->cmdExit, Qt::LeftButton);
    });
    EXPECT_EQ(prefs::Prefs.CustomBackOffsetX, 0);
    EXPECT_EQ(leftPixel, 0x00FF00u);
    EXPECT_EQ(shell::App.SelectorResult, other);
}

// With no picture chosen ("[none]" or nothing) the preview stays an empty box where the window
// places it; only a named picture moves it to stand centred above Cancel.
TEST_F(SelectorTest, NoPictureChosenLeavesThePreviewEmptyWhereItStands)
{
    const QRgb red = 0xFF0000;
    const QString shown = Picture("pics/none-before.bmp", 71, 96, QColor(Qt::red), QColor(Qt::red));
    struct Row { const char* what; const char* title; QString current; };
    const Row rows[] = {
        {"card back [none]", "Custom Card Back", "[none]"},
        {"card back left empty", "Custom Card Back", ""},
        {"table picture [none]", "Table Effect", "[none]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Shows a red picture under the same title first, so a preview that was not cleared would
        // be red at the pixel read below.
        Open(r.title, kPictureFilter, shown, [](Selector* s) { QTest::mouseClick(s->cmdCancel, Qt::LeftButton); });
        QRect box;
        bool visible = false;
        QRgb inside = 0;
        QString hint = "(unset)";
        Open(r.title, kPictureFilter, r.current, [&](Selector* s) {
            box = s->Picture1->geometry();
            visible = s->Picture1->isVisible();
            inside = PreviewPixel(s, 10, 10);
            hint = s->Label3->text();
            QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
        });
        EXPECT_TRUE(visible);
        // Stands at y = 48, 9 pixels above the 57 of a named card back, so a box moved by mistake
        // is noticed.
        EXPECT_EQ(box, QRect(408, 48, 72, 96));
        EXPECT_NE(inside, red) << "no picture of an earlier opening";
        EXPECT_EQ(hint, "");
    }
}

} // namespace
