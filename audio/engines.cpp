/*
 * Finds the speech engines that work here, ranks them and fills the voice boxes of the speech
 * panel. CheckEngines tries the word library, the speech service and the voice pair; if the
 * service is still being probed, its part is left open and CompleteEngineCheck adds it later, from
 * the callback or from AwaitEngineCheck. The checks fill the voice tables in Audio.Speech that
 * LoadMS4Config and LoadMS5Config read, so they must have run first. Those tables count from 1,
 * while the combo boxes count from 0.
 */
#include "audio/engines.h"

#include "audio/panel.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "platform/speech.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QComboBox>
#include <algorithm>
#include <numeric>
#include <vector>

namespace audio {
namespace {
constexpr int kMaxListedVoices = 100;
const QString kSampleVoice = "Sample TTS Voice";

void FillBothVoiceLists(const QStringList& names)
{
    for (QComboBox* list : SpeechPanel.spchvoice) {
        // The panel's boxes can be null; the voice numbers are still worked out then, only nothing
        // is shown.
        if (!list)
            continue;
        list->clear();
        list->addItems(names);
    }
}

void SelectVoice(int speaker, int index)
{
    // An index of -1 leaves the box with no entry selected; LoadMS4Config passes it when the
    // stored voice is not found.
    if (QComboBox* list = SpeechPanel.spchvoice[speaker])
        list->setCurrentIndex(index);
}
} // namespace

namespace {
// The best engine is the last one present in the search's order.
void SetBestEngine()
{
    auto& s = Audio.Speech;
    s.BestSpeechEngine = kNoEngine;
    for (int engine : {kWordLibrary, kVoiceControl, kVoicePair})
        if (s.SpeechEnginesPresent[engine])
            s.BestSpeechEngine = qint16(engine);
    // Entry 0 belongs to no single engine: it tells whether any was found.
    s.SpeechEnginesPresent[0] = s.BestSpeechEngine > kNoEngine;
}

// The speech service's part of the search, once its answer is in.
void CompleteEngineCheck()
{
    shell::Trap("Speech:CheckEngines", [] {
        auto& s = Audio.Speech;
        // Both the callback and AwaitEngineCheck lead here. The flag is cleared before the service
        // is checked, so whichever comes second, even during that check, finds nothing left to do.
        if (!s.VoiceControlPending)
            return;
        s.VoiceControlPending = false;
        s.SpeechEnginesPresent[kVoiceControl] = CheckMS4Installed();
        SetBestEngine();
    });
}
} // namespace

void CheckEngines()
{
    shell::Trap("Speech:CheckEngines", [] {
        auto& s = Audio.Speech;
        s.BestSpeechEngine = kNoEngine;
        s.SpeechEnginesPresent[0] = false;
        s.VoiceControlPending = false;
        // All three are tried, in this order; the best one found last wins.
        s.SpeechEnginesPresent[kWordLibrary] = CheckWSInstalled();
        if (s.SpeechEnginesPresent[kWordLibrary])
            s.BestSpeechEngine = kWordLibrary;
        if (shell::App.SoundAvailable && platform::VoiceControlProbeUnderWay()) {
            // The flag must be set before the callback is registered, since CompleteEngineCheck
            // returns at once without it. Until then the service counts as absent with no voices.
            s.VoiceControlPending = true;
            s.MS4VoiceCount = 0;
            s.SpeechEnginesPresent[kVoiceControl] = false;
            platform::VoiceControlWhenAnswered([] { CompleteEngineCheck(); });
        } else {
            s.SpeechEnginesPresent[kVoiceControl] = CheckMS4Installed();
        }
        if (s.SpeechEnginesPresent[kVoiceControl])
            s.BestSpeechEngine = kVoiceControl;
        s.SpeechEnginesPresent[kVoicePair] = CheckMS5Installed();
        if (s.SpeechEnginesPresent[kVoicePair])
            s.BestSpeechEngine = kVoicePair;
        s.SpeechEnginesPresent[0] = s.BestSpeechEngine > kNoEngine;
    });
}

void AwaitEngineCheck()
{
    if (!Audio.Speech.VoiceControlPending)
        return;
    platform::VoiceControlOpen(); // waits for the answer
    // Does nothing if the callback already ran during the wait. Otherwise it asks the service
    // again through CheckMS4Installed, which records the result and the voices.
    CompleteEngineCheck();
}

bool VoiceControlUndecided()
{
    const auto& s = Audio.Speech;
    return s.VoiceControlPending || s.VoiceControlUnanswered;
}

bool EngineChoiceAwaitsService(int storedEngine)
{
    const auto& s = Audio.Speech;
    if (!s.VoiceControlPending)
        return false;
    if (storedEngine == kVoiceControl)
        return true;
    // With the voice pair present it stays the best engine and the choice of any engine holds,
    // whatever the service answers.
    if (s.SpeechEnginesPresent[kVoicePair])
        return false;
    // The range test comes first in the condition below and so keeps an unknown stored number from
    // being used as an index. Without the voice pair, a stored word library that is present needs
    // no wait; one that is absent falls back to another engine, and that may turn out to be the
    // service.
    const bool known = storedEngine >= kNoEngine && storedEngine <= kVoicePair;
    const bool fallsBack = !known || storedEngine == -1
                           || (storedEngine != kNoEngine && !s.SpeechEnginesPresent[storedEngine]);
    // Without the voice pair the service may become the best engine, or the only one.
    return fallsBack || !s.SpeechEnginesPresent[kWordLibrary];
}

bool CheckWSInstalled()
{
    try {
        if (!shell::App.SoundAvailable || !platform::WordLibraryLoad())
            return false;
        // Gives no result of its own; success shows in WinSpeechOpen. The library stays open after
        // a successful check, until CheckWSEngineClosed.
        CheckWSEngineOpen();
        if (!Audio.Speech.WinSpeechOpen)
            return false;
        Audio.Speech.WSStartVolume = qint16(platform::WordLibraryVolume());
        return true;
    } catch (...) {
        return false;
    }
}

void CheckWSEngineOpen()
{
    auto& s = Audio.Speech;
    try {
        if (s.WinSpeechOpen)
            return;
        if (!platform::WordLibraryLoad())
            return;
        if (!platform::WordLibraryOpenVoice()) {
            // A failed opening purges the library again, so the load above is not left behind
            // without an open voice.
            s.WSHandle = -1;
            platform::WordLibraryPurge();
            return;
        }
        s.WSHandle = 1;
        // The flag is -1 for open and 0 for closed, and is tested here only for being nonzero.
        s.WinSpeechOpen = -1;
    } catch (...) {
        s.WinSpeechOpen = 0;
        platform::WordLibraryPurge();
    }
}

void CheckWSEngineClosed()
{
    try {
        if (!Audio.Speech.WinSpeechOpen)
            return;
        // Speech must have ended before the library goes. The flag is cleared ahead of the purge,
        // so a failing purge still leaves the library marked as closed.
        WaitForQuiet();
        Audio.Speech.WinSpeechOpen = 0;
        platform::WordLibraryPurge();
    } catch (...) {
        // Failures in closing the library are ignored.
    }
}

bool CheckMS4Installed()
{
    auto& s = Audio.Speech;
    s.MS4VoiceCount = 0;
    s.VoiceControlUnanswered = false;
    try {
        if (!shell::App.SoundAvailable)
            return false;
        if (!platform::VoiceControlOpen()) {
            // Running out of time is kept apart from a real refusal: VoiceControlUndecided then
            // stays true, and LoadMS4Config leaves the stored voice numbers alone.
            s.VoiceControlUnanswered = platform::VoiceControlAnswer() == platform::VoiceControlVerdict::TimedOut;
            return false;
        }
        // Every voice of the speech service is one of its own modes.
        const QStringList modes = platform::VoiceControlModes();
        for (int i = 1; i <= modes.size(); ++i) {
            // A service with exactly 100 modes is accepted; a 101st makes the whole service count
            // as absent, with no voices listed.
            if (s.MS4VoiceCount >= kMaxListedVoices) {
                s.MS4VoiceCount = 0;
                return false;
            }
            ++s.MS4VoiceCount;
            s.MS4VoiceNames[s.MS4VoiceCount] = modes[i - 1];
            s.MS4VoiceModes[s.MS4VoiceCount] = qint16(i - 1);
        }
        return s.MS4VoiceCount > 0;
    } catch (...) {
        return false;
    }
}

bool CheckMS5Installed()
{
    auto& s = Audio.Speech;
    s.MS5VoiceCount = 0;
    try {
        if (!shell::App.SoundAvailable || !platform::VoicePairCreate())
            return false;
        // The number is the voice's place in the engine's own list, which sorting by name would
        // otherwise lose. From "B", "Sample TTS Voice", "A" the table becomes "A" with number 2
        // and "B" with number 0.
        struct Listed {
            QString name;
            qint16 number;
        };
        std::vector<Listed> listed;
        const QStringList voices = platform::VoicePairVoices();
        for (int counter = 0; counter < voices.size(); ++counter) {
            if (voices[counter] == kSampleVoice)
                continue;
            // The sample voice is passed over before this count. Leaving here keeps MS5VoiceCount
            // at 0, because the table is filled only after sorting.
            if (int(listed.size()) >= kMaxListedVoices)
                return false;
            listed.push_back({voices[counter], qint16(counter)});
        }
        if (listed.empty())
            return false;
        // By name in character-code order; equal names keep the engine's order.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const Listed& a, const Listed& b) { return QString::compare(a.name, b.name) < 0; });
        for (const Listed& v : listed) {
            ++s.MS5VoiceCount;
            s.MS5VoiceNames[s.MS5VoiceCount] = v.name;
            s.MS5VoiceNumbers[s.MS5VoiceCount] = v.number;
        }
        return true;
    } catch (...) {
        s.MS5VoiceCount = 0;
        return false;
    }
}

void LoadMS4Config()
{
    shell::Trap("Speech:LoadMS4Config", [] {
        CheckWSEngineClosed();
        auto& s = Audio.Speech;
        auto& c = Audio.SpeechCurrent;
        // Stands while the code itself changes the boxes, as filling them and selecting an entry
        // makes them emit their change signals.
        s.SpeechPanelLoading = -1;
        QStringList names;
        for (int i = 1; i <= s.MS4VoiceCount; ++i)
            names << s.MS4VoiceNames[i];
        FillBothVoiceLists(names);
        for (int speaker = 0; speaker < 2; ++speaker) {
            // Without the service's answer there is no voice list to find the voices in: the
            // numbers stored with the choice stay as they are.
            if (s.MS4VoiceCount == 0 && VoiceControlUndecided())
                continue;
            // 0 means that the stored name is not in the list, and the box then shows no
            // selection. Of several equal names the last one is taken.
            c.VoiceNumber[speaker] = 0;
            for (int i = 1; i <= s.MS4VoiceCount; ++i)
                if (s.MS4VoiceNames[i] == c.VoiceName[speaker])
                    c.VoiceNumber[speaker] = qint16(i);
            SelectVoice(speaker, c.VoiceNumber[speaker] - 1);
        }
        s.SpeechPanelLoading = 0;
    });
}

void LoadMS5Config()
{
    shell::Trap("Speech:LoadMS5Config", [] {
        CheckWSEngineClosed();
        auto& s = Audio.Speech;
        auto& c = Audio.SpeechCurrent;
        QStringList names;
        for (int i = 1; i <= s.MS5VoiceCount; ++i)
            names << s.MS5VoiceNames[i];
        FillBothVoiceLists(names);
        for (int speaker = 0; speaker < 2; ++speaker) {
            // Starts at the first voice, so a stored name that is not found falls back to it,
            // unlike in LoadMS4Config.
            int position = 1;
            for (int i = 1; i <= s.MS5VoiceCount; ++i)
                if (s.MS5VoiceNames[i] == c.VoiceName[speaker])
                    position = i;
            SelectVoice(speaker, position - 1);
            // The number kept is the engine's own, not the position in the sorted box: if "A"
            // stands first with number 2, the box gets index 0 and VoiceNumber becomes 2.
            c.VoiceNumber[speaker] = s.MS5VoiceNumbers[position];
        }
    });
}

void LoadWSConfig()
{
    shell::Trap("Speech:LoadWSConfig", [] {
        auto& s = Audio.Speech;
        s.SpeechPanelLoading = -1;
        // This engine offers a single entry for both speakers. The library is not closed here, as
        // it is when another engine's lists are loaded, and the stored voice numbers stay
        // untouched.
        FillBothVoiceLists({"Standard Voice"});
        SelectVoice(0, 0);
        SelectVoice(1, 0);
        s.SpeechPanelLoading = 0;
    });
}

} // namespace audio
