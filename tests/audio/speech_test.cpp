// Speaking: the word library's audio and its end notice, what keeps SpeakOut silent, the
// speaking flags of the three engines, and which engines are found on this machine.
#include "tests/audio/audio_fixture.h"

#include "audio/engines.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "commands/state.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "platform/voicepair_module.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "audio/settings.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "tests/support/home.h"
#include "window/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <sys/un.h>
#include <unistd.h>

namespace {

using audio::Audio;

// The word library speaking for both voices with its start-up settings.
void UseWordLibrary()
{
    auto& c = Audio.SpeechCurrent;
    Audio.Speech.SpeechEnginesPresent[0] = true;
    Audio.Speech.SpeechEnginesPresent[audio::kWordLibrary] = true;
    c.Engine = audio::kWordLibrary;
    c.Mode = 2;
    for (int s = 0; s < 2; ++s) {
        c.Speed[s] = 215;
        c.Pitch[s] = 55;
        c.Volume[s] = 128;
    }
}

bool PumpUntil(const std::function<bool()>& done)
{
    return testsupport::PumpUntilDone(done);
}

qint16 Loudest(const QByteArray& samples)
{
    const auto* s = reinterpret_cast<const qint16*>(samples.constData());
    qint16 loudest = 0;
    for (qsizetype i = 0; i < samples.size() / 2; ++i)
        loudest = qMax<qint16>(loudest, qAbs(s[i]));
    return loudest;
}

// What the test home's speech service has played so far (16-bit samples, see HearSpeechService).
QByteArray HeardBySpeechService()
{
    return testsupport::ReadAll(testsupport::SpeechHeardFile(testsupport::TempHome()));
}

TEST_F(AudioTest, TheWordLibraryMakesSpeechOfAPlausibleLength)
{
    ASSERT_TRUE(platform::WordLibraryOpenVoice());
    int rate = 0;
    platform::WordLibrarySet(55, 128, 128);
    const QByteArray samples = platform::WordLibrarySynthesise("Testing host voice for WinSpeech", &rate);
    ASSERT_GT(rate, 0);
    const double seconds = double(samples.size()) / 2 / rate;
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 5.0);
    // Not silence: some samples are loud.
    EXPECT_GT(Loudest(samples), 1000);
    // The slowest tempo takes longer than the fastest.
    platform::WordLibrarySet(55, 0, 128);
    const qsizetype slow = platform::WordLibrarySynthesise("Testing host voice for WinSpeech", &rate).size();
    platform::WordLibrarySet(55, 255, 128);
    const qsizetype fast = platform::WordLibrarySynthesise("Testing host voice for WinSpeech", &rate).size();
    EXPECT_GT(slow, fast * 3 / 2);
}

TEST_F(AudioTest, TheEndOfAnUtteranceIsNoticedOnTheUserInterfaceThread)
{
    ASSERT_TRUE(platform::WordLibraryOpenVoice());
    QThread* noticedOn = nullptr;
    ASSERT_TRUE(platform::WordLibrarySpeak("Your deal", [&] { noticedOn = QThread::currentThread(); }));
    EXPECT_TRUE(platform::SpeechSamplesPlaying());
    ASSERT_TRUE(PumpUntil([&] { return noticedOn != nullptr; }));
    EXPECT_EQ(noticedOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(platform::SpeechSamplesPlaying());
}

TEST_F(AudioTest, SpokenLinesFollowEachOtherAndTheFlagDropsAtTheEnd)
{
    UseWordLibrary();
    shell::App.DialogSpeechText = "Are You Sure?";
    audio::SpeakOut(0, "My trick");
    EXPECT_EQ(Audio.Speech.WSSpeaking, -1);
    EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kWordLibraryPlaying);
    EXPECT_TRUE(shell::App.DialogSpeechText.isEmpty());
    EXPECT_EQ(game::Deal.MustWait, 0);
    audio::SpeakOut(1, "Mine again");  // waits for the first line to end before it starts
    EXPECT_EQ(Audio.Speech.WSSpeaking, -1);
    ASSERT_TRUE(PumpUntil([] { return Audio.Speech.WSSpeaking == 0; }));
    audio::WaitForQuiet();
    EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kNothingPlaying);
}

// Waiting for quiet passes events on only where they matter: a sound still to end, a window to
// show what changed, an online link to serve. With none of these nothing is pumped.
TEST_F(AudioTest, WaitingForQuietPumpsOnlyForASoundAWindowOrALink)
{
    struct Row {
        const char* name;
        qint16 playing;
        bool window, link, pumped;
    };
    const Row rows[] = {
        {"nothing playing, no window, no link", audio::kNothingPlaying, false, false, false},
        {"nothing playing, main window", audio::kNothingPlaying, true, false, true},
        {"nothing playing, online link", audio::kNothingPlaying, false, true, true},
        {"a line that has just ended", audio::kWordLibraryPlaying, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Audio.Sounds.SoundKindPlaying = r.playing;
        Audio.Speech.WSSpeaking = 0;
        window::Main.MainLoaded = r.window ? -1 : 0;
        online::Link.OnlineConnected = r.link ? -1 : 0;
        bool delivered = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { delivered = true; }, Qt::QueuedConnection);
        audio::WaitForQuiet();
        EXPECT_EQ(delivered, r.pumped);
        EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kNothingPlaying);
        window::Main.MainLoaded = 0;
        online::Link.OnlineConnected = 0;
        QCoreApplication::processEvents(); // the event left waiting goes before `delivered` does
    }
}

// A line that a wait run from an event handled during this one already saw end leaves nothing to
// wait for: this wait ends at once instead of running to its limit. The test's clock moves a
// millisecond at each reading.
TEST_F(AudioTest, AWaitWhoseLineAnInnerWaitSawEndEndsAtOnce)
{
    qint64 now = 1000;
    platform::SetClockForTests([&] { return ++now; });
    auto realClock = qScopeGuard([] { platform::SetClockForTests({}); });
    Audio.Sounds.SoundKindPlaying = audio::kWordLibraryPlaying;
    Audio.Speech.WSSpeaking = -1;
    bool inner = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
        Audio.Speech.WSSpeaking = 0; // the line ends,
        audio::WaitForQuiet();       // and a handler's own wait sees it
        inner = true;
    }, Qt::QueuedConnection);
    audio::WaitForQuiet();
    EXPECT_TRUE(inner);
    EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kNothingPlaying);
    EXPECT_LT(now - 1000, audio::kQuietWaitMs);
}

TEST_F(AudioTest, EachReasonForSilenceKeepsSpeakOutQuiet)
{
    struct Row {
        const char* name;
        QString text;
        std::function<void()> set;
        bool linesKept;   // the message box's line stays for the box
    };
    const Row rows[] = {
        {"nothing to say", "<none>", [] {}, true},
        {"no sound device", "Hello", [] { shell::App.SoundAvailable = 0; }, true},
        {"speakers muted", "Hello", [] { Audio.Mixer.MixerMuted = -1; }, true},
        {"toolbar speech mute", "Hello", [] { commands::Menus.Mutes.AudioMuteFlags[1] = -1; }, true},
        {"started hidden", "Hello", [] { window::Main.StartHiddenMode = -1; }, true},
        {"speech not enabled", "Hello", [] { Audio.SpeechCurrent.Mode = 0; }, false},
        {"speech set aside", "Hello", [] { Audio.SpeechCurrent.Mode = -2; }, false},
        {"empty text", "", [] {}, false},
        {"quiet automatic play", "Hello",
         [] { Audio.Sounds.QuietAutoPlay = -1; strategy::Auto.AutoPlayActive = -1; }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        UseWordLibrary();
        r.set();
        shell::App.DialogSpeechText = "Play another?";
        audio::SpeakOut(0, r.text);
        EXPECT_EQ(Audio.Speech.WSSpeaking, 0);
        EXPECT_FALSE(platform::SpeechSamplesPlaying());
        EXPECT_EQ(shell::App.DialogSpeechText.isEmpty(), !r.linesKept);
    }
    // A line that only starts with the same letters in capitals is spoken.
    SetUp();
    UseWordLibrary();
    audio::SpeakOut(0, "<NONE> of these");
    EXPECT_EQ(Audio.Speech.WSSpeaking, -1);
    audio::ShutSpeechUp();
}

TEST_F(AudioTest, CuttingSpeechShortNeedsTheInterruptPreference)
{
    UseWordLibrary();
    audio::SpeakOut(0, "Let's meet again soon");
    audio::ShutSpeechUp();
    EXPECT_EQ(Audio.Speech.WSSpeaking, -1) << "without the preference the line runs on";
    EXPECT_TRUE(platform::SpeechSamplesPlaying());
    prefs::Prefs.SpeechInterrupt = -1;
    audio::ShutSpeechUp();
    EXPECT_EQ(Audio.Speech.WSSpeaking, 0);
    EXPECT_FALSE(platform::SpeechSamplesPlaying());
}

// Closing the word library (a player's options read again, the program's end) lets a line that
// is playing finish and then stops the library, each time a line was spoken since.
TEST_F(AudioTest, ClosingTheWordLibraryEndsTheLineEachTime)
{
    UseWordLibrary();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        audio::SpeakOut(0, "My trick");
        ASSERT_TRUE(platform::SpeechSamplesPlaying());
        audio::CheckWSEngineClosed();
        EXPECT_FALSE(platform::SpeechSamplesPlaying()) << "the line plays on past the library's close";
    }
}

// The speech service plays into the test home's recording sound device (HearSpeechService), so
// what it said can be measured there. It comes with the game's packages.
TEST_F(AudioTest, TheSpeechServiceSpeaksALineOutLoud)
{
    ASSERT_TRUE(platform::VoiceControlOpen());
    EXPECT_FALSE(platform::VoiceControlSpeaking()) << "nothing said yet, so nothing to wait for";
    const qsizetype before = HeardBySpeechService().size();
    bool ended = false;
    platform::VoiceControlEvents([] {}, [&] { ended = true; });
    ASSERT_TRUE(platform::VoiceControlSpeak("\\vol=1000\\\\spd=0\\I am dealing the cards now"));
    // Its end is told on this thread, so until events are handled the line still counts as spoken:
    // the next line waits for it.
    EXPECT_TRUE(platform::VoiceControlSpeaking());
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    EXPECT_FALSE(platform::VoiceControlSpeaking());
    const QByteArray said = HeardBySpeechService().mid(before);
    // Over half a second at the lowest rate the service plays, and not silence.
    EXPECT_GT(said.size(), 8000 * 2 / 2);
    EXPECT_GT(Loudest(said), 1000);
}

// The wait for quiet after a line of the speech service lasts until the service has said the
// line to its end, so the next sound never starts over it. The test's clock stands still: only the
// line's end can end the wait.
TEST_F(AudioTest, TheWaitForQuietLastsUntilTheSpeechServiceHasSaidItsLine)
{
    ASSERT_TRUE(platform::VoiceControlOpen());
    audio::CheckEngines();
    ASSERT_TRUE(Audio.Speech.SpeechEnginesPresent[audio::kVoiceControl]);
    ASSERT_GT(Audio.Speech.MS4VoiceCount, 0);
    platform::SetClockForTests([] { return qint64(1000); });
    auto realClock = qScopeGuard([] { platform::SetClockForTests({}); });
    auto& c = Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl;
    c.Mode = 2;
    c.Volume[0] = 100;
    c.Pitch[0] = 0;
    c.Speed[0] = 0;
    // The first voice of the list and the last: each line is said in the voice chosen.
    for (const int voice : {1, int(Audio.Speech.MS4VoiceCount)}) {
        SCOPED_TRACE(voice);
        c.VoiceNumber[0] = qint16(voice);
        const qsizetype before = HeardBySpeechService().size();
        audio::SpeakOut(0, "I am dealing the cards now");
        ASSERT_EQ(Audio.Sounds.SoundKindPlaying, audio::kVoiceControlPlaying);
        EXPECT_EQ(platform::VoiceControlMode(), voice) << "the voice the service speaks in";
        EXPECT_TRUE(platform::VoiceControlSpeaking()) << "the line is under way";
        audio::WaitForQuiet();
        EXPECT_FALSE(platform::VoiceControlSpeaking()) << "the wait ended before the line did";
        EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kNothingPlaying);
        EXPECT_GT(Loudest(HeardBySpeechService().mid(before)), 1000) << "the line was heard";
    }
    audio::CheckWSEngineClosed();
}

// The speech service reads each line as markup: the word after an emphasis tag is stressed in an
// element of its own, and the person's text is never taken for markup.
TEST(SpeechServiceMarkup, EachEmphasisTagStressesTheWordAfterIt)
{
    const struct {
        const char* text;
        const char* markup;
    } rows[] = {
        {"Round 3 is \\emp\\mine", "<speak>Round 3 is <emphasis>mine</emphasis></speak>"},
        {"Game \\emp\\ 5 ", "<speak>Game  <emphasis>5</emphasis> </speak>"},
        {"\\emp\\I won game 2", "<speak><emphasis>I</emphasis> won game 2</speak>"},
        {"\\emp\\You win, \\emp\\again.", "<speak><emphasis>You</emphasis> win, <emphasis>again.</emphasis></speak>"},
        {"Nothing after it \\emp\\", "<speak>Nothing after it </speak>"},
        {"Hello Tom & <Jerry> \"Q\"", "<speak>Hello Tom &amp; &lt;Jerry&gt; &quot;Q&quot;</speak>"},
        {"Round 2 is \\emp\\<yours>", "<speak>Round 2 is <emphasis>&lt;yours&gt;</emphasis></speak>"},
        {"", "<speak></speak>"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(platform::VoiceControlMarkup(r.text).toStdString(), r.markup) << r.text;
}

// Samples heard from the speech service for one line at the given settings, measured from the
// first to the last sample louder than quiet speech (8 kHz or more, 16-bit).
qsizetype HeardSpanOf(const QString& taggedLine)
{
    bool ended = false;
    platform::VoiceControlEvents([] {}, [&] { ended = true; });
    const qsizetype before = HeardBySpeechService().size();
    if (!platform::VoiceControlSpeak(taggedLine) || !PumpUntil([&] { return ended; }))
        return -1;
    const QByteArray said = HeardBySpeechService().mid(before);
    const auto* s = reinterpret_cast<const qint16*>(said.constData());
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < said.size() / 2; ++i)
        if (qAbs(s[i]) > 1000) {
            if (first < 0)
                first = i;
            last = i;
        }
    return first < 0 ? 0 : last - first;
}

// A stressed word is said with more weight, and so for longer, than the same word unstressed;
// the markup that stresses it is not read out (that would make the line about twice as long).
TEST_F(AudioTest, TheSpeechServiceStressesTheWordMarkedForEmphasis)
{
    ASSERT_TRUE(platform::VoiceControlOpen());
    const QString settings = "\\vol=1000\\\\spd=0\\";
    const qsizetype plain = HeardSpanOf(settings + "That trick is mine");
    const qsizetype stressed = HeardSpanOf(settings + "That trick is \\emp\\mine");
    ASSERT_GT(plain, 0);
    ASSERT_GT(stressed, 0);
    // Unstressed, the two come out within a few samples of each other; stressed, the word takes
    // several hundredths of the line more.
    EXPECT_GT(stressed - plain, plain / 50) << "plain " << plain << " stressed " << stressed;
    EXPECT_LT(stressed, plain * 3 / 2) << "plain " << plain << " stressed " << stressed;
}

TEST(SpeechServiceLog, OnlyTheServicesOwnWordsForAFailedSoundOutputCountAsSilence)
{
    struct Row {
        const char* text;
        bool silent;
    };
    const Row rows[] = {
        {"[Sun Dec 13 09:18:14 2026 : 40899] speechd: Opening audio failed: Couldn't open pulse plugin\n", true},
        {"[Sun Dec 13 09:18:14 2026 : 63929] speechd:  Audio event but server audio not set up\n", true},
        {"speechd:   Speech Dispatcher started with 1 output module\n", false},
        {"speechd: ERROR: Module espeak-ng-mbrola failed to initialize. Reason: Espeak-ng: has no voice.\n", false},
        {"speechd: Failed to open file '/usr/share/speech-dispatcher/locale/en/orca.dic'\n", false},
        {"speechd: Opening audio", false},  // the line cut short: the rest is read next time
        {"", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(platform::SpeechServiceLogSaysSilent(r.text), r.silent) << r.text;
}

// Tests that run part of themselves in a process of their own. GoogleTest runs suites named so
// before all others, while this process has no threads of its own yet (the speech service's
// connection, the sound output) to be caught in the middle of something when the child starts.
class AudioDeathTest : public AudioTest {};

// A speech service with its own default sound output: where that output cannot be reached, the
// service says so in its log and the trial line is not waited for to the end of its time; where
// it can, the line is spoken. Either way the answer is the service's, never the clock's: the time
// allowed is an hour. Run in a process of its own, since the trial line is made once per process.
TEST_F(AudioDeathTest, TheSpeechServiceAnswersForItselfWithItsOwnSoundOutput)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QString home = testsupport::MakeTestHome();
            QFile::remove(home + "/config/speech-dispatcher/speechd.conf");
            platform::SetVoiceControlProbeWait(std::chrono::hours(1));
            platform::VoiceControlOpen();
            const auto verdict = platform::VoiceControlAnswer();
            // A service that cannot be heard never finishes its line and so never ends by itself:
            // the one started for this home is ended with the home.
            testsupport::RemoveTestHome(home);
            std::exit(verdict == platform::VoiceControlVerdict::Spoke
                              || verdict == platform::VoiceControlVerdict::NoSoundOutput
                          ? 0
                          : 10 + int(verdict));
        },
        testing::ExitedWithCode(0), "");
}

// Starts the home's speech service as its client library would; it answers once this returns.
bool StartServiceAhead(const QString& home)
{
    QProcess start;
    start.setStandardOutputFile(QProcess::nullDevice());
    start.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    start.setProcessEnvironment(env);
    start.start("/usr/bin/speech-dispatcher", {"--spawn", "--communication-method", "unix_socket", "--socket-path",
                                                home + "/runtime/speech-dispatcher/speechd.sock"});
    return start.waitForFinished(testsupport::kHungAfterMs) && start.exitStatus() == QProcess::NormalExit
           && start.exitCode() == 0;
}

// A socket at the speech service's address, listening; the process ends when it cannot be made.
int ListenAtServiceAddress(const QString& home)
{
    const QByteArray path = (home + "/runtime/speech-dispatcher/speechd.sock").toLocal8Bit();
    QDir().mkpath(home + "/runtime/speech-dispatcher");
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof(address.sun_path) - 1, size_t(path.size())));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0)
        std::_Exit(99);
    return fd;
}

// A socket at the speech service's address that takes connections and never answers on them:
// a service that cannot answer, however long it is given. Kept open for the rest of the process;
// connections wait in its queue unanswered.
void ListenWithoutAnswering(const QString& home)
{
    ListenAtServiceAddress(home);
}

// The home's service config tells the service not to start when a client asks for it.
bool RefuseToStartOnRequest(const QString& home)
{
    QFile config(home + "/config/speech-dispatcher/speechd.conf");
    return config.open(QIODevice::Append) && config.write("DisableAutoSpawn\n") > 0;
}

// A socket at the speech service's address that takes the client's name, as the service does,
// and then stops reading without hanging up: whatever the client writes after that finds the
// socket closed to it, while the client still waits for words from it.
void HearOnlyTheName(const QString& home)
{
    const int listener = ListenAtServiceAddress(home);
    std::thread([listener] {
        for (;;) {
            const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            QByteArray line;
            char ch = 0;
            while (!line.endsWith("\r\n") && ::read(c, &ch, 1) == 1)
                line += ch;
            if (!line.startsWith("SET SELF CLIENT_NAME")) {
                ::close(c); // a look whether anything answers at all
                continue;
            }
            const char reply[] = "208 OK CLIENT NAME SET\r\n";
            if (::write(c, reply, sizeof(reply) - 1) < 0)
                std::_Exit(93);
            ::shutdown(c, SHUT_RD); // kept open: the client sees no end
        }
    }).detach();
}

// Writes the whole of a reply; a client that has gone is not written to.
void Reply(int c, const QByteArray& text)
{
    if (::send(c, text.constData(), size_t(text.size()), MSG_NOSIGNAL) != text.size())
        ::shutdown(c, SHUT_RDWR);
}

// A socket at the speech service's address that answers as the service does: it takes every
// setting, says every line through to its end and tells the client so, but lists no voice.
void SpeakWithoutVoices(const QString& home)
{
    const int listener = ListenAtServiceAddress(home);
    std::thread([listener] {
        for (int client = 1;; ++client) {
            const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            std::thread([c, client] {
                const QByteArray who = QByteArray::number(client);
                bool text = false;
                int message = 0;
                QByteArray line;
                char ch = 0;
                while (::read(c, &ch, 1) == 1) {
                    line += ch;
                    if (!line.endsWith("\r\n"))
                        continue;
                    line.chop(2);
                    const QByteArray command = line.toUpper(); // the client writes some in lower case
                    if (text) {
                        if (line == ".") {
                            text = false;
                            const QByteArray id = QByteArray::number(++message);
                            Reply(c, "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n");
                            Reply(c, "701-" + id + "\r\n701-" + who + "\r\n701 BEGIN\r\n");
                            Reply(c, "702-" + id + "\r\n702-" + who + "\r\n702 END\r\n");
                        }
                    } else if (command.startsWith("SET SELF CLIENT_NAME")) {
                        Reply(c, "208 OK CLIENT NAME SET\r\n");
                    } else if (command == "SPEAK") {
                        text = true;
                        Reply(c, "230 OK RECEIVING DATA\r\n");
                    } else if (command == "LIST VOICES") {
                        Reply(c, "249 OK VOICE LIST SENT\r\n");
                    } else if (command == "QUIT") {
                        Reply(c, "231 HAPPY HACKING\r\n");
                        break;
                    } else {
                        Reply(c, "200 OK\r\n");
                    }
                    line.clear();
                }
                ::close(c);
            }).detach();
        }
    }).detach();
}

// The time the speech service is given to say its trial line decides, on each side of it: a
// service that says it in the time allowed counts; one whose time has run out before it could
// answer, or that cannot answer at all, is timed out; one that refuses is refused whatever the
// time. Each case runs in a process of its own, since the trial line is made once per process.
TEST(SpeechServiceProbeDeathTest, TheTimeAllowedDecidesOnEachSideOfIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using platform::VoiceControlVerdict;
    enum class Service { RunningAhead, StartedForTheLine, NeverAnswers, RefusesToStart };
    const struct {
        const char* name;
        Service service;
        std::chrono::milliseconds allowed;
        VoiceControlVerdict verdict;
    } rows[] = {
        {"a running service, given an hour", Service::RunningAhead, std::chrono::hours(1), VoiceControlVerdict::Spoke},
        {"a running service, its time run out at the start", Service::RunningAhead, std::chrono::milliseconds(0),
         VoiceControlVerdict::TimedOut},
        {"a service started for the line, given an hour", Service::StartedForTheLine, std::chrono::hours(1),
         VoiceControlVerdict::Spoke},
        {"a service that never answers, given a moment", Service::NeverAnswers, std::chrono::milliseconds(200),
         VoiceControlVerdict::TimedOut},
        {"a service that refuses to start, given an hour", Service::RefusesToStart, std::chrono::hours(1),
         VoiceControlVerdict::Refused},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EXIT(
            {
                const QString home = testsupport::MakeTestHome();
                if (r.service == Service::RunningAhead && !StartServiceAhead(home))
                    std::_Exit(96);
                if (r.service == Service::NeverAnswers)
                    ListenWithoutAnswering(home);
                if (r.service == Service::RefusesToStart && !RefuseToStartOnRequest(home))
                    std::_Exit(98);
                platform::SetVoiceControlProbeWait(r.allowed);
                const bool usable = platform::VoiceControlOpen();
                const VoiceControlVerdict verdict = platform::VoiceControlAnswer();
                testsupport::RemoveTestHome(home);
                // Only a service that spoke in time is used. The process ends without the end's
                // leak check: the service's client library does not free its text of a refusal.
                std::_Exit(usable != (verdict == VoiceControlVerdict::Spoke) ? 97 : int(verdict));
            },
            testing::ExitedWithCode(int(r.verdict)), "");
    }
}

// A player who chose the speech service keeps that choice through a start at which the service
// could not say its trial line in the time allowed: the reading keeps it, and the save after it
// stores it again. A service that refuses to start is absent, and so is one that speaks but
// lists no voice: the choice falls back on the best engine there is. Each case runs in a process of its own, since the trial line is made once
// per process.
TEST_F(AudioDeathTest, AStoredServiceChoiceOutlastsAServiceThatRanOutOfTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Service { NeverAnswers, RefusesToStart, ListsNoVoice };
    const struct {
        const char* name;
        Service service;
        std::chrono::milliseconds allowed;
        bool kept;
    } rows[] = {
        // It never answers, so a moment is as good as an hour.
        {"a service that never answers", Service::NeverAnswers, std::chrono::milliseconds(200), true},
        {"a service that refuses to start", Service::RefusesToStart, std::chrono::hours(1), false},
        // It speaks, but has no voice to speak with: it is as absent as one that refuses.
        {"a service that lists no voice", Service::ListsNoVoice, std::chrono::hours(1), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EXIT(
            {
                const QString home = testsupport::MakeTestHome();
                if (r.service == Service::NeverAnswers)
                    ListenWithoutAnswering(home);
                if (r.service == Service::RefusesToStart && !RefuseToStartOnRequest(home))
                    std::_Exit(98);
                if (r.service == Service::ListsNoVoice)
                    SpeakWithoutVoices(home);
                platform::SetVoiceControlProbeWait(r.allowed);
                audio::CheckEngines();
                const QString player = "Listener";
                prefs::Prefs.PlayerName = player;
                prefs::IniWrite(player, "SpeechEngine", 2, -9999);
                prefs::IniWrite(player, "SpeechModeType", -1, -9999);
                prefs::IniWriteString(player, "SpeechHostName", "MALE3", "");
                audio::ReadSpeechRegistry();
                audio::WriteSpeechRegistry();
                const bool kept = Audio.SpeechCurrent.Engine == 2 && Audio.SpeechCurrent.Mode == -1
                                  && prefs::IniReadInteger(player, "SpeechEngine", -1) == 2
                                  && prefs::IniReadInteger(player, "SpeechModeType", 2) == -1
                                  && prefs::IniReadString(player, "SpeechHostName", "") == "MALE3";
                const bool fellBack = Audio.SpeechCurrent.Engine == Audio.Speech.BestSpeechEngine
                                      && prefs::IniReadInteger(player, "SpeechEngine", -1) != 2;
                testsupport::RemoveTestHome(home);
                // The process ends without the end's leak check: the service's client library
                // does not free its text of a refusal.
                std::_Exit(kept ? 1 : fellBack ? 2 : 3);
            },
            testing::ExitedWithCode(r.kept ? 1 : 2), "");
    }
}

// The service's socket may close on the game at any moment: the service is killed, or fails.
// Writing to it then raises the signal whose default ends the whole program; the game's calls
// hold it back, and the write only fails. Here the service stops reading right after the
// client's name, so the trial line's next write finds it closed. Run in a process of its own,
// since the trial line is made once per process.
TEST(SpeechServiceDeathTest, AServiceThatStopsListeningLeavesTheGameRunning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QString home = testsupport::MakeTestHome();
            HearOnlyTheName(home);
            // It never answers the trial line, so a moment is as good as an hour.
            platform::SetVoiceControlProbeWait(std::chrono::milliseconds(200));
            const bool usable = platform::VoiceControlOpen();
            const auto verdict = platform::VoiceControlAnswer();
            testsupport::RemoveTestHome(home);
            std::_Exit(usable ? 97 : int(verdict));
        },
        testing::ExitedWithCode(int(platform::VoiceControlVerdict::TimedOut)), "");
}

// A service found unusable is never called again, and the game lets go of it: with no client
// left, the service ends by itself once its idle time (5 s) has passed, while the game runs on.
// Here the service is running and answers, but the time allowed ran out at the start. Run in a
// process of its own, since the trial line is made once per process.
TEST(SpeechServiceDeathTest, AServiceFoundUnusableIsLetGoAndEndsByItself)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A service that never ends ends the process here instead, so the test cannot hang.
            ::alarm(testsupport::kHungAfterMs / 1000);
            const QString home = testsupport::MakeTestHome();
            if (!StartServiceAhead(home) || testsupport::SpeechServiceProcesses(home).isEmpty())
                std::_Exit(96);
            platform::SetVoiceControlProbeWait(std::chrono::milliseconds(0));
            if (platform::VoiceControlOpen())
                std::_Exit(97);
            while (!testsupport::SpeechServiceProcesses(home).isEmpty())
                QThread::msleep(10);
            testsupport::RemoveTestHome(home);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The connection's own thread waits for the service's next word inside a read of its stream. A
// flush of every open stream, from anywhere in the program, goes on all the same. Run in a
// process of its own, since the trial line is made once per process.
TEST(SpeechServiceDeathTest, AFlushOfEveryStreamDoesNotWaitForTheService)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QString home = testsupport::MakeTestHome();
            if (!StartServiceAhead(home))
                std::_Exit(96);
            platform::SetVoiceControlProbeWait(std::chrono::hours(1));
            if (!platform::VoiceControlOpen())
                std::_Exit(95);
            // A flush that never returns ends the process here instead, so the test cannot hang.
            ::alarm(testsupport::kHungAfterMs / 1000);
            std::fflush(nullptr);
            ::alarm(0);
            testsupport::RemoveTestHome(home);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A test home's speech services, the service and its modules, are ended with the home; another
// home's service runs on. Homes made inside the home count as its own.
TEST(TestHomeServices, AHomesServicesAreEndedAndNoOthers)
{
    const QString base = testsupport::TempHome() + "/services";
    const QString homes[] = {base + "/one", base + "/one/inner", base + "/two"};
    for (const QString& home : homes) {
        for (const char* sub : {"/data", "/config", "/runtime"})
            QDir().mkpath(home + sub);
        QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::HearSpeechService(home, home + "/config");
        ASSERT_TRUE(StartServiceAhead(home)) << home.toStdString();
        // The service, with its modules.
        ASSERT_GE(testsupport::SpeechServiceProcesses(home).size(), 2) << home.toStdString();
    }
    const QList<qint64> two = testsupport::SpeechServiceProcesses(homes[2]);
    const QList<qint64> ended = testsupport::EndSpeechServices(homes[0]);
    EXPECT_TRUE(testsupport::SpeechServiceProcesses(homes[0]).isEmpty());
    EXPECT_TRUE(testsupport::SpeechServiceProcesses(homes[1]).isEmpty()) << "a home inside the home";
    EXPECT_EQ(testsupport::SpeechServiceProcesses(homes[2]), two) << "another home's service runs on";
    for (qint64 pid : two)
        EXPECT_FALSE(ended.contains(pid));
    testsupport::RemoveTestHome(base);
    EXPECT_TRUE(testsupport::SpeechServiceProcesses(homes[2]).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(base));
}

// Whether this thread holds back the broken-pipe signal (1) and whether one waits (2).
int PipeSignalState()
{
    sigset_t mask;
    sigset_t pending;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigpending(&pending);
    return (sigismember(&mask, SIGPIPE) == 1 ? 1 : 0) | (sigismember(&pending, SIGPIPE) == 1 ? 2 : 0);
}

// The service the game speaks through may end while the game runs: what the game then asks of it
// fails at once, and the game goes on. Run in a process of its own, since the trial line is made
// once per process.
TEST(SpeechServiceDeathTest, AServiceThatHasEndedLeavesTheGameRunning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A call that never returns ends the process here instead, so the test cannot hang.
            ::alarm(testsupport::kHungAfterMs / 1000);
            const int before = PipeSignalState();
            const QString home = testsupport::MakeTestHome();
            if (!StartServiceAhead(home))
                std::_Exit(96);
            platform::SetVoiceControlProbeWait(std::chrono::hours(1));
            if (!platform::VoiceControlOpen())
                std::_Exit(95);
            if (testsupport::EndSpeechServices(home).isEmpty())
                std::_Exit(94);
            // More than one call: the first write to a closed socket may still go through.
            for (int i = 0; i < 3; ++i) {
                platform::VoiceControlSpeak("\\vol=500\\Are you still there");
                platform::VoiceControlModes();
                platform::VoiceControlStop();
            }
            // Each call lets the signal through again as it found it, with the one it raised taken away.
            if (PipeSignalState() != before)
                std::_Exit(93);
            testsupport::RemoveTestHome(home);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A sound server of the test's own, with one silent sink: what is recorded from it is the test's
// own speech, never another test's sound on a shared server. It is started once and ends with the
// test process, never before: Qt's sound output stays connected to the server until the process
// ends, and a server that went away under it could abort the process inside the sound library
// (a lock freed while another thread held it) as the test finished.
class OwnSoundServer {
public:
    OwnSoundServer()
    {
        static const QString address = Start();
        address_ = address;
    }
    // "unix:<socket>"; empty when no server could start here.
    const QString& Address() const { return address_; }

private:
    static QString Start()
    {
        QTemporaryDir folder(QDir::tempPath() + "/corvane-sound-XXXXXX");
        if (!folder.isValid() || QStandardPaths::findExecutable("pulseaudio").isEmpty())
            return {};
        // The shell that runs the server removes the folder once the server has gone.
        folder.setAutoRemove(false);
        const QString socket = folder.path() + "/native";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.insert("HOME", folder.path());
        // Kept for the life of the process.
        static auto* server = new QProcess;
        server->setProcessEnvironment(env);
        server->setStandardOutputFile(QProcess::nullDevice());
        server->setStandardErrorFile(QProcess::nullDevice());
        // The kernel ends the shell once this process has ended, however it ends; the shell ends
        // the server, waits for it and removes its folder.
        server->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        const QString script =
            "trap 'kill \"$server\"; wait \"$server\"; rm -rf \"$1\"; exit 0' TERM\n"
            "pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no "
            "'--load=module-null-sink sink_name=quiet' "
            "\"--load=module-native-protocol-unix auth-anonymous=1 socket=$1/native\" &\n"
            "server=$!\n"
            "wait \"$server\"\n"
            "rm -rf \"$1\"\n";
        server->start("sh", {"-c", script, "sh", folder.path()});
        if (server->waitForStarted(testsupport::kHungAfterMs)
            && PumpUntil([&] { return QFileInfo::exists(socket) || server->state() != QProcess::Running; })
            && server->state() == QProcess::Running)
            return "unix:" + socket;
        return {};
    }
    QString address_;
};

// Records what the sound server at `address` plays, as 16-bit mono samples at 16 kHz.
class SinkRecorder {
public:
    explicit SinkRecorder(const QString& address)
    {
        recorder_.start("parec", {"--server=" + address, "--raw", "--format=s16le", "--channels=1", "--rate=16000",
                                  "--latency-msec=20", "--device=@DEFAULT_MONITOR@"});
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput,
                         [this] { heard_ += recorder_.readAllStandardOutput(); });
    }
    ~SinkRecorder()
    {
        recorder_.terminate();
        recorder_.waitForFinished(3000);
    }
    // True once the recorder hears the server: its first samples (silence) have arrived.
    bool Listening()
    {
        return recorder_.waitForStarted(testsupport::kHungAfterMs) && PumpUntil([this] { return !heard_.isEmpty(); });
    }
    const QByteArray& Heard() const { return heard_; }

private:
    QProcess recorder_;
    QByteArray heard_;
};

// Quiet that outlasts every pause inside a spoken line, at the slowest speed too.
constexpr int kLineOverQuietMs = 1000;

// True once what the recorder heard from `from` on holds a sample louder than quiet speech and
// then kLineOverQuietMs of quiet: the end of the line has come through the server. The recorder
// gets the server's output in the server's own time, so a busy machine delays this but cannot
// make it come early.
bool HeardToItsEnd(const QByteArray& heard, qsizetype from)
{
    const auto* s = reinterpret_cast<const qint16*>(heard.constData());
    const qsizetype count = heard.size() / 2;
    qsizetype last = -1;
    for (qsizetype i = count - 1; i >= from / 2 && last < 0; --i)
        if (qAbs(s[i]) > 1000)
            last = i;
    return last >= 0 && count - 1 - last >= qsizetype(kLineOverQuietMs) * 16;
}

// Milliseconds from the first to the last sample louder than quiet speech.
int HeardSpanMs(const QByteArray& samples)
{
    const auto* s = reinterpret_cast<const qint16*>(samples.constData());
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < samples.size() / 2; ++i)
        if (qAbs(s[i]) > 1000) {
            if (first < 0)
                first = i;
            last = i;
        }
    return first < 0 ? 0 : int((last - first) * 1000 / 16000);
}

// Milliseconds of sound louder than quiet speech, counted in steps of 10 ms: the pauses between
// words do not count, nor any silence the sound server puts in when the machine is too busy to
// feed it.
int LoudMs(const QByteArray& samples)
{
    const auto* s = reinterpret_cast<const qint16*>(samples.constData());
    const qsizetype count = samples.size() / 2;
    constexpr qsizetype kWindow = 160; // 10 ms at 16 kHz
    int loud = 0;
    for (qsizetype w = 0; w < count; w += kWindow)
        for (qsizetype i = w; i < std::min(count, w + kWindow); ++i)
            if (qAbs(s[i]) > 1000) {
                loud += 10;
                break;
            }
    return loud;
}

// Says a line with the pair's first voice at `speed` and waits until the recorder has heard it to
// its end. Gives how long the line was heard (ms) and how many end notices came meanwhile.
struct HeardLine {
    int spanMs = 0;
    int loudMs = 0;
    int endNotices = 0;
};
HeardLine SpeakAndHear(const SinkRecorder& recorder, const int& ended, int speed, const QString& line)
{
    HeardLine heard;
    const qsizetype before = recorder.Heard().size();
    const int endedBefore = ended;
    EXPECT_TRUE(platform::VoicePairSpeak(0, 0, speed, 100, line)) << line.toStdString();
    EXPECT_TRUE(PumpUntil([&] { return ended > endedBefore; })) << "an end notice for " << line.toStdString();
    // The server's output reaches the recorder some time after the voice has ended.
    EXPECT_TRUE(PumpUntil([&] { return HeardToItsEnd(recorder.Heard(), before); })) << "the line is heard: " << line.toStdString();
    heard.endNotices = ended - endedBefore;
    heard.spanMs = HeardSpanMs(recorder.Heard().mid(before));
    heard.loudMs = LoudMs(recorder.Heard().mid(before));
    return heard;
}

// The voice pair plays through Qt's audio output, which reaches the sound card only through a
// sound server; where it finds no output device the engine reports itself absent. What each
// voice says is recorded from the server's output and must not be silence.
TEST_F(AudioTest, EachVoiceOfThePairSpeaksALineToTheEnd)
{
    OwnSoundServer server;
    TestSoundServer sound(server.Address());
    if (server.Address().isEmpty() || !sound.VoicePair())
        GTEST_SKIP() << "no sound server of the test's own here, or Qt's audio output finds no sound device";
    ASSERT_FALSE(platform::VoicePairVoices().isEmpty());
    int endedVoice = -1;
    platform::VoicePairEvents([](int) {}, [&](int v) { endedVoice = v; });
    for (int voice = 0; voice < 2; ++voice) {
        SCOPED_TRACE(voice);
        SinkRecorder recorder(server.Address());
        ASSERT_TRUE(recorder.Listening()) << "parec records the sound server's output";
        endedVoice = -1;
        ASSERT_TRUE(platform::VoicePairSpeak(voice, 0, 0, 100, "<pitch absmiddle=\"0\">That trick is <emph>mine</emph>"));
        ASSERT_TRUE(PumpUntil([&] { return endedVoice == voice; }));
        // The server's output reaches the recorder a little after the voice has ended.
        PumpUntil([&] { return Loudest(recorder.Heard()) > 1000; });
        EXPECT_GT(Loudest(recorder.Heard()), 1000) << "not silence";
    }
}

// The engine gives up on some lines at some rates (how long the line comes out decides it): every
// speed from the slowest to the fastest says the whole line all the same. Cut off, a line would be
// heard for no more than the first tenth of a second.
TEST_F(AudioTest, ThePairSpeaksAWholeLineAtEverySpeed)
{
    OwnSoundServer server;
    TestSoundServer sound(server.Address());
    if (server.Address().isEmpty() || !sound.VoicePair())
        GTEST_SKIP() << "no sound server of the test's own here, or Qt's audio output finds no sound device";
    int ended = 0;
    platform::VoicePairEvents([](int) {}, [&](int) { ++ended; });
    SinkRecorder recorder(server.Address());
    ASSERT_TRUE(recorder.Listening()) << "parec records the sound server's output";
    int slowestLoud = 0;
    for (int speed = -10; speed <= 10; ++speed) {
        SCOPED_TRACE(speed);
        const HeardLine heard = SpeakAndHear(recorder, ended, speed, "<pitch absmiddle=\"0\">Hello there for kal");
        EXPECT_EQ(heard.endNotices, 1) << "one end notice a line";
        EXPECT_GT(heard.spanMs, 300) << "the whole line is heard";
        // Compared by the time the words sound, which a busy machine's gaps in the output do
        // not lengthen.
        if (speed == -10)
            slowestLoud = heard.loudMs;
        if (speed == 10) {
            EXPECT_LT(heard.loudMs, slowestLoud) << "the fastest speed says it sooner than the slowest";
        }
    }
}

// The pair takes its line's elements as markup and says only the words: a word wrapped in
// elements is heard for as long as the word alone, not for the names of the elements read out.
TEST_F(AudioTest, ThePairSaysTheWordsOfItsLineAndNeverItsMarkup)
{
    OwnSoundServer server;
    TestSoundServer sound(server.Address());
    if (server.Address().isEmpty() || !sound.VoicePair())
        GTEST_SKIP() << "no sound server of the test's own here, or Qt's audio output finds no sound device";
    int ended = 0;
    platform::VoicePairEvents([](int) {}, [&](int) { ++ended; });
    SinkRecorder recorder(server.Address());
    ASSERT_TRUE(recorder.Listening()) << "parec records the sound server's output";
    const int plain = SpeakAndHear(recorder, ended, 0, "Mine").spanMs;
    const QString wrap = "<emph><prosody rate=\"slow\" volume=\"loud\">%1</prosody></emph><break strength=\"medium\"/>";
    const int marked = SpeakAndHear(recorder, ended, 0, "<pitch absmiddle=\"0\">" + wrap.arg(wrap.arg(wrap.arg(wrap.arg("Mine"))))).spanMs;
    EXPECT_GT(plain, 100) << "the word is heard";
    EXPECT_GT(marked, 100) << "the word is heard";
    // Read out, the elements' names would add about half a minute of speech. The margin stands
    // for the gaps a busy machine leaves in the server's output, which the span counts.
    EXPECT_LT(marked, plain + 12000) << "plain " << plain << " ms, marked " << marked << " ms";
}

// The pair's own start and end notices, as the engine posts them to the event loop, drive the
// count of voices speaking: the second voice, started over the first once the wait for quiet has
// run out, ends first and leaves the first one counted; the first one's end then brings the count
// to nothing.
TEST_F(AudioTest, EachVoicesEndNoticeFromTheEngineCountsOnlyThatVoiceDown)
{
    TestSoundServer sound;
    if (!sound.VoicePair())
        GTEST_SKIP() << "Qt's audio output finds no sound device here (it needs a running sound server)";
    auto& s = Audio.Speech;
    auto& c = Audio.SpeechCurrent;
    s.SpeechEnginesPresent[0] = true;
    s.SpeechEnginesPresent[audio::kVoicePair] = true;
    c.Engine = audio::kVoicePair;
    c.Mode = 2;
    for (int v = 0; v < 2; ++v) {
        c.VoiceNumber[v] = 0;
        c.Pitch[v] = 0;
        c.Volume[v] = 100;
        c.Speed[v] = 0;
    }
    // The first line outlasts the wait for quiet and the whole second line by several seconds.
    audio::SpeakOut(0, "I shall now explain at some length why the trick that you have just played was not "
                       "the best choice you could have made at this point in the deal, and then I shall explain "
                       "it all over again for good measure, card by card and trick by trick");
    EXPECT_EQ(s.MS5Speaking, 1);
    audio::SpeakOut(1, "Mine");
    ASSERT_EQ(s.MS5VoiceSpeaking[0], -1) << "the first line runs on";
    EXPECT_EQ(s.MS5Speaking, 2);
    ASSERT_TRUE(PumpUntil([&] { return s.MS5VoiceSpeaking[1] == 0; })) << "the second voice's end notice";
    EXPECT_EQ(s.MS5VoiceSpeaking[0], -1);
    EXPECT_EQ(s.MS5Speaking, 1) << "the first voice still counts";
    // Cut short, the first line ends with the engine's own notice too.
    platform::VoicePairPurge(0);
    ASSERT_TRUE(PumpUntil([&] { return s.MS5Speaking == 0; }));
    EXPECT_EQ(s.MS5VoiceSpeaking[0], 0);
}

// The voice pair's two voices may speak at once: one voice ending leaves the other speaking.
TEST_F(AudioTest, OneVoiceEndingLeavesTheOtherSpeaking)
{
    audio::TTS5_StartStream(0);
    audio::TTS5_StartStream(1);
    audio::TTS5_StartStream(1); // a second start notice of the same voice counts once
    EXPECT_EQ(Audio.Speech.MS5Speaking, 2);
    audio::TTS5_EndStream(0);
    EXPECT_GT(Audio.Speech.MS5Speaking, 0);
    audio::TTS5_EndStream(1);
    EXPECT_EQ(Audio.Speech.MS5Speaking, 0);
}

TEST_F(AudioTest, AnEngineThatCannotStartStaysSilentAndIsNotWaitedFor)
{
    // Each engine with a voice number that names no voice.
    const struct {
        const char* what;
        int engine;
        int speaker;
        qint16 voice;
    } rows[] = {
        {"the voice control", audio::kVoiceControl, 0, 0},
        {"the voice pair", audio::kVoicePair, 1, 999},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Audio.SpeechCurrent.Engine = qint16(r.engine);
        Audio.SpeechCurrent.Mode = 2;
        Audio.SpeechCurrent.VoiceNumber[r.speaker] = r.voice;
        game::Deal.MustWait = -1;
        audio::SpeakOut(r.speaker, "Hello");
        EXPECT_EQ(Audio.Speech.MS4Speaking, 0);
        EXPECT_EQ(Audio.Speech.MS5Speaking, 0) << "a voice that never started is not waited for";
        EXPECT_EQ(Audio.Speech.MS5VoiceSpeaking[r.speaker], 0);
        EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kNothingPlaying);
        EXPECT_EQ(game::Deal.MustWait, -1) << "the busy flag found is put back";
    }
}

TEST_F(AudioTest, EnginesAreFoundOnlyWithASoundDevice)
{
    shell::App.SoundAvailable = 0;
    audio::CheckEngines();
    const auto& s = Audio.Speech;
    for (int e = 0; e < 4; ++e)
        EXPECT_FALSE(s.SpeechEnginesPresent[e]) << e;
    EXPECT_EQ(s.BestSpeechEngine, 0);

    // The word library is installed with the game's packages; the others depend on the machine.
    shell::App.SoundAvailable = -1;
    audio::CheckEngines();
    EXPECT_TRUE(s.SpeechEnginesPresent[audio::kWordLibrary]);
    EXPECT_EQ(s.WinSpeechOpen, -1);
    EXPECT_GT(s.WSStartVolume, 0);
    EXPECT_TRUE(s.SpeechEnginesPresent[0]);
    int best = 0;
    for (int e = 1; e <= 3; ++e)
        if (s.SpeechEnginesPresent[e])
            best = e;
    EXPECT_EQ(s.BestSpeechEngine, best);
    EXPECT_EQ(s.SpeechEnginesPresent[audio::kVoiceControl], s.MS4VoiceCount > 0);
    EXPECT_LE(s.MS4VoiceCount, 100);
    for (int i = 1; i <= s.MS4VoiceCount; ++i)
        EXPECT_EQ(s.MS4VoiceModes[i], i - 1);
    EXPECT_EQ(s.SpeechEnginesPresent[audio::kVoicePair], s.MS5VoiceCount > 0);
    for (int i = 2; i <= s.MS5VoiceCount; ++i)
        EXPECT_LE(QString::compare(s.MS5VoiceNames[i - 1], s.MS5VoiceNames[i]), 0);

    audio::CheckWSEngineClosed();
    EXPECT_EQ(s.WinSpeechOpen, 0);
}

TEST_F(AudioTest, EnginesOpenedAheadAreFoundAsWithoutIt)
{
    // With no sound output nothing is opened ahead.
    EXPECT_FALSE(platform::WarmSpeechEngines(false).joinable());

    shell::App.SoundAvailable = -1;
    platform::WarmSpeechEngines(true).join();
    audio::CheckEngines();
    const auto first = Audio.Speech;
    audio::CheckEngines();
    const auto& s = Audio.Speech;
    EXPECT_TRUE(s.SpeechEnginesPresent[audio::kWordLibrary]);
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(s.SpeechEnginesPresent[e], first.SpeechEnginesPresent[e]) << e;
    EXPECT_EQ(s.BestSpeechEngine, first.BestSpeechEngine);
    ASSERT_EQ(s.MS4VoiceCount, first.MS4VoiceCount);
    for (int i = 1; i <= s.MS4VoiceCount; ++i)
        EXPECT_EQ(s.MS4VoiceNames[i], first.MS4VoiceNames[i]);
    ASSERT_EQ(s.MS5VoiceCount, first.MS5VoiceCount);
    for (int i = 1; i <= s.MS5VoiceCount; ++i)
        EXPECT_EQ(s.MS5VoiceNames[i], first.MS5VoiceNames[i]);
    audio::CheckWSEngineClosed();
}

// Where the voice pair can speak, the engine check makes it the engine the game speaks with and
// lists its voices for the speech panel by name in character-code order, each with the number the
// engine knows it by, so that the voice chosen by name is the one heard.
TEST_F(AudioTest, ThePairsVoicesAreListedByNameWithTheEnginesOwnNumbers)
{
    TestSoundServer sound;
    if (!sound.VoicePair())
        GTEST_SKIP() << "Qt's audio output finds no sound device here (it needs a running sound server)";
    const QStringList voices = platform::VoicePairVoices();
    ASSERT_FALSE(voices.isEmpty());
    QStringList byName = voices;
    std::sort(byName.begin(), byName.end(), [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    audio::CheckEngines();
    const auto& s = Audio.Speech;
    EXPECT_TRUE(s.SpeechEnginesPresent[audio::kVoicePair]);
    EXPECT_EQ(s.BestSpeechEngine, audio::kVoicePair);
    QStringList listed;
    for (int i = 1; i <= s.MS5VoiceCount; ++i) {
        listed << s.MS5VoiceNames[i];
        EXPECT_EQ(voices.value(s.MS5VoiceNumbers[i]), s.MS5VoiceNames[i]) << i;
    }
    EXPECT_EQ(listed, byName);
    audio::CheckWSEngineClosed();
}

bool LibraryLoaded(const char* name)
{
    void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The voice pair's Qt libraries come with its module, which only the pair's creation or engine
// check opens: a program that never uses the pair never loads them. Run in a process of its own,
// since the module stays open once opened.
TEST(VoicePairModuleDeathTest, ThePairsLibrariesAreLoadedOnlyWhenThePairIsFirstUsed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int failed = 0;
            if (LibraryLoaded("libQt6TextToSpeech.so.6") || LibraryLoaded("libQt6Multimedia.so.6"))
                failed = 1;
            // Calls that need a pair already made find none, and open nothing.
            else if (platform::VoicePairCreated() || !platform::VoicePairVoices().isEmpty()
                     || platform::VoicePairSpeak(0, 0, 0, 100, "Hello"))
                failed = 2;
            else if (platform::VoicePairPurge(0), platform::VoicePairRelease(), LibraryLoaded("libQt6TextToSpeech.so.6"))
                failed = 3;
            else if (platform::VoicePairCreate() != platform::VoicePairCreated() || !LibraryLoaded("libQt6TextToSpeech.so.6"))
                failed = 4;
            std::exit(failed);
        },
        testing::ExitedWithCode(0), "");
}

// A module that is missing, not named by an absolute path, not a library, or not the voice pair's
// is refused with a reason naming it, and nothing of it is called.
TEST(VoicePairModule, OnlyTheVoicePairsOwnModuleIsTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath("libcorvane_voicepair.so");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    // A library that is a library, but has no entry point of the pair: Qt's own.
    Dl_info qtCore {};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&qVersion), &qtCore), 0);
    const struct {
        const char* name;
        QString path;
        QString reason;
    } rows[] = {
        {"missing", dir.filePath("absent/libcorvane_voicepair.so"), "No such file"},
        {"a bare name", "libcorvane_voicepair.so", "not an absolute path"},
        {"a relative path", QDir::current().relativeFilePath(CORVANE_VOICEPAIR_BUILT), "not an absolute path"},
        {"not a library", garbage, ""},
        {"another library", QString::fromLocal8Bit(qtCore.dli_fname), "no entry point"},
    };
    for (const auto& r : rows) {
        QString why;
        EXPECT_EQ(platform::OpenVoicePairModule(r.path, &why), nullptr) << r.name;
        EXPECT_TRUE(why.contains(r.path)) << r.name << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(r.reason)) << r.name << ": " << why.toStdString();
    }
}

} // namespace

namespace {

// The search made while the speech service's trial line is still under way, then completed.
struct PresentEngines {
    bool present[4];
    qint16 best;
    QStringList serviceVoices;
};

PresentEngines Found()
{
    const auto& s = Audio.Speech;
    PresentEngines found {{s.SpeechEnginesPresent[0], s.SpeechEnginesPresent[1], s.SpeechEnginesPresent[2],
                           s.SpeechEnginesPresent[3]},
                          s.BestSpeechEngine,
                          {}};
    for (int i = 1; i <= s.MS4VoiceCount; ++i)
        found.serviceVoices << s.MS4VoiceNames[i];
    return found;
}

void ExpectSame(const PresentEngines& a, const PresentEngines& b)
{
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(a.present[e], b.present[e]) << e;
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.serviceVoices, b.serviceVoices);
}

// Starts the engines ahead and searches at once, as the start does; false when the service
// answered before the search could begin, so there was nothing to complete later.
bool SearchBeforeTheServiceAnswers()
{
    shell::App.SoundAvailable = -1;
    platform::WarmSpeechEngines(true).join();
    if (!platform::VoiceControlProbeUnderWay())
        return false;
    audio::CheckEngines();
    return true;
}

} // namespace

TEST_F(AudioTest, TheSearchCountsTheServiceAbsentUntilItAnswersAndCompletesThen)
{
    if (!SearchBeforeTheServiceAnswers())
        GTEST_SKIP() << "the speech service answered before the search";
    const auto& s = Audio.Speech;
    EXPECT_TRUE(s.VoiceControlPending);
    EXPECT_FALSE(s.SpeechEnginesPresent[audio::kVoiceControl]);
    EXPECT_EQ(s.MS4VoiceCount, 0);
    EXPECT_TRUE(s.SpeechEnginesPresent[audio::kWordLibrary]) << "the other engines are found meanwhile";

    // The answer reaches the UI thread by itself and completes the search.
    ASSERT_TRUE(PumpUntil([&] { return !s.VoiceControlPending; }));
    const PresentEngines completed = Found();
    audio::CheckEngines();
    EXPECT_FALSE(s.VoiceControlPending);
    ExpectSame(completed, Found());
    audio::CheckWSEngineClosed();
}

// The search asks to be told of the answer just after seeing the probe under way; an answer that
// came in between must still complete it, so a notice asked for after the answer runs at once.
TEST_F(AudioTest, ANoticeAskedForAfterTheServiceAnsweredRunsAtOnce)
{
    platform::VoiceControlOpen(); // waits for the answer, whichever it is
    int told = 0;
    platform::VoiceControlWhenAnswered([&] { ++told; });
    EXPECT_EQ(told, 1);
    platform::VoiceControlWhenAnswered(nullptr); // nothing to tell: nothing runs
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
}

TEST_F(AudioTest, AwaitingTheSearchGivesWhatAWholeSearchGives)
{
    if (!SearchBeforeTheServiceAnswers())
        GTEST_SKIP() << "the speech service answered before the search";
    audio::AwaitEngineCheck();
    EXPECT_FALSE(Audio.Speech.VoiceControlPending);
    const PresentEngines completed = Found();
    audio::CheckEngines();
    ExpectSame(completed, Found());
    audio::CheckWSEngineClosed();
}

TEST_F(AudioTest, AStoredEngineChoiceWaitsForTheServiceOnlyWhereItsAnswerCouldChangeIt)
{
    struct Row {
        bool pending;
        int stored;          // -1: none stored
        bool wordLibrary;
        bool voicePair;
        bool waits;
    };
    const Row rows[] = {
        {false, 2, true, false, false},  // the answer is already in
        {true, 2, true, true, true},     // the service itself was chosen
        {true, 2, false, false, true},
        {true, -1, true, true, false},   // the voice pair stays the best
        {true, 9, true, true, false},
        {true, 3, true, true, false},
        {true, 1, true, true, false},
        {true, 0, true, true, false},
        {true, -1, true, false, true},   // the service could become the best
        {true, 3, true, false, true},    // the voice pair chosen but gone: falls back on the best
        {true, 9, true, false, true},
        {true, 1, true, false, false},   // the word library chosen and present
        {true, 0, true, false, false},   // no speech chosen, and an engine is there anyway
        {true, 0, false, false, true},   // whether any engine is there depends on the service
        {true, 1, false, false, true},
    };
    for (const Row& r : rows) {
        auto& s = Audio.Speech;
        s = {};
        s.VoiceControlPending = r.pending;
        s.SpeechEnginesPresent[audio::kWordLibrary] = r.wordLibrary;
        s.SpeechEnginesPresent[audio::kVoicePair] = r.voicePair;
        s.SpeechEnginesPresent[0] = r.wordLibrary || r.voicePair;
        EXPECT_EQ(audio::EngineChoiceAwaitsService(r.stored), r.waits)
            << "pending " << r.pending << " stored " << r.stored << " word library " << r.wordLibrary
            << " voice pair " << r.voicePair;
    }
}
