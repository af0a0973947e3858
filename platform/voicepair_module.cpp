// The voice pair, built as a module of its own: see platform/voicepair_module.h.
#include "platform/voicepair_module.h"
#include "platform/voicepair_line.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>
#include <algorithm>
#include <memory>
#include <utility>

namespace platform {
namespace {

const VoicePairHost* g_host = nullptr;

// The program's own category, lent by the host, under the name the program's code uses.
const QLoggingCategory& lcPlatform()
{
    return *g_host->log;
}

std::unique_ptr<QTextToSpeech> g_voices[2];
// A voice heeds its engine's start and end news only while a line of its own is under way: some
// engines tell every voice of the process about every line.
VoicePairLine g_lines[2];
constexpr char kVoiceEngine[] = "flite";

void Answer(int v, VoicePairLine::Answer a);

// The voice's wait for news it may never get; stale once the line has moved on a step.
void StartOverdueTimer(int v, int ms)
{
    const unsigned step = g_lines[v].Step();
    QTimer::singleShot(ms, g_voices[v].get(), [v, step, ms] {
        if (g_lines[v].Step() == step) {
            qCDebug(lcPlatform) << "voice pair went on without the engine's news after" << ms << "ms";
            Answer(v, g_lines[v].Heard(VoicePairLine::Notice::Overdue));
        }
    });
}

void Answer(int v, VoicePairLine::Answer a)
{
    switch (a) {
    case VoicePairLine::Answer::Nothing:
        break;
    case VoicePairLine::Answer::Started:
        g_host->started(v);
        break;
    case VoicePairLine::Answer::Ended:
        g_host->ended(v);
        break;
    case VoicePairLine::Answer::WaitForQuiet:
        StartOverdueTimer(v, VoicePairLine::kQuietWaitMs);
        break;
    case VoicePairLine::Answer::SayAgain: {
        const VoicePairLine& line = g_lines[v];
        qCDebug(lcPlatform) << "voice pair line said again at rate" << line.Rate();
        StartOverdueTimer(v, VoicePairLine::kRestartWaitMs);
        // Out of the engine's own notice, which is still being delivered.
        const unsigned step = line.Step();
        QMetaObject::invokeMethod(g_voices[v].get(), [v, step] {
            if (!g_voices[v] || g_lines[v].Step() != step)
                return;
            g_voices[v]->setRate(g_lines[v].Rate());
            g_voices[v]->say(g_lines[v].Text());
        }, Qt::QueuedConnection);
        break;
    }
    }
}

// The engines are plugins looked for on disk; the answer does not change while the program runs.
bool VoicePairEngineInstalled()
{
    static const bool installed = QTextToSpeech::availableEngines().contains(kVoiceEngine);
    return installed;
}

bool VoicePairCreated()
{
    return g_voices[0] && g_voices[1];
}

bool VoicePairCreate()
{
    if (VoicePairCreated())
        return true;
    if (!VoicePairEngineInstalled())
        return false;
    // The voices are let go while the application still exists; after it they cannot be.
    static const bool releaseRegistered = (qAddPostRoutine([] {
        g_voices[0].reset();
        g_voices[1].reset();
    }), true);
    Q_UNUSED(releaseRegistered);
    // The engine speaks only on the default audio output and refuses to work without one, but
    // only after it has loaded every voice it has (megabytes, kept for the life of the
    // process); asked first, the same answer costs nothing.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        qCDebug(lcPlatform) << "voice pair unusable: no audio output";
        return false;
    }
    for (int v = 0; v < 2; ++v) {
        auto voice = std::make_unique<QTextToSpeech>(kVoiceEngine);
        // An engine that already knows it has no output cannot speak here.
        if (voice->state() == QTextToSpeech::Error || !voice->errorString().isEmpty()) {
            qCDebug(lcPlatform) << "voice pair unusable:" << voice->errorString();
            g_voices[0].reset();
            return false;
        }
        QObject::connect(voice.get(), &QTextToSpeech::stateChanged, voice.get(), [v](QTextToSpeech::State s) {
            // An error is followed by its reason (errorOccurred), which decides.
            if (s == QTextToSpeech::Speaking)
                Answer(v, g_lines[v].Heard(VoicePairLine::Notice::Speaking));
            else if (s == QTextToSpeech::Ready)
                Answer(v, g_lines[v].Heard(VoicePairLine::Notice::Quiet));
        });
        QObject::connect(voice.get(), &QTextToSpeech::errorOccurred, voice.get(),
                         [v](QTextToSpeech::ErrorReason reason, const QString& text) {
            if (!g_lines[v].UnderWay())
                return;
            qCDebug(lcPlatform) << "voice pair error" << text;
            Answer(v, g_lines[v].Heard(reason == QTextToSpeech::ErrorReason::Playback
                                           ? VoicePairLine::Notice::PlaybackFailed
                                           : VoicePairLine::Notice::OtherFailure));
        });
        g_voices[v] = std::move(voice);
    }
    return true;
}

QStringList VoicePairVoices()
{
    QStringList names;
    if (!VoicePairCreated())
        return names;
    for (const QVoice& v : g_voices[0]->availableVoices())
        names << v.name();
    return names;
}

bool VoicePairSpeak(int voice, int voiceIndex, int rate, int volume, const QString& markup)
{
    if (!VoicePairCreated() || voice < 0 || voice > 1)
        return false;
    QTextToSpeech& tts = *g_voices[voice];
    const QList<QVoice> installed = tts.availableVoices();
    if (voiceIndex < 0 || voiceIndex >= installed.size())
        return false;
    tts.stop();
    tts.setVoice(installed[voiceIndex]);
    tts.setRate(std::clamp(rate, -10, 10) / 10.0);
    tts.setVolume(std::clamp(volume, 0, 100) / 100.0);
    static const QRegularExpression pitch(R"re(^<pitch absmiddle="(-?\d+)">)re");
    QString text = markup;
    const QRegularExpressionMatch m = pitch.match(text);
    tts.setPitch(m.hasMatch() ? std::clamp(m.captured(1).toInt(), -10, 10) / 10.0 : 0.0);
    if (m.hasMatch())
        text.remove(0, m.capturedLength());
    static const QRegularExpression element(R"(</?[A-Za-z][^>]*>)");
    text.remove(element);
    // What is left is plain text: escaped characters are spoken as themselves.
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'").replace("&amp;", "&");
    if (text.trimmed().isEmpty()) {
        // An empty text only purges.
        if (g_lines[voice].Drop())
            g_host->ended(voice);
        return true;
    }
    // Under way at once, so an end that comes before the start notice still counts.
    g_lines[voice].Begin(text, tts.rate());
    tts.say(text);
    return tts.state() != QTextToSpeech::Error;
}

void VoicePairPurge(int voice)
{
    if (VoicePairCreated() && voice >= 0 && voice <= 1) {
        g_voices[voice]->stop();
        if (g_lines[voice].Drop())
            g_host->ended(voice);
    }
}

void VoicePairRelease()
{
    for (int v = 0; v < 2; ++v)
        if (g_voices[v]) {
            g_voices[v]->stop();
            // Let go of for good: a line waiting to be said again is not said, and no one is told.
            g_lines[v].Drop();
        }
}

constexpr VoicePairTable kTable {kVoicePairModuleVersion, VoicePairEngineInstalled, VoicePairCreate,
                                 VoicePairCreated, VoicePairVoices, VoicePairSpeak, VoicePairPurge,
                                 VoicePairRelease};

} // namespace
} // namespace platform

extern "C" Q_DECL_EXPORT const platform::VoicePairTable* corvane_voicepair_open(const platform::VoicePairHost* host)
{
    if (!host || host->version != platform::kVoicePairModuleVersion)
        return nullptr;
    platform::g_host = host;
    return &platform::kTable;
}
