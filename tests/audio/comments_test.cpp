// The spoken comment lines: terse and varied wordings, the emphasis markers of each engine,
// the memory that keeps a wording from coming twice in a row, and the greeting by the hour.
#include "tests/audio/audio_fixture.h"

#include "audio/comments.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "game/state.h"
#include "prefs/state.h"

#include <QMap>

namespace {

using audio::Audio;

// Picks the engine and the wording mode for the lines that follow: in these tests 1 gives the
// fixed wordings and 2 the varied ones.
void Speech(qint16 engine, qint16 mode)
{
    Audio.SpeechCurrent.Engine = engine;
    Audio.SpeechCurrent.Mode = mode;
}

// Asks for a situation until each of its wordings has come up; wording number -> line.
QMap<int, QString> AllWordings(int situation, int count)
{
    QMap<int, QString> seen;
    // Situation 111 records its wording in slot 11, shared with situation 11, so reading slot 111
    // would miss it.
    const int slot = situation == 111 ? 11 : situation;
    // Draws are random, so a wording may repeat before all have come up. The cap of 500 ends the
    // loop if one never does, and the caller then sees a map smaller than count.
    for (int i = 0; i < 500 && seen.size() < count; ++i) {
        const QString line = audio::GetRandomText(situation);
        seen[Audio.Speech.LastSpeechCode[slot]] = line;
    }
    return seen;
}

TEST_F(AudioTest, TerseModeGivesTheFixedWordingAndRemembersNothing)
{
    Speech(audio::kVoicePair, 1);
    game::Deal.RoundNumber = 3;
    struct Row {
        int situation;
        const char* line;
    };
    // The round number set above appears in none of these lines, as the terse wordings leave
    // numbers out. A situation without a terse wording gives a single space, not an empty string.
    const Row rows[] = {
        {16, "Mine "}, {5, "Your round  "}, {9, "Tied game "}, {18, "<emph>I </emph>start "}, {11, "Sure? "}, {111, "Sure? "},
        {0, " "}, {25, " "}, {21, " "},
        {50, " "}, // the remark on the person's scoring has no wording of its own
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.situation);
        EXPECT_EQ(audio::GetRandomText(r.situation).toStdString(), r.line);
    }
    // Every slot is checked, not just those asked for, so a terse line that wrote to another
    // situation's memory would also fail.
    for (qint16 last : Audio.Speech.LastSpeechCode)
        EXPECT_EQ(last, 0);
}

TEST_F(AudioTest, StandardWordingsCarryTheEnginesEmphasisMarkers)
{
    prefs::Prefs.PlayerName = "Ann";
    game::Deal.RoundNumber = 3;
    game::Deal.GameNumber = 2;
    struct Row {
        qint16 engine;
        int situation;
        int count;
        int wording;
        const char* line;
    };
    // Each row gives the number of wordings to collect and the one whose text is compared. Spacing
    // is compared exactly, double spaces included. Situation 10 names the next game: with
    // GameNumber 2 the line asks about game 3.
    const Row rows[] = {
        {audio::kVoicePair, 16, 4, 3, "<emph>I </emph>am dealing "},
        {audio::kVoiceControl, 16, 4, 3, "\\emp\\I am dealing "},
        {audio::kWordLibrary, 17, 4, 4, "You deal this "},
        {audio::kNoEngine, 17, 4, 4, "You deal this "},
        {audio::kVoicePair, 19, 4, 4, "<emph>Play your first card "},
        {audio::kVoicePair, 4, 4, 1, "Round  3 to <emph>me</emph> "},
        {audio::kWordLibrary, 6, 3, 3, "You have tied round 3 "},
        {audio::kWordLibrary, 9, 3, 1, "We tied game  2 "},
        {audio::kVoicePair, 9, 3, 3, "You have tied game 2 "},
        {audio::kWordLibrary, 10, 5, 3, "Continue to game 3? "},
        {audio::kWordLibrary, 12, 7, 6, "Bye  for now Ann "},
        {audio::kWordLibrary, 22, 3, 1, "Hello again Ann "},
        {audio::kWordLibrary, 111, 8, 4, "OK to finish? "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.engine) + " " + std::to_string(r.situation));
        Speech(r.engine, 2);
        const QMap<int, QString> all = AllWordings(r.situation, r.count);
        EXPECT_EQ(all.size(), r.count);
        EXPECT_EQ(all.value(r.wording).toStdString(), r.line);
    }
}

TEST_F(AudioTest, ANameIsNeverTakenForMarkupAndEveryLineReachesThePairClosed)
{
    prefs::Prefs.PlayerName = "<Ann & \\emp\\Bob>";
    struct Row {
        qint16 engine;
        const char* line;
    };
    // The voice pair reads XML-like tags, so <, > and & are escaped and backslashes stay. For the
    // voice control each backslash becomes a space, which turns "& \emp\Bob" into "&  emp Bob".
    // The word library gets the name unchanged.
    const Row rows[] = {
        {audio::kVoicePair, "Hello &lt;Ann &amp; \\emp\\Bob&gt; "},
        {audio::kVoiceControl, "Hello <Ann &  emp Bob> "},
        {audio::kWordLibrary, "Hello <Ann & \\emp\\Bob> "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.engine);
        Speech(r.engine, 2);
        EXPECT_EQ(AllWordings(2, 8).value(1).toStdString(), r.line);
    }
    struct Wrap {
        const char* text;
        const char* markup;
    };
    // An emphasis left open by a wording is closed inside the pitch element, since the tags must
    // nest; one already closed gets no second end tag, and plain text is only wrapped.
    const Wrap wraps[] = {
        {"<emph>Play your first card ", "<pitch absmiddle=\"-3\"><emph>Play your first card </emph></pitch>"},
        {"<emph>I </emph>am dealing ", "<pitch absmiddle=\"-3\"><emph>I </emph>am dealing </pitch>"},
        {"Your deal ", "<pitch absmiddle=\"-3\">Your deal </pitch>"},
    };
    for (const Wrap& w : wraps)
        EXPECT_EQ(audio::VoicePairMarkup(-3, w.text).toStdString(), w.markup);
}

TEST_F(AudioTest, AWordingNeverComesTwiceInARowAndTheTwoConfirmationsShareTheirMemory)
{
    Speech(audio::kWordLibrary, 2);
    QString before = audio::GetRandomText(13);
    for (int i = 0; i < 40; ++i) {
        const QString line = audio::GetRandomText(13);
        EXPECT_NE(line, before);
        before = line;
    }
    // The wording numbers are compared here because the two situations are separate lists: what
    // must differ is the number held in the shared slot, even straight after a draw from the other
    // situation.
    for (int i = 0; i < 40; ++i) {
        audio::GetRandomText(111);
        const qint16 exitWording = Audio.Speech.LastSpeechCode[11];
        audio::GetRandomText(11);
        EXPECT_NE(Audio.Speech.LastSpeechCode[11], exitWording);
    }
}

TEST_F(AudioTest, TheGameResultIsSpokenOnceAndThenCleared)
{
    Speech(audio::kWordLibrary, 2);
    game::Deal.GameNumber = 4;
    QString withResult;
    for (int i = 0; i < 200 && withResult.isEmpty(); ++i) {
        // Set again on each pass because every call clears it, whichever wording was drawn. Only
        // wording 1 is kept; if it never comes up in 200 draws, withResult stays empty and the
        // comparison below fails.
        game::Deal.GameResultText = " 12points.";
        const QString line = audio::GetRandomText(8);
        EXPECT_TRUE(game::Deal.GameResultText.isEmpty());
        if (Audio.Speech.LastSpeechCode[8] == 1)
            withResult = line;
    }
    // The second space before 12points comes from the result text itself, which starts with one.
    EXPECT_EQ(withResult.toStdString(), "You won game  4 by  12points. ");
    game::Deal.GameResultText = "kept?";
    audio::GetRandomText(13);
    EXPECT_TRUE(game::Deal.GameResultText.isEmpty()) << "any line clears it";
}

TEST_F(AudioTest, AnotherGameAfterTheLastNumberGivesAnEmptyLine)
{
    Speech(audio::kWordLibrary, 1);
    // The largest signed 16-bit value: the line would have to name game 32768, which does not fit,
    // so the result is empty rather than a wrong number.
    game::Deal.GameNumber = 32767;
    EXPECT_TRUE(audio::GetRandomText(10).isEmpty());
}

// The hour is passed in, so the test depends on neither the clock nor the sound fixture.
TEST(TimeOfDay, ChangesAtTheHour)
{
    struct Row {
        int kind;
        int hour;
        const char* phrase;
    };
    // The rows sit on both sides of each change. Kind 1 turns to afternoon at 12 and evening at
    // 18; kind 2 changes at 16 and again at 20, so hour 19 still gives the pleasant evening.
    const Row rows[] = {
        {1, 0, "Good morning "},  {1, 11, "Good morning "},         {1, 12, "Good afternoon "},
        {1, 17, "Good afternoon "}, {1, 18, "Good evening "},      {1, 23, "Good evening "},
        {2, 15, "Have a nice day "}, {2, 16, "Have a pleasant evening "}, {2, 19, "Have a pleasant evening "},
        {2, 20, "Goodnight "},    {3, 0, "Have a nice day "},
    };
    for (const Row& r : rows)
        EXPECT_EQ(audio::TimeOfDayAt(r.kind, r.hour).toStdString(), r.phrase) << r.kind << " at " << r.hour;
}

} // namespace
