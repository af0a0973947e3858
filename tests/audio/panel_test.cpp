// The speech panel of the Preferences window, on real controls wired as the window wires them:
// filling, engine and voice choices, scroll-bar ranges, the Cancel copy and the Test button.
#include "tests/audio/audio_fixture.h"

#include "audio/panel.h"
#include "audio/settings.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "tests/support/speechlines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <optional>

namespace {

using audio::Audio;
using audio::SpeechPanel;

void ThreeServiceVoices();

class SpeechPanelTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        prefs::Prefs.PlayerName = "Panel" + QString::number(++players_);
        window_ = std::make_unique<QWidget>();
        auto& p = SpeechPanel;
        p = {};
        p.spcheng = Make<QComboBox>();
        p.spcheng->setPlaceholderText("None Installed");
        p.spchmode = Make<QComboBox>();
        p.optEnabled = Make<QCheckBox>();
        p.optInterrupt = Make<QCheckBox>();
        p.cmdApply = Make<QPushButton>();
        QObject::connect(p.spcheng, &QComboBox::currentIndexChanged, [] { audio::xspcheng(); });
        QObject::connect(p.spchmode, &QComboBox::currentIndexChanged, [] { audio::xspchmode(); });
        for (int s = 0; s < 2; ++s) {
            p.spFrame[s] = Make<QWidget>();
            p.spchspeed[s] = Make<QScrollBar>();
            p.spchpitch[s] = Make<QScrollBar>();
            p.spchvol[s] = Make<QScrollBar>();
            p.spchvoice[s] = Make<QComboBox>();
            p.spchtext[s] = Make<QLineEdit>();
            QObject::connect(p.spchvoice[s], &QComboBox::currentIndexChanged, [s] { audio::xspchvoice(s); });
            QObject::connect(p.spchspeed[s], &QScrollBar::valueChanged, [s] { audio::xspchspeed(s); });
            QObject::connect(p.spchpitch[s], &QScrollBar::valueChanged, [s] { audio::xspchpitch(s); });
            QObject::connect(p.spchvol[s], &QScrollBar::valueChanged, [s] { audio::xspchvol(s); });
        }
    }
    void TearDown() override
    {
        SpeechPanel = {};
        window_.reset();
    }
    template <class W>
    W* Make()
    {
        return new W(window_.get());
    }
    // What the Preferences window does as it opens.
    static void Open()
    {
        audio::HoldSpeechData();
        audio::InitConfigEngineList();
        audio::InitSpeechConfig();
        audio::SetSpeechSliders();
        SpeechPanel.cmdApply->setEnabled(false);
    }
    // A panel opened afresh over the three service voices and every engine, `engine` then chosen
    // in its list.
    void ReopenWith(const char* engine)
    {
        TearDown();
        SetUp();
        Installed({1, 2, 3});
        ThreeServiceVoices();
        audio::ReadSpeechRegistry();
        Open();
        SpeechPanel.spcheng->setCurrentText(engine);
    }
    static QStringList Entries(QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    std::unique_ptr<QWidget> window_;
    static int players_;
};
int SpeechPanelTest::players_ = 0;

TEST_F(SpeechPanelTest, OpeningShowsTheSettingsInForce)
{
    Installed({1, 3});
    audio::ReadSpeechRegistry();
    Open();
    const auto& p = SpeechPanel;
    EXPECT_EQ(Entries(p.spcheng), QStringList({"Paired Voices", "WinSpeech"}));
    EXPECT_EQ(p.spcheng->currentText(), "Paired Voices");
    EXPECT_EQ(Entries(p.spchmode), QStringList({"Terse Mode", "Standard Mode"}));
    EXPECT_EQ(p.spchmode->currentText(), "Standard Mode");
    EXPECT_TRUE(p.optEnabled->isChecked());
    EXPECT_TRUE(p.optInterrupt->isEnabled());
    EXPECT_EQ(Entries(p.spchvoice[1]), QStringList({"Alpha", "alpha", "beta"}));
    EXPECT_EQ(p.spchvoice[0]->currentText(), "Alpha");
    EXPECT_EQ(p.spchvoice[1]->currentText(), "alpha");
    EXPECT_EQ(p.spchspeed[0]->value(), 2);
    EXPECT_FALSE(p.cmdApply->isEnabled());
    EXPECT_EQ(Audio.SpeechCurrent.VoiceNumber[0], 2) << "filling the lists changes nothing";
}

// The player chose the speech service, which ran out of time for its trial line this run. The
// panel shows that choice and opening it changes nothing of it: the engine, the mode and the
// voice numbers stored with it are what a save then stores. A service that refused is gone, and
// the panel offers only the engines there are.
TEST_F(SpeechPanelTest, OpeningKeepsAChoiceOfAServiceThatHasNotAnswered)
{
    struct Row {
        const char* name;
        std::initializer_list<int> engines;
        bool unanswered;
        QStringList entries;
        qint16 engine, mode, hostNumber, opponentNumber;
    };
    const Row rows[] = {
        {"other engines there", {1, 3}, true, {"Paired Voices", "Speech Service", "WinSpeech"}, 2, -1, 4, 1},
        {"no other engine", {}, true, {}, 2, -1, 4, 1},
        {"the service refused", {1, 3}, false, {"Paired Voices", "WinSpeech"}, 3, 2, 2, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        Installed(r.engines);
        Audio.Speech.MS4VoiceCount = 0;
        Audio.Speech.VoiceControlUnanswered = r.unanswered;
        const QString& player = prefs::Prefs.PlayerName;
        prefs::IniWrite(player, "SpeechEngine", 2, -9999);
        prefs::IniWrite(player, "SpeechModeType", -1, -9999);
        prefs::IniWriteString(player, "SpeechHostName", "MALE2", "");
        prefs::IniWrite(player, "SpeechHostNum", 4, -9999);
        prefs::IniWriteString(player, "SpeechOppName", "FEMALE1", "");
        prefs::IniWrite(player, "SpeechOppNum", 1, -9999);
        audio::ReadSpeechRegistry();
        Open();
        EXPECT_EQ(Entries(SpeechPanel.spcheng), r.entries);
        if (!r.entries.isEmpty()) {
            EXPECT_EQ(SpeechPanel.spcheng->currentText(), r.engine == 2 ? "Speech Service" : "Paired Voices");
        }
        const auto& c = Audio.SpeechCurrent;
        EXPECT_EQ(c.Engine, r.engine);
        EXPECT_EQ(c.Mode, r.mode);
        EXPECT_EQ(c.VoiceNumber[0], r.hostNumber);
        EXPECT_EQ(c.VoiceNumber[1], r.opponentNumber);
        audio::WriteSpeechRegistry();
        EXPECT_EQ(prefs::IniReadInteger(player, "SpeechEngine", -1), r.engine);
        EXPECT_EQ(prefs::IniReadInteger(player, "SpeechModeType", 2), r.mode);
        EXPECT_EQ(prefs::IniReadInteger(player, "SpeechHostNum", -999), r.hostNumber);
    }
}

// Once the speech service has named its voices, each speaker's list shows the voice stored
// for it by name, whatever number was stored beside the name.
TEST_F(SpeechPanelTest, TheServicesVoicesAreFoundByTheirStoredNames)
{
    Installed({1, 2, 3});
    auto& s = Audio.Speech;
    s.VoiceControlUnanswered = false;
    s.MS4VoiceCount = 3;
    s.MS4VoiceNames[1] = "FEMALE1";
    s.MS4VoiceNames[2] = "MALE2";
    s.MS4VoiceNames[3] = "MALE1";
    const QString& player = prefs::Prefs.PlayerName;
    prefs::IniWrite(player, "SpeechEngine", 2, -9999);
    prefs::IniWrite(player, "SpeechModeType", 2, -9999);
    prefs::IniWriteString(player, "SpeechHostName", "MALE2", "");
    prefs::IniWrite(player, "SpeechHostNum", 3, -9999);
    prefs::IniWriteString(player, "SpeechOppName", "FEMALE1", "");
    prefs::IniWrite(player, "SpeechOppNum", 2, -9999);
    audio::ReadSpeechRegistry();
    Open();
    const auto& p = SpeechPanel;
    ASSERT_EQ(p.spcheng->currentText(), "Speech Service");
    for (int speaker = 0; speaker < 2; ++speaker)
        EXPECT_EQ(Entries(p.spchvoice[speaker]), QStringList({"FEMALE1", "MALE2", "MALE1"})) << speaker;
    EXPECT_EQ(p.spchvoice[0]->currentText(), "MALE2");
    EXPECT_EQ(p.spchvoice[1]->currentText(), "FEMALE1");
    EXPECT_EQ(Audio.SpeechCurrent.VoiceNumber[0], 2);
    EXPECT_EQ(Audio.SpeechCurrent.VoiceNumber[1], 1);
}

TEST_F(SpeechPanelTest, ScrollBarsTakeTheEnginesRangeAndAStoredValueBeyondItIsClamped)
{
    Installed({1, 3});
    prefs::IniWrite(prefs::Prefs.PlayerName, "SpeechEngine", 1, -9999);
    prefs::IniWrite(prefs::Prefs.PlayerName, "SpeechHostSpeed", 400, -9999);
    audio::ReadSpeechRegistry();
    EXPECT_EQ(Audio.SpeechCurrent.Speed[0], 400) << "kept as read until the panel shows it";
    Open();
    for (QScrollBar* bar : {SpeechPanel.spchspeed[0], SpeechPanel.spchpitch[1], SpeechPanel.spchvol[0]}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 255);
        EXPECT_EQ(bar->pageStep(), 13);
    }
    EXPECT_EQ(Audio.SpeechCurrent.Speed[0], 255);
    EXPECT_EQ(SpeechPanel.spchspeed[0]->value(), 255);

    SpeechPanel.spcheng->setCurrentText("Paired Voices");
    EXPECT_EQ(SpeechPanel.spchspeed[1]->minimum(), -10);
    EXPECT_EQ(SpeechPanel.spchspeed[1]->pageStep(), 1);
    EXPECT_EQ(SpeechPanel.spchvol[1]->maximum(), 100);
    EXPECT_EQ(SpeechPanel.spchvol[1]->pageStep(), 5);
}

TEST_F(SpeechPanelTest, AnotherEngineBringsItsDefaultsAndGoingBackBringsTheHeldSettings)
{
    Installed({1, 3});
    audio::ReadSpeechRegistry();
    Audio.SpeechCurrent.Speed[0] = -3;
    Open();
    const audio::SpeechSettings held = Audio.SpeechCurrent;

    SpeechPanel.spcheng->setCurrentText("WinSpeech");
    const auto& c = Audio.SpeechCurrent;
    EXPECT_EQ(c.Engine, audio::kWordLibrary);
    EXPECT_EQ(c.VoiceName[0], "Standard Voice");
    EXPECT_EQ(c.Speed[0], 255);
    EXPECT_EQ(c.Pitch[1], 204);
    EXPECT_EQ(SpeechPanel.spchvoice[0]->currentText(), "Standard Voice");
    EXPECT_TRUE(SpeechPanel.cmdApply->isEnabled());

    SpeechPanel.spcheng->setCurrentText("Paired Voices");
    EXPECT_EQ(c.Engine, held.Engine);
    EXPECT_EQ(c.Speed[0], -3);
    EXPECT_EQ(c.VoiceName[1], held.VoiceName[1]);
    EXPECT_EQ(c.VoiceNumber[0], held.VoiceNumber[0]);
}

TEST_F(SpeechPanelTest, ChoosingAVoiceResetsOnlyThatSpeakersValues)
{
    Installed({3});
    audio::ReadSpeechRegistry();
    Open();
    SpeechPanel.spchspeed[0]->setValue(7);
    SpeechPanel.spchspeed[1]->setValue(9);
    EXPECT_EQ(Audio.SpeechCurrent.Speed[1], 9);
    SpeechPanel.spchvoice[1]->setCurrentText("beta");
    const auto& c = Audio.SpeechCurrent;
    EXPECT_EQ(c.VoiceName[1], "beta");
    EXPECT_EQ(c.VoiceNumber[1], 3);
    EXPECT_EQ(c.Speed[1], 2);
    EXPECT_EQ(c.Speed[0], 7);
    SpeechPanel.spchpitch[0]->setValue(5);
    audio::xspchdef(0); // Defaults
    EXPECT_EQ(c.Speed[0], 2);
    EXPECT_EQ(c.Pitch[0], 0);
}

// The Test button speaks the typed line in the speaker's voice. While it waits for the line
// before to end the wait pointer shows, and the normal pointer is back once the line has started.
TEST_F(SpeechPanelTest, TheTestButtonShowsTheWaitPointerUntilItsLineHasStarted)
{
    Installed({1, 3});
    prefs::IniWrite(prefs::Prefs.PlayerName, "SpeechEngine", audio::kWordLibrary, -9999);
    audio::ReadSpeechRegistry();
    Open();
    prefs::Prefs.StandardPointers = -1;
    shell::SetMousePointer(96);
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    audio::SpeakOut(0, "My trick");
    ASSERT_EQ(Audio.Speech.WSSpeaking, -1) << "a line to wait for";
    std::optional<Qt::CursorShape> whileWaiting;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
        const QCursor* shown = QGuiApplication::overrideCursor();
        whileWaiting = shown ? shown->shape() : Qt::ArrowCursor;
    }, Qt::QueuedConnection);
    SpeechPanel.spchtext[1]->setText("Testing opponent voice");
    audio::xspchtest(1);
    EXPECT_EQ(whileWaiting, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the normal pointer is back";
    EXPECT_EQ(Audio.Speech.WSSpeaking, -1) << "the test line speaks";
    EXPECT_EQ(Audio.Sounds.SoundKindPlaying, audio::kWordLibraryPlaying);
    audio::WaitForQuiet();
    // With the program's own pointers the pointing picture is back, not the wait's.
    prefs::Prefs.StandardPointers = 0;
    shell::SetMousePointer(96);
    audio::xspchtest(1);
    const QCursor* shown = QGuiApplication::overrideCursor();
    ASSERT_NE(shown, nullptr);
    const QImage pointing =
        QImage(shell::App.ProgramFolder + "/Cursors/mousepoint.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(pointing.isNull());
    EXPECT_EQ(shown->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), pointing);
    audio::WaitForQuiet();
}

TEST_F(SpeechPanelTest, TheEnabledBoxGivesTheModeItsSign)
{
    Installed({3});
    audio::ReadSpeechRegistry();
    Open();
    SpeechPanel.optEnabled->setChecked(false);
    SpeechPanel.spchmode->setCurrentIndex(0);
    EXPECT_EQ(Audio.SpeechCurrent.Mode, -1);
    EXPECT_FALSE(SpeechPanel.optInterrupt->isEnabled());
    SpeechPanel.optEnabled->setChecked(true);
    SpeechPanel.spchmode->setCurrentIndex(1);
    EXPECT_EQ(Audio.SpeechCurrent.Mode, 2);
    EXPECT_TRUE(SpeechPanel.optInterrupt->isEnabled());
}

TEST_F(SpeechPanelTest, WithoutAnEngineThePanelHidesTheSpeakersAndSetsSpeechAside)
{
    audio::ReadSpeechRegistry();
    Open();
    EXPECT_EQ(SpeechPanel.spcheng->count(), 0);
    EXPECT_EQ(SpeechPanel.spchmode->count(), 0);
    EXPECT_TRUE(SpeechPanel.spFrame[0]->isHidden());
    EXPECT_TRUE(SpeechPanel.spFrame[1]->isHidden());
    EXPECT_EQ(Audio.SpeechCurrent.Mode, -2);
    EXPECT_FALSE(SpeechPanel.optEnabled->isChecked());
}

TEST_F(SpeechPanelTest, EngineZeroWithEnginesInstalledTakesTheFirstAndCancelGoesBack)
{
    Installed({1, 3});
    prefs::IniWrite(prefs::Prefs.PlayerName, "SpeechEngine", 0, -9999);
    audio::ReadSpeechRegistry();
    Open();
    EXPECT_EQ(Audio.SpeechCurrent.Engine, audio::kVoicePair);
    EXPECT_EQ(Audio.SpeechCurrent.VoiceName[0], "Alpha");
    audio::RecoverSpeechConfig();
    EXPECT_EQ(Audio.SpeechCurrent.Engine, 0);
}

// The speech service found with three voices, the word library and the voice pair beside it.
void ThreeServiceVoices()
{
    auto& s = Audio.Speech;
    s.VoiceControlUnanswered = false;
    s.MS4VoiceCount = 3;
    const char* names[] = {"", "FEMALE1", "MALE2", "MALE1"};
    for (int i = 1; i <= 3; ++i) {
        s.MS4VoiceNames[i] = names[i];
        s.MS4VoiceModes[i] = qint16(i - 1);
    }
}

// The Test button says the typed line and names the voice chosen in that speaker's list, as the
// engine knows it; the word library has one voice and names itself.
TEST_F(SpeechPanelTest, TheTestButtonNamesTheVoiceChosenInTheList)
{
    struct Row {
        const char* engine;
        int speaker;
        const char* voice; // chosen in the list; none: as the panel opens
        const char* said;
    };
    const Row rows[] = {
        {"Speech Service", 0, "MALE1", "0:Testing host for MALE1"},
        {"Speech Service", 1, "FEMALE1", "1:Testing host for FEMALE1"},
        {"Speech Service", 1, "MALE2", "1:Testing host for MALE2"},
        {"Paired Voices", 0, "beta", "0:Testing host for beta"},
        {"Paired Voices", 1, "alpha", "1:Testing host for alpha"},
        {"Paired Voices", 1, "Alpha", "1:Testing host for Alpha"},
        {"WinSpeech", 1, nullptr, "1:Testing host for WinSpeech"},
    };
    // The voice pair speaks where it can be made; a pair made by an earlier test speaks only
    // through the test run's sound server.
    TestSoundServer sound;
    sound.VoicePair();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.engine) + " " + (r.voice ? r.voice : "") + " " + std::to_string(r.speaker));
        ReopenWith(r.engine);
        ASSERT_EQ(SpeechPanel.spcheng->currentText(), r.engine);
        if (r.voice) {
            SpeechPanel.spchvoice[r.speaker]->setCurrentText(r.voice);
            ASSERT_EQ(SpeechPanel.spchvoice[r.speaker]->currentText(), r.voice);
        }
        SpeechPanel.spchtext[r.speaker]->setText("Testing host");
        QStringList said;
        {
            testsupport::SpeechLines lines;
            audio::xspchtest(r.speaker);
            said = lines.Said();
        }
        EXPECT_EQ(said, QStringList({r.said}));
        audio::WaitForQuiet();
    }
}

// Choosing a voice (or Defaults) puts that voice's own settings on the scroll bars, and a save
// stores the voice by its name and its place among the engine's voices.
TEST_F(SpeechPanelTest, AVoiceChosenForTheLibraryOrTheServiceIsStoredByItsPlace)
{
    struct Row {
        const char* engine;
        int speaker;
        const char* voice; // chosen in the list; none: Defaults pressed
        int number;
    };
    const Row rows[] = {
        {"Speech Service", 0, "MALE1", 3},
        {"Speech Service", 1, "MALE2", 2},
        {"Speech Service", 0, "FEMALE1", 1},
        {"WinSpeech", 0, nullptr, 0},
        {"WinSpeech", 1, nullptr, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.engine) + " " + (r.voice ? r.voice : "Defaults") + " " + std::to_string(r.speaker));
        ReopenWith(r.engine);
        ASSERT_EQ(SpeechPanel.spcheng->currentText(), r.engine);
        QScrollBar* speed = SpeechPanel.spchspeed[r.speaker];
        const int shownAtFirst = speed->value();
        speed->setValue(shownAtFirst == speed->minimum() ? speed->maximum() : speed->minimum());
        if (r.voice) {
            // Another voice first, so that choosing this one is a change.
            QComboBox* list = SpeechPanel.spchvoice[r.speaker];
            list->setCurrentIndex(list->findText(r.voice) == 0 ? 1 : 0);
            speed->setValue(shownAtFirst == speed->minimum() ? speed->maximum() : speed->minimum());
            list->setCurrentText(r.voice);
            ASSERT_EQ(list->currentText(), r.voice);
        } else {
            audio::xspchdef(r.speaker);
        }
        EXPECT_EQ(speed->value(), shownAtFirst) << "the voice's own speed is back";
        audio::WriteSpeechRegistry();
        const QString& player = prefs::Prefs.PlayerName;
        const char* who = r.speaker == 0 ? "SpeechHost" : "SpeechOpp";
        EXPECT_EQ(prefs::IniReadInteger(player, QString(who) + "Num", -999), r.number);
        EXPECT_EQ(prefs::IniReadString(player, QString(who) + "Name", ""), r.voice ? r.voice : "Standard Voice");
        EXPECT_EQ(prefs::IniReadInteger(player, QString(who) + "Speed", -999), shownAtFirst);
    }
}

// What each scroll bar is moved to is what a save stores for that speaker.
TEST_F(SpeechPanelTest, EachScrollBarsPlaceIsWhatASaveStores)
{
    Installed({1, 3});
    prefs::IniWrite(prefs::Prefs.PlayerName, "SpeechEngine", audio::kWordLibrary, -9999);
    audio::ReadSpeechRegistry();
    Open();
    const auto& p = SpeechPanel;
    struct Row {
        QScrollBar* bar;
        const char* stored;
        int value;
    };
    const Row rows[] = {
        {p.spchspeed[0], "SpeechHostSpeed", 11}, {p.spchpitch[0], "SpeechHostPitch", 22},
        {p.spchvol[0], "SpeechHostVol", 33},     {p.spchspeed[1], "SpeechOppSpeed", 44},
        {p.spchpitch[1], "SpeechOppPitch", 55},  {p.spchvol[1], "SpeechOppVol", 66},
    };
    for (const Row& r : rows)
        r.bar->setValue(r.value);
    audio::WriteSpeechRegistry();
    for (const Row& r : rows)
        EXPECT_EQ(prefs::IniReadInteger(prefs::Prefs.PlayerName, r.stored, -999), r.value) << r.stored;
}

// Another engine's own settings come onto the scroll bars whatever they showed before: places
// beyond the new engine's range are not taken for a choice as the bars are narrowed.
TEST_F(SpeechPanelTest, AnotherEnginesDefaultsShowWhateverTheBarsShowedBefore)
{
    Installed({1, 2, 3});
    ThreeServiceVoices();
    prefs::IniWrite(prefs::Prefs.PlayerName, "SpeechEngine", audio::kWordLibrary, -9999);
    audio::ReadSpeechRegistry();
    Open();
    const auto& p = SpeechPanel;
    SpeechPanel.spcheng->setCurrentText("Speech Service");
    ASSERT_EQ(p.spchvol[0]->minimum(), -100);
    // Far outside the voice pair's ranges (speed and pitch -10 to 10, volume 0 to 100).
    for (int s = 0; s < 2; ++s) {
        p.spchspeed[s]->setValue(60);
        p.spchpitch[s]->setValue(-70);
        p.spchvol[s]->setValue(-80);
    }
    SpeechPanel.spcheng->setCurrentText("Paired Voices");
    ASSERT_EQ(Audio.SpeechCurrent.Engine, audio::kVoicePair);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(p.spchspeed[s]->value(), 2);
        EXPECT_EQ(p.spchpitch[s]->value(), 0);
        EXPECT_EQ(p.spchvol[s]->value(), 100);
    }
    audio::WriteSpeechRegistry();
    const QString& player = prefs::Prefs.PlayerName;
    EXPECT_EQ(prefs::IniReadInteger(player, "SpeechHostSpeed", -999), 2);
    EXPECT_EQ(prefs::IniReadInteger(player, "SpeechOppPitch", -999), 0);
    EXPECT_EQ(prefs::IniReadInteger(player, "SpeechHostVol", -999), 100);
    EXPECT_EQ(prefs::IniReadInteger(player, "SpeechOppVol", -999), 100);
}

// Each engine chosen in the list brings its own starting speed, pitch and volume for each
// speaker onto the scroll bars.
TEST_F(SpeechPanelTest, EachEngineChosenShowsItsOwnStartingValues)
{
    struct Row {
        const char* from;
        const char* to;
        int speed[2], pitch[2], volume[2];
    };
    const Row rows[] = {
        {"WinSpeech", "Speech Service", {0, 0}, {0, 0}, {100, 100}},
        {"WinSpeech", "Paired Voices", {2, 2}, {0, 0}, {100, 100}},
        {"Paired Voices", "WinSpeech", {255, 215}, {55, 204}, {127, 127}},
        {"Paired Voices", "Speech Service", {0, 0}, {0, 0}, {100, 100}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " to " + r.to);
        TearDown();
        SetUp();
        Installed({1, 2, 3});
        ThreeServiceVoices();
        prefs::IniWrite(prefs::Prefs.PlayerName, "SpeechEngine",
                        QString(r.from) == "WinSpeech" ? audio::kWordLibrary : audio::kVoicePair, -9999);
        audio::ReadSpeechRegistry();
        Open();
        ASSERT_EQ(SpeechPanel.spcheng->currentText(), r.from);
        SpeechPanel.spcheng->setCurrentText(r.to);
        ASSERT_EQ(SpeechPanel.spcheng->currentText(), r.to);
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(SpeechPanel.spchspeed[s]->value(), r.speed[s]);
            EXPECT_EQ(SpeechPanel.spchpitch[s]->value(), r.pitch[s]);
            EXPECT_EQ(SpeechPanel.spchvol[s]->value(), r.volume[s]);
        }
    }
}

// The speed, pitch and volume stored for each speaker are what the panel shows as it opens.
TEST_F(SpeechPanelTest, EachStoredValueShowsOnItsScrollBar)
{
    Installed({1, 3});
    const QString& player = prefs::Prefs.PlayerName;
    prefs::IniWrite(player, "SpeechEngine", audio::kWordLibrary, -9999);
    const auto& p = SpeechPanel;
    struct Row {
        QScrollBar* const* bar;
        const char* stored;
        int value;
    };
    const Row rows[] = {
        {&p.spchspeed[0], "SpeechHostSpeed", 11}, {&p.spchpitch[0], "SpeechHostPitch", 22},
        {&p.spchvol[0], "SpeechHostVol", 33},     {&p.spchspeed[1], "SpeechOppSpeed", 44},
        {&p.spchpitch[1], "SpeechOppPitch", 55},  {&p.spchvol[1], "SpeechOppVol", 66},
    };
    for (const Row& r : rows)
        prefs::IniWrite(player, r.stored, r.value, -9999);
    audio::ReadSpeechRegistry();
    Open();
    for (const Row& r : rows)
        EXPECT_EQ((*r.bar)->value(), r.value) << r.stored;
}

} // namespace
