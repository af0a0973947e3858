// Listening: the player's own grammar is used while it loads and set aside, with the preference
// written off, when it does not; the personal files are reset only after "Yes".
#include "tests/support/fixture.h"

#include "audio/listen.h"
#include "audio/state.h"
#include "audio/training.h"
#include "platform/recognition.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "tests/support/home.h"
#include "tests/support/wav.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using audio::Audio;

using testsupport::WriteFile;

class ListenTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QDir().mkpath(shell::App.DataFolder);
        platform::UseCaptureFile(testsupport::QuietSound());
        prefs::Prefs.PlayerName = "Ann";
        prefs::Prefs.SpeechRecBeta = -1;
        Audio.Listen.SpeechRecAvailable = -1;
    }
    void TearDown() override
    {
        audio::ResetSpeechRec();
        platform::UseCaptureFile(QString());
    }
};

TEST_F(ListenTest, ThePlayersGrammarIsUsedOnlyWhileItLoads)
{
    struct Row {
        const char* name;
        const char* personal; // null: no personal file
        qint16 keptPreference;
    };
    const Row rows[] = {
        {"no personal file", nullptr, -1},
        {"a personal grammar that loads", "<corvgram><list name=\"w\"><phrase value=\"Hint\">hint</phrase></list>"
                                          "<command><list ref=\"w\"/></command></corvgram>", -1},
        {"a personal grammar that does not", "<corvgram><command>", 0},
        {"a personal grammar with a word the recogniser does not know",
         "<corvgram><command><phrase value=\"Hint\">zzyzxq</phrase></command></corvgram>", 0},
    };
    for (const Row& r : rows) {
        audio::ResetSpeechRec();
        const QString path = audio::PersonalSpeechFile(audio::kShippedGrammar);
        EXPECT_EQ(path, shell::App.DataFolder + "/Ann_corvgram.xml");
        QFile::remove(path);
        if (r.personal)
            WriteFile(path, r.personal);
        prefs::Prefs.SRCustGram = -1;
        audio::InitListen(2);
        EXPECT_TRUE(Audio.Listen.SpeechRecListening) << r.name;
        EXPECT_EQ(prefs::Prefs.SRCustGram, r.keptPreference) << r.name;
        if (!r.keptPreference)
            EXPECT_EQ(prefs::IniReadLong("Ann", "SRCustGram", 99), 0) << r.name << ": written at once";
    }
}

QStringList g_listenLines;
void KeepListenLine(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QByteArray(context.category) == "corvane.audio")
        g_listenLines << text;
}

// A command of n parts, each a reference to the list "w", every one but the first optional.
QByteArray CommandOfParts(int n)
{
    QByteArray command = "<command><list ref=\"w\"/>";
    for (int i = 1; i < n; ++i)
        command += "<list ref=\"w\" optional=\"yes\"/>";
    return command + "</command>\n";
}

// A grammar whose list "w" holds these phrases, on its first line, followed by `rest`.
QByteArray GrammarOfList(const QStringList& phrases, const QByteArray& rest)
{
    QByteArray list;
    for (const QString& p : phrases)
        list += "<phrase value=\"Hint\">" + p.toUtf8() + "</phrase>";
    return "<corvgram><list name=\"w\">" + list + "</list>\n" + rest + "</corvgram>\n";
}

QByteArray PersonalGrammar(const QByteArray& commands)
{
    return GrammarOfList({"hint"}, commands);
}

// A pronunciation of "hint" of n phones.
QByteArray PronunciationOfPhones(int n)
{
    QStringList phones;
    for (int i = 0; i < n; ++i)
        phones << QStringList {"HH", "IY", "N", "T"}[i % 4];
    return "<pron word=\"hint\">" + phones.join(' ').toUtf8() + "</pron>\n";
}

// A personal grammar too big or too tangled for the recogniser to build in a moment is set
// aside as one that does not load, before the recogniser sees it: the reason given is the
// bound, and listening runs on the shipped grammar. One at each bound still loads. What the
// recogniser builds grows with the words said through the commands (a list counted once for each
// time it is named) and with the phones of each word.
TEST_F(ListenTest, APersonalGrammarBeyondItsBoundsIsSetAsideBeforeTheRecogniser)
{
    const qint64 gib = 1024LL * 1024 * 1024;
    struct Row {
        const char* name;
        QByteArray grammar;
        qint64 sparseSize;   // grown to this size (sparse), 0: as written
        const char* refused; // the reason, null: the grammar loads
    };
    QByteArray commandsOf2;
    for (int i = 0; i < 256; ++i)
        commandsOf2 += CommandOfParts(2);
    const QByteArray small = PersonalGrammar(CommandOfParts(1));
    // A phrase of 512 words, said through 16 parts: 8,192 words.
    const QStringList phraseOf512 {QStringList(512, "hint").join(' ')};
    // One list of 4,000 words named in 16 parts of 32 commands: it took minutes and gigabytes to
    // build. Its words are refused before the recogniser would look them up.
    QStringList fourThousand;
    for (int i = 0; i < 4000; ++i)
        fourThousand << QString("w") + QChar('a' + i % 26) + QChar('a' + i / 26 % 26) + QChar('a' + i / 676);
    QByteArray commandsOf16;
    for (int i = 0; i < 32; ++i)
        commandsOf16 += CommandOfParts(16);
    const Row rows[] = {
        {"2,000 optional list references in one command", PersonalGrammar(CommandOfParts(2000)), 0,
         "line 2: a command of more than 16 parts"},
        {"a command of 17 parts", PersonalGrammar(CommandOfParts(17)), 0, "line 2: a command of more than 16 parts"},
        {"a command of 16 parts", PersonalGrammar(CommandOfParts(16)), 0, nullptr},
        {"513 parts in all", PersonalGrammar(commandsOf2 + CommandOfParts(1)), 0,
         "line 258: commands of more than 512 parts in all"},
        {"512 parts in all", PersonalGrammar(commandsOf2), 0, nullptr},
        {"8,192 words said through the lists", GrammarOfList(phraseOf512, CommandOfParts(16)), 0, nullptr},
        {"8,193 words", GrammarOfList(phraseOf512, CommandOfParts(16) + "<command><phrase value=\"Hint\">hint</phrase></command>\n"),
         0, "line 3: commands of more than 8192 words in all, counted through their lists"},
        {"4,000 words through 512 parts", GrammarOfList(fourThousand, commandsOf16), 0,
         "line 2: commands of more than 8192 words in all, counted through their lists"},
        {"a pronunciation of 32 phones", PersonalGrammar(PronunciationOfPhones(32) + CommandOfParts(1)), 0, nullptr},
        {"a pronunciation of 33 phones", PersonalGrammar(PronunciationOfPhones(33) + CommandOfParts(1)), 0,
         "line 2: a pronunciation of more than 32 phones"},
        {"a small grammar padded to 256 KiB", small + QByteArray(256 * 1024 - small.size(), ' '), 0, nullptr},
        {"one byte more", small + QByteArray(256 * 1024 + 1 - small.size(), ' '), 0, "is larger than 256 KiB"},
        {"a small grammar grown to a gibibyte", small, gib, "is larger than 256 KiB"},
    };
    QLoggingCategory::setFilterRules("corvane.audio.info=true");
    const QtMessageHandler before = qInstallMessageHandler(KeepListenLine);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        audio::ResetSpeechRec();
        const QString path = audio::PersonalSpeechFile(audio::kShippedGrammar);
        QFile::remove(path);
        WriteFile(path, r.grammar);
        if (r.sparseSize) {
            QFile f(path);
            ASSERT_TRUE(f.resize(r.sparseSize));
        }
        prefs::Prefs.SRCustGram = -1;
        prefs::IniWrite("Ann", "SRCustGram", -1, 99);
        g_listenLines.clear();
        audio::InitListen(2);
        EXPECT_TRUE(Audio.Listen.SpeechRecListening);
        const QStringList notLoaded = g_listenLines.filter("personal grammar not loaded:");
        if (r.refused) {
            EXPECT_EQ(notLoaded.join('\n').toStdString(), QString("personal grammar not loaded: \"%1\"").arg(r.refused).toStdString());
            EXPECT_EQ(prefs::Prefs.SRCustGram, 0);
            EXPECT_EQ(prefs::IniReadLong("Ann", "SRCustGram", 99), 0);
        } else {
            EXPECT_TRUE(notLoaded.isEmpty()) << notLoaded.join('\n').toStdString();
            EXPECT_EQ(prefs::Prefs.SRCustGram, -1);
        }
        QFile::remove(path);
    }
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules("");
}

// The grammar is read and the recogniser built off the window's thread: the window's events run
// meanwhile, and what they ask of listening then holds when the start ends, the last request
// winning (as Apply of the recognition options stops and starts listening). The capture file
// here is a pipe, which the recogniser opens while it starts and which opens only once a writer
// comes; the writer comes once a window event has run. Should the start hold the window's thread,
// the writer comes anyway after a long wait, so that the test ends, and fails.
TEST_F(ListenTest, TheWindowsEventsRunWhileTheRecogniserStarts)
{
    struct Row {
        const char* name;
        QStringList meanwhile; // "stop" or "start", in turn
        bool listening;
    };
    const Row rows[] = {
        {"an event that leaves listening alone", {}, true},
        {"an event that stops listening", {"stop"}, false},
        {"an event that stops and starts listening", {"stop", "start"}, true},
        {"an event that stops, starts and stops listening", {"stop", "start", "stop"}, false},
        {"an event that starts listening again", {"start"}, true},
    };
    const QString pipe = shell::App.DataFolder + "/capture.pipe";
    const QString quietFile = testsupport::QuietSound();
    const QByteArray quiet = testsupport::ReadAll(quietFile);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        audio::ResetSpeechRec();
        QFile::remove(pipe);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        platform::UseCaptureFile(pipe);
        std::atomic<bool> windowRan {false};
        QTimer windowEvent;
        windowEvent.setSingleShot(true);
        QObject::connect(&windowEvent, &QTimer::timeout, [&] {
            for (const QString& request : r.meanwhile) {
                if (request == "stop") {
                    audio::ResetSpeechRec();
                } else {
                    audio::InitListen(2);
                }
            }
            windowRan = true;
        });
        windowEvent.start(0);
        // The first start reads the pipe; one asked for meanwhile reads the plain file, named as the
        // capture once the first has opened the pipe.
        std::thread writer([&] {
            QElapsedTimer waited;
            waited.start();
            while (!windowRan && waited.elapsed() < 60000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            platform::UseCaptureFile(quietFile);
            const ssize_t written = ::write(fd, quiet.constData(), size_t(quiet.size()));
            Q_UNUSED(written);
            ::close(fd);
        });
        prefs::Prefs.SRCustGram = 0;
        audio::InitListen(2);
        const bool ranDuringStart = windowRan;
        writer.join();
        EXPECT_TRUE(ranDuringStart) << "the window's events waited for the recogniser";
        EXPECT_EQ(bool(Audio.Listen.SpeechRecListening), r.listening);
    }
    audio::ResetSpeechRec();
    QFile::remove(pipe);
}

TEST_F(ListenTest, TheCheckNeedsTheModelAndSoundToListenTo)
{
    audio::CheckSpeechRec();
    EXPECT_TRUE(Audio.Listen.SpeechRecAvailable);
    EXPECT_FALSE(Audio.Listen.SpeechRecListening);
    EXPECT_EQ(prefs::Prefs.SpeechRecBeta, -1) << "the player's own setting comes back";
    platform::UseCaptureFile(shell::App.DataFolder + "/missing.wav");
    audio::CheckSpeechRec();
    EXPECT_FALSE(Audio.Listen.SpeechRecAvailable);
    // Listening does not start while recognition is unavailable.
    audio::InitListen(2);
    EXPECT_FALSE(Audio.Listen.SpeechRecListening);
}

TEST_F(ListenTest, ResetDeletesThePersonalFileOnlyAfterYes)
{
    const QString grammar = audio::PersonalSpeechFile(audio::kShippedGrammar);
    const QString words = audio::PersonalSpeechFile(audio::kShippedWordList);
    WriteFile(grammar, "mine");
    WriteFile(words, "mine");
    testsupport::SeenBoxes seen = testsupport::PressFirstButtons([] { audio::SpeechGramReset(); });
    EXPECT_EQ(seen.captions, QStringList {"Reset Personal Speech Grammar File"});
    EXPECT_EQ(seen.texts.value(0), "Are you sure that you want to reset?");
    EXPECT_FALSE(QFile::exists(grammar));
    EXPECT_TRUE(QFile::exists(words));
    // The second button is "No": the word list stays.
    testsupport::PressButton(1, [] { audio::SpeechTrainReset(); });
    EXPECT_TRUE(QFile::exists(words));
    // With no file the question is asked and "Yes" changes nothing.
    seen = testsupport::PressFirstButtons([] { audio::SpeechGramReset(); });
    EXPECT_EQ(seen.captions.size(), 1);
    EXPECT_FALSE(QFile::exists(grammar));
}

// The recogniser tells the end of a capture file that it read to the end, once; stopped, it
// stops reading at once and tells nothing more, however long the sound goes on (a microphone
// never ends).
TEST_F(ListenTest, TheRecogniserTellsTheEndOfTheSoundOnlyWhenItWasNotStopped)
{
    const QString grammar = "#JSGF V1.0;\ngrammar commands;\npublic <command> = play;\n";
    platform::Recogniser r;
    QStringList told;
    QObject::connect(&r, &platform::Recogniser::CaptureEnded, [&](const QString& why) { told << "ended: " + why; });
    QObject::connect(&r, &platform::Recogniser::Recognition, [&](const QString& words) { told << "heard: " + words; });
    QString error;
    ASSERT_TRUE(r.Start(grammar, {}, &error)) << error.toStdString();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !told.isEmpty(); }));
    r.Stop();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.join(" | ").toStdString(), "ended: end of sound");

    // Five minutes of quiet, where the stop follows the start at once.
    const QString path = shell::App.DataFolder + "/long-quiet.wav";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(path, std::vector<qint16>(size_t(platform::kRecognitionRate) * 300, 0)));
    platform::UseCaptureFile(path);
    told.clear();
    ASSERT_TRUE(r.Start(grammar, {}, &error)) << error.toStdString();
    r.Stop();
    EXPECT_FALSE(r.Running());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.join(" | ").toStdString(), "");
}

// A capture file cut short (its sound chunk says it holds far more than the file does) is read for
// the sound it holds: the recogniser starts on it and tells the end of the sound.
TEST_F(ListenTest, ACaptureFileCutShortIsReadForTheSoundItHolds)
{
    const QString path = shell::App.DataFolder + "/cut-short.wav";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(path, std::vector<qint16>(platform::kRecognitionRate / 5, 0)));
    {
        // The sound chunk's size, the last four bytes before the samples.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(40));
        QDataStream w(&f);
        w.setByteOrder(QDataStream::LittleEndian);
        w << quint32(0x7ffffff0);
    }
    platform::UseCaptureFile(path);
    platform::Recogniser r;
    QStringList told;
    QObject::connect(&r, &platform::Recogniser::CaptureEnded, [&](const QString& why) { told << "ended: " + why; });
    QString error;
    ASSERT_TRUE(r.Start("#JSGF V1.0;\ngrammar commands;\npublic <command> = play;\n", {}, &error)) << error.toStdString();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !told.isEmpty(); }));
    r.Stop();
    EXPECT_EQ(told.join(" | ").toStdString(), "ended: end of sound");
}

// The Speech Training command answers that this recogniser learns no voice.
TEST_F(ListenTest, TheTrainingCommandSaysTrainingIsNotAvailable)
{
    testsupport::BoxCloser closer;
    testsupport::WithModalDriver(std::ref(closer), [] { audio::SAPI5Train(); });
    EXPECT_EQ(closer.titles, QStringList({prefs::kProduct}));
    EXPECT_EQ(closer.texts, QStringList({"User Speech Training is not available."}));
}

// Editing a personal file starts from the shipped one: with the shipped one gone from the program
// folder, the error report names the missing file and no personal file is made.
TEST_F(ListenTest, EditingAPersonalFileWhoseShippedFileIsMissingReportsWhichIsMissing)
{
    QStringList reported;
    shell::Neighbours.ReportError = [&](qint32, const QString& text, const QString& where, qint32) {
        reported << where + ": " + text;
    };
    const QString program = shell::App.DataFolder + "/bare-program";
    ASSERT_TRUE(QDir().mkpath(program));
    shell::App.ProgramFolder = program;
    audio::SpeechGramEdit();
    shell::Neighbours.ReportError = nullptr;
    EXPECT_FALSE(QFile::exists(audio::PersonalSpeechFile(audio::kShippedGrammar)));
    EXPECT_EQ(reported, QStringList({"Speech:SpeechGramEdit: File not found: corvgram.xml"}));
}

// A personal grammar that does not load gives way to the shipped one; with the shipped one gone
// from the program folder as well, nothing listens and the error report names the shipped file.
TEST_F(ListenTest, WithNeitherGrammarLoadingNothingListensAndTheShippedOneIsReported)
{
    QStringList reported;
    shell::Neighbours.ReportError = [&](qint32, const QString& text, const QString& where, qint32) {
        reported << where + ": " + text;
    };
    WriteFile(audio::PersonalSpeechFile(audio::kShippedGrammar), "<corvgram><command>");
    const QString program = shell::App.DataFolder + "/bare-program";
    ASSERT_TRUE(QDir().mkpath(program));
    shell::App.ProgramFolder = program;
    prefs::Prefs.SRCustGram = -1;
    audio::InitListen(2);
    shell::Neighbours.ReportError = nullptr;
    EXPECT_FALSE(Audio.Listen.SpeechRecListening);
    ASSERT_EQ(reported.size(), 1) << reported.join(" | ").toStdString();
    EXPECT_TRUE(reported[0].contains(": corvgram.xml: ")) << reported[0].toStdString();
    EXPECT_EQ(prefs::IniReadLong("Ann", "SRCustGram", 99), 0) << "the personal grammar is set aside";
}

// A player's name that leads out of the data folder never has a personal file made or removed
// outside it: the edit is refused with an access error, and the file out there stays.
TEST_F(ListenTest, APersonalFileOutsideTheDataFolderIsNeitherMadeNorRemoved)
{
    QStringList reported;
    shell::Neighbours.ReportError = [&](qint32, const QString& text, const QString&, qint32) { reported << text; };
    prefs::Prefs.PlayerName = "../Ann";
    const QString outside = QFileInfo(shell::App.DataFolder + "/../Ann_corvspch.txt").absoluteFilePath();
    audio::SpeechTrainEdit();
    EXPECT_FALSE(QFile::exists(outside)) << "no copy made out there";
    WriteFile(outside, "mine");
    testsupport::PressFirstButtons([] { audio::SpeechTrainReset(); });
    shell::Neighbours.ReportError = nullptr;
    EXPECT_TRUE(QFile::exists(outside));
    QFile::remove(outside);
    ASSERT_EQ(reported.size(), 2) << reported.join(" | ").toStdString();
    for (const QString& r : reported)
        EXPECT_TRUE(r.startsWith("Path/File access error: ")) << r.toStdString();
}

} // namespace
