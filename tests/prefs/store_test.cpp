#include "prefs/cardswitch.h"
#include "prefs/options.h"
#include "prefs/safemode.h"
#include "prefs/store.h"
#include "shell/values.h"
#include "tests/prefs/prefs_fixture.h"
#include "tests/support/readonly.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>


namespace {

using namespace prefstest;
using namespace prefs;

class StoreTest : public PrefsTest {
protected:
    void Store(const QString& name, const QString& data) { platform::RegSetValue(PlayerKey("Ann"), name, data); }
    std::optional<QString> Stored(const QString& name, const QString& player = "Ann")
    {
        return platform::RegGetValue(PlayerKey(player), name);
    }
};

// A card size the player's deck design cannot be drawn at: the person is told the design's file
// is missing, and the player goes back to the standard deck and backs, in the store as well. A
// design that is there changes nothing of the kind.
TEST_F(StoreTest, ACardSizeTheDesignLacksTakesThePlayerBackToTheStandardDesigns)
{
    struct Row {
        const char* what;
        const char* design;
        bool told;
        const char* after;
    };
    const Row rows[] = {{"a design that is not there", "Nowhere", true, "Standard"},
                        {"the standard design", "Standard", false, "Standard"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Prefs.PlayerName = "Ann";
        Prefs.CardDeckDesign = r.design;
        Prefs.CardBackDesign = r.design;
        Store("CardDeckDesign", r.design);
        Store("CardBackDesign", r.design);
        const auto seen = testsupport::PressFirstButtons([] { prefs::SwitchToLargeCards(false); });
        EXPECT_EQ(seen.captions.contains("Corvane Duel Cannot Change Card Size"), r.told) << seen.captions.join('|').toStdString();
        EXPECT_EQ(Prefs.CardDeckDesign, r.after);
        EXPECT_EQ(Prefs.CardBackDesign, r.after);
        EXPECT_EQ(Stored("CardDeckDesign").value_or("none"), r.after);
        EXPECT_EQ(Stored("CardBackDesign").value_or("none"), r.after);
    }
}

TEST_F(StoreTest, IntegerReaderTurnsStoredTextIntoNumbers)
{
    struct Row { const char* stored; qint16 def; qint16 want; };
    const Row rows[] = {
        {"True", 5, -1}, {"TRUE", 5, 0}, {"Trueish", 5, -1}, {"False", 5, 0},
        {" 12 ", 5, 12}, {"2.5", 5, 2}, {"3.5", 5, 4}, {"-2.5", 5, -2}, {"1e3", 5, 1000},
        {"-32768", 5, -32768}, {"32767", 5, 32767}, {"32768", 5, 5}, {"99999", 7, 7}, {"-40000", 7, 7},
        {"abc", 5, 0}, {"", 5, 0}, {"   ", 5, 0}, {"inf", 5, 0}, {"nan", 5, 0},
        {"99999999999999999999999", 9, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        Store("V", r.stored);
        EXPECT_EQ(IniReadInteger("Ann", "V", r.def), r.want);
    }
    EXPECT_EQ(IniReadInteger("Ann", "Missing", -999), -999);
}

// Under a locale with a decimal comma the stored numbers read both as that locale writes them and
// as plain decimals, which the store holds whatever the locale was when they were written.
TEST_F(StoreTest, NumbersReadInTheLocalesOwnFormAndAsPlainDecimals)
{
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Row { const char* stored; qint16 want; };
    const Row rows[] = {
        {"3,5", 4}, {"3.5", 4}, {"2,5", 2}, {"-12,4", -12}, {"1.250,6", 1251}, {"7", 7}, {"abc", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        Store("V", r.stored);
        EXPECT_EQ(IniReadInteger("Ann", "V", 5), r.want);
        EXPECT_EQ(IniReadLong("Ann", "V", 77), r.want);
    }
    QLocale::setDefault(kept);
}

TEST_F(StoreTest, LongReaderTakesThirtyTwoBitsAndNoWords)
{
    struct Row { const char* stored; qint32 want; };
    const Row rows[] = {
        {"True", 0}, {"40000", 40000}, {"-2147483648", -2147483647 - 1}, {"2147483648", 77},
        {"14351358", 14351358}, {"abc", 0}, {"", 0}, {"12.5", 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        Store("V", r.stored);
        EXPECT_EQ(IniReadLong("Ann", "V", 77), r.want);
    }
    EXPECT_EQ(IniReadLong("Ann", "Missing", 123456), 123456);
}

TEST_F(StoreTest, StringReaderTrimsStoredTextAndDefault)
{
    Store("Name", "  Ann Lee  ");
    EXPECT_EQ(IniReadString("Ann", "Name", "x"), "Ann Lee");
    EXPECT_EQ(IniReadString("Ann", "Missing", "  Fallback "), "Fallback");
    Store("Huge", QString(100000, 'z'));
    EXPECT_EQ(IniReadString("Ann", "Huge", "").size(), 100000);
}

TEST_F(StoreTest, FilenameReaderChecksTheFile)
{
    const QString folder = shell::App.DataFolder + "/files";
    const QString present = WriteFile(folder + "/present.wav");
    const QString fallback = WriteFile(folder + "/fallback.wav");
    const QString gone = folder + "/gone.wav";
    struct Row { QString stored; QString def; QString want; };
    const Row rows[] = {
        {"[none]", fallback, ""},
        {"  [none]  ", fallback, ""},
        {present, fallback, present},
        {" " + present + " ", fallback, present},
        {gone, fallback, fallback},
        {gone, folder + "/alsogone.wav", ""},
        {folder + "/[none]", fallback, folder + "/[none]"},
        {"", fallback, fallback},
        {folder + "/*.wav", fallback, fallback}, // a pattern is no file
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(qPrintable(r.stored));
        Store("F", r.stored);
        EXPECT_EQ(IniReadFilename("Ann", "F", r.def), r.want);
    }
}

TEST_F(StoreTest, WriterSkipsAValueEqualToItsSkipValueByKind)
{
    struct Row { const char* what; IniValue value; IniValue skip; std::optional<QString> stored; };
    const Row rows[] = {
        {"0 against 0", 0, 0, std::nullopt},
        {"0 against false", 0, false, std::nullopt},
        {"-1 against true", qint16(-1), true, std::nullopt},
        {"1000 against 500", 1000, 500, "1000"},
        {"text against text of other case", "Abc", "abc", "Abc"},
        {"text against equal text", "Abc", "Abc", std::nullopt},
        {"number against text", 2, "2", "2"},
        {"text against number", "2", 2, "2"},
        {"true value", true, 0, "True"},
        {"single-precision number", 1.5f, -999, "1.5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        platform::RegDeleteValue(PlayerKey("Ann"), "W");
        IniWrite("Ann", "W", r.value, r.skip);
        EXPECT_EQ(Stored("W"), r.stored);
    }
}

TEST_F(StoreTest, StringAndSoundWritersCompareTrimmedWithoutCase)
{
    IniWriteString("Ann", "S", "Standard ", "standard");
    EXPECT_FALSE(Stored("S").has_value());
    IniWriteString("Ann", "S", " Standard ", " StandardX");
    EXPECT_EQ(Stored("S"), " Standard "); // written exactly as given
    IniWriteSoundFile("Ann", "Snd", "", "/x/card.wav");
    EXPECT_EQ(Stored("Snd"), "[none]");
    IniWriteSoundFile("Ann", "Snd2", "/X/CARD.WAV", "/x/card.wav");
    EXPECT_FALSE(Stored("Snd2").has_value());
}

TEST_F(StoreTest, SectionsResolveToMakerProductAndPlayerKeys)
{
    EXPECT_EQ(ResolveSection(kProduct, ""), "");
    EXPECT_EQ(ResolveSection(kProduct, "Corvane Duel"), "Corvane Duel");
    EXPECT_EQ(ResolveSection(kProduct, "corvane duel"), "Corvane Duel\\corvane duel");
    EXPECT_EQ(ResolveSection(kProduct, "Ann"), "Corvane Duel\\Ann");
    IniWrite("", "LastGameRun", 5, 0);
    IniWrite(kProduct, "LastExitOK", -1, 99);
    IniWrite("Ann", "AutoStart", -1, 0);
    EXPECT_EQ(platform::RegGetValue(kUserMaker, "LastGameRun").value_or(""), "5");
    EXPECT_EQ(platform::RegGetValue(ProductKey(), "LastExitOK").value_or(""), "-1");
    EXPECT_EQ(Stored("AutoStart"), "-1");
}

TEST_F(StoreTest, RegistryReadDropsATrailingZeroAndReadsVoicesFromTheMachine)
{
    Store("Z", QString("abc") + QChar(0));
    EXPECT_EQ(RegistryRead("Corvane Duel\\Ann", "Z", "d"), "abc");
    EXPECT_EQ(RegistryRead("Corvane Duel\\Ann", "Missing", "d"), "d");
    const QString voice = "SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\Sam";
    platform::RegSetValue(QString(platform::kMachineRoot) + "\\" + voice, "", "installed");
    EXPECT_EQ(RegistryRead(voice, "", "none"), "installed");
    EXPECT_EQ(RegistryRead("Voices\\tokens\\Sam", "", "none"), "none"); // the case of the marker counts
}

TEST_F(StoreTest, FinishingMarkerStopsEveryWriterOfAPlayersSection)
{
    Store("Old", "1");
    Prefs.PlayerName = kFinishingMarker;
    IniWrite(kFinishingMarker, "A", 1, 0);
    IniWriteString("!!!finishing!!!", "B", "x", "");
    EXPECT_FALSE(platform::RegKeyExists(PlayerKey(kFinishingMarker)));
    // A name kept from before the end cannot write either.
    IniWrite("Ann", "A", 1, 0);
    IniWriteString("Ann", "B", "x", "");
    IniWriteSoundFile("Ann", "C", "", "y");
    IniDeleteValue(kProduct, "Ann", "Old");
    IniDelete("Ann");
    SaveOptions();
    EXPECT_EQ(platform::RegValues(PlayerKey("Ann")).size(), 1);
    EXPECT_EQ(Stored("Old"), "1");
    // Program-wide values still go through.
    IniWrite(kProduct, "LastExitOK", -1, 99);
    EXPECT_EQ(platform::RegGetValue(ProductKey(), "LastExitOK").value_or(""), "-1");
}

TEST_F(StoreTest, LegacySectionIsReadUntilTheSectionIsSaved)
{
    const QString legacy = LegacyKey(kProduct, "Ann");
    platform::RegSetValue(legacy, "AnimationRate", "5");
    EXPECT_EQ(IniReadInteger("Ann", "AnimationRate", 2), 5);
    EXPECT_EQ(Prefs.LegacySectionActive, -1);
    // A single value written does not end the legacy reading while values there wait to move.
    IniWrite("Ann", "MusicEnabled", 2, 12);
    EXPECT_EQ(IniReadInteger("Ann", "AnimationRate", 2), 5);
    // The full save moves the section: afterwards the registry answers, legacy is gone.
    Prefs.PlayerName = "Ann";
    Prefs.AnimationRate = 5;
    SaveOptions();
    EXPECT_FALSE(platform::RegKeyExists(legacy));
    EXPECT_EQ(Stored("AnimationRate"), "5");
    EXPECT_EQ(IniReadInteger("Ann", "AnimationRate", 2), 5);
    EXPECT_EQ(Prefs.LegacySectionActive, 0);
}

TEST_F(StoreTest, ASectionJustSavedReadsBackItsValuesNotTheDefaults)
{
    // A new player: nothing in either store, so the lookup says legacy.
    EXPECT_EQ(IniReadInteger("Bob", "AnimationRate", 2), 2);
    EXPECT_EQ(Prefs.LegacySectionActive, -1);
    Prefs.PlayerName = "Bob";
    Prefs.AnimationRate = 7;
    SaveOptions();
    EXPECT_EQ(IniReadInteger("Bob", "AnimationRate", 2), 7);
}

TEST_F(StoreTest, DeletesWorkOnEitherStoreAndNeverFail)
{
    IniDelete("Nobody"); // a legacy section that holds nothing
    Store("A", "1");
    Store("B", "2");
    IniDeleteValue(kProduct, "Ann", "A");
    EXPECT_FALSE(Stored("A").has_value());
    IniDeleteValue(kProduct, "Ann", "NotThere");
    IniDelete("Ann");
    EXPECT_FALSE(platform::RegKeyExists(PlayerKey("Ann")));
    const QString legacy = LegacyKey(kProduct, "Cy");
    platform::RegSetValue(legacy, "X", "1");
    IniDeleteValue(kProduct, "Cy", "X");
    EXPECT_TRUE(platform::RegValues(legacy).isEmpty());
    IniDelete("Cy");
    EXPECT_FALSE(platform::RegKeyExists(legacy));
}

} // namespace

namespace {

using namespace prefstest;
using namespace prefs;

class PlayerNameTest : public PrefsTest {};

TEST_F(PlayerNameTest, NamesWithTheFilesOwnMarksKeepTheirOwnSection)
{
    // Brackets, equals signs, spaces and letters beyond ASCII mean nothing to the store file.
    const QString names[] = {"Zo\u00eb", "[Ann]", "a=b", " Cy ", "Ann]\n[Bob"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Prefs.PlayerName = name;
        Prefs.AnimationRate = 7;
        SaveOptions();
        platform::RegForgetCache();
        EXPECT_EQ(IniReadInteger(name, "AnimationRate", 2), 7);
    }
    // None of them reached another player's section.
    EXPECT_FALSE(platform::RegKeyExists(PlayerKey("Ann")));
    EXPECT_FALSE(platform::RegKeyExists(PlayerKey("Bob")));
    // A name that would make a path is refused before it becomes a section.
    for (const char* bad : {"A\\B", "A/B", "A:B", "A*B", ""})
        EXPECT_FALSE(shell::ValidPlayerName(bad)) << bad;
}

} // namespace

namespace {

// A store that cannot be written is told of once a run, in the program's box, naming the file;
// later failed saves say nothing more.
TEST_F(PrefsTest, AStoreThatCannotBeWrittenIsToldOfOnceARun)
{
    // A folder where the store's file should be: no save can replace it.
    const QString file = platform::RegistryFile();
    QFile::remove(file);
    platform::RegForgetCache();
    ASSERT_TRUE(QDir().mkpath(file));
    const auto seen = testsupport::PressFirstButtons([] {
        prefs::IniWrite("Ann", "AutoStart", -1, 0);
        prefs::IniWrite("Ann", "QuickDeal", -1, 0);
        prefs::SaveOptions();
    });
    QDir(file).removeRecursively();
    ASSERT_EQ(seen.captions, QStringList({"Corvane Duel - Saving"}));
    EXPECT_TRUE(seen.texts.first().contains(file));
}

// A whole save of the preferences, and their backup before safe mode, that cannot be written are
// told of as well when they are the first write of the run that fails.
TEST_F(PrefsTest, AWholeSaveOrBackupThatCannotBeWrittenIsToldOf)
{
    struct Row {
        const char* what;
        void (*save)();
    };
    const Row rows[] = {{"saving the preferences", prefs::SaveOptions}, {"backing them up", prefs::BackupPrefs}};
    const QString file = platform::RegistryFile();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shell::App.SaveFailureTold = 0;
        Prefs.PlayerName = "Ann";
        QFile::remove(file);
        platform::RegForgetCache();
        ASSERT_TRUE(QDir().mkpath(file));
        const auto seen = testsupport::PressFirstButtons(r.save);
        QDir(file).removeRecursively();
        platform::RegForgetCache();
        EXPECT_EQ(seen.captions, QStringList({"Corvane Duel - Saving"}));
        EXPECT_EQ(Prefs.PlayerName, "Ann");
    }
}

} // namespace

namespace {

// A read-only config folder or store file (a read-only mount, so root is stopped too): saving
// keeps the stored file as it was and the person is told once.
TEST_F(PrefsTest, AReadOnlyStoreOrFolderKeepsTheFileAndIsToldOfOnce)
{
    const QString file = platform::RegistryFile();
    struct Row { const char* what; QString path; };
    const Row rows[] = {
        {"the store file read-only", file},
        {"the config folder read-only", QFileInfo(file).absolutePath()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shell::App.SaveFailureTold = 0;
        platform::RegForgetCache();
        ASSERT_TRUE(platform::RegSetValue(PlayerKey("Ann"), "Kept", "yes"));
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray whole = before.readAll();
        before.close();
        {
            testsupport::ReadOnlyPath guard(r.path);
            ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
            const auto seen = testsupport::PressFirstButtons([] {
                prefs::IniWrite("Ann", "AutoStart", -1, 0);
                prefs::SaveOptions();
                prefs::IniWrite("Ann", "QuickDeal", -1, 0);
                prefs::SaveOptions();
            });
            EXPECT_EQ(seen.captions, QStringList({"Corvane Duel - Saving"}));
        }
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), whole);
        EXPECT_TRUE(QDir(QFileInfo(file).absolutePath())
                        .entryList({"*.tmp", "*.new", "registry.ini.*"}, QDir::Files)
                        .isEmpty())
            << "no half-written file is left beside the store";
    }
}

} // namespace
