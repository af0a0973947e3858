// The voice pair, built as a module of its own: see platform/voicepair_module.h.
#include "platform/voicepair_module.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QTextToSpeech>
#include <QVoice>
#include <algorithm>
#include <iterator>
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
bool g_voiceSpeaking[2] {};
// A voice heeds its engine's start and end news only while a line of its own is under way: some
// engines tell every voice of the process about every line.
bool g_voiceLine[2] {};
constexpr char kVoiceEngine[] = "flite";

// The engine gives up with a playback error on some lines at some rates: its last piece of sound
// comes out empty, which its audio output takes for a failed write, and the line is cut off at
// its start. How long the line comes out decides it, so the line is said again a shade faster or
// slower. Each nudge stays under half a speed step: the speeds keep their order.
constexpr double kRateNudges[] = {0.02, -0.02, 0.04, -0.04, 0.01, -0.01, 0.03, -0.03};
struct VoicePairLine {
    QString text;
    double rate = 0;
    int nudgesTried = 0;
    unsigned serial = 0;   // a new line or a purge makes a pending retry stale
    bool retryPending = false;
};
VoicePairLine g_voiceLineSaid[2];

void EndVoiceLine(int v)
{
    g_voiceSpeaking[v] = false;
    g_voiceLine[v] = false;
    g_host->ended(v);
}

// Says the voice's line again at the next nudged rate the engine takes; false when none is left.
bool SayLineAgain(int v)
{
    VoicePairLine& line = g_voiceLineSaid[v];
    while (line.nudgesTried < int(std::size(kRateNudges))) {
        const double rate = line.rate + kRateNudges[line.nudgesTried++];
        if (rate < -1.0 || rate > 1.0)
            continue;
        qCDebug(lcPlatform) << "voice pair line said again at rate" << rate;
        const unsigned serial = line.serial;
        line.retryPending = true;
        // Out of the engine's own notice, so the engine has finished with the line it gave up on.
        QMetaObject::invokeMethod(g_voices[v].get(), [v, rate, serial] {
            if (!g_voices[v] || !g_voiceLine[v] || g_voiceLineSaid[v].serial != serial)
                return;
            g_voices[v]->setRate(rate);
            g_voices[v]->say(g_voiceLineSaid[v].text);
        }, Qt::QueuedConnection);
        return true;
    }
    return false;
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
            if (!g_voiceLine[v])
                return;
            if (s == QTextToSpeech::Speaking) {
                g_voiceLineSaid[v].retryPending = false;
                g_voiceSpeaking[v] = true;
                g_host->started(v);
            } else if (s == QTextToSpeech::Ready && g_voiceSpeaking[v] && !g_voiceLineSaid[v].retryPending) {
                EndVoiceLine(v);
            }
            // An error is followed by its reason (errorOccurred), which decides.
        });
        // The line that is given up on stops its audio too: that news comes before the line said
        // again starts, and is passed over while the retry is pending.
        QObject::connect(voice.get(), &QTextToSpeech::errorOccurred, voice.get(),
                         [v](QTextToSpeech::ErrorReason reason, const QString& text) {
            if (!g_voiceLine[v] || !g_voiceSpeaking[v])
                return;
            qCDebug(lcPlatform) << "voice pair error" << text;
            if (reason != QTextToSpeech::ErrorReason::Playback || !SayLineAgain(v)) {
                g_voiceLineSaid[v].retryPending = false;
                EndVoiceLine(v);
            }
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
    ++g_voiceLineSaid[voice].serial;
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
    if (text.trimmed().isEmpty())
        return true; // an empty text only purges
    // Marked speaking at once, so an end that comes before the start notice still counts.
    g_voiceSpeaking[voice] = true;
    g_voiceLine[voice] = true;
    g_voiceLineSaid[voice] = {text, tts.rate(), 0, g_voiceLineSaid[voice].serial, false};
    tts.say(text);
    return tts.state() != QTextToSpeech::Error;
}

void VoicePairPurge(int voice)
{
    if (VoicePairCreated() && voice >= 0 && voice <= 1) {
        ++g_voiceLineSaid[voice].serial;
        g_voices[voice]->stop();
        // A line waiting to be said again is not playing: the engine has no end of its own to tell.
        if (std::exchange(g_voiceLineSaid[voice].retryPending, false) && g_voiceSpeaking[voice])
            EndVoiceLine(voice);
    }
}

void VoicePairRelease()
{
    for (int v = 0; v < 2; ++v)
        if (g_voices[v]) {
            ++g_voiceLineSaid[v].serial;
            g_voices[v]->stop();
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
