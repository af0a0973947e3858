// Card-design files: the layout-file reader's rules as a table of files and results, the
// design list of the program and data folders, and the card panel's lists.
#include "tests/cards/support.h"

#include "cards/design.h"
#include "cards/files.h"
#include "platform/stdbox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using cardtest::CardTest;
using cardtest::CloseBoxes;
using namespace cards;

// A program folder and a data folder of our own, with one real design picture and one of a
// wrong size.
class DesignFilesTest : public CardTest {
protected:
    // Both folders sit under this one, which QTemporaryDir deletes with its contents when the
    // fixture goes, so each test starts from an empty disk.
    QTemporaryDir root;
    QString program, data;

    // The base fixture is set up first, then the folders and pictures are made, and Point comes
    // last to name them to the program.
    void SetUp() override
    {
        CardTest::SetUp();
        program = root.filePath("program");
        data = root.filePath("data");
        QDir().mkpath(program + "/Cards/Images");
        QDir().mkpath(program + "/Cards/Layouts");
        QDir().mkpath(data + "/CustomCards/Layouts");
        // The real picture comes from the build folder's own program folder, so that must be in
        // place before these tests run; the assertion stops the set-up if it is not.
        const QString real = testsupport::BuildFolder() + "/programfolder/Cards/Images/Standard1.bmp";
        ASSERT_TRUE(QFile::copy(real, program + "/Cards/Images/Standard1.bmp"));
        // A valid BMP that fails only on its dimensions, so the reader gets past finding the file
        // and stops at the size check.
        QImage bad(285, 463, QImage::Format_RGB32);
        bad.fill(Qt::white);
        ASSERT_TRUE(bad.save(program + "/Cards/Images/Bad.bmp", "BMP"));
        Point();
    }

    // Kept apart from SetUp because the tests call it again after ResetProgramState. It only sets
    // the two paths, and the files on disk stay as they are.
    void Point()
    {
        shell::App.ProgramFolder = program;
        shell::App.DataFolder = data;
    }

    // Writes Latin-1 text with CR LF after every line, the last included. An existing file is
    // replaced, which lets one test write the same layout twice. A failed open returns from this
    // helper only, not from the calling test.
    void Write(const QString& path, const QStringList& lines)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join("\r\n") + "\r\n").toLatin1());
    }
};

TEST_F(DesignFilesTest, LayoutFileLinesAndTheirResults)
{
    struct Case {
        const char* what;
        QStringList lines;
        bool fault;            // a fault reported with the reader's location
        const char* box;       // the text of a box the reader shows, or null
        // Runs after a fault or a box too, to show what the reader had stored before it stopped.
        // Null means the row has nothing to say about the design.
        std::function<void(const DesignParams&)> check;
    };
    // A row ends in one of three ways: a clean read, a fault, or a box. A fault and a box both end
    // the reading, but lines already read stay in force: after "Corners = 2", the line "Corners 4"
    // faults, so Corners remains 2 and the PipSuitX = 9 below it is never taken. 40000 faults
    // because a qint16 ends at 32767.
    const Case cases[] = {
        {"comments and blanks only", {"' a comment", "", "      "}, false, nullptr,
         [](const DesignParams& d) {
             EXPECT_TRUE(d.ImageFile.isEmpty());
             // A key the file leaves out composes the cards as if it said 0.
             const qint16 keys[] = {d.PipSuitX, d.PipSuitY, d.PicSuitX, d.PicSuitY, d.Corners, d.CornerWidth,
                                    d.CornerHeight, d.CardIndSuitY, d.CardIndNumY, d.PictureSym, d.CardFrame,
                                    d.FixedJokers, d.DeckSizeMake};
             for (size_t i = 0; i < std::size(keys); ++i)
                 EXPECT_EQ(keys[i], 0) << "key " << i;
             // The lists count from 1, so places 1 to 4 are the four entries a file can give.
             for (int i = 1; i <= 4; ++i) {
                 EXPECT_EQ(d.CentPipAdjY[i], 0) << i;
                 EXPECT_EQ(d.RightPicOffset[i], 0) << i;
             }
             // The loop sets size class 3 and this file names no picture to change it. The cell
             // width expected is then 89, against 57 in the row where a picture brings class 1.
             EXPECT_EQ(Sheet.CellWidth, 89); }},
        {"list into an integer key, list buffer kept", {"PipSuitX = 3, 4", "CentPipAdjY = 7"}, false, nullptr,
         [](const DesignParams& d) { EXPECT_EQ(d.PipSuitX, 4); EXPECT_EQ(d.CentPipAdjY[1], 3);
                                     // A value with commas fills a list buffer and leaves its last
                                     // number, 4, in the integer key. A value without a comma does
                                     // not touch that buffer, so CentPipAdjY takes over 3, 4 and 0
                                     // from the line before, and its own 7 appears nowhere in the
                                     // list.
                                     EXPECT_EQ(d.CentPipAdjY[2], 4); EXPECT_EQ(d.CentPipAdjY[3], 0); }},
        {"full lists, last value of a key wins", {"PicSuitSide = 1, 2, 3", "RightPicOffset=-1,-2,3,4", "Corners = 2", "Corners = 4"}, false, nullptr,
         [](const DesignParams& d) { EXPECT_EQ(d.PicSuitSide[3], 3); EXPECT_EQ(d.RightPicOffset[1], -1);
                                     // Negative entries are accepted, and blanks around the equals
                                     // sign and after commas make no difference. Corners is given
                                     // as 2 and then 4, and the later line stands.
                                     EXPECT_EQ(d.RightPicOffset[4], 4); EXPECT_EQ(d.Corners, 4); }},
        {"the picture sets the size class", {"ImageSource = Cards", "ImageFile = Standard1.bmp", "FixedJokers = 1"}, false, nullptr,
         [](const DesignParams& d) { EXPECT_EQ(d.ImageFile, "Standard1.bmp"); EXPECT_EQ(Sheet.CardImageSizeClass, 1);
                                     // The class was 3 before the read; the dimensions of
                                     // Standard1.bmp bring it to 1, and the cell and symbol sizes
                                     // follow.
                                     EXPECT_EQ(Sheet.CellWidth, 57); EXPECT_EQ(Sheet.SymbolSize, 13); EXPECT_EQ(d.FixedJokers, 1); }},
        {"a value may hold =", {"DeckName = A=B"}, false, nullptr,
         [](const DesignParams& d) { EXPECT_EQ(d.DeckName, "A=B"); }},
        {"tabs are not blanks", {"\tCorners = 4"}, false, nullptr,
         [](const DesignParams& d) { EXPECT_EQ(d.Corners, 0); }},
        {"trailing comment", {"Corners = 4 ' four"}, true, nullptr, nullptr},
        {"line without =", {"Corners = 2", "Corners 4", "PipSuitX = 9"}, true, nullptr,
         [](const DesignParams& d) { EXPECT_EQ(d.Corners, 2); EXPECT_EQ(d.PipSuitX, 0); }},
        {"beyond 16 bits", {"PipSuitX = 40000"}, true, nullptr, nullptr},
        {"not a whole number", {"PipSuitY = 1.5"}, true, nullptr, nullptr},
        {"five list entries", {"CentPipAdjY = 1, 2, 3, 4, 5"}, true, nullptr, nullptr},
        {"back name with a comma", {"BackName1 = Red, Blue"}, true, nullptr, nullptr},
        {"missing picture stops reading", {"ImageSource = Cards", "ImageFile = Missing.bmp", "Corners = 4"}, false, "Image File not found!",
         [](const DesignParams& d) { EXPECT_EQ(d.Corners, 0); EXPECT_TRUE(d.ImageFile.isEmpty()); }},
        {"source leaving the program folder", {"ImageSource = ../program/Cards", "ImageFile = Standard1.bmp"}, false, "Image File not found!", nullptr},
        {"file leaving the images folder", {"ImageSource = Cards", "ImageFile = ..\\Images\\Standard1.bmp"}, false, "Image File not found!", nullptr},
        {"file naming a drive", {"ImageSource = Cards", "ImageFile = C:Standard1.bmp"}, false, "Image File not found!", nullptr},
        {"wrong picture size", {"ImageSource = Cards", "ImageFile = Bad.bmp", "Corners = 4"}, false, "Image File dimensions are invalid!",
         [](const DesignParams& d) { EXPECT_EQ(Sheet.CardImageSizeClass, 3); EXPECT_EQ(d.Corners, 0); }},
        {"letter case of the file name", {"ImageSource = cards", "ImageFile = STANDARD1.BMP"}, false, nullptr,
         [](const DesignParams& d) { EXPECT_EQ(d.ImageFile, "STANDARD1.BMP"); EXPECT_EQ(Sheet.CardImageSizeClass, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults and design values of the row before must be gone, or its count and keys would
        // pass for this row's. Point has to come after the reset to set the folders again.
        testsupport::ResetProgramState();
        Sheet = SheetState{};
        // A class that Standard1.bmp does not have, so a row can tell whether its picture changed
        // it.
        Sheet.CardImageSizeClass = 3;
        Point();
        const QString file = root.filePath("Case1.txt");
        Write(file, c.lines);
        // GetParameters takes no argument: it reads the file named here and puts the result in
        // Sheet.Design.
        Sheet.LoadedLayoutFile = file;
        platform::SetClipboardText("");
        const cardtest::Boxes boxes = CloseBoxes([] { GetParameters(); });
        // Checked both ways: a row marked as a fault must raise one, and every other row must
        // raise none.
        EXPECT_EQ(shell::App.FaultCount != 0, c.fault);
        if (c.fault) {
            EXPECT_EQ(shell::App.LastFaultLocation, "Cardmake:GetParameters");
        }
        // A row that names a box must have shown it, and a clean row must have shown none. For a
        // fault row without a named box, the boxes are left unchecked, since reporting the fault
        // may show one of its own.
        if (c.box) {
            EXPECT_TRUE(boxes.Said(c.box));
        } else if (!c.fault) {
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
        }
        if (c.check)
            c.check(Sheet.Design);
    }
}

// The second file names a picture but no source. It is found only because "Cards" from the first
// file is still in force, so Sheet must not be reset between the two reads.
TEST_F(DesignFilesTest, ImageSourceCarriesOverFromTheFileReadBefore)
{
    Write(root.filePath("A.txt"), {"ImageSource = Cards", "ImageFile = Standard1.bmp"});
    Write(root.filePath("B.txt"), {"ImageFile = Standard1.bmp"});
    Sheet.LoadedLayoutFile = root.filePath("A.txt");
    GetParameters();
    Sheet.LoadedLayoutFile = root.filePath("B.txt");
    const cardtest::Boxes boxes = CloseBoxes([] { GetParameters(); });
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(Sheet.Design.ImageFile, "Standard1.bmp");
}

TEST_F(DesignFilesTest, DesignListHoldsCustomThenProgramDesigns)
{
    for (const char* f : {"Lace2.txt", "Lace3.txt"})
        Write(data + "/CustomCards/Layouts/" + f, {"BackName1=Lace Back", "BackName2 = Second"}); // blanks or none
    // All three get the same lines here, and Standard2.txt is then written anew below with two
    // backs and a deck name between them.
    for (const char* f : {"Standard2.txt", "Nocturne2.txt", "Nocturne3.txt"})
        Write(program + "/Cards/Layouts/" + f, {"' no backs named", "BackName2 = Only Two"});
    Write(program + "/Cards/Layouts/Standard2.txt", {"BackName1 = Blue", "DeckName = x", "BackName2 = Red"});
    // A folder named like a layout file is no design.
    ASSERT_TRUE(QDir().mkpath(data + "/CustomCards/Layouts/Grid2.txt"));
    LoadCardDesignNames();
    // Two Lace files, two Nocturne files and one Standard file make 5. The same name in two sizes
    // counts as two entries, and the folder Grid2.txt adds none.
    ASSERT_EQ(Sheet.DesignCount, 5);
    EXPECT_TRUE(Sheet.DesignNamesLoaded);
    int laces = 0;
    for (int i = 1; i <= Sheet.DesignCount; ++i) {
        const DesignEntry& e = Sheet.DesignList[i];
        // Kind is 1 for a design from the data folder and 2 for one from the program folder.
        EXPECT_EQ(e.Kind, e.Name == "Lace" ? 1 : 2);
        laces += e.Name == "Lace";
        // The size is the digit before the extension: Lace3.txt gives the name Lace and the size
        // 3.
        EXPECT_TRUE(e.Size == 2 || e.Size == 3);
    }
    EXPECT_EQ(laces, 2);
    EXPECT_EQ(Sheet.DesignList[1].Name, "Lace"); // the custom folder comes first

    QComboBox design, back, names;
    qint16 flag = 0;
    // Different designs for deck and back, so a mix-up of the two combos would show in their
    // current texts.
    prefs::Prefs.CardDeckDesign = "Nocturne";
    prefs::Prefs.CardBackDesign = "Standard";
    Sheet.CardImageSizeClass = 2;
    LoadCardDesignCombo(2, {&design, &back, &names, &flag});
    QStringList items;
    for (int i = 0; i < design.count(); ++i)
        items << design.itemText(i);
    // Each design is offered once, although Lace and Nocturne have two files each. Custom designs
    // carry a star after the name.
    EXPECT_EQ(items, QStringList({"Lace *", "Nocturne", "Standard"}));
    EXPECT_EQ(design.currentText(), "Nocturne");
    EXPECT_EQ(back.currentText(), "Standard");
    EXPECT_EQ(flag, 0);
    // The back names belong to the chosen back design, Standard, and not to the deck design. The
    // DeckName line between its two backs does not end the search for them.
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names.itemText(0), "Blue");
    EXPECT_EQ(names.itemText(1), "Red");

    // The name goes in with its star, just as the combo shows it. The count of 2 afterwards shows
    // that the earlier names are replaced, not added to.
    LoadCardBackCombo("Lace *", &names);
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names.itemText(0), "Lace Back");
    EXPECT_EQ(names.itemText(1), "Second");
}

TEST_F(DesignFilesTest, TooManyDesignsOrANameWithoutSizeDigitIsAFault)
{
    // Numbers 0 to 100 make 101 files, one more than the list takes. The x after the number is
    // needed: without it QString would read the place marker as %22 instead of %2.
    for (int i = 0; i < 101; ++i)
        Write(QString("%1/CustomCards/Layouts/D%2x2.txt").arg(data).arg(i), {"' design"});
    CloseBoxes([] { LoadCardDesignNames(); });
    // A load that faults leaves the flag unset, though the 100 entries taken before it stay
    // counted.
    EXPECT_FALSE(Sheet.DesignNamesLoaded);
    EXPECT_EQ(Sheet.DesignCount, 100);
    EXPECT_EQ(shell::App.LastFaultLocation, "Cardmake:LoadCardDesignNames");

    // The second half needs a clean count, and the folder emptied of its 101 files, or they would
    // raise the same fault before Plain.txt could be judged.
    testsupport::ResetProgramState();
    Sheet = SheetState{};
    QDir(data + "/CustomCards/Layouts").removeRecursively();
    QDir().mkpath(data + "/CustomCards/Layouts");
    Point();
    Write(data + "/CustomCards/Layouts/Plain.txt", {"' no size digit"});
    CloseBoxes([] { LoadCardDesignNames(); });
    EXPECT_FALSE(Sheet.DesignNamesLoaded);
    EXPECT_EQ(shell::App.FaultCount, 1);
    EXPECT_EQ(shell::App.LastFaultLocation, "Cardmake:LoadCardDesignNames");
}

// Card files named in layout files and preferences are found whatever their letter case, in any
// folder of the path; a name that matches nothing is left as it was given.
TEST(CardFilesTest, NamesFindTheFileOnDiskWhateverTheirLetterCase)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + "/Cards/Images");
    for (const char* name : {"/Cards/Images/Standard2.bmp", "/Cards/Layout.txt"}) {
        QFile f(root + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("card file");
    }
    // The last field is true only for a file: a folder may be found and have its letter case put
    // right, yet it does not exist as a card file.
    struct Row {
        const char* asked; // under the folder
        const char* found; // under the folder; null: under the folder as asked
        bool file;
    };
    // A path that exists as given comes back unchanged, doubled slash included. One that has to be
    // searched for is rebuilt from the names on disk, so "/cards//images/Standard2.bmp" loses its
    // second slash. If one part matches nothing, the whole path comes back as asked, even the
    // parts that could have been matched.
    const Row rows[] = {
        {"/Cards/Images/Standard2.bmp", nullptr, true},
        // Found as given, a path is kept to the letter.
        {"/Cards//Images/Standard2.bmp", nullptr, true},
        {"/Cards/Images/", nullptr, false},
        {"/Cards/Images/STANDARD2.BMP", "/Cards/Images/Standard2.bmp", true},
        {"/cards/images/standard2.bmp", "/Cards/Images/Standard2.bmp", true},
        {"/CARDS/Layout.txt", "/Cards/Layout.txt", true},
        {"/cards//images/Standard2.bmp", "/Cards/Images/Standard2.bmp", true},
        {"/cards/images", "/Cards/Images", false},
        {"/cards/images/Standard3.bmp", nullptr, false},
        {"/cards/sounds/Standard2.bmp", nullptr, false},
        {"/Cards/Images/Standard2.bmp/x", nullptr, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.asked);
        const QString asked = root + r.asked;
        EXPECT_EQ(cards::FindNoCase(asked), r.found ? root + r.found : asked);
        EXPECT_EQ(cards::CardFileExists(asked), r.file);
    }
    // Relative to the working folder, too.
    const QString kept = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back below. The checks in
    // between use EXPECT, which does not leave the test, so that line is reached even when they
    // fail.
    ASSERT_TRUE(QDir::setCurrent(root));
    // A relative name stays relative: only its letter case changes.
    EXPECT_EQ(cards::FindNoCase("cards/LAYOUT.TXT"), "Cards/Layout.txt");
    EXPECT_TRUE(cards::CardFileExists("CARDS/layout.txt"));
    QDir::setCurrent(kept);
    EXPECT_EQ(cards::FindNoCase(""), "");
    EXPECT_FALSE(cards::CardFileExists(""));
    // A name of blanks alone counts as no file, like the empty one.
    EXPECT_FALSE(cards::CardFileExists("   "));
}

// A file's stamp tells one version of it from another; a folder or a missing file has none.
TEST(CardFilesTest, AStampChangesWithTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Standard2.txt");
    EXPECT_EQ(cards::FileStamp(path), "");
    EXPECT_EQ(cards::FileStamp(dir.path()), "");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DeckName = Standard\r\n");
    // Closing writes out what QFile still buffers; the size in the stamp depends on it.
    f.close();
    const QString first = cards::FileStamp(path);
    // The stamp begins with the path and the size in bytes, set apart by bars. The line has 19
    // characters and CR LF adds 2, which makes 21. What follows the second bar is not compared
    // with a fixed value.
    EXPECT_TRUE(first.startsWith(path + "|21|")) << first.toStdString();
    EXPECT_EQ(cards::FileStamp(path), first);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("'\r\n");
    f.close();
    const QString second = cards::FileStamp(path);
    // The apostrophe and CR LF add 3 bytes to the 21.
    EXPECT_TRUE(second.startsWith(path + "|24|")) << second.toStdString();
}

TEST(CardNamesTest, StripHelpersAndNameSafety)
{
    struct Row { QString in, ext, nulls; };
    // StripExt takes off ".txt", even when nothing else is left, but leaves ".jpeg" on. StripNulls
    // cuts at the first null character and drops all that follows. The nulls are added as QChar
    // because a plain literal would end at the first one.
    const Row rows[] = {
        {"Lace2.txt", "Lace2", "Lace2.txt"},
        {"photo.jpeg", "photo.jpeg", "photo.jpeg"},
        {".txt", "", ".txt"},
        {"abc", "abc", "abc"},
        {QString("Lace2.txt") + QChar(0) + QChar(0) + "junk", QString("Lace2.txt") + QChar(0) + QChar(0) + "junk", "Lace2.txt"},
        {"", "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(StripExt(r.in), r.ext);
        EXPECT_EQ(StripNulls(r.in), r.nulls);
    }
    // A single dot or a blank within a name is accepted. Two dots in a row, either slash or a
    // colon is refused, since with these a name could lead out of its folder.
    for (const char* ok : {"Standard", "Lace", "Two Words", "a.b"})
        EXPECT_TRUE(SafeNamePart(ok)) << ok;
    for (const char* bad : {"..", "../x", "a/b", "a\\b", "c:x", "x.."})
        EXPECT_FALSE(SafeNamePart(bad)) << bad;
}

} // namespace
