// The points details box: the text it builds from the deal's scoring entries.
#include "tests/support/fixture.h"

#include "game/state.h"
#include "scores/details.h"
#include "scores/entry.h"

namespace {

struct Entry {
    // side is 5 for the opponent and 10 for the person. win and lose are ten times a card's
    // number, plus a last digit that does not change its name: 142 and 140 both mean card 14, the
    // Ace of Diamonds. Cards run 1 to 13 Clubs, then Diamonds, Spades and Hearts, Ace first, so
    // 520 is the King of Hearts.
    qint16 side, win, lose;
};

struct DetailsCase {
    const char* name;
    std::vector<Entry> entries;
    // These feed only the two headings; the first case has 3 and 2 but no entries, and still
    // expects the "nothing scored" text.
    qint16 personPoints, computerPoints;
    const char* text;
};

// Trick numbers count entries across both sides, so alternating sides give the opponent tricks 1
// and 3.
const DetailsCase kCases[] = {
    {"nothing scored yet", {}, 3, 2, "No points scored yet."},
    {"every trick the person's",
     {{10, 520, 510}, {10, 20, 30}},
     2, 0,
     "Opponent (0 points) :\n    No points\n\n"
     "Player (2 pts) :\n    1 for King of Hearts over Queen (Trick 1)\n    1 for Two of Clubs over Three (Trick 2)"},
    {"a single trick scored",
     {{5, 10, 130}},
     0, 1,
     "Opponent (1 points) :\n    1 for Ace of Clubs over King (Trick 1)\n\n"
     "Player (0 pts) :\n    No points"},
    {"sides taking turns",
     {{5, 10, 130}, {10, 272, 400}, {5, 142, 150}, {10, 390, 380}},
     2, 2,
     "Opponent (2 points) :\n    1 for Ace of Clubs over King (Trick 1)\n    1 for Ace of Diamonds over Two (Trick 3)\n\n"
     "Player (2 pts) :\n    1 for Ace of Spades over Ace of Hearts (Trick 2)\n    1 for King of Spades over Queen (Trick 4)"},
};

class Details : public testsupport::ProgramTest {};

TEST_F(Details, NameEachScoringTrickUnderItsSide)
{
    for (const DetailsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        auto& d = game::Deal;
        // The deal is global, so the previous case's entries would otherwise carry over.
        d.ScoreEntryCount = 0;
        // Entered as the play enters them.
        for (const Entry& e : c.entries)
            scores::AddScoreEntry(e.side, "Trick", 1, e.win, e.lose);
        d.PlayerRoundPoints = c.personPoints;
        d.OpponentRoundPoints = c.computerPoints;
        QString text = scores::RoundDetailsText();
        EXPECT_EQ(text.toStdString(), std::string(c.text));
    }
}

TEST_F(Details, TheBoxCarriesTheDealNumber)
{
    game::Deal.RoundNumber = 4;
    game::Deal.ScoreEntryCount = 0;
    const auto seen = testsupport::PressFirstButtons([] { scores::ShowRoundDetails(); });
    // Stops the test if no box appeared, before texts[0] is read.
    ASSERT_EQ(seen.captions, QStringList{"Points Scored In Round 4"});
    EXPECT_EQ(seen.texts[0], "No points scored yet.");
}

} // namespace
