// Background music on the silent driver: start, stop, pause, the next track by play method, the
// end of a track, files that cannot play, and the length of MIDI files.
#include "tests/audio/audio_fixture.h"

#include "audio/music.h"
#include "audio/musicfile.h"
#include "audio/neighbours.h"
#include "audio/sounds.h"
#include "audio/state.h"
#include "commands/state.h"
#include "platform/pointer.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "tests/support/home.h"
#include "tests/support/pipe.h"
#include "tests/support/wav.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QThread>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using audio::Audio;

class MusicTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        audio::StopMusic();
        prefs::Prefs.MusicOn = -1;
        folder_ = Home() + "/music";
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
    }
    void TearDown() override { audio::StopMusic(); }

    // Tracks are short wave files under music names: the mixer knows a file by its content.
    QString Track(const QString& name, const char* effect = "card")
    {
        const QString path = folder_ + "/" + name;
        QFile::copy(Program(QString("Sounds/%1.wav").arg(effect)), path);
        return path;
    }
    static void PlayToTheEnd()
    {
        QElapsedTimer waited;
        waited.start();
        while (platform::MusicPlaying() && waited.elapsed() < testsupport::kHungAfterMs)
            QThread::msleep(5);
        ASSERT_FALSE(platform::MusicPlaying()) << "the track never ended";
    }
    QString folder_;
};

QStringList g_warnings;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
}

TEST_F(MusicTest, ATrackStartsStopsAndArmsTheTimerWithItsLength)
{
    // What the "Music Status" menu items are told: playing once the track plays, not once it stops.
    std::vector<bool> menus;
    auto unhook = qScopeGuard([] { audio::Neighbours.ShowMusicPlaying = nullptr; });
    const QString track = Track("theme.mp3", "shuffle");
    // The plain pointers, so the wait while the track opens shows as the hourglass shape itself.
    prefs::Prefs.StandardPointers = -1;
    std::vector<int> shapes;
    audio::Neighbours.ShowMusicPlaying = [&](bool playing) {
        menus.push_back(playing);
        shapes.push_back(platform::ProgramPointerShape());
    };
    // A pointer the main window was given of its own, as over its frame, goes with the wait too.
    QMainWindow main;
    main.setCursor(Qt::WaitCursor);
    table::RegisterMainWindow(&main, nullptr);
    const auto forget = qScopeGuard([] { table::RegisterMainWindow(nullptr, nullptr); });
    audio::StartMusic(track);
    EXPECT_EQ(shapes, std::vector<int>({platform::kShapeHourglass}));
    EXPECT_EQ(platform::ProgramPointerShape(), platform::kShapeDefault) << "the wait is over once the track plays";
    EXPECT_EQ(main.cursor().shape(), Qt::ArrowCursor) << "the window shows the system's pointer again";
    EXPECT_EQ(Audio.Music.MusicNowPlaying, track);
    EXPECT_NEAR(Audio.Music.MusicLength, 720, 5);
    EXPECT_TRUE(audio::MusicTimerActive());
    EXPECT_EQ(audio::MusicTimerInterval(), Audio.Music.MusicLength);
    EXPECT_TRUE(platform::MusicPlaying());
    EXPECT_EQ(menus, std::vector<bool>({true}));

    audio::StopMusic();
    EXPECT_TRUE(Audio.Music.MusicNowPlaying.isEmpty());
    EXPECT_FALSE(audio::MusicTimerActive());
    EXPECT_FALSE(platform::MusicPlaying());
    EXPECT_EQ(menus, std::vector<bool>({true, false}));
}

TEST_F(MusicTest, PauseHoldsThePlaceAndResumeGoesOn)
{
    audio::StartMusic(Track("theme.mp3", "shuffle"));
    audio::PauseMusic();
    EXPECT_TRUE(audio::MusicIsPaused());
    EXPECT_EQ(commands::Menus.Mutes.AudioMuteFlags[0], -1);
    EXPECT_FALSE(platform::MusicPlaying());
    audio::ResumeMusic();
    EXPECT_FALSE(audio::MusicIsPaused());
    EXPECT_EQ(commands::Menus.Mutes.AudioMuteFlags[0], 0);
    EXPECT_TRUE(platform::MusicPlaying());
}

TEST_F(MusicTest, WithMusicOffOrAnUnplayableFileNothingChanges)
{
    struct Row {
        const char* name;
        bool musicOn;
        QString file;
    };
    QFile wma(folder_ + "/song.wma");
    ASSERT_TRUE(wma.open(QIODevice::WriteOnly));
    wma.write(QByteArray(4096, '\x30'));
    wma.close();
    const Row rows[] = {
        {"music switched off", false, Track("theme.mp3")},
        {"missing file", true, folder_ + "/gone.mid"},
        {"a format the mixer cannot play", true, folder_ + "/song.wma"},
    };
    prefs::Prefs.StandardPointers = -1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Audio.Music.MusicNowPlaying = "before";
        commands::Menus.Mutes.AudioMuteFlags[0] = -1;
        prefs::Prefs.MusicOn = r.musicOn ? -1 : 0;
        g_warnings.clear();
        const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
        audio::StartMusic(r.file);
        qInstallMessageHandler(before);
        EXPECT_EQ(Audio.Music.MusicNowPlaying, "before");
        EXPECT_FALSE(platform::MusicPlaying());
        EXPECT_EQ(commands::Menus.Mutes.AudioMuteFlags[0], 0);
        EXPECT_EQ(platform::ProgramPointerShape(), platform::kShapeDefault) << "no wait pointer is left behind";
        // A file not there or not playable is the player's to mend, not a fault to print.
        EXPECT_EQ(g_warnings.join('\n').toStdString(), "");
        Audio.Music.MusicNowPlaying.clear();
    }
}

// A pipe under a track's or an effect's name plays nothing, and the game does not wait for a
// writer to come. Should the open still wait on the pipe, a writer opens it once the test is taken
// as hung: that open succeeds only while a reader waits, and the test fails instead of hanging.
TEST_F(MusicTest, APipeUnderASoundsNamePlaysNothingAndIsNotWaitedOn)
{
    const QString pipe = folder_ + "/pipe.mid";
    struct Row {
        const char* name;
        std::function<void()> play;
        std::function<bool()> playing;
    };
    const Row rows[] = {
        {"a track", [&] { audio::StartMusic(pipe); }, [] { return platform::MusicPlaying(); }},
        {"an effect", [&] { audio::PlaySoundEffect(pipe, false, true); }, [] { return platform::SoundPlaying(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(testsupport::MakePipe(pipe));
        Audio.Music.MusicNowPlaying.clear();
        const bool waitedOn = testsupport::WaitedOnPipe(pipe, r.play);
        EXPECT_FALSE(waitedOn);
        EXPECT_FALSE(r.playing());
        EXPECT_TRUE(Audio.Music.MusicNowPlaying.isEmpty());
        QFile::remove(pipe);
    }
}

TEST_F(MusicTest, TheNextTrackFollowsThePlayMethod)
{
    const QString a = Track("a.mp3"), b = Track("b.mp3"), c = Track("c.mp3");
    Track("notes.txt");
    prefs::Prefs.Music = a;

    audio::SwitchMusic(2); // cycle play walks the folder in order and wraps round
    EXPECT_EQ(Audio.Music.MusicNowPlaying, b);
    audio::SwitchMusic(2);
    EXPECT_EQ(Audio.Music.MusicNowPlaying, c);
    audio::SwitchMusic(2);
    EXPECT_EQ(Audio.Music.MusicNowPlaying, a);

    QSet<QString> picked;
    for (int i = 0; i < 30; ++i) { // random play never picks the track now playing
        const QString before = Audio.Music.CurrentTrack;
        audio::SwitchMusic(3);
        EXPECT_NE(Audio.Music.MusicNowPlaying, before);
        picked << Audio.Music.MusicNowPlaying;
    }
    EXPECT_EQ(picked.size(), 3);

    audio::SwitchMusic(1); // repeat play starts the configured file again
    EXPECT_EQ(Audio.Music.MusicNowPlaying, a);
    audio::SwitchMusic(0); // single play stops
    EXPECT_TRUE(Audio.Music.MusicNowPlaying.isEmpty());
    EXPECT_FALSE(audio::MusicTimerActive());
}

TEST_F(MusicTest, WithTwoFilesRandomPlayAlternatesAndWithOneItRepeats)
{
    const QString a = Track("a.mp3"), b = Track("b.mp3");
    prefs::Prefs.Music = a;
    for (const QString& want : {b, a, b}) {
        audio::SwitchMusic(3);
        EXPECT_EQ(Audio.Music.MusicNowPlaying, want);
    }
    QFile::remove(b);
    Audio.Music.CurrentTrack.clear();
    audio::SwitchMusic(3);
    EXPECT_EQ(Audio.Music.MusicNowPlaying, a);
}

TEST_F(MusicTest, AtTheEndOfATrackTheTimerStartsTheNextOne)
{
    // Three seconds long: the check that the track plays again must not race its own end on a
    // busy machine, as the effect's fraction of a second did.
    const QString track = folder_ + "/theme.mp3";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(track, std::vector<qint16>(3 * platform::kRecognitionRate, 0)));
    prefs::Prefs.Music = track;
    prefs::Prefs.MusicPlayMethod = 1;
    audio::StartMusic(track);
    audio::MusicTimer_Timer(); // early: only re-armed for the time left
    EXPECT_EQ(Audio.Music.MusicNowPlaying, track);
    EXPECT_LE(audio::MusicTimerInterval(), Audio.Music.MusicLength);
    PlayToTheEnd();
    EXPECT_EQ(audio::MusicPlayed(), Audio.Music.MusicLength);
    audio::MusicTimer_Timer();
    EXPECT_EQ(Audio.Music.MusicNowPlaying, track);
    EXPECT_TRUE(platform::MusicPlaying()) << "repeat play starts the track again";

    PlayToTheEnd();
    prefs::Prefs.MusicPlayMethod = 0;
    audio::MusicTimer_Timer();
    EXPECT_TRUE(Audio.Music.MusicNowPlaying.isEmpty()) << "single play stops at the end";
}

// A track whose length cannot be told plays on through the timer's ticks, paused or not, and the
// next one follows once it has really ended.
TEST_F(MusicTest, ATrackOfUnknownLengthMovesOnOnlyOnceItHasEnded)
{
    const QString a = folder_ + "/a.mp3", b = folder_ + "/b.mp3";
    for (const QString& track : {a, b})
        ASSERT_TRUE(testsupport::WriteRecognitionWav(track, std::vector<qint16>(3 * platform::kRecognitionRate, 0)));
    prefs::Prefs.Music = a;
    prefs::Prefs.MusicPlayMethod = 2; // cycle play: a, then b
    audio::StartMusic(a);
    Audio.Music.MusicLength = -1; // as a decoder that cannot tell the length leaves it
    audio::MusicTimer_Timer();
    EXPECT_EQ(Audio.Music.MusicNowPlaying, a) << "still playing";
    EXPECT_TRUE(platform::MusicPlaying());
    audio::PauseMusic();
    audio::MusicTimer_Timer();
    EXPECT_EQ(Audio.Music.MusicNowPlaying, a) << "paused";
    EXPECT_TRUE(audio::MusicIsPaused());
    audio::ResumeMusic();
    PlayToTheEnd();
    audio::MusicTimer_Timer();
    EXPECT_EQ(Audio.Music.MusicNowPlaying, b) << "ended";
    EXPECT_TRUE(platform::MusicPlaying());
    audio::StopMusic();
}

// The timer runs on its own in the event loop: at the end of a track it waits while a card is in
// flight, then moves on to the next track by the play method; once the music has stopped, its
// next tick stops it for good.
TEST_F(MusicTest, TheTimerTicksOnItsOwnToTheNextTrackOnceTheCardHasLanded)
{
    const QString a = Track("a.mp3"), b = Track("b.mp3");
    prefs::Prefs.Music = a;
    prefs::Prefs.MusicPlayMethod = 2; // cycle play: a, then b
    auto& flight = table::Display.FloatCard.Visible;
    flight = -1;
    audio::StartMusic(a);
    ASSERT_TRUE(audio::MusicTimerActive());
    ASSERT_TRUE(testsupport::PumpUntilDone([] { return !platform::MusicPlaying(); })) << "the track plays to its end";
    ASSERT_TRUE(testsupport::PumpUntilDone([] { return audio::MusicTimerInterval() == 150; }))
        << "the tick at the end of the track looks again soon";
    // Three more ticks while the card still flies: the track does not change. The ticks are
    // counted on the music's own timer, the one looking again every 150 ms.
    QTimer* musicTimer = nullptr;
    for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive() && t->interval() == 150) {
            ASSERT_EQ(musicTimer, nullptr) << "more than one timer looks like the music's";
            musicTimer = t;
        }
    ASSERT_NE(musicTimer, nullptr);
    int ticks = 0;
    const QMetaObject::Connection counting = QObject::connect(musicTimer, &QTimer::timeout, [&] { ++ticks; });
    ASSERT_TRUE(testsupport::PumpUntilDone([&] { return ticks >= 3; }));
    QObject::disconnect(counting);
    EXPECT_EQ(Audio.Music.MusicNowPlaying, a);
    EXPECT_EQ(audio::MusicTimerInterval(), 150);
    flight = 0;
    ASSERT_TRUE(testsupport::PumpUntilDone([&] { return Audio.Music.MusicNowPlaying == b; })) << "the card has landed";
    EXPECT_TRUE(platform::MusicPlaying());
    EXPECT_EQ(audio::MusicTimerInterval(), Audio.Music.MusicLength) << "armed afresh for the new track";

    // The music stops without the timer being told: its next tick stops it.
    platform::MusicClose();
    Audio.Music.MusicNowPlaying.clear();
    EXPECT_TRUE(audio::MusicTimerActive());
    ASSERT_TRUE(testsupport::PumpUntilDone([] { return !audio::MusicTimerActive(); }));
}

QStringList g_musicLines;
void KeepMusicLine(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QByteArray(context.category) == "corvane.audio" && text.startsWith("music "))
        g_musicLines << text;
}

// A small standard MIDI file: one track, the given tempo changes, a note of the given ticks.
QByteArray Midi(int division, const QList<QPair<int, int>>& tempos, int noteTicks)
{
    QByteArray track;
    auto variable = [&](quint32 v) {
        QByteArray out;
        out.prepend(char(v & 0x7F));
        while (v >>= 7)
            out.prepend(char((v & 0x7F) | 0x80));
        track.append(out);
    };
    int at = 0;
    for (const auto& [tick, micros] : tempos) {
        variable(quint32(tick - at));
        at = tick;
        track.append("\xFF\x51\x03", 3);
        track.append(char(micros >> 16)).append(char(micros >> 8)).append(char(micros));
    }
    variable(0);
    track.append("\x90\x3C\x40", 3);
    variable(quint32(noteTicks - at));
    track.append("\x3C\x00", 2); // running status
    variable(0);
    track.append("\xFF\x2F\x00", 3);
    QByteArray file("MThd\0\0\0\x06\0\0\0\x01", 12);
    file.append(char(division >> 8)).append(char(division & 0xFF));
    file.append("MTrk");
    const quint32 n = quint32(track.size());
    file.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return file + track;
}

// The place reached in a track, from which a paused track goes on and by which the timer waits
// for its end, lies within the track for a wave and for a MIDI file alike.
TEST_F(MusicTest, ThePlaceInAPlayingTrackLiesWithinIt)
{
    const QString midi = folder_ + "/theme.mid";
    testsupport::WriteAll(midi, Midi(480, {}, 960)); // 1000 ms
    const QString tracks[] = {Track("theme.mp3", "shuffle"), midi};
    for (const QString& track : tracks) {
        SCOPED_TRACE(track.toStdString());
        audio::StartMusic(track);
        ASSERT_EQ(Audio.Music.MusicNowPlaying, track);
        ASSERT_GT(Audio.Music.MusicLength, 0);
        const qint32 place = audio::MusicPlayed();
        EXPECT_GE(place, 0);
        EXPECT_LE(place, Audio.Music.MusicLength);
        audio::PauseMusic();
        EXPECT_GE(Audio.Music.MusicPausePos, place);
        EXPECT_LE(Audio.Music.MusicPausePos, Audio.Music.MusicLength);
        audio::StopMusic();
    }
}

// A MIDI track cannot be sought: resumed, it goes on from the place it was paused at instead of
// starting over.
TEST_F(MusicTest, AResumedMidiTrackGoesOnFromItsPause)
{
    const QString midi = folder_ + "/long.mid";
    testsupport::WriteAll(midi, Midi(480, {}, 9600)); // 10 s
    audio::StartMusic(midi);
    ASSERT_EQ(Audio.Music.MusicNowPlaying, midi);
    ASSERT_TRUE(testsupport::PumpUntil([] { return audio::MusicPlayed() >= 300; }));
    audio::PauseMusic();
    const qint32 paused = Audio.Music.MusicPausePos;
    ASSERT_GE(paused, 300);
    audio::ResumeMusic();
    EXPECT_TRUE(platform::MusicPlaying());
    EXPECT_GE(audio::MusicPlayed(), paused);
    audio::StopMusic();
}

// Spoken samples play only when there is something to hear: no samples, or no rate to play them
// at, is refused, and leaves the line that plays alone (one long enough that only a hung machine
// would hear its end meanwhile).
TEST_F(MusicTest, SpokenSamplesWithNothingToHearAreRefusedAndStopNothing)
{
    int ended = 0;
    ASSERT_TRUE(platform::PlaySpeechSamples(QByteArray(2 * 22050 * 10, 0), 22050, [&] { ++ended; }));
    EXPECT_FALSE(platform::PlaySpeechSamples(QByteArray(), 22050, [] {}));
    EXPECT_FALSE(platform::PlaySpeechSamples(QByteArray(2000, 0), 0, [] {}));
    EXPECT_TRUE(platform::SpeechSamplesPlaying());
    EXPECT_EQ(ended, 0);
    platform::StopSpeechSamples();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ended == 1; }));
}

TEST(MidiLength, ComesFromTheTicksAndTheTempoChanges)
{
    EXPECT_EQ(platform::MidiFileLength(Midi(480, {}, 960)), 1000);             // 120 a minute by default
    EXPECT_EQ(platform::MidiFileLength(Midi(480, {{0, 1000000}}, 480)), 1000);  // 60 a minute
    EXPECT_EQ(platform::MidiFileLength(Midi(480, {{0, 500000}, {480, 250000}}, 960)), 750);
    EXPECT_EQ(platform::MidiFileLength("RIFF....WAVE"), -1);
    EXPECT_EQ(platform::MidiFileLength(Midi(0xE250, {}, 960)), -1) << "time-code timing is not used by music files";
    EXPECT_EQ(platform::MidiFileLength(Midi(0, {}, 960)), -1) << "no ticks to a quarter note";
    EXPECT_EQ(platform::MidiFileLength(Midi(1, {}, 2)), 1000) << "one tick to a quarter note";
    // Other meta events are skipped whatever their length: a track named in three letters keeps
    // the default tempo.
    QByteArray named = Midi(480, {}, 960);
    named.insert(22, QByteArray("\x00\xFF\x03\x03Pno", 7));
    named[21] = char(named[21] + 7);
    EXPECT_EQ(platform::MidiFileLength(named), 1000);
    // A system-exclusive message and an escaped packet are skipped by their stated lengths: what
    // they carry is never taken for times or notes.
    QByteArray exclusive = Midi(480, {}, 960);
    exclusive.insert(22, QByteArray("\x00\xF0\x03\x60\x00\xF7\x00\xF7\x02\x70\x10", 11));
    exclusive[21] = char(exclusive[21] + 11);
    EXPECT_EQ(platform::MidiFileLength(exclusive), 1000);
    // A header that claims fewer than its six bytes is broken, even where a track would follow
    // it (the division's low byte is the "M" of "MTrk"); a longer one is passed over whole.
    const QByteArray whole = Midi(0x014D, {}, 960);
    QByteArray shortHeader = whole.left(13) + whole.mid(14);
    shortHeader[7] = 5;
    EXPECT_EQ(platform::MidiFileLength(shortHeader), -1);
    QByteArray longHeader = whole;
    longHeader[7] = 8;
    longHeader.insert(14, QByteArray("\0\0", 2));
    EXPECT_EQ(platform::MidiFileLength(longHeader), 1441); // 960 ticks at 333 a quarter note, 120 a minute
}

// The default music file: the person's own music folder (as the desktop names it), then the
// sample music that the system shares below each of its data folders, sub-folders included; a
// MIDI file anywhere there before an MP3 file; never a file the mixer cannot play, whatever its
// name says.
class DefaultMusicTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        root_ = Home() + "/default-music";
        QDir(root_).removeRecursively();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            kept_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        // The person named a music folder of their own; the system has two data folders.
        QDir().mkpath(root_ + "/config");
        testsupport::WriteAll(root_ + "/config/user-dirs.dirs",
                              "XDG_MUSIC_DIR=\"" + (root_ + "/My Tunes").toUtf8() + "\"\n");
        qputenv("XDG_CONFIG_HOME", (root_ + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (root_ + "/own-data").toUtf8());
        qputenv("XDG_DATA_DIRS", (root_ + "/system-a:" + root_ + "/system-b").toUtf8());
    }
    void TearDown() override
    {
        for (const auto& k : kept_) {
            if (k.set)
                qputenv(k.name, k.value);
            else
                qunsetenv(k.name);
        }
        QDir(root_).removeRecursively();
    }
    enum class Kind { Midi, CutMidi, Mp3, TaggedMp3, Mpeg2Mp3, ReservedVersionMp3, Wave, Wma, Text };
    void Put(const QString& relative, Kind kind)
    {
        const QString path = root_ + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray frame("\xFF\xFB\x90\x64" + QByteArray(412, '\0'));
        switch (kind) {
        case Kind::Midi:
            testsupport::WriteAll(path, QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xFF\x2F\0", 26));
            break;
        case Kind::CutMidi:
            // The header of a MIDI file, and no track after it.
            testsupport::WriteAll(path, QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60Mt", 16));
            break;
        case Kind::Mp3: testsupport::WriteAll(path, frame); break;
        // Layer III of MPEG-2, and a frame whose version bits hold the reserved value.
        case Kind::Mpeg2Mp3: testsupport::WriteAll(path, "\xFF\xF3\x90\x64" + QByteArray(412, '\0')); break;
        case Kind::ReservedVersionMp3: testsupport::WriteAll(path, "\xFF\xEB\x90\x64" + QByteArray(412, '\0')); break;
        case Kind::TaggedMp3:
            // A tag of 20 bytes after its header, then the first frame.
            testsupport::WriteAll(path, QByteArray("ID3\x04\0\0\0\0\0\x14", 10) + QByteArray(20, 'T') + frame);
            break;
        case Kind::Wave: ASSERT_TRUE(QFile::copy(Program("Sounds/card.wav"), path)); break;
        case Kind::Wma:
            testsupport::WriteAll(path, QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16)
                                            + QByteArray(200, '\0'));
            break;
        case Kind::Text: testsupport::WriteAll(path, "These are the notes of a song."); break;
        }
    }
    QString root_;
    struct Kept {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Kept> kept_;
};

// A file chosen as music that starts as a MIDI file but is far bigger than any song is refused
// without being read whole; one at the bound still plays.
TEST_F(MusicTest, AMidiFileBeyondTheSizeBoundIsRefusedAndOneWithinPlays)
{
    struct Row { const char* name; qint64 size; bool plays; };
    const Row rows[] = {
        {"a song padded to the bound", platform::kMidiFileLimit, true},
        {"a song grown to eight times the bound", 8 * platform::kMidiFileLimit, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        audio::StopMusic();
        const QString path = folder_ + "/big.mid";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.write(Midi(480, {}, 960)) > 0);
        ASSERT_TRUE(f.resize(r.size)); // sparse: takes no room on the disk
        f.close();
        Audio.Music.MusicNowPlaying = "before";
        audio::StartMusic(path);
        EXPECT_EQ(Audio.Music.MusicNowPlaying, r.plays ? path : QString("before"));
        EXPECT_EQ(platform::MusicPlaying(), r.plays);
        if (r.plays)
            EXPECT_EQ(Audio.Music.MusicLength, 1000);
        audio::StopMusic();
        Audio.Music.MusicNowPlaying.clear();
        QFile::remove(path);
    }
}

// A track of no length would end as soon as it starts, and the timer would open it again at
// once, again and again: it is not played at all, so with repeat play the file is opened once
// and the timer stays off. So too a MIDI file whose length cannot be counted. A track of a
// millisecond (rounded) still plays.
TEST_F(MusicTest, ATrackOfNoLengthIsOpenedOnceAndNeverAgain)
{
    struct Row {
        const char* name;
        QByteArray file;
        int length; // -1: not played
    };
    const Row rows[] = {
        {"a track that ends at its first tick",
         QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xFF\x2F\0", 26), -1},
        {"a note of 0.4 ms", Midi(1250, {}, 1), -1},
        {"a second track that is not there", Midi(480, {}, 960).replace(11, 1, "\x02", 1), -1},
        {"time-code timing", Midi(0xE250, {}, 960), -1},
        {"a note of 0.6 ms", Midi(833, {}, 1), 1},
        {"a note of 100 ms", Midi(480, {}, 96), 100},
    };
    QLoggingCategory::setFilterRules("corvane.audio.debug=true");
    const QtMessageHandler before = qInstallMessageHandler(KeepMusicLine);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        audio::StopMusic();
        const QString path = folder_ + "/short.mid";
        testsupport::WriteAll(path, r.file);
        prefs::Prefs.Music = path;
        prefs::Prefs.MusicPlayMethod = 1; // repeat play
        g_musicLines.clear();
        audio::StartMusic(path);
        if (r.length < 0) {
            EXPECT_TRUE(Audio.Music.MusicNowPlaying.isEmpty());
            EXPECT_FALSE(platform::MusicPlaying());
            EXPECT_FALSE(audio::MusicTimerActive()) << "no tick will open it again";
            EXPECT_EQ(g_musicLines.join('\n').toStdString(), QString("music \"%1\" not played").arg(path).toStdString());
        } else {
            EXPECT_EQ(Audio.Music.MusicNowPlaying, path);
            EXPECT_EQ(Audio.Music.MusicLength, r.length);
            EXPECT_TRUE(audio::MusicTimerActive());
            EXPECT_EQ(audio::MusicTimerInterval(), r.length);
        }
        audio::StopMusic();
        QFile::remove(path);
    }
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules("");
}

// Reads a file through, counting the bytes that were asked of the disk.
class CountedMidiFile : public QIODevice {
public:
    explicit CountedMidiFile(const QString& path) : file_(path) {}
    bool open(OpenMode mode) override
    {
        return file_.open(mode) && QIODevice::open(mode | QIODevice::Unbuffered);
    }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && file_.seek(pos); }
    qint64 size() const override { return file_.size(); }
    qint64 bytesFetched = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = file_.read(data, max);
        if (n > 0)
            bytesFetched += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile file_;
};

QByteArray MidiChunk(const char* name, quint32 length)
{
    QByteArray chunk(name, 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char(length >> shift));
    return chunk;
}

// A file of a gibibyte, sparse on the disk: a song's header and first track, a chunk of another
// kind filling nearly all of it, and the second track at its end. The count seeks past the
// other chunk and reads only the header and the tracks; a track that claims more than the bound
// is not read at all.
TEST(MidiLength, IsCountedFromAHugeFileReadingOnlyTheHeadersAndTheTracks)
{
    const QString path = QDir::tempPath() + QString("/corvane-midi-%1.mid").arg(QCoreApplication::applicationPid());
    const qint64 gib = 1024LL * 1024 * 1024;
    const QByteArray song = Midi(480, {}, 960);   // one track of 1000 ms
    const QByteArray track = song.mid(14);         // its MTrk chunk, whole
    const QByteArray laterTrack = Midi(480, {}, 1920).mid(14);  // 2000 ms
    QByteArray header = song.left(14);
    header[11] = 2; // two tracks

    struct Row {
        const char* name;
        QByteArray tail;   // what follows the first track: an other chunk's header, or a track's
        QByteArray last;   // what ends the file
        qint32 length;
    };
    const Row rows[] = {
        {"the second track lies a gibibyte on", MidiChunk("XFIL", quint32(gib - 14 - track.size() - 8 - laterTrack.size())),
         laterTrack, 2000},
        {"the second track claims a gibibyte", MidiChunk("MTrk", quint32(gib - 14 - track.size() - 8)), QByteArray(), -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(header + track + r.tail);
        ASSERT_TRUE(f.resize(gib - r.last.size()));
        ASSERT_TRUE(f.seek(gib - r.last.size()));
        f.write(r.last);
        f.close();
        ASSERT_EQ(QFileInfo(path).size(), gib);

        CountedMidiFile counted(path);
        ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
        EXPECT_EQ(platform::MidiFileLength(counted), r.length);
        EXPECT_LE(counted.bytesFetched, 64 * 1024) << "only the headers and the tracks are read";
        QFile::remove(path);
    }
}

TEST_F(DefaultMusicTest, TheFirstPlayableFileIsFoundMidiFirst)
{
    struct File {
        const char* path;
        Kind kind;
    };
    struct Row {
        const char* name;
        std::vector<File> files;
        const char* found;   // empty: none
    };
    const Row rows[] = {
        {"only a WMA file", {{"My Tunes/song.wma", Kind::Wma}}, ""},
        {"a WMA file and a MIDI file",
         {{"My Tunes/a.wma", Kind::Wma}, {"My Tunes/b.mid", Kind::Midi}},
         "My Tunes/b.mid"},
        {"the person's own MIDI file", {{"My Tunes/SONG.MID", Kind::Midi}}, "My Tunes/SONG.MID"},
        {"a shared MIDI file before the person's own MP3",
         {{"My Tunes/own.mp3", Kind::TaggedMp3}, {"system-b/example-content/shared.mid", Kind::Midi}},
         "system-b/example-content/shared.mid"},
        {"the person's own MIDI file before a shared one",
         {{"My Tunes/z.mid", Kind::Midi}, {"system-a/example-content/a.mid", Kind::Midi}},
         "My Tunes/z.mid"},
        {"the first data folder before the second, its sub-folders searched",
         {{"system-b/example-content/a.mid", Kind::Midi}, {"system-a/example-content/Showcase/z.mid", Kind::Midi}},
         "system-a/example-content/Showcase/z.mid"},
        {"the sub-folders of a shared sub-folder searched too",
         {{"system-a/example-content/Showcase/Piano/deep.mid", Kind::Midi}},
         "system-a/example-content/Showcase/Piano/deep.mid"},
        {"the person's own sub-folders are not searched",
         {{"My Tunes/Old/inner.mid", Kind::Midi}, {"system-b/example-content/shared.mid", Kind::Midi}},
         "system-b/example-content/shared.mid"},
        {"files that are not what their names say are passed over",
         {{"My Tunes/a.mid", Kind::Text}, {"My Tunes/b.mid", Kind::Wma}, {"My Tunes/c.mp3", Kind::Text},
          {"My Tunes/d.mp3", Kind::Mp3}},
         "My Tunes/d.mp3"},
        {"a MIDI file cut short after its header",
         {{"My Tunes/a.mid", Kind::CutMidi}, {"My Tunes/b.mid", Kind::Midi}},
         "My Tunes/b.mid"},
        {"an MP3 file with a tag before its first frame", {{"My Tunes/tagged.mp3", Kind::TaggedMp3}},
         "My Tunes/tagged.mp3"},
        {"wave content under an MP3 name, which the mixer plays", {{"My Tunes/w.mp3", Kind::Wave}}, "My Tunes/w.mp3"},
        {"an MPEG-2 layer III file", {{"My Tunes/half.mp3", Kind::Mpeg2Mp3}}, "My Tunes/half.mp3"},
        {"a frame of the reserved version is no MP3", {{"My Tunes/odd.mp3", Kind::ReservedVersionMp3}}, ""},
        {"the person's own data folder is not a shared one", {{"own-data/example-content/mine.mid", Kind::Midi}}, ""},
        {"nothing playable anywhere",
         {{"My Tunes/readme.mp3", Kind::Text}, {"system-a/example-content/notes.mid", Kind::Text},
          {"system-b/example-content/film.wma", Kind::Wma}},
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QDir(root_ + "/My Tunes").removeRecursively();
        for (const char* folder : {"/own-data", "/system-a", "/system-b"})
            QDir(root_ + folder).removeRecursively();
        QDir().mkpath(root_ + "/My Tunes");
        for (const File& f : r.files)
            Put(f.path, f.kind);
        const QString expected = *r.found ? root_ + "/" + r.found : QString();
        EXPECT_EQ(audio::FindAMidi().toStdString(), expected.toStdString());
    }
}

} // namespace
