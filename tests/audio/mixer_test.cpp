// The speakers' mute and volume on a stand-in mixer: what silences the game, what a change
// notice does, a read that fails, and setting or toggling the mute.
#include "tests/audio/audio_fixture.h"

#include "audio/mixer.h"
#include "audio/state.h"
#include "platform/mixer.h"

namespace {

using audio::Audio;

class MixerTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        platform::UseMixerStandIn(&mixer_);
    }
    void TearDown() override
    {
        audio::CloseMuteCheck();
        platform::UseMixerStandIn(nullptr);
    }
    platform::MixerStandIn mixer_;
};

TEST_F(MixerTest, TheGameIsQuietOnlyWhileTheSpeakersAreMutedOrAtZero)
{
    struct Row {
        const char* name;
        platform::MixerStandIn mixer;
        bool off;
    };
    const Row rows[] = {
        {"on at half volume", {true, true, 0, 50, false}, false},
        {"muted", {true, true, 1, 50, false}, true},
        {"volume at zero", {true, true, 0, 0, false}, true},
        {"muted at zero", {true, true, 1, 0, false}, true},
        {"only a mute switch, on", {true, false, 0, 0, false}, false},
        {"only a mute switch, muted", {true, false, 1, 0, false}, true},
        // A volume without a mute switch counts as no mixer: sound on.
        {"only a volume, at zero", {false, true, 0, 0, false}, false},
        {"no answer at all", {true, true, 1, 0, true}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        audio::CloseMuteCheck();
        Audio.Mixer = audio::MixerState{};
        mixer_ = r.mixer;
        audio::InitMuteCheck();
        EXPECT_EQ(audio::SoundIsOff(), r.off);
        EXPECT_EQ(Audio.Music.MuteWatched, -1);
    }
}

TEST_F(MixerTest, AChangeNoticeIsReadAndAFailedReadKeepsWhatWasRead)
{
    mixer_ = {true, true, 0, 40, false};
    audio::InitMuteCheck();
    ASSERT_FALSE(audio::SoundIsOff());

    mixer_.muted = 1;
    platform::MixerStandInChanged();
    EXPECT_TRUE(audio::SoundIsOff());

    // The mixer stops answering for a while: the game keeps the state it last read, in both
    // directions.
    mixer_.failing = true;
    mixer_.muted = 0;
    platform::MixerStandInChanged();
    EXPECT_TRUE(audio::SoundIsOff());
    mixer_.failing = false;
    platform::MixerStandInChanged();
    EXPECT_FALSE(audio::SoundIsOff());
    mixer_.failing = true;
    mixer_.volume = 0;
    platform::MixerStandInChanged();
    EXPECT_FALSE(audio::SoundIsOff());

    // Once closed, notices change nothing.
    mixer_.failing = false;
    audio::CloseMuteCheck();
    platform::MixerStandInChanged();
    EXPECT_FALSE(audio::SoundIsOff());
}

TEST_F(MixerTest, TheMuteIsReadSetAndToggled)
{
    mixer_ = {true, true, 0, 40, false};
    audio::InitMuteCheck();
    struct Step {
        qint32 value;     // -1 read, 0 or 1 set, 2 toggle
        bool answer;
        qint32 after;     // the stand-in's mute afterwards
    };
    const Step steps[] = {
        {-1, true, 0}, {1, true, 1}, {1, false, 1}, // setting what is already set changes nothing
        {2, true, 0}, {2, true, 1}, {0, true, 0}, {5, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        qint32 value = s.value;
        EXPECT_EQ(audio::GetSetSpeakerMute(value), s.answer);
        EXPECT_EQ(mixer_.muted, s.after);
        if (s.value == -1)
            EXPECT_EQ(value, 0);
    }
    qint32 volume = -1;
    ASSERT_TRUE(audio::GetSetSpeakerVolume(volume));
    EXPECT_EQ(volume, 40);
    volume = 25;
    EXPECT_TRUE(audio::GetSetSpeakerVolume(volume));
    EXPECT_EQ(mixer_.volume, 25);
}

} // namespace
