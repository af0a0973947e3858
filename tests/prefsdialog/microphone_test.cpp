// The Microphone panel: what it says without recognition, the personal files it edits and
// resets, and Apply starting listening afresh.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/fixture.h"
#include "tests/support/wav.h"

#include "audio/listen.h"
#include "audio/state.h"
#include "platform/recognition.h"
#include "prefs/state.h"
#include "shell/state.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

using prefsdialog::ConfigForm;
using prefsdialogtest::EveryBoxClickable;
using prefsdialogtest::WithWindow;
using testsupport::ShowSection;
using prefsdialogtest::ClickBox;
using prefsdialogtest::PrefsWindow;

// Catches what the program hands the desktop to open, in place of an editor.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The list outlives both rows of the test, which clears it at the start of each one, so a row
    // sees only the openings it caused itself.
    QList<QUrl> Opened;
public slots:
    // Called by name: setUrlHandler is given the string "Open", so renaming this slot or dropping
    // Q_OBJECT would still compile, but the handler would not be found at run time.
    void Open(const QUrl& url) { Opened << url; }
};

TEST_F(PrefsWindow, TheMicrophonePanelSaysWhenRecognitionCannotRun)
{
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available ? "available" : "unavailable");
        EveryBoxClickable();
        // Must come after EveryBoxClickable, which stores -1 here; set earlier, the unavailable
        // pass would open the window with recognition present.
        audio::Audio.Listen.SpeechRecAvailable = available ? -1 : 0;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 19);
            EXPECT_EQ(f->nospreclab->isVisible(), !available);
            EXPECT_EQ(f->nospreclab->text(), "Speech Recognition is not activated on your system.");
            EXPECT_EQ(f->optnum[80]->isVisible(), available);
            for (QGroupBox* frame : f->sprecframe)
                EXPECT_EQ(frame->isVisible(), available) << frame->title().toStdString();
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
    }
}

TEST_F(PrefsWindow, TheMicrophonePanelEditsAndResetsThePersonalFiles)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    // Declared after the catcher, so it runs before the catcher is destroyed and the desktop
    // service is not left holding a dead object, even when an ASSERT leaves the test early.
    auto forget = qScopeGuard([] { QDesktopServices::unsetUrlHandler("file"); });
    QDir().mkpath(shell::App.DataFolder);
    struct Row {
        const char* Shipped;
        // Pointers to members, because the table is built before any window exists; the steps
        // apply them to the open form with f->*.
        QPushButton* ConfigForm::*Edit;
        QPushButton* ConfigForm::*Reset;
        const char* Caption;
    };
    const Row rows[] = {
        {"corvgram.xml", &ConfigForm::optGramEdit, &ConfigForm::optGramReset, "Reset Personal Speech Grammar File"},
        {"corvspch.txt", &ConfigForm::optTrainEdit, &ConfigForm::optTrainReset, "Reset Personal Speech Training File"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Shipped);
        EveryBoxClickable();
        catcher.Opened.clear();
        // "Casey" is the player name EveryBoxClickable stores, so the first row looks for
        // Casey_corvgram.xml in the data folder. A different name there would have to be changed
        // here too.
        const QString personal = shell::App.DataFolder + "/Casey_" + row.Shipped;
        // Forces the Edit button to make the file. Removing a file that is not there merely
        // returns false.
        QFile::remove(personal);
        QStringList captions;
        // Starts at the failing value, so steps that stop before reading the button cannot let the
        // check after the window pass.
        bool applyAfterEdit = true;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 19);
            QTest::mouseClick(f->*row.Edit, Qt::LeftButton);
            // A missing personal file is made from the shipped one, then opened.
            QFile made(personal);
            // A failed ASSERT returns from this lambda only. The window is then still open, and
            // WithWindow's time limit has to hide it.
            ASSERT_TRUE(made.open(QIODevice::ReadOnly));
            QFile shipped(shell::App.ProgramFolder + "/" + row.Shipped);
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            EXPECT_EQ(made.readAll(), shipped.readAll());
            EXPECT_EQ(catcher.Opened, QList<QUrl>({QUrl::fromLocalFile(personal)}));
            // Read before Reset is pressed: opening the personal file for editing must not count
            // as a preference change waiting for Apply.
            applyAfterEdit = f->cmdApply->isEnabled();
            // The click on Reset does not return until its question is answered, so it is passed
            // in as a body to run while the box is dealt with.
            captions = testsupport::PressFirstButtons([&] { QTest::mouseClick(f->*row.Reset, Qt::LeftButton); }).captions;
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        });
        EXPECT_FALSE(applyAfterEdit);
        EXPECT_EQ(captions, QStringList({row.Caption}));
        // "Yes" removed it, and Cancel does not bring it back.
        EXPECT_FALSE(QFile::exists(personal));
    }
}

TEST_F(PrefsWindow, ApplyOfTheRecognitionBoxesStartsListeningAfresh)
{
    QDir().mkpath(shell::App.DataFolder);
    platform::UseCaptureFile(testsupport::QuietSound());
    // Recognition is reset before its capture file is withdrawn, and this happens on every way out
    // of the test, including a failed ASSERT.
    auto stop = qScopeGuard([] {
        audio::ResetSpeechRec();
        platform::UseCaptureFile(QString());
    });
    // A personal grammar that does not load: listening falls back to the shipped one and the
    // preference is written off.
    QFile broken(audio::PersonalSpeechFile(audio::kShippedGrammar));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<corvgram><command>");
    // Closing flushes the buffered text to disk; left open, the file could still look empty when
    // Apply reads it.
    broken.close();
    struct Row {
        const char* What;
        int Box;
        bool Listening;   // after Apply
        qint16 CustGram;  // SRCustGram after Apply
    };
    const Row rows[] = {
        {"enabling starts it", 80, true, 0},
        {"the personal grammar is tried and set aside", 82, true, 0},
        {"disabling stops it", 80, false, 0},
    };
    // Starting values for the first row only. Each later row goes on from what the one before it
    // left.
    prefs::Prefs.SpeechRecBeta = 0;
    prefs::Prefs.SRCustGram = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        // EveryBoxClickable resets the program state, so the two preferences are carried across it
        // by hand. Without that the last row's click would switch recognition on instead of off:
        // box 80 takes SpeechRecBeta from 0 to -1 in the first row, the second leaves it, and the
        // third takes it back to 0.
        const qint16 rec = prefs::Prefs.SpeechRecBeta;
        const qint16 gram = prefs::Prefs.SRCustGram;
        EveryBoxClickable();
        prefs::Prefs.SpeechRecBeta = rec;
        prefs::Prefs.SRCustGram = gram;
        WithWindow([&](ConfigForm* f) {
            ShowSection(f, 19);
            ClickBox(f, row.Box);
            QTest::mouseClick(f->cmdApply, Qt::LeftButton);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(audio::Audio.Listen.SpeechRecListening != 0, row.Listening);
        // In the second row the click ticks box 82, yet 0 is expected: Apply tries the broken
        // grammar, fails to load it and clears the preference, while listening stays on.
        EXPECT_EQ(prefs::Prefs.SRCustGram, row.CustGram);
    }
}

} // namespace

#include "microphone_test.moc"
