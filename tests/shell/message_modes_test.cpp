// The modes the message box takes on for some captions and buttons: the agreement's "Adjust",
// the music status box with its playback buttons and live progress, the tutorial's Help and
// Shift+"Next >>", and help for the installer-file boxes.
#include "audio/music.h"
#include "audio/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "tests/support/wav.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

namespace {

using testsupport::ProgramTest;
using testsupport::WithModalDriver;

// Runs the steps one after another on the open box; a step that returns false is tried again at
// the next tick (it waits for the box to show something). A box still open when the steps hang
// is closed so that the test ends and fails rather than hangs.
struct Steps {
    std::vector<std::function<bool(shell::Dialog*)>> steps;
    size_t next = 0;
    QElapsedTimer guard;
    bool hung = false;
    bool operator()(QWidget* w)
    {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        if (!guard.isValid())
            guard.start();
        if (guard.elapsed() > testsupport::kHungMs) {
            hung = true;
            box->close();
            return true;
        }
        if (next < steps.size() && steps[next](box))
            ++next;
        return true;
    }
};

TEST_F(ProgramTest, AdjustInAnAgreementBoxAnswersTwoOnlyAfterTheAgreementWindowClosed)
{
    struct Row {
        const char* caption;
        QStringList buttons;
        int press;
        qint16 result;
        bool agreementOpened;
    };
    const Row rows[] = {
        {"Corvane Duel - Preference Agreement", {"Accept", "Adjust", "Decline"}, 1, 2, true},
        {"Corvane Duel - Guest Preference Agreement", {"Accept", "Adjust", "Decline"}, 1, 2, true},
        {"Corvane Duel - Preference Agreement", {"Accept", "Adjust", "Decline"}, 0, 1, false},
        {"Corvane Duel - Preference Agreement", {"Accept", "Adjust", "Decline"}, 2, 3, false},
        {"Corvane Duel - Preference Agreement", {"Adjust", "Accept", ""}, 0, 1, false},  // not the second
        {"Corvane Duel", {"Accept", "Adjust", ""}, 1, 2, false},                        // no agreement
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.caption) + " pressing " + std::to_string(r.press));
        bool returned = false;
        bool boxClosedFirst = false;
        bool returnedWhileOpen = true;
        int opened = 0;
        shell::Neighbours.ShowPrefNeg = [&] {
            ++opened;
            boxClosedFirst = !qobject_cast<shell::Dialog*>(QApplication::activeModalWidget());
            returnedWhileOpen = returned;
        };
        qint16 result = 0;
        WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                QTest::mouseClick(box->Command1[r.press], Qt::LeftButton);
                return true;
            },
            [&] {
                result = shell::ShowMessage("Agree to the variations?", 2, r.buttons[0], r.buttons[1],
                                            r.buttons[2], "", 1, r.caption);
                returned = true;
            });
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(opened, r.agreementOpened ? 1 : 0);
        if (r.agreementOpened) {
            EXPECT_TRUE(boxClosedFirst);
            EXPECT_FALSE(returnedWhileOpen);
        }
        EXPECT_EQ(shell::App.MessageBoxUp, 0);
    }
}

// The box follows real tracks on the silent sound driver. Each track is a quiet wave file of
// 3 min 5 sec under a music name (the mixer knows a file by its content), long enough that none
// ends while a test runs.
struct MusicFixture : ProgramTest {
    void SetUp() override
    {
        ProgramTest::SetUp();
        folder = testsupport::TempHome() + "/music/first";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const char* name : {"song.mid", "tune.mp3", "waltz.mid"})
            WriteTrack(folder + "/" + name);
        prefs::Prefs.MusicOn = -1;
        prefs::Prefs.PlayerName = "Musician";
        prefs::Prefs.Music = folder + "/song.mid";
        audio::StartMusic(folder + "/song.mid");
        ASSERT_EQ(audio::Audio.Music.MusicNowPlaying, folder + "/song.mid") << "the silent driver plays music";
        ASSERT_EQ(audio::Audio.Music.MusicLength, 185000);
        prefs::Prefs.Music = "/music/old.mid";
    }
    void TearDown() override
    {
        audio::StopMusic();
        ProgramTest::TearDown();
    }
    static void WriteTrack(const QString& path) { ASSERT_TRUE(testsupport::WriteQuietTrack(path, 185)); }
    QString Text(const QString& mode) const
    {
        return "Folder: " + folder + "\n\nMode:  " + mode + "\nFile:      song.mid\n\nPlaying: 0% of 3 min 5 sec";
    }
    static QString LastLine(shell::Dialog* box) { return box->Label1[0]->text().section('\n', -1); }
    QString folder;
};

TEST_F(MusicFixture, PlaybackButtonsActAndLeaveTheBoxOpen)
{
    // Skip moves on by random play when the player's method is random, else through the folder.
    struct Row { qint16 method; bool random; };
    for (const Row& r : {Row{3, true}, Row{2, false}, Row{0, false}}) {
        SCOPED_TRACE(r.method);
        prefs::Prefs.MusicPlayMethod = r.method;
        prefs::Prefs.Music = folder + "/song.mid";
        audio::Audio.Music.CurrentTrack.clear();
        audio::StartMusic(folder + "/song.mid");
        QStringList secondCaptions;
        QList<bool> pausedAfter;
        bool openAfterEach = true;
        Steps steps;
        auto press = [&](int i) {
            return [&, i](shell::Dialog* box) {
                QTest::mouseClick(box->Command1[i], Qt::LeftButton);
                openAfterEach = openAfterEach && box->isVisible();
                secondCaptions << box->Command1[1]->text();
                pausedAfter << audio::MusicIsPaused();
                return true;
            };
        };
        steps.steps = {press(1), press(1), press(1), press(0),
                       [](shell::Dialog* box) { QTest::mouseClick(box->Command1[3], Qt::LeftButton); return true; }};
        qint16 result = 0;
        WithModalDriver(std::ref(steps), [&] {
            result = shell::ShowMessage(Text("Random Play"), 5, "Skip", "Pause", "Select", "OK", 4, "Music Status");
        });
        ASSERT_FALSE(steps.hung);
        EXPECT_EQ(result, 4);
        EXPECT_TRUE(openAfterEach);
        // Pause, Resume, Pause again; Skip then leaves "Pause" whatever the button read.
        EXPECT_EQ(secondCaptions, QStringList({"Resume", "Pause", "Resume", "Pause"}));
        EXPECT_EQ(pausedAfter, QList<bool>({true, false, true, false}));
        const QString now = audio::Audio.Music.MusicNowPlaying;
        if (r.random) {
            EXPECT_TRUE(now == folder + "/tune.mp3" || now == folder + "/waltz.mid") << now.toStdString();
        } else {
            EXPECT_EQ(now, folder + "/tune.mp3");
        }
        EXPECT_TRUE(platform::MusicPlaying());
    }
}

TEST_F(MusicFixture, SelectMakesTheMusicNowPlayingThePlayersMusic)
{
    struct Row { qint16 autoSave; qint16 hold; bool plays; bool written; };
    for (const Row& r : {Row{-1, 0, true, true}, Row{0, 0, true, false}, Row{-1, -1, true, false},
                         Row{-1, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(r.autoSave) + "/" + std::to_string(r.hold) + (r.plays ? "" : " silent"));
        audio::StartMusic(folder + "/song.mid");
        prefs::Prefs.AutoSave = r.autoSave;
        prefs::Prefs.HoldWindowSize = r.hold;
        prefs::Prefs.Music = "/music/old.mid";
        prefs::IniWriteString("Musician", "Music", "/music/stored.mid", "");
        QFile unplayable(folder + "/broken.mp3");
        ASSERT_TRUE(unplayable.open(QIODevice::WriteOnly));
        unplayable.write(QByteArray(4096, '\x30'));
        unplayable.close();
        QStringList asked;
        shell::Neighbours.GetFileSpec = [&](const QString& title, const QString& pattern, const QString& current) {
            asked = {title, pattern, current};
            // The person picked another file, which may not play here.
            const QString picked = folder + (r.plays ? "/tune.mp3" : "/broken.mp3");
            audio::StopMusic();
            audio::StartMusic(picked);
            return picked;
        };
        QString secondCaption;
        Steps steps;
        steps.steps = {
            [](shell::Dialog* box) { QTest::mouseClick(box->Command1[1], Qt::LeftButton); return true; },
            [&](shell::Dialog* box) {
                QTest::mouseClick(box->Command1[2], Qt::LeftButton);
                secondCaption = box->Command1[1]->text();
                return true;
            },
            [](shell::Dialog* box) { QTest::mouseClick(box->Command1[3], Qt::LeftButton); return true; },
        };
        WithModalDriver(std::ref(steps), [&] {
            shell::ShowMessage(Text("Cycle Play"), 5, "Skip", "Pause", "Select", "OK", 4, "Music Status");
        });
        ASSERT_FALSE(steps.hung);
        EXPECT_EQ(asked, QStringList({"Music", "Music Files (*.mid; *.mp3; *.wma) | *.mid;*.mp3;*.wma",
                                      folder + "/song.mid"}));
        EXPECT_EQ(secondCaption, QString("Pause"));
        EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, r.plays ? folder + "/tune.mp3" : QString());
        // Nothing playing after the selector takes nothing away from the player's music.
        EXPECT_EQ(prefs::Prefs.Music, r.plays ? folder + "/tune.mp3" : QString("/music/old.mid"));
        EXPECT_EQ(prefs::IniReadString("Musician", "Music", ""),
                  r.written ? folder + "/tune.mp3" : QString("/music/stored.mid"));
    }
}

TEST_F(MusicFixture, TheProgressFollowsTheMusicUntilItFinishes)
{
    // A decoder that cannot tell the length leaves it unknown: the box must not divide by it.
    audio::Audio.Music.MusicLength = -1;
    QString unknown, nearlyFive, paused, finished;
    qint32 pausedAt = -1;
    bool pauseEnabledAtEnd = true;
    Steps steps;
    steps.steps = {
        [&](shell::Dialog* box) {
            if (!LastLine(box).startsWith("Playing: 0% of 0 min 0 sec"))
                return false;
            unknown = box->Label1[0]->text();
            // Far enough in for the share of the length to show.
            if (audio::MusicPlayed() < 2000)
                return false;
            // A length a tenth of a second short of five minutes is shown in whole seconds.
            audio::Audio.Music.MusicLength = 299900;
            return true;
        },
        [&](shell::Dialog* box) {
            if (!LastLine(box).contains("% of 4 min"))
                return false;
            nearlyFive = LastLine(box).section("% of ", 1);
            audio::Audio.Music.MusicLength = 185000;
            QTest::mouseClick(box->Command1[1], Qt::LeftButton);
            return true;
        },
        [&](shell::Dialog* box) {
            if (!LastLine(box).startsWith("Paused: "))
                return false;
            paused = box->Label1[0]->text();
            // How far the music got before the pause depends on the machine; paused, it stays put.
            pausedAt = audio::MusicPlayed();
            // The music stops, as at the end of a track under single play.
            audio::SwitchMusic(0);
            return true;
        },
        [&](shell::Dialog* box) {
            if (!LastLine(box).contains("Finished"))
                return false;
            finished = box->Label1[0]->text();
            pauseEnabledAtEnd = box->Command1[1]->isEnabled();
            QTest::mouseClick(box->Command1[3], Qt::LeftButton);
            return true;
        },
    };
    WithModalDriver(std::ref(steps), [&] {
        shell::ShowMessage(Text("Repeat Play"), 5, "Skip", "Pause", "Select", "OK", 4, "Music Status");
    });
    ASSERT_FALSE(steps.hung);
    const QString head = "Folder: " + folder + "\n\nMode:  Repeat Play\nFile:      song.mid\n\n";
    EXPECT_EQ(unknown, head + "Playing: 0% of 0 min 0 sec");
    EXPECT_EQ(nearlyFive, "4 min 59 sec");
    ASSERT_GE(pausedAt, 0);
    EXPECT_EQ(paused, head + "Paused: " + QString::number(qint64(pausedAt) * 100 / 185000) + "% of 3 min 5 sec");
    // The file last seen stays named; two blanks before the word.
    EXPECT_EQ(finished, head + "Playing:  Finished");
    EXPECT_FALSE(pauseEnabledAtEnd);
}

// A status text without a mode line keeps none when the box refreshes: the folder is not shown twice.
TEST_F(MusicFixture, AStatusWithoutAModeLineRefreshesWithoutOne)
{
    QString refreshed;
    Steps steps;
    steps.steps = {[&](shell::Dialog* box) {
        if (!LastLine(box).startsWith("Playing: "))
            return false;
        refreshed = box->Label1[0]->text();
        QTest::mouseClick(box->Command1[3], Qt::LeftButton);
        return true;
    }};
    WithModalDriver(std::ref(steps), [&] {
        shell::ShowMessage("Folder: " + folder + "\n\nFile:      song.mid\n\nStarting", 5, "Skip", "Pause", "Select",
                           "OK", 4, "Music Status");
    });
    ASSERT_FALSE(steps.hung);
    EXPECT_EQ(refreshed.section('\n', 0, -2), "Folder: " + folder + "\n\nFile:      song.mid\n");
}

TEST_F(MusicFixture, WithMusicOffThereIsNoSkipAndTheButtonsKeepTheirNumbers)
{
    audio::StopMusic();
    QList<bool> visible;
    qint16 result = 0;
    WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            for (QPushButton* b : box->Command1)
                visible << b->isVisible();
            QTest::mouseClick(box->Command1[3], Qt::LeftButton);
            return true;
        },
        [&] { result = shell::ShowMessage(Text("Single Play"), 5, "", "Pause", "Select", "OK", 4, "Music Status"); });
    EXPECT_EQ(visible, QList<bool>({false, true, true, true}));
    EXPECT_EQ(result, 4);
}

TEST_F(ProgramTest, HelpButtonsOfTutorialAndInstallerBoxesLeaveTheBoxOpen)
{
    struct Row {
        const char* caption;
        QStringList buttons;
        int first;        // pressed first
        bool staysOpen;
        qint16 result;    // after a further press of the second button when the box stayed open
    };
    const Row rows[] = {
        {"Corvane Duel Tutorial", {"Help", "Stop", "Next >>"}, 0, true, 2},
        {"Corvane Duel - Old Install Files", {"Delete", "Keep", "Help"}, 2, true, 2},
        {"Corvane Duel", {"OK", "Help", ""}, 1, false, 2},   // an ordinary Help button answers
        {"Corvane Duel Tutorial", {"Stop", "Next >>", "Help"}, 2, true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.caption) + " " + r.buttons[r.first].toStdString());
        // Tutorial boxes come while the tutorial runs; other boxes only outside it.
        strategy::Auto.TutorialActive = QString(r.caption).contains("Tutorial") ? -1 : 0;
        bool openAfterFirst = false;
        Steps steps;
        steps.steps = {
            [&](shell::Dialog* box) {
                QTest::mouseClick(box->Command1[r.first], Qt::LeftButton);
                openAfterFirst = box->isVisible();
                return true;
            },
            [](shell::Dialog* box) { QTest::mouseClick(box->Command1[1], Qt::LeftButton); return true; },
        };
        qint16 result = 0;
        WithModalDriver(std::ref(steps), [&] {
            result = shell::ShowMessage("Lead a card.", 0, r.buttons[0], r.buttons[1], r.buttons[2], "", 1, r.caption);
        });
        ASSERT_FALSE(steps.hung);
        EXPECT_EQ(openAfterFirst, r.staysOpen);
        EXPECT_EQ(result, r.staysOpen ? r.result : qint16(r.first + 1));
    }
}

TEST_F(ProgramTest, ShiftWithNextSkipsTheTutorialAhead)
{
    struct Row {
        const char* caption;
        int press;
        Qt::KeyboardModifiers keys;
        qint16 skip;
    };
    const Row rows[] = {
        {"Corvane Duel Tutorial", 2, Qt::ShiftModifier, -1},
        {"Corvane Duel Tutorial", 2, Qt::NoModifier, 0},
        {"Corvane Duel Tutorial", 2, Qt::ShiftModifier | Qt::ControlModifier, 0},
        {"Corvane Duel Tutorial", 1, Qt::ShiftModifier, 0},   // Shift with "Stop"
        {"Corvane Duel", 2, Qt::ShiftModifier, 0},            // not a tutorial box
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.caption) + " " + std::to_string(r.press));
        strategy::Auto = strategy::AutoState{};
        strategy::Auto.TutorialActive = QString(r.caption).contains("Tutorial") ? -1 : 0;
        qint16 result = 0;
        WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                QTest::mouseClick(box->Command1[r.press], Qt::LeftButton, r.keys);
                return true;
            },
            [&] { result = shell::ShowMessage("Follow suit.", 0, "Help", "Stop", "Next >>", "", 3, r.caption); });
        EXPECT_EQ(result, r.press + 1);
        EXPECT_EQ(strategy::Auto.TutorialSkipAhead, r.skip);
        if (QString(r.caption).contains("Tutorial")) {
            EXPECT_EQ(shell::App.TutorialShiftDown, 0) << "cleared as a tutorial box closes";
        }
    }
}

} // namespace
