// The speech settings read from and written to the player's section: defaults for each engine,
// the fall-back on the best engine, and the copy held for Cancel.
#include "tests/audio/audio_fixture.h"

#include "audio/settings.h"
#include "audio/state.h"
#include "prefs/state.h"
#include "prefs/store.h"

#include <functional>

namespace {

using audio::Audio;

class SpeechSettingsTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        prefs::Prefs.PlayerName = "Speaker" + QString::number(++players_);
    }
    static void Store(const char* name, qint32 value) { prefs::IniWrite(prefs::Prefs.PlayerName, name, value, -9999); }
    static void StoreText(const char* name, const QString& text)
    {
        prefs::IniWriteString(prefs::Prefs.PlayerName, name, text, "");
    }
    static int players_;
};
int SpeechSettingsTest::players_ = 0;

struct Voices {
    const char* host;
    qint16 hostNumber;
    const char* opponent;
    qint16 opponentNumber;
};

TEST_F(SpeechSettingsTest, AFirstStartTakesTheBestEngineWithItsDefaultVoicesAndValues)
{
    struct Row {
        const char* name;
        std::initializer_list<int> engines;
        qint16 engine;
        Voices voices;
        qint32 speed[2], pitch[2], volume[2];
        qint32 speedMax, pitchMin;
    };
    const Row rows[] = {
        {"voice pair", {1, 3}, 3, {"Alpha", 2, "alpha", 0}, {2, 2}, {0, 0}, {100, 100}, 10, -10},
        // The speech service's limits come from the service: -100 to 100 around 0, its volume at
        // the top (ten times the unit, divided by 10 here).
        {"speech service", {1, 2}, 2, {"MALE1", 1, "MALE1", 1}, {0, 0}, {0, 0}, {100, 100}, 100, -100},
        {"word library only", {1}, 1, {"Standard Voice", 0, "Standard Voice", 0}, {255, 215}, {55, 204}, {127, 127}, 255, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        Installed(r.engines);
        audio::ReadSpeechRegistry();
        const auto& c = Audio.SpeechCurrent;
        EXPECT_EQ(c.Engine, r.engine);
        EXPECT_EQ(c.Mode, 2);
        EXPECT_EQ(c.VoiceName[0], r.voices.host);
        EXPECT_EQ(c.VoiceNumber[0], r.voices.hostNumber);
        EXPECT_EQ(c.VoiceName[1], r.voices.opponent);
        EXPECT_EQ(c.VoiceNumber[1], r.voices.opponentNumber);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(c.Speed[s], r.speed[s]) << s;
            EXPECT_EQ(c.Pitch[s], r.pitch[s]) << s;
            EXPECT_EQ(c.Volume[s], r.volume[s]) << s;
            EXPECT_EQ(c.SpeedMax[s], r.speedMax) << s;
            EXPECT_EQ(c.PitchMin[s], r.pitchMin) << s;
        }
    }
}

TEST_F(SpeechSettingsTest, WithoutAnyEngineSpeechIsOffAndNothingElseIsRead)
{
    Store("SpeechEngine", 3);
    Store("SpeechModeType", 2);
    audio::ReadSpeechRegistry();
    EXPECT_EQ(Audio.SpeechCurrent.Engine, 0);
    EXPECT_EQ(Audio.SpeechCurrent.Mode, 0);
}

// A stored engine that is not installed, or a number that no engine has (a store edited by hand,
// or written by a later version), gives way to the best engine there is.
TEST_F(SpeechSettingsTest, AStoredEngineNoLongerInstalledGivesWayToTheBestWithSpeechOn)
{
    struct Row {
        const char* name;
        qint32 stored;
    };
    const Row rows[] = {{"not installed", 2}, {"the number after the last engine", 4}, {"far past every engine", 99}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        Installed({3});
        Store("SpeechEngine", r.stored);
        Store("SpeechModeType", -1);
        Store("SpeechHostSpeed", 7);
        audio::ReadSpeechRegistry();
        const auto& c = Audio.SpeechCurrent;
        EXPECT_EQ(c.Engine, 3);
        EXPECT_EQ(c.Mode, 2);
        EXPECT_EQ(c.VoiceName[0], "Alpha");
        EXPECT_EQ(c.Speed[0], 7) << "stored values are still read";
        EXPECT_EQ(c.Speed[1], 2);
    }
}

// A stored engine gives way only to a definite absence. The speech service whose trial line ran
// out of time has given no answer: the player's choice of it, and every value stored with it,
// stay in force and are saved back unchanged. A service that refused is absent, and any other
// engine that is gone gives way as before.
TEST_F(SpeechSettingsTest, OnlyADefiniteAbsenceReplacesAStoredEngine)
{
    struct Row {
        const char* name;
        std::initializer_list<int> engines;
        bool serviceUnanswered;
        qint16 stored;
        qint16 engine, mode;
        const char* hostVoice;   // null: no voice is read without an engine
        qint16 hostNumber;
    };
    const Row rows[] = {
        {"service timed out, other engines there", {1, 3}, true, 2, 2, -1, "MALE2", 4},
        {"service timed out, no other engine", {}, true, 2, 2, -1, "MALE2", 4},
        {"service refused", {1, 3}, false, 2, 3, 2, "Alpha", 2},
        {"service refused, no other engine", {}, false, 2, 0, 0, nullptr, 0},
        {"service timed out, the voice pair chosen and gone", {1}, true, 3, 1, 2, "Standard Voice", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        Installed(r.engines);
        Audio.Speech.MS4VoiceCount = 0; // the service gave no voice list
        Audio.Speech.VoiceControlUnanswered = r.serviceUnanswered;
        Store("SpeechEngine", r.stored);
        Store("SpeechModeType", -1);
        Store("SpeechHostSpeed", 37);
        Store("SpeechOppPitch", -12);
        StoreText("SpeechHostName", "MALE2");
        Store("SpeechHostNum", 4);
        StoreText("SpeechOppName", "FEMALE1");
        Store("SpeechOppNum", 1);
        audio::ReadSpeechRegistry();
        const auto& c = Audio.SpeechCurrent;
        EXPECT_EQ(c.Engine, r.engine);
        EXPECT_EQ(c.Mode, r.mode);
        if (r.hostVoice) {
            EXPECT_EQ(c.VoiceName[0], r.hostVoice);
            EXPECT_EQ(c.VoiceNumber[0], r.hostNumber);
        }
        if (c.Engine != r.stored || !r.serviceUnanswered)
            continue;
        EXPECT_EQ(c.Speed[0], 37);
        EXPECT_EQ(c.Pitch[1], -12);
        EXPECT_EQ(c.VoiceName[1], "FEMALE1");
        EXPECT_EQ(c.VoiceNumber[1], 1);
        // The save that follows stores the same choice.
        audio::WriteSpeechRegistry();
        const QString& player = prefs::Prefs.PlayerName;
        EXPECT_EQ(prefs::IniReadInteger(player, "SpeechEngine", -1), 2);
        EXPECT_EQ(prefs::IniReadInteger(player, "SpeechModeType", 2), -1);
        EXPECT_EQ(prefs::IniReadInteger(player, "SpeechHostSpeed", 0), 37);
        EXPECT_EQ(prefs::IniReadString(player, "SpeechHostName", ""), "MALE2");
        EXPECT_EQ(prefs::IniReadInteger(player, "SpeechHostNum", -999), 4);
    }
}

TEST_F(SpeechSettingsTest, StoredVoicesAreLookedUpByNameAndAnUnknownNameKeepsItsNumber)
{
    Installed({3});
    Store("SpeechEngine", 3);
    Store("SpeechModeType", -2);
    StoreText("SpeechHostName", "beta");
    Store("SpeechHostNum", 9);
    StoreText("SpeechOppName", "Gamma");
    Store("SpeechOppNum", 5);
    audio::ReadSpeechRegistry();
    const auto& c = Audio.SpeechCurrent;
    EXPECT_EQ(c.Mode, -2);
    EXPECT_EQ(c.VoiceNumber[0], 3);
    EXPECT_EQ(c.VoiceName[1], "Gamma");
    EXPECT_EQ(c.VoiceNumber[1], 5);
}

TEST_F(SpeechSettingsTest, AStoredEngineZeroStaysOffOnceEnginesExist)
{
    Installed({1, 3});
    Store("SpeechEngine", 0);
    audio::ReadSpeechRegistry();
    EXPECT_EQ(Audio.SpeechCurrent.Engine, 0);
}

TEST_F(SpeechSettingsTest, WhatIsWrittenReadsBackTheSame)
{
    Installed({3});
    audio::ReadSpeechRegistry();
    auto& c = Audio.SpeechCurrent;
    c.Mode = 1;
    c.Speed[0] = -4;
    c.Pitch[1] = 6;
    c.Volume[1] = 55;
    c.VoiceName[1] = "beta";
    const audio::SpeechSettings written = c;
    audio::WriteSpeechRegistry();
    c = audio::SpeechSettings{};
    audio::ReadSpeechRegistry();
    EXPECT_EQ(c.Engine, written.Engine);
    EXPECT_EQ(c.Mode, 1);
    EXPECT_EQ(c.Speed[0], -4);
    EXPECT_EQ(c.Pitch[1], 6);
    EXPECT_EQ(c.Volume[1], 55);
    EXPECT_EQ(c.VoiceNumber[1], 3);
    EXPECT_EQ(c.VoiceName[0], written.VoiceName[0]);
}

TEST_F(SpeechSettingsTest, CancelPutsBackWhatWasHeld)
{
    Installed({1, 3});
    audio::ReadSpeechRegistry();
    audio::HoldSpeechData();
    const audio::SpeechSettings held = Audio.SpeechCurrent;
    auto& c = Audio.SpeechCurrent;
    c.Engine = 1;
    c.Mode = -1;
    c.VoiceName[0] = "Standard Voice";
    c.Speed[1] = 99;
    audio::RecoverSpeechConfig();
    EXPECT_EQ(c.Engine, held.Engine);
    EXPECT_EQ(c.Mode, held.Mode);
    EXPECT_EQ(c.VoiceName[0], held.VoiceName[0]);
    EXPECT_EQ(c.Speed[1], held.Speed[1]);
}

} // namespace
