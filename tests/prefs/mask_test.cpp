/*
 * Checks how eight game variations travel as one number, a bit for each, and how the options are
 * cleared, counted and put aside around online play. OnlinePrefsEncode() builds the number from
 * Prefs and OnlinePrefsDecode() writes it back, while the text of differences comes from the two
 * masks in online::Link. The tests share those globals, so each relies on the fixture's NewRun()
 * for its starting values.
 */
#include "online/state.h"
#include "game/state.h"
#include "prefs/mask.h"
#include "prefs/options.h"
#include "tests/prefs/prefs_fixture.h"

#include <utility>

namespace {

using namespace prefstest;
using namespace prefs;

class MaskTest : public PrefsTest {};

// Pairs a bit with its field through a pointer to member, so one loop can set and check all the
// variations.
struct Bit { qint32 bit; qint16 PrefsState::*pref; };
const Bit kBits[] = {
    {1, &PrefsState::RotateTrumps}, {2, &PrefsState::NoTrumpRounds}, {4, &PrefsState::BoxDeal},
    {8, &PrefsState::SimpleBoxPlay}, {16, &PrefsState::ScoreByRound}, {32, &PrefsState::AllTricks},
    {64, &PrefsState::FullHonors}, {128, &PrefsState::PartialHonors},
};

TEST_F(MaskTest, EachVariationHasItsOwnBitBothWays)
{
    for (const Bit& b : kBits) {
        SCOPED_TRACE(b.bit);
        // Without a new run the variation decoded in the previous pass would still be on, and the
        // second pass would encode 1 + 2 = 3 instead of 2.
        NewRun();
        Prefs.*b.pref = -1;
        EXPECT_EQ(OnlinePrefsEncode(), b.bit);
        Prefs.*b.pref = 1; // any value other than 0 counts as on
        EXPECT_EQ(OnlinePrefsEncode(), b.bit);
        // Decoding writes all eight fields, not just the one whose bit is set: the field left at 1
        // above becomes -1 and the others 0.
        OnlinePrefsDecode(b.bit);
        for (const Bit& other : kBits)
            EXPECT_EQ(Prefs.*other.pref, other.bit == b.bit ? -1 : 0) << other.bit;
    }
}

TEST_F(MaskTest, AllOffAllOnAndBitsAboveTheEight)
{
    EXPECT_EQ(OnlinePrefsEncode(), 0);
    OnlinePrefsDecode(255);
    for (const Bit& b : kBits)
        EXPECT_EQ(Prefs.*b.pref, -1);
    EXPECT_EQ(OnlinePrefsEncode(), 255);
    OnlinePrefsDecode(0);
    EXPECT_EQ(OnlinePrefsEncode(), 0);
    OnlinePrefsDecode(255);
    // 256 has none of the low eight bits, so it switches everything off. Decoding 255 just before
    // makes sure the zeros come from this call.
    OnlinePrefsDecode(256);
    for (const Bit& b : kBits)
        EXPECT_EQ(Prefs.*b.pref, 0);
    // 261 keeps only its low eight bits, 5 = 1 + 4, which are RotateTrumps and BoxDeal.
    OnlinePrefsDecode(256 + 5);
    EXPECT_EQ(OnlinePrefsEncode(), 5);
}

TEST_F(MaskTest, DifferencesSayWhatTakingThePartnersMaskDoes)
{
    struct Row { qint32 own; qint32 peer; QString want; };
    // A bit set only in the peer's mask reads as Enabled, one set only in the own mask as
    // Disabled, and equal bits give no line. For 160 (32 + 128) against 64, all three bits differ
    // and are listed from the lowest up. The two spaces before "Simplified Box Rules" are part of
    // the expected text.
    const Row rows[] = {
        {5, 4, "\r\n     Disabled: Rotating Trump Deals"},
        {0, 8, "\r\n     Enabled:  Simplified Box Rules"},
        {77, 77, ""},
        {0, 255, "\r\n     Enabled: Rotating Trump Deals\r\n     Enabled: No-trump Rounds\r\n     Enabled: Box Dealing"
                 "\r\n     Enabled:  Simplified Box Rules\r\n     Enabled: Score By Rounds\r\n     Enabled: Score All Tricks"
                 "\r\n     Enabled: Full Honors\r\n     Enabled: Partial Honors"},
        {160, 64, "\r\n     Disabled: Score All Tricks\r\n     Enabled: Full Honors\r\n     Disabled: Partial Honors"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QString("%1 %2").arg(r.own).arg(r.peer).toStdString());
        online::Link.Masks.OnlinePrefsWorking = r.own;
        online::Link.Masks.OnlinePrefsPeer = r.peer;
        EXPECT_EQ(OnlinePrefsDiscrepencies(), r.want);
    }
}

TEST_F(MaskTest, ClearingSwitchesOffTheRulesButNotTheTrumpRules)
{
    for (qint16 PrefsState::*p : {&PrefsState::LoserStarts, &PrefsState::AllTricks, &PrefsState::ScoreByRound,
                                  &PrefsState::MustOverPlay, &PrefsState::SimpleBoxPlay, &PrefsState::Penalty,
                                  &PrefsState::BoxDeal, &PrefsState::MustOverTrump, &PrefsState::FullHonors,
                                  &PrefsState::PartialHonors, &PrefsState::RotateTrumps, &PrefsState::NoTrumpRounds,
                                  &PrefsState::QuickDisplay})
        Prefs.*p = -1;
    Prefs.TournamentSequenceCode = 7;
    ClearOptions();
    // Clearing turns a positive code negative and keeps its number. The second call below leaves
    // -7 alone, so clearing twice does not bring the tournament back.
    EXPECT_EQ(Prefs.TournamentSequenceCode, -7);
    // Of the eight variations only RotateTrumps (1) and NoTrumpRounds (2) survive; the other six
    // bits are gone.
    EXPECT_EQ(OnlinePrefsEncode(), 1 + 2);
    EXPECT_EQ(Prefs.LoserStarts, 0);
    EXPECT_EQ(Prefs.MustOverPlay, 0);
    EXPECT_EQ(Prefs.MustOverTrump, 0);
    EXPECT_EQ(Prefs.Penalty, 0);
    EXPECT_EQ(Prefs.QuickDisplay, -1);
    ClearOptions();
    EXPECT_EQ(Prefs.TournamentSequenceCode, -7);
    // The first tournament ends as well; no tournament stays none.
    for (const auto& [before, after] : {std::pair<qint16, qint16>{1, -1}, {0, 0}}) {
        Prefs.TournamentSequenceCode = before;
        ClearOptions();
        EXPECT_EQ(Prefs.TournamentSequenceCode, after) << before;
    }
}

TEST_F(MaskTest, CountingCountsTheGroupAndTheTournamentCodeWheneverSet)
{
    EXPECT_EQ(CountSetOptions(), 1); // every default: the tournament code is -1
    // A negative code still counts as set; only 0 takes it out, which leaves a base of nothing for
    // the count below.
    Prefs.TournamentSequenceCode = 0;
    EXPECT_EQ(CountSetOptions(), 0);
    Prefs.ShowOpponentFaceUp = -1;
    Prefs.NewGameDealCut = -1;
    Prefs.MustOverPlay = -1; // switched off by clearing but not counted
    Prefs.Penalty = -1;
    // Four options are on but only two are counted, and the code at 0 adds nothing.
    EXPECT_EQ(CountSetOptions(), 2);
}

TEST_F(MaskTest, TheOfflineSetComesBackAfterOnlinePlay)
{
    Prefs.AllTricks = -1;
    Prefs.ShowOpponentFaceUp = -1;
    Prefs.TournamentSequenceCode = 4;
    Prefs.NoAnimation = -1;
    // 1 puts the current set aside and 2 brings it back. The first call has to precede
    // ClearOptions(), which would otherwise have switched AllTricks off and turned the code 4 into
    // -4.
    OfflineOptions(1);
    ClearOptions();
    OnlinePrefsDecode(0);
    Prefs.ShowOpponentFaceUp = 0;
    Prefs.NoAnimation = 0;
    // The restore must reach the running deal too, not only Prefs, so this is switched off to show
    // that it comes back.
    game::Deal.OpponentHandFaceUp = 0;
    OfflineOptions(2);
    EXPECT_EQ(Prefs.AllTricks, -1);
    EXPECT_EQ(Prefs.TournamentSequenceCode, 4);
    EXPECT_EQ(Prefs.NoAnimation, -1);
    EXPECT_EQ(Prefs.ShowOpponentFaceUp, -1);
    EXPECT_EQ(game::Deal.OpponentHandFaceUp, -1);
}

TEST_F(MaskTest, ReadingStoresTheOwnMaskForOnlinePlay)
{
    Prefs.PlayerName = "Ann";
    platform::RegSetValue(PlayerKey("Ann"), "BoxDeal", "-1");
    // "True" is read as on, just like "-1", so the mask becomes 4 + 128 = 132.
    platform::RegSetValue(PlayerKey("Ann"), "PartialHonors", "True");
    Read();
    EXPECT_EQ(online::Link.Masks.OnlinePrefsAgreed[1], 4 + 128);
}

} // namespace
