/*
 * Checks the shell's small value helpers: picking and limiting numbers, reversing digits, padding
 * numbers to a pattern, and vetting player and font names. Most tests run a table of inputs
 * through one helper, tracing each row so that a failure names its input. Tests that read the
 * shell's fault record or its maker folder run on the program fixture; the others call the helpers
 * with no program state set up.
 */
#include "shell/error.h"
#include "shell/state.h"
#include "shell/values.h"
#include "tests/support/fixture.h"

#include <QDir>

namespace {

using testsupport::ProgramTest;

TEST(ValueHelpers, LargerAndSmallerRoundHalvesToEven)
{
    struct Row { double a, b; qint16 larger, smaller; };
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2.
    const Row rows[] = {
        {3, 7, 7, 3}, {7, 3, 7, 3}, {5, 5, 5, 5}, {2.5, 1, 2, 1}, {3.5, 1, 4, 1}, {-2.5, -9, -2, -9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " " << r.b);
        EXPECT_EQ(shell::LargerOf(r.a, r.b), r.larger);
        EXPECT_EQ(shell::SmallerOf(r.a, r.b), r.smaller);
    }
}

TEST_F(ProgramTest, LargerOfOutsideSixteenBitsReportsAndGivesZero)
{
    // 40000 is above 32767, the largest qint16, so the larger value cannot be returned.
    const qint16 larger = shell::LargerOf(40000, 1);
    EXPECT_EQ(larger, 0);
    // With no reporter behind the trap's door the overflow is kept in the shell's state.
    EXPECT_EQ(shell::App.LastFaultNumber, shell::kErrOverflow);
    EXPECT_EQ(shell::App.LastFaultLocation, "General:LargerOf (40000, 1)");
    EXPECT_EQ(shell::App.FaultCount, 1);
}

TEST(ValueHelpers, CheckLimitsTestsTheUpperBoundFirst)
{
    // Only crossed bounds reveal the order: 50 breaks both 60 and 40, and testing the lower first
    // would give 60.
    EXPECT_EQ(shell::CheckLimits(150, 0, 100), 100);
    EXPECT_EQ(shell::CheckLimits(-5, 0, 100), 0);
    EXPECT_EQ(shell::CheckLimits(42, 0, 100), 42);
    EXPECT_EQ(shell::CheckLimits(100, 0, 100), 100);
    EXPECT_EQ(shell::CheckLimits(50, 60, 40), 40);  // bounds crossed: above the upper gives the upper
    EXPECT_EQ(shell::CheckLimits(30, 60, 40), 60);  // below both: the lower
    // The result keeps its fraction, unlike the rounded results of LargerOf and SmallerOf.
    EXPECT_DOUBLE_EQ(shell::CheckLimits(2.75, 0.5, 2.5), 2.5);
}

TEST(ValueHelpers, ReverseDigits)
{
    struct Row { double in, out; };
    // Zeros that come to the front vanish (1200 gives 21), and only the whole part is kept: 123.45
    // reversed is 54.321, giving 54. The last row matches reversing 15 significant digits:
    // 9.00719925474099 becomes 99047452991700.9, cut to 99047452991700.
    const Row rows[] = {
        {1234, 4321}, {1200, 21}, {7, 7}, {0, 0}, {123.45, 54}, {999999999999999, 999999999999999},
        {100000000000000, 1}, {3233, 3323}, {-0.0, 0}, {1e15, 1}, {-120, 0}, {9007199254740992.0, 99047452991700},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_DOUBLE_EQ(shell::ReverseDigits(r.in), r.out);
    }
}

TEST(ValueHelpers, RightFormatPadsToThePatternLength)
{
    struct Row { double n; const char* pattern; const char* out; };
    // The pattern sets a least width, so 123456 is not cut by "#0". A sign uses up blank padding
    // but is added before forced zeros, making "-00042" six characters; -0.4 rounds to zero and
    // loses its sign.
    const Row rows[] = {
        {42, "###0", "  42"}, {42, "00000", "00042"}, {123456, "#0", "123456"}, {0, "#0", " 0"},
        {7, "######0", "      7"}, {12345, "####0", "12345"},
        // A league's average can fall below zero: the sign stands before the digits.
        {-42, "####0", "  -42"}, {-42, "00000", "-00042"}, {-0.4, "#0", " 0"}, {-1.6, "#0", "-2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern);
        EXPECT_EQ(shell::RightFormat(r.n, r.pattern), QString(r.out));
    }
}

TEST(ValueHelpers, YesOrNo)
{
    EXPECT_EQ(shell::YesOrNo(true), "Yes");
    EXPECT_EQ(shell::YesOrNo(false), "No");
}

TEST_F(ProgramTest, ValidPlayerNameRefusesWhatCannotBeAFileName)
{
    struct Row { const char* name; bool ok; };
    // Eight characters pass and nine fail; a dot is refused at the start but allowed inside.
    const Row rows[] = {
        {"Player", true}, {"Abcdefgh", true}, {"Abcdefghi", false}, {"", false}, {"Ann Lee", false},
        {"a?b", false}, {"a*b", false}, {"a/b", false}, {"a\\b", false}, {"a:b", false},
        {"a\"b", false}, {"a<b", false}, {"a>b", false}, {"a|b", false}, {"a\tb", false},
        {".hidden", false}, {"..", false}, {"J.Smith", true},
    };
    // Another test's game may have left its own temporary file in the folder; only the name
    // check's own file counts.
    const QDir folder(shell::App.MakerFolder);
    const QStringList before = folder.entryList({"*.tmp"}, QDir::Files);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(shell::ValidPlayerName(r.name), r.ok);
        // The test file never stays behind.
        EXPECT_EQ(folder.entryList({"*.tmp"}, QDir::Files), before);
    }
}

TEST_F(ProgramTest, ValidPlayerNameRefusesAllWhenTheMakerFolderCannotBeWritten)
{
    // The parent is missing too, so no test file can be created; "Player" passes in the test
    // above, so the folder alone causes the refusal.
    shell::App.MakerFolder = testsupport::TempHome() + "/no such folder/deeper";
    EXPECT_FALSE(shell::ValidPlayerName("Player"));
}

TEST(ValueHelpers, LegalFontNameChecksInstalledFamilies)
{
    // On Windows this name is an alias mapped to a real typeface, yet it must be accepted.
    EXPECT_TRUE(shell::LegalFontName("MS Shell Dlg"));
    EXPECT_FALSE(shell::LegalFontName("No Such Font Family 9z"));
}

} // namespace
