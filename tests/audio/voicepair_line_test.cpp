// One voice's line through the voice pair's engine, driven by the engine's notices in the orders
// the engine has been seen to send them.
#include "platform/voicepair_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace {

using platform::VoicePairLine;
using N = VoicePairLine::Notice;
using A = VoicePairLine::Answer;

struct LineCase {
    const char* name;
    std::vector<std::pair<N, A>> steps; // each notice and the answer it must get
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoicePairLineOrder : public testing::TestWithParam<LineCase> {};

TEST_P(VoicePairLineOrder, EachNoticeGetsItsAnswer)
{
    VoicePairLine line;
    line.Begin("That trick is mine", -0.6);
    int i = 0;
    for (const auto& [notice, answer] : GetParam().steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(line.Heard(notice), answer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    VoicePairLine, VoicePairLineOrder,
    testing::Values(
        LineCase {"AWholeLine", {{N::Speaking, A::Started}, {N::Quiet, A::Ended}, {N::Quiet, A::Nothing}}},
        LineCase {"TheEndBeforeTheStart", {{N::Quiet, A::Ended}, {N::Speaking, A::Nothing}}},
        LineCase {"AnotherFailureEndsTheLine", {{N::Speaking, A::Started}, {N::OtherFailure, A::Ended}}},
        // The line given up on is said again once the engine's stop of it is heard; the engine
        // passes through quiet again while it sets up the line said again.
        LineCase {"GivenUpThenStoppedThenSaidAgain",
                  {{N::Speaking, A::Started},
                   {N::PlaybackFailed, A::WaitForQuiet},
                   {N::Speaking, A::Nothing},
                   {N::Quiet, A::SayAgain},
                   {N::Quiet, A::Nothing},
                   {N::Speaking, A::Started},
                   {N::Quiet, A::Ended}}},
        // Said again before the stop came, the line was cut off by that stop and no news of it
        // ever came: nothing is said again until the stop is heard.
        LineCase {"NothingIsSaidAgainBeforeTheStop",
                  {{N::Speaking, A::Started},
                   {N::PlaybackFailed, A::WaitForQuiet},
                   {N::PlaybackFailed, A::Nothing},
                   {N::Quiet, A::SayAgain}}},
        LineCase {"AStopNeverHeardIsWaitedForOnlySoLong",
                  {{N::PlaybackFailed, A::WaitForQuiet}, {N::Overdue, A::SayAgain}, {N::Speaking, A::Started}}},
        LineCase {"ALineSaidAgainThatNeverStartsEnds",
                  {{N::PlaybackFailed, A::WaitForQuiet}, {N::Quiet, A::SayAgain}, {N::Overdue, A::Ended},
                   {N::Speaking, A::Nothing}}},
        LineCase {"ALineSaidAgainCanBeGivenUpOnAgain",
                  {{N::PlaybackFailed, A::WaitForQuiet},
                   {N::Quiet, A::SayAgain},
                   {N::PlaybackFailed, A::WaitForQuiet},
                   {N::Quiet, A::SayAgain},
                   {N::Speaking, A::Started},
                   {N::Quiet, A::Ended}}},
        LineCase {"AStartedLineIsNotOverdue", {{N::Speaking, A::Started}, {N::Overdue, A::Nothing}, {N::Quiet, A::Ended}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Every rate the line is said again at stays within half a speed step (a tenth) of its own and
// within the engine's range; once all are tried, the line ends.
TEST(VoicePairLine, TheLineIsSaidAgainAtNearbyRatesUntilNoneIsLeft)
{
    for (const double rate : {0.0, -1.0, 1.0, 0.7}) {
        SCOPED_TRACE(rate);
        VoicePairLine line;
        line.Begin("Hello there", rate);
        std::vector<double> tried;
        while (line.Heard(N::PlaybackFailed) == A::WaitForQuiet) {
            ASSERT_EQ(line.Heard(N::Quiet), A::SayAgain);
            EXPECT_EQ(line.Text(), "Hello there");
            tried.push_back(line.Rate());
            ASSERT_LT(tried.size(), 20u);
        }
        EXPECT_FALSE(line.UnderWay()) << "the last failure ends the line";
        EXPECT_EQ(tried.size(), rate == 0.0 || rate == 0.7 ? 8u : 4u);
        for (const double r : tried) {
            EXPECT_NE(r, rate);
            EXPECT_LT(qAbs(r - rate), 0.05);
            EXPECT_GE(r, -1.0);
            EXPECT_LE(r, 1.0);
        }
    }
}

// A stopped line that waits to be said again has no end of its own to come: it ends with the
// stop. A line that is playing ends with the engine's news, and dropping it does not end it twice.
TEST(VoicePairLine, DroppingALineEndsItOnlyWhenNothingOfItPlays)
{
    VoicePairLine playing;
    playing.Begin("Hello", 0);
    playing.Heard(N::Speaking);
    EXPECT_FALSE(playing.Drop());
    EXPECT_EQ(playing.Heard(N::Quiet), A::Ended);

    VoicePairLine givenUp;
    givenUp.Begin("Hello", 0);
    givenUp.Heard(N::PlaybackFailed);
    EXPECT_TRUE(givenUp.Drop());
    EXPECT_EQ(givenUp.Heard(N::Quiet), A::Nothing) << "not said again after the stop";
    EXPECT_FALSE(givenUp.Drop());

    VoicePairLine saidAgain;
    saidAgain.Begin("Hello", 0);
    saidAgain.Heard(N::PlaybackFailed);
    saidAgain.Heard(N::Quiet);
    const unsigned step = saidAgain.Step();
    EXPECT_TRUE(saidAgain.Drop());
    EXPECT_NE(saidAgain.Step(), step) << "the line said again, still queued, is stale";
    EXPECT_EQ(saidAgain.Heard(N::Speaking), A::Nothing);
}

// A new line forgets the one before it, given up on or not.
TEST(VoicePairLine, ANewLineStartsAfresh)
{
    VoicePairLine line;
    line.Begin("First", 0.3);
    line.Heard(N::PlaybackFailed);
    const unsigned step = line.Step();
    line.Begin("Second", -0.2);
    EXPECT_NE(line.Step(), step) << "the first line's wait is stale";
    EXPECT_EQ(line.Heard(N::Quiet), A::Ended) << "quiet ends the new line; the first is not said again";
    line.Begin("Third", 0);
    EXPECT_EQ(line.Heard(N::PlaybackFailed), A::WaitForQuiet);
    EXPECT_EQ(line.Heard(N::Quiet), A::SayAgain);
    EXPECT_EQ(line.Text(), "Third");
    EXPECT_DOUBLE_EQ(line.Rate(), 0.02) << "the nudges start again from the first";
}

} // namespace
