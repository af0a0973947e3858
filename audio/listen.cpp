#include "audio/listen.h"

#include "audio/answers.h"
#include "audio/grammar.h"
#include "audio/neighbours.h"
#include "audio/spoken.h"
#include "audio/state.h"
#include "commands/state.h"
#include "game/state.h"
#include "platform/recognition.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/log.h"
#include "shell/message.h"
#include "shell/pump.h"
#include "shell/state.h"
#include "shell/waits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace audio {

namespace {

struct Listener {
    platform::Recogniser recogniser;
    SpeechGrammar grammar;
};
std::unique_ptr<Listener> g_listener;
// A start is under way: the window's events run while the grammar loads, and may ask to stop
// (the listener that comes out of the load is let go) and then to start again (the start is made
// afresh once the load ends, with the preferences as they are then). The last request wins.
bool g_starting = false;
bool g_startCancelled = false;
bool g_startAgain = false;

bool Busy()
{
    const auto& d = game::Deal;
    return d.MustWait || d.MousePressRejected || d.MouseUpInProgress[0];
}

void ShowTrainingEntry(bool shown)
{
    shell::Knock(Neighbours.ShowSpeechTrainEntry, shown);
}

bool LoadGrammarFile(const QString& path, SpeechGrammar* grammar, QString* error)
{
    // Only a regular file of a grammar's size is read: a pipe could keep the load waiting for
    // ever, and a huge file would take memory many times its size.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot be read";
        return false;
    }
    struct stat sb {};
    QFile f;
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        *error = "cannot be read";
        return false;
    }
    if (sb.st_size > kGrammarFileLimit) {
        *error = QString("is larger than %1 KiB").arg(kGrammarFileLimit / 1024);
        return false;
    }
    return ReadGrammar(f.read(kGrammarFileLimit), grammar, error);
}

// Reads a grammar and starts the recogniser with it; false when either fails. Both run on a
// worker thread, which touches nothing but the listener that is not in use yet: building the
// recogniser takes a while, and the window goes on meanwhile.
bool StartWith(Listener& l, const QString& path, QString* error)
{
    auto load = [&l, path](QString* why) {
        return LoadGrammarFile(path, &l.grammar, why)
               && l.recogniser.Start(GrammarToJsgf(l.grammar), l.grammar.Pronunciations, why);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return load(error);
    std::atomic<bool> done {false};
    bool started = false;
    QString why;
    std::thread worker([&] {
        started = load(&why);
        done = true;
        QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection); // wakes the wait below
    });
    while (!done)
        shell::GoDoEventsAwaiting();
    worker.join();
    *error = why;
    return started;
}

// The words of one breath go over one at a time: the next when the one before was handled.
void HandNextPending()
{
    auto& h = Audio.Listen;
    if (h.PendingWords.size() < 2)
        return;
    const QString word = h.PendingWords.takeFirst();
    const QString phrase = h.PendingWords.takeFirst();
    RecoContext_Recognition(word, phrase);
}

void Heard(const QString& words)
{
    if (!g_listener)
        return;
    QStringList flat;
    for (const auto& p : SplitHypothesis(g_listener->grammar, words))
        flat << p.Value << p.Text;
    qCInfo(lcAudio) << "heard" << words;
    Audio.Listen.PendingWords = flat;
    HandNextPending();
}

} // namespace

QString PersonalSpeechFile(const QString& shipped)
{
    return shell::App.DataFolder + "/" + prefs::Prefs.PlayerName + "_" + shipped;
}

bool CheckSRInstalled()
{
    try {
        return platform::RecogniserInstalled();
    } catch (...) {
        return false;
    }
}

namespace {

// One start of listening; true when it was stopped while it loaded and then asked to start again.
bool StartListening(int mode)
{
    bool again = false;
    shell::Trap("Listen:InitListen", [mode, &again] {
        auto& h = Audio.Listen;
        auto& p = prefs::Prefs;
        if (mode == 1) {
            // The machine needs the model and a microphone that opens at the recogniser's rate.
            if (!CheckSRInstalled() || !platform::CaptureAvailable()) {
                h.SpeechRecAvailable = 0;
                qCInfo(lcAudio) << kRecognitionUnavailable;
                return;
            }
            h.SpeechRecAvailable = -1;
        } else if (!h.SpeechRecAvailable) {
            return;
        }
        if (h.SpeechRecListening || !p.SpeechRecBeta || !h.SpeechRecAvailable)
            return;
        if (g_starting) {
            // Asked to stop while it starts: this request comes after, so it wins.
            if (g_startCancelled)
                g_startAgain = true;
            return;
        }
        if (g_listener)
            return;
        g_starting = true;
        g_startCancelled = false;
        g_startAgain = false;
        struct Starting {
            bool& again;
            ~Starting()
            {
                again = g_startCancelled && g_startAgain;
                g_starting = false;
                g_startCancelled = false;
                g_startAgain = false;
            }
        } starting {again};
        auto l = std::make_unique<Listener>();
        const QString personal = PersonalSpeechFile(kShippedGrammar);
        const QString shipped = shell::App.ProgramFolder + "/" + kShippedGrammar;
        QString error;
        bool started = false;
        if (p.SRCustGram && QFileInfo(personal).isFile()) {
            started = StartWith(*l, personal, &error);
            if (!started) {
                qCInfo(lcAudio) << "personal grammar not loaded:" << error;
                p.SRCustGram = 0;
                prefs::IniWrite(p.PlayerName, "SRCustGram", p.SRCustGram, 99);
                if (!StartWith(*l, shipped, &error))
                    CV_RAISE(shell::kErrFileIO, kShippedGrammar + QString(": ") + error);
                started = true;
            }
        } else {
            started = StartWith(*l, shipped, &error);
        }
        if (started && g_startCancelled) {
            qCInfo(lcAudio) << "listening stopped while it started";
            return;
        }
        if (!started) {
            // Nothing is reported: listening stays off and availability keeps its value.
            qCInfo(lcAudio) << "listening not started:" << error;
            ShowTrainingEntry(false);
            h.SpeechRecListening = 0;
            return;
        }
        QObject::connect(&l->recogniser, &platform::Recogniser::Recognition, &l->recogniser, &Heard);
        QObject::connect(&l->recogniser, &platform::Recogniser::CaptureEnded, &l->recogniser,
                         [](const QString& why) { qCInfo(lcAudio) << "capture ended:" << why; });
        g_listener = std::move(l);
        h.SpeechRecListening = -1;
        ShowTrainingEntry(true);
    }, mode);
    return again;
}

} // namespace

void InitListen(int mode)
{
    while (StartListening(mode))
        mode = 2;
}

void ResetSpeechRec()
{
    shell::Trap("Listen:ResetSpeechRec", [] {
        auto& h = Audio.Listen;
        if (g_starting) {
            g_startCancelled = true;
            g_startAgain = false; // a start asked for before this stop is undone
        }
        if (!h.SpeechRecListening && !g_listener)
            return;
        g_listener.reset();
        ShowTrainingEntry(false);
        h.SpeechRecListening = 0;
        h.PendingWords.clear();
        shell::PumpEventsUnmarked();
    });
}

void CheckSpeechRec()
{
    shell::Trap("Listen:CheckSpeechRec", [] {
        auto& p = prefs::Prefs;
        auto& h = Audio.Listen;
        const qint16 keptEnabled = p.SpeechRecBeta;
        const qint16 keptPersonal = p.SRCustGram;
        p.SpeechRecBeta = -1;
        p.SRCustGram = 0;
        InitListen(1);
        p.SpeechRecBeta = 0;
        // Available only when the shipped grammar could be loaded and listened with.
        h.SpeechRecAvailable = h.SpeechRecListening;
        if (h.SpeechRecListening)
            ResetSpeechRec();
        p.SpeechRecBeta = keptEnabled;
        p.SRCustGram = keptPersonal;
    });
}

void RecoContext_Recognition(const QString& word, const QString& phrase)
{
    shell::Trap("Listen:RecoContext_Recognition", [&] {
        auto& h = Audio.Listen;
        const auto& v = Audio.Voice;
        if (!prefs::Prefs.SpeechRecBeta || commands::Menus.Mutes.MicrophoneMuted) {
            h.PendingWords.clear();
            return;
        }
        if (!v.SpeechDialogOpen && Busy()) {
            h.PendingWords.clear();
            return;
        }
        h.SpokenPhrase = phrase;
        h.SpokenWord = word;
        if (h.SpokenWord != "OK") {
            h.SavedInputState = h.SpeechInputState;
            h.SpeechInputState = kCollecting;
        }
        if (shell::MessageBoxVisible() && v.SpeechDialogOpen)
            shell::Knock(Neighbours.ArmListenTrigger, kDialogListen2Trigger);
        else if (v.SpeechDialogOpen)
            shell::Knock(Neighbours.ArmListenTrigger, kDialogListenTrigger);
        else
            shell::Knock(Neighbours.ArmListenTrigger, kMainListenTrigger);
    });
}

void MainListenTrigger_Timer()
{
    shell::Trap("Icons:MainListenTrigger_Timer", [] {
        auto& h = Audio.Listen;
        const auto& p = prefs::Prefs;
        ProcessWord();
        // Without confirmation for this kind of command, a complete one goes at once.
        if (h.SpeechInputState == kComplete) {
            const bool game = h.SpokenWordCount > 0 && h.SpokenWordTypes[1] == kGameCommandWord;
            if (!(game ? p.SRConfGame : p.SRConfAct)) {
                h.SpokenWord = "OK";
                ProcessWord();
            }
        }
    });
    HandNextPending();
}

void DialogListenTrigger_Timer()
{
    shell::Trap("Icons:DialogListenTrigger_Timer", [] {
        auto& h = Audio.Listen;
        ProcessDialog();
        if (h.SpeechInputState == kComplete && !prefs::Prefs.SRConfDialog) {
            h.SpokenWord = "OK";
            ProcessDialog();
        }
    });
    HandNextPending();
}

} // namespace audio
