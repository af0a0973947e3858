// The support e-mail window with a mail hand-off of the test's own on the search path, the turn
// files at the end of the diagnostic file, and opening text files.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "game/state.h"
#include "platform/launch.h"
#include "prefs/state.h"
#include "shell/diagturns.h"
#include "shell/emailer.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

namespace {

using testsupport::BoxCloser;
using testsupport::ProgramTest;
using testsupport::WithModalDriver;

// Puts a hand-off program first on the search path that writes its arguments, one per line, to
// a file and ends with the code the test asks for.
class Mail : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        bin = testsupport::TempHome() + "/mailbin";
        QDir().mkpath(bin);
        record = bin + "/args.txt";
        savedPath = qgetenv("PATH");
        qputenv("PATH", (bin + ":" + savedPath).toLocal8Bit());
        shell::App.DiagFilePath = shell::App.DataFolder + "/corvdiag.txt";
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        QDir(bin).removeRecursively();
    }
    void HandOffEndsWith(int code)
    {
        testsupport::WriteAll(bin + "/xdg-email",
                              QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                                  .arg(record)
                                  .arg(code)
                                  .toUtf8());
        QFile::setPermissions(bin + "/xdg-email", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList Arguments() const
    {
        QStringList lines = QString::fromUtf8(testsupport::ReadAll(record)).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Presses "Create eMail" with every box that follows closed, and says what happened.
    struct Outcome {
        QStringList boxes;
        bool windowOpen = false;
        QStringList texts; // what each box said
        QList<bool> windowUnderBox; // whether the window still stood when each box came
        bool otherWindowOpen = false; // another of the program's windows, open all along
        QStringList kinds; // each box as it looks: the program's own, or the desktop's plain or error box
    };
    Outcome Create(qint16 purpose, const QString& report = QString(), const QString& attachment = QString())
    {
        shell::App.EmailerPurpose = purpose;
        QWidget other;
        other.show();
        shell::Emailer window(report, attachment);
        window.show();
        BoxCloser closer;
        QStringList texts;
        QList<bool> under;
        QStringList kinds;
        WithModalDriver(
            [&](QWidget* w) {
                if (qobject_cast<shell::Emailer*>(w))
                    return false;
                if (auto* own = qobject_cast<shell::Dialog*>(w)) {
                    texts << own->Label1[0]->text();
                    kinds << "own";
                } else if (auto* standard = qobject_cast<QMessageBox*>(w)) {
                    texts << standard->text();
                    kinds << (standard->icon() == QMessageBox::Critical ? "standard error" : "standard");
                } else {
                    kinds << "other";
                }
                under << window.isVisible();
                return closer(w);
            },
            [&] { window.Command1->click(); });
        return {closer.titles, window.isVisible(), texts, under, other.isVisible(), kinds};
    }
    QString bin, record;
    QByteArray savedPath;
};

TEST_F(Mail, EachPurposeHandsOverItsOwnEmail)
{
    HandOffEndsWith(0);
    const QString to = shell::kSupportAddress;
    struct Row { qint16 purpose; QStringList args; QString boxKind; };
    const Row rows[] = {
        {shell::kEmailErrorReport,
         {"--utf8", "--subject", "Corvane.exe - Runtime Error", "--body", "the report", "--attach", "/tmp/plgdiag.txt", to},
         "standard"},
        {shell::kEmailDiagnosticFile,
         {"--utf8", "--subject", "Diagnostic File Attached", "--body", "<PLEASE ENTER PROBLEM DESCRIPTION HERE>",
          "--attach", shell::App.DiagFilePath, to},
         "own"},
        {shell::kEmailToMaker, {"--utf8", "--subject", "<PLEASE ENTER A SUBJECT HERE>", to}, "own"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.purpose);
        QFile::remove(record);
        const Outcome o = Create(r.purpose, "the report", "/tmp/plgdiag.txt");
        EXPECT_EQ(Arguments(), r.args);
        EXPECT_EQ(o.boxes, QStringList({"Email Created"}));
        // The hand-off opens the mail program; nothing is in an outbox until the person sends it.
        EXPECT_EQ(o.texts, QStringList({"Your message has been handed to your e-mail program."}));
        // The error report's note is the desktop's own plain box: the program's box may be held
        // back (a tutorial, another box up) when something has gone wrong.
        EXPECT_EQ(o.kinds, QStringList{r.boxKind});
        // The window is gone before the note comes; the program's other windows stay.
        EXPECT_EQ(o.windowUnderBox, QList<bool>{false});
        EXPECT_TRUE(o.otherWindowOpen);
        EXPECT_FALSE(o.windowOpen);
        EXPECT_EQ(shell::App.EmailNotCreated, 0);
    }
}

TEST_F(Mail, AFailedHandOffKeepsTheWindowOpen)
{
    // Only the error report's text is on the clipboard, so only its failure says to paste it.
    struct Row { const char* name; int code; bool installed; qint16 purpose; const char* box; const char* kind; const char* text; };
    const Row rows[] = {
        {"no mail program set up, error report", 3, true, shell::kEmailErrorReport, "Email Creation Failure",
         "standard error",
         "Attempt to create MAPI email automatically was not successful.\r\n\r\nPlease create a new email by your "
         "normal method, and use\r\nEdit/Paste to include the necessary text."},
        {"no hand-off at all", 0, false, shell::kEmailToMaker, "Email Creation Failure", "own",
         "Attempt to create MAPI email automatically was not successful.\r\n\r\nPlease create a new email by your "
         "normal method."},
        {"the mail program failed", 4, true, shell::kEmailDiagnosticFile, "Email Abandoned", "own",
         "Creation of MAPI email was abandoned.\r\n\r\nPlease create the email by your normal method."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(bin + "/xdg-email");
        if (r.installed)
            HandOffEndsWith(r.code);
        else
            qputenv("PATH", bin.toLocal8Bit()); // nothing else to find either
        const Outcome o = Create(r.purpose);
        qputenv("PATH", (bin + ":" + savedPath).toLocal8Bit());
        EXPECT_EQ(o.boxes, QStringList({r.box}));
        EXPECT_EQ(o.kinds, QStringList({r.kind}));
        EXPECT_EQ(o.texts, QStringList({r.text}));
        EXPECT_EQ(o.windowUnderBox, QList<bool>{true});
        EXPECT_TRUE(o.otherWindowOpen);
        EXPECT_TRUE(o.windowOpen);
        EXPECT_EQ(shell::App.EmailNotCreated, -1);
    }
}

TEST_F(Mail, TheTextsFollowThePurpose)
{
    struct Row { qint16 purpose; const char* caption; const char* label2End; const char* label3Has; };
    const Row rows[] = {
        {shell::kEmailErrorReport, "Program Error Notification - Email Pellmoor Games",
         "placed in your email program's outbox.", "paste (Ctrl-V) into the text."},
        {shell::kEmailDiagnosticFile, "Email Diagnostic File To Pellmoor Games",
         "prepared automatically for you to complete and send.", "attach the following file to your email:\r\n\""},
        {shell::kEmailToMaker, "Create Email To Pellmoor Games", "button, below.\r\n\r\n", "\"."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.purpose);
        shell::App.EmailerPurpose = r.purpose;
        shell::Emailer window("", "");
        window.show();
        EXPECT_EQ(window.windowTitle(), QString(r.caption));
        EXPECT_TRUE(window.Label2->text().startsWith("If your default email program is a MAPI-compliant client"));
        EXPECT_TRUE(window.Label2->text().endsWith(r.label2End));
        EXPECT_TRUE(window.Label3->text().contains(QString("create a new email to \"") + shell::kSupportAddress + "\"."));
        EXPECT_TRUE(window.Label3->text().contains(r.label3Has));
        // The two ways to send stand under bold headings.
        QStringList headings;
        for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) {
            headings << frame->title();
            EXPECT_TRUE(frame->font().bold()) << frame->title().toStdString();
        }
        EXPECT_EQ(headings, QStringList({"For MAPI Mail Programs", "For Other Email Methods"}));
        // Side by side in the middle of the window, 10 pixels in from its sides and 6 from its top.
        const QList<QGroupBox*> frames = window.findChildren<QGroupBox*>();
        ASSERT_EQ(frames.size(), 2);
        EXPECT_EQ(frames[0]->geometry().topLeft(), QPoint(10, 6));
        EXPECT_EQ(frames[1]->geometry().right(), window.width() - 1 - 10);
        EXPECT_EQ(frames[1]->y(), 6);
        // A paragraph longer than its frame is wide runs on over as many lines as it needs.
        for (QLabel* label : {window.Label2, window.Label3}) {
            const QString first = label->text().split("\r\n").first();
            const QFontMetrics metrics(label->font());
            const int lines = metrics.horizontalAdvance(first) / label->contentsRect().width() + 1;
            ASSERT_GE(lines, 2) << first.toStdString();
            const QImage picture = label->grab().toImage();
            const int back = qGray(picture.pixel(0, 0));
            int top = -1, bottom = -1;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (qAbs(qGray(picture.pixel(x, y)) - back) > 80) {
                        if (top < 0)
                            top = y;
                        bottom = y;
                        break;
                    }
            EXPECT_GE(bottom - top + 1, (lines - 1) * metrics.lineSpacing() + metrics.ascent() / 2)
                << label->objectName().toStdString();
        }
        window.Command2->click();
        EXPECT_FALSE(window.isVisible());
    }
}

class TurnFiles : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        folder = shell::App.MakerFolder + "/Turn Data";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        shell::App.DiagFilePath = shell::App.DataFolder + "/corvdiag.txt";
        testsupport::WriteAll(shell::App.DiagFilePath, "Scoreboard section\r\n");
        prefs::Prefs.PlayerName = "Ann";
        game::Deal.GameNumber = 3;
        game::Deal.RoundNumber = 1;
    }
    void TearDown() override { QDir(folder).removeRecursively(); }
    QStringList DiagLines() const
    {
        return QString::fromLatin1(testsupport::ReadAll(shell::App.DiagFilePath)).split("\r\n");
    }
    QString folder;
};

TEST_F(TurnFiles, TheDealsTurnFilesFollowTheLastSection)
{
    QByteArray forty;
    for (int i = 1; i <= 40; ++i)
        forty += "line " + QByteArray::number(i) + "\r\n";
    testsupport::WriteAll(folder + "/ann~g3r1t1.cvt", forty);
    testsupport::WriteAll(folder + "/ann~g3r12t2.cvt", "round twelve\r\n"); // the round is a prefix
    for (const char* other : {"ann~g3r2t1.cvt", "ann~g4r1t1.cvt", "bob~g3r1t1.cvt", "ann~g3r1t1.txt"})
        testsupport::WriteAll(folder + "/" + other, "not this deal\r\n");

    shell::AddTurnFilesToDiag();
    const QStringList lines = DiagLines();
    EXPECT_EQ(lines.first(), "Scoreboard section");
    EXPECT_FALSE(lines.contains("not this deal"));
    QSet<QString> headers;
    for (const QString& l : lines)
        if (l.startsWith("\"=========="))
            headers << l;
    EXPECT_EQ(headers, QSet<QString>({"\"========== ann~g3r1t1.cvt ==========\"",
                                      "\"========== ann~g3r12t2.cvt ==========\""}));
    // The first section, the forty lines and their header, the one-line file and its header,
    // and the empty text after the last line end.
    EXPECT_EQ(lines.size(), 1 + 41 + 2 + 1);
    const qsizetype at = lines.indexOf("\"========== ann~g3r1t1.cvt ==========\"");
    EXPECT_EQ(lines.mid(at + 1, 40).first(), "line 1");
    EXPECT_EQ(lines.mid(at + 1, 40).last(), "line 40");
}

TEST_F(TurnFiles, NoTurnFilesLeaveTheFileAsItWas)
{
    shell::AddTurnFilesToDiag();
    EXPECT_EQ(testsupport::ReadAll(shell::App.DiagFilePath), QByteArray("Scoreboard section\r\n"));
}

class TextFiles : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        config = qEnvironmentVariable("XDG_CONFIG_HOME");
        apps = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
        text = shell::App.DataFolder + "/readme.txt";
        testsupport::WriteAll(text, "Read me\r\n");
        // Only the associations the test sets up count, never the machine's own.
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        noSystem = testsupport::TempHome() + "/no-system-apps";
        QDir().mkpath(noSystem);
        // The file types stay known; the machine's programs do not.
        QFile::link("/usr/share/mime", noSystem + "/mime");
        qputenv("XDG_DATA_DIRS", noSystem.toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_DIRS", savedDataDirs);
        QFile::remove(config + "/mimeapps.list");
        QFile::remove(apps + "/corvane-test-reader.desktop");
        QFile::remove(text);
    }
    QString config, apps, text, noSystem;
    QByteArray savedDataDirs;
};

TEST_F(TextFiles, WithoutAReaderThePersonIsTold)
{
    struct Row { const char* name; QString file; };
    const Row rows[] = {{"a missing file", shell::App.DataFolder + "/missing.txt"}, {"no reader set up", text}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(shell::CanRunFile(r.file).isEmpty());
        testsupport::SeenBoxes seen;
        bool result = false;
        seen = testsupport::PressFirstButtons([&] { result = shell::LaunchText(r.file); });
        EXPECT_TRUE(result);
        EXPECT_EQ(seen.captions, QStringList({"Corvane Duel - Cannot Display TXT File"}));
        EXPECT_EQ(seen.texts.value(0).trimmed(), QString("Cannot locate associated reader for txt files."));
    }
    // Callers read 2 as "not found" (and 31 as "nothing to open it with").
    EXPECT_EQ(shell::LaunchFile(shell::App.DataFolder + "/missing.txt"), 2);
    // A name with a drive letter before a colon is a file name, not a web address: missing too.
    EXPECT_EQ(shell::LaunchFile("c:missing.txt"), 2);
}

// With nothing on the desktop to open a text file, the editor the person named in VISUAL, or
// else in EDITOR, opens it: its words are the program and its first arguments.
TEST_F(TextFiles, WithoutADesktopOpenerTheNamedEditorOpensTheFile)
{
    const QString bin = testsupport::TempHome() + "/editbin";
    QDir().mkpath(bin);
    const QString record = bin + "/opened.txt";
    testsupport::WriteAll(bin + "/edit", QString("#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(bin + "/edit", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH"), savedVisual = qgetenv("VISUAL"), savedEditor = qgetenv("EDITOR");
    auto restore = qScopeGuard([&] {
        qputenv("PATH", savedPath);
        qputenv("VISUAL", savedVisual);
        qputenv("EDITOR", savedEditor);
    });
    qputenv("PATH", bin.toLocal8Bit()); // no opener of the desktop's to find
    struct Row {
        const char* name;
        QByteArray visual, editor;
    };
    const Row rows[] = {{"VISUAL", bin.toLocal8Bit() + "/edit --wait", "vi"}, {"EDITOR", "", bin.toLocal8Bit() + "/edit --wait"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(record);
        qputenv("VISUAL", r.visual);
        qputenv("EDITOR", r.editor);
        ASSERT_TRUE(platform::EditTextFile(text));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(record); }));
        EXPECT_EQ(QString::fromUtf8(testsupport::ReadAll(record)).toStdString(), ("--wait\n" + text + "\n").toStdString());
    }
}

TEST_F(TextFiles, TheAssociatedReaderIsFound)
{
    QDir().mkpath(apps);
    QDir().mkpath(config);
    testsupport::WriteAll(apps + "/corvane-test-reader.desktop",
                          "[Desktop Entry]\nType=Application\nName=Reader\nExec=true %f\nMimeType=text/plain;\n");
    testsupport::WriteAll(config + "/mimeapps.list", "[Default Applications]\ntext/plain=corvane-test-reader.desktop\n");
    EXPECT_EQ(shell::CanRunFile(text), QString("corvane-test-reader.desktop"));
}

} // namespace
