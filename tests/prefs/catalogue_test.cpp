#include "audio/state.h"
#include "cards/services.h"
#include "commands/state.h"
#include "game/state.h"
#include "prefs/catalogue.h"
#include "prefs/options.h"
#include "prefs/sizes.h"
#include "prefs/store.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"
#include "scores/players.h"
#include "shell/neighbours.h"
#include "shell/splash.h"
#include "shell/values.h"
#include "tests/prefs/prefs_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QDir>
#include <QFontDatabase>
#include <QSet>

#include <cstdio>
#include <optional>

namespace {

using namespace prefstest;
using namespace prefs;

class CatalogueTest : public PrefsTest {
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        // A MIDI file of one empty track: only a file that can be played is a default.
        defaultMusic_ = WriteFile(MusicFolder() + "/theme.mid",
                                  QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xFF\x2F\0", 26));
        Prefs.PlayerName = "Ann";
    }
    QStringList Keys(const QString& key)
    {
        QStringList names;
        for (const auto& v : platform::RegValues(key))
            names << v.first;
        names.sort();
        return names;
    }
    QString defaultMusic_;
};

// The keys of a player's section as the catalogue lists them.
const QStringList kCatalogueKeys = {
    "AutoStart", "NewGameDealCut", "QuickDeal", "QuietDeal", "LoserStarts", "NoStartReminder", "NoRUSure",
    "ConfirmPlay", "NoDragDrop", "NoTurnSave", "DoubleAutoStep", "QuickDisplay", "RotateTrumps", "NoTrumpRounds",
    "BoxDeal", "SimpleBoxPlay", "ScoreByRound", "AllTricks", "FullHonors", "PartialHonors", "ShowOpponent",
    "QuickPeek", "NoPlayerSort", "SortBySuit", "SortHighLow", "StaggerHand", "DoubleSpread", "NoTakeHilite",
    "NoAnimation", "NoFlip", "NoSuperSlide", "TrueSlide", "ConstantSpeed", "NoCardDrag", "NoStockHilite",
    "AutoMouse", "AutoDialog", "StandardPointers", "MonoMouse", "NoOnlineMouse", "No3D", "NoRulesPanel", "NoTips",
    "NoStatus", "TitleBarScores", "StatusScores", "HandwriteScores", "ScoresheetYouMe", "DialogResize",
    "HoldWindowPos", "FullToolbar", "LeftToolbar", "NoBell", "SpeechInterrupt", "DisplayErrorBox", "ColorMelds",
    "ShowEndTricks", "NoTrumpRoundsBonus", "ScoreDifferences", "MustOverPlay", "MustOverTrump", "Deal16",
    "Stock64", "AutoKnock", "Penalty", "AutoSave", "CardFrame", "DealIndicator", "EnableToolbar", "SoundEnabled",
    "AutoCardBack", "AutoRestore", "AutoResume", "ScoresheetNames", "ShrinkScoresheetNames", "TrueCorners",
    "SheetScores", "SRConfAct", "SRConfGame", "SRConfDialog", "SRBeep", "SpeechRecBeta", "SRCustGram",
    "SRCustTrain", "SRSayAgain", "ButtonNavigator", "MinState", "ExitMode", "CustomBackOffX", "CustomBackOffY",
    "AutoPlaySpeed", "AnimationRate", "OpponentSkill", "CardPicture", "TableEffect", "MatEffect",
    "TournamentSequenceCode", "MusicEnabled", "CustomHeight", "CustomWidth", "Resolution", "LastNonMaxRes",
    "CardSize", "ShowTipOfTheDay", "MainTableColor", "MatColor", "ScoresheetBackColor", "ScoresheetTextColor",
    "ErrorBackColor", "ErrorTextColor", "ScoreWinColor", "ScoreLossColor", "DialogBackColor", "CardHiliteColor",
    "CardLang", "CardDeckDesign", "CardBackDesign", "MasterFontName", "TableEffectFile", "MatEffectFile",
    "CustomCardFile", "Music", "SoundEntry", "SoundExit", "SoundGameWin", "SoundGameLose", "SoundRoundWin",
    "SoundRoundLose", "SoundShuffle", "SoundCardPlace", "SoundKnock", "SoundWelcome", "SoundGoodbye",
};

TEST_F(CatalogueTest, TableHoldsEveryPreferenceOnceAndReadsAllButTheTip)
{
    QStringList names;
    for (const PrefEntry& e : Catalogue()) {
        names << e.Name;
        if (QLatin1String(e.Name) != QLatin1String("ShowTipOfTheDay")) {
            EXPECT_GT(e.ReadStep, 0) << e.Name;
        }
    }
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    QStringList want = kCatalogueKeys;
    want.sort();
    names.sort();
    EXPECT_EQ(names, want);
}

TEST_F(CatalogueTest, AnEmptySectionReadsAsTheDefaults)
{
    Read();
    struct Row { const char* name; qint32 got; qint32 want; };
    const Row rows[] = {
        {"AutoSave", Prefs.AutoSave, -1}, {"AutoStart", Prefs.AutoStart, 0}, {"AutoRestore", Prefs.AutoRestore, -1},
        {"AutoResume", Prefs.AutoResume, -1}, {"AutoPlaySpeed", Prefs.AutoPlaySpeed, 1000},
        {"AnimationRate", Prefs.AnimationRate, 2}, {"OpponentSkill", Prefs.OpponentSkill[0], 2},
        {"CardPicture", Prefs.CardPicture, 1}, {"TableEffect", Prefs.TableEffect, -1}, {"MatEffect", Prefs.MatEffect, -1},
        {"TournamentSequenceCode", Prefs.TournamentSequenceCode, -1}, {"MusicOn", Prefs.MusicOn, -1},
        {"MusicPlayMethod", Prefs.MusicPlayMethod, 2}, {"ScoresheetBackColor", Prefs.ScoresheetBackColor, 14351358},
        {"MainTableColor", Prefs.MainTableColor, 0x800080}, {"DialogBackColor", Prefs.DialogBackColor, qint32(0x8000000F)},
        {"ErrorBackColor", Prefs.ErrorBackColor, 0x0000FF}, {"CardHiliteColor", Prefs.CardHiliteColor, 0x00FF00},
        {"EnableToolbar", Prefs.EnableToolbar, -1}, {"ButtonNavigator", Prefs.ButtonNavigator, 0},
        {"CardSizeRegular", Prefs.CardSizeRegular, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
    EXPECT_EQ(Prefs.CardLang, "Anglo-American (A/K/Q/J)");
    EXPECT_EQ(Prefs.SoundCardPlace, shell::App.ProgramFolder + "/Sounds/card.wav");
    EXPECT_EQ(Prefs.Music, defaultMusic_);
    EXPECT_EQ(Prefs.TableEffectFile, shell::App.ProgramFolder + "/Effects/Mahogany.wmf");
    EXPECT_EQ(Prefs.CustomCardFile, shell::App.ProgramFolder + "/CardBack/Tavel.wmf");
}

TEST_F(CatalogueTest, ASaveOfTheDefaultsHoldsOnlyTheAlwaysWrittenValues)
{
    Read(); // a new player's first reading ends with a save
    const QStringList want = {
        "AutoPlaySpeed", "AutoRestore", "ButtonNavigator", "CardBackDesign", "CardDeckDesign", "CardLang",
        "CardSize", "ExitMode", "MasterFontName", "MatEffect", "MinState",
        // The online texts are written even when empty; the port and the mask skip only -1.
        "OnlineDirectHost", "OnlineIPPort", "OnlineName", "OnlinePrefs", "PrivateServer", "Resolution", "SRBeep", "SRConfAct",
        "SRConfDialog", "SRConfGame", "SRCustGram", "SRCustTrain", "SRSayAgain", "ScoresheetNames", "SheetScores",
        "ShrinkScoresheetNames", "SpeechEngine", "SpeechHostNum", "SpeechHostPitch", "SpeechHostSpeed",
        "SpeechHostVol", "SpeechModeType", "SpeechOppNum", "SpeechOppPitch", "SpeechOppSpeed", "SpeechOppVol",
        "SpeechRecBeta", "TableEffect", "TournamentSequenceCode", "TrueCorners",
    };
    EXPECT_EQ(Keys(PlayerKey("Ann")), want);
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "AutoPlaySpeed").value_or(""), "1000");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "CardSize").value_or(""), "2");
    EXPECT_EQ(platform::RegGetValue(ProductKey(), "AutoResume").value_or(""), "-1");
}

// An entry's value as a saved copy of the preferences holds it.
qint32 ValueIn(const PrefEntry& e, const PrefsState& copy)
{
    const PrefsState now = Prefs;
    Prefs = copy;
    const qint32 v = e.Value();
    Prefs = now;
    return v;
}

// Every preference set away from its default and its skip value.
void SetEveryPreference(const QString& folder)
{
    const QString font = [] {
        for (const QString& f : QFontDatabase::families())
            if (f != table::Display.MasterFontName)
                return f;
        return QString("MS Shell Dlg");
    }();
    for (const PrefEntry& e : Catalogue()) {
        switch (e.Kind) {
        case PrefKind::Truth: e.SetValue(e.Default ? 0 : -1); break;
        case PrefKind::Integer: e.SetValue(e.Default + 3); break;
        case PrefKind::Colour: e.SetValue(0x123456 + int(&e - &Catalogue()[0])); break;
        case PrefKind::Text: e.SetText(e.Name + QString(" choice")); break; // designs: below
        case PrefKind::File:
        case PrefKind::Sound: e.SetText(WriteFile(folder + "/" + e.Name + ".file")); break;
        }
    }
    // Values whose reading has rules of its own.
    table::Display.MasterFontName = font;
    Prefs.CardDeckDesign = "Nocturne"; // designs that the card loader can build
    Prefs.CardBackDesign = "Nocturne";
    Prefs.MinState = 1;
    Prefs.ExitMode = 2;
    Prefs.TableEffect = 0;
    Prefs.MatEffect = -1;
    Prefs.TournamentSequenceCode = -7; // a positive code would clear the cut for deal
    Prefs.MusicOn = -1;
    Prefs.MusicPlayMethod = 1;
    Prefs.CardPicture = 3;
    Prefs.CustomHeight = 700;
    Prefs.CustomWidth = 900;
    Prefs.ShowTipOfTheDay = 0;
    table::Display.Sizes.WindowSize800 = -1;
    table::Display.Sizes.WindowSizeHeight = 600;
    SelectCardSize(3);
    Prefs.CardSizePerWindow = -1;
    Prefs.CardSizeAuto = 0;
}

TEST_F(CatalogueTest, EveryPreferenceSurvivesASaveAndARead)
{
    const QString folder = shell::App.DataFolder + "/chosen";
    SetEveryPreference(folder);
    SaveOptions();
    const PrefsState saved = Prefs;
    const QString savedFont = table::Display.MasterFontName;
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "CardSize").value_or(""), "13");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "Resolution").value_or(""), "600");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "MusicEnabled").value_or(""), "11");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "ShowTipOfTheDay").value_or(""), "0");

    NewRun();
    table::Display.MasterFontName = "MS Shell Dlg";
    Prefs.PlayerName = "Ann";
    Read();
    for (const PrefEntry& e : Catalogue()) {
        if (!e.Member16 && !e.Member32 && !e.MemberText && !e.Get && e.Rule != PrefRule::LegalFont)
            continue; // Resolution, CardSize and LastNonMaxRes hold no variable: checked below
        if (QLatin1String(e.Name) == QLatin1String("ShowTipOfTheDay"))
            continue; // read by the end of start-up, not here
        SCOPED_TRACE(e.Name);
        if (e.IsNumber())
            EXPECT_EQ(e.Value(), ValueIn(e, saved));
        else if (e.Rule == PrefRule::LegalFont)
            EXPECT_EQ(e.Text(), savedFont);
        else
            EXPECT_EQ(e.Text(), saved.*e.MemberText);
    }
    EXPECT_EQ(table::Display.Sizes.WindowSize800, -1);
    EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, 600);
    EXPECT_EQ(CurrentCardSize(), 3);
    EXPECT_EQ(Prefs.CardSizePerWindow, -1);
    EXPECT_EQ(Prefs.CustomBackOffsetX, saved.CustomBackOffX);
    EXPECT_EQ(game::Deal.OpponentHandFaceUp, -1);
    EXPECT_EQ(game::Deal.QuickDisplayNow, saved.QuickDisplay);
}

// The card size and the window size are stored as codes: the size in use (1 small to 4 huge),
// plus 10 when it was chosen for the window's size or 20 when it is chosen automatically, and the
// window's height in lines (-1 maximised, 0 for a window of the person's own size).
TEST_F(CatalogueTest, TheCardSizeAndTheWindowSizeAreStoredAsTheirCodes)
{
    const struct {
        int size; // 0: none in use
        qint16 perWindow, automatic;
        const char* cardSize;
    } cards[] = {
        {1, 0, 0, "1"}, {2, -1, 0, "12"}, {3, 0, -1, "23"}, {4, -1, -1, "14"}, {0, -1, -1, ""},
    };
    for (const auto& c : cards) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " per window " << c.perWindow << " auto "
                                        << c.automatic);
        SelectCardSize(c.size);
        Prefs.CardSizePerWindow = c.perWindow;
        Prefs.CardSizeAuto = c.automatic;
        SaveOptions();
        EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "CardSize").value_or("absent"), QString(c.cardSize));
    }
    auto& s = table::Display.Sizes;
    const struct {
        qint16 table::WindowSizeState::*flag; // null: none of the four sizes
        qint16 height;
        const char* resolution;
    } windows[] = {
        {&table::WindowSizeState::WindowSize640, 480, "480"},
        {&table::WindowSizeState::WindowSize800, 600, "600"},
        {&table::WindowSizeState::WindowSize1024, 768, "768"},
        {&table::WindowSizeState::WindowSize1280, 1024, "1024"},
        {nullptr, -1, "-1"},
        {nullptr, 700, "0"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.height);
        s.WindowSize640 = s.WindowSize800 = s.WindowSize1024 = s.WindowSize1280 = 0;
        if (w.flag)
            s.*w.flag = -1;
        s.WindowSizeHeight = w.height;
        SaveOptions();
        EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "Resolution").value_or("absent"), QString(w.resolution));
    }
}

// A switch put back to its default is not written; the save replaces the whole section, so the
// switch reads back as its default and not as the value the save before had stored.
TEST_F(CatalogueTest, ASwitchPutBackToItsDefaultReadsBackAsTheDefault)
{
    const auto plainSwitch = [](const PrefEntry& e) {
        return e.Kind == PrefKind::Truth && e.Save == PrefSave::Plain && e.Rule == PrefRule::None
               && e.Default == e.Skip && e.Member16 != nullptr;
    };
    SetEveryPreference(shell::App.DataFolder + "/chosen");
    SaveOptions();
    for (const PrefEntry& e : Catalogue())
        if (plainSwitch(e))
            e.SetValue(e.Default);
    SaveOptions();

    NewRun();
    Prefs.PlayerName = "Ann";
    Read();
    int checked = 0;
    for (const PrefEntry& e : Catalogue()) {
        if (!plainSwitch(e))
            continue;
        EXPECT_EQ(e.Value(), e.Default) << e.Name;
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

TEST_F(CatalogueTest, ASecondSaveWritesTheSameSection)
{
    SetEveryPreference(shell::App.DataFolder + "/chosen");
    SaveOptions();
    const auto first = platform::RegValues(PlayerKey("Ann"));
    NewRun();
    Prefs.PlayerName = "Ann";
    Read();
    Prefs.ShowTipOfTheDay = IniReadInteger("Ann", "ShowTipOfTheDay", -999); // the end of start-up reads it
    SaveOptions();
    auto second = platform::RegValues(PlayerKey("Ann"));
    QStringList a, b;
    for (const auto& v : first)
        a << v.first + "=" + v.second;
    for (const auto& v : second)
        b << v.first + "=" + v.second;
    a.sort();
    b.sort();
    EXPECT_EQ(b, a);
}

TEST_F(CatalogueTest, ReadingRulesTurnStoredCodesIntoUsableOnes)
{
    const QString key = PlayerKey("Ann");
    struct Row { const char* name; const char* stored; qint16 PrefsState::*m; qint16 want; bool safe; };
    const Row rows[] = {
        {"TournamentSequenceCode", "0", &PrefsState::TournamentSequenceCode, -1, false},
        {"TournamentSequenceCode", "5", &PrefsState::TournamentSequenceCode, 5, false},
        {"TableEffect", "99", &PrefsState::TableEffect, -1, false},
        {"TableEffect", "-1", &PrefsState::TableEffect, 0, true},
        {"MatEffect", "0", &PrefsState::MatEffect, 0, false},
        {"EnableToolbar", "-1", &PrefsState::EnableToolbar, 0, true},
        {"SpeechRecBeta", "-1", &PrefsState::SpeechRecBeta, 0, true},
        {"SpeechRecBeta", "-1", &PrefsState::SpeechRecBeta, -1, false},
        {"OpponentSkill", "9", nullptr, 9, false}, // no range check
        {"AnimationRate", "abc", &PrefsState::AnimationRate, 0, false},
        {"AnimationRate", "99999", &PrefsState::AnimationRate, 2, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + "=" + r.stored);
        NewRun();
        QFile::remove(platform::RegistryFile());
        platform::RegForgetCache();
        Prefs.PlayerName = "Ann";
        Prefs.SafeMode = r.safe ? -1 : 0;
        platform::RegSetValue(key, r.name, r.stored);
        Read();
        EXPECT_EQ(r.m ? Prefs.*r.m : Prefs.OpponentSkill[0], r.want);
    }
}

TEST_F(CatalogueTest, MusicSettingHoldsOnOffAndThePlayMethod)
{
    struct Row { const char* stored; qint16 on; qint16 method; };
    const Row rows[] = {{"3", 0, 3}, {"13", -1, 3}, {nullptr, -1, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored ? r.stored : "absent");
        NewRun();
        Prefs.PlayerName = "Ann";
        platform::RegDeleteValue(PlayerKey("Ann"), "MusicEnabled");
        if (r.stored)
            platform::RegSetValue(PlayerKey("Ann"), "MusicEnabled", r.stored);
        Read();
        EXPECT_EQ(Prefs.MusicOn, r.on);
        EXPECT_EQ(Prefs.MusicPlayMethod, r.method);
    }
    // Without a music device music is off whatever is stored.
    NewRun();
    audio::Audio.Devices.MidiDevicePresent = 0;
    Prefs.PlayerName = "Ann";
    platform::RegSetValue(PlayerKey("Ann"), "MusicEnabled", "13");
    Read();
    EXPECT_EQ(Prefs.MusicOn, 0);
}

// Only 99, the automatic choice, is worked out from the colours; any other stored effect code is
// read and saved back as it stands.
TEST_F(CatalogueTest, AStoredEffectCodeOtherThanAutomaticIsSavedAsItIs)
{
    for (const char* name : {"TableEffect", "MatEffect"}) {
        SCOPED_TRACE(name);
        NewRun();
        Prefs.PlayerName = "Ann";
        platform::RegSetValue(PlayerKey("Ann"), name, "100");
        Read();
        SaveOptions();
        EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), name).value_or("absent"), "100");
    }
}

TEST_F(CatalogueTest, MissingMusicIsSwitchedOffFromTheNextReading)
{
    // Music on with no file named while a default is there, or a named file gone with no
    // default either: a reading that goes well tells of it without a box to answer.
    for (const bool withDefault : {true, false}) {
        SCOPED_TRACE(withDefault ? "no file named, default music there" : "file gone, no default music either");
        NewRun();
        Prefs.PlayerName = "Ann";
        if (!withDefault)
            QDir(MusicFolder()).removeRecursively();
        platform::RegSetValue(PlayerKey("Ann"), "MusicEnabled", "12");
        platform::RegSetValue(PlayerKey("Ann"), "Music", withDefault ? QString("[none]") : shell::App.DataFolder + "/gone.mid");
        Prefs.NoBell = -1;
        const testsupport::SeenBoxes seen = testsupport::PressFirstButtons([&] { Read(); });
        EXPECT_EQ(seen.texts, QStringList());
        EXPECT_EQ(Prefs.MusicOn, -1); // unchanged for this run
        EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "MusicEnabled").value_or(""), "2");
    }
}

// Records each text the splash's progress line is painted with.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(QLabel* line) : line_(line) { line->installEventFilter(this); }
    QStringList Seen;
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == line_ && e->type() == QEvent::Paint && (Seen.isEmpty() || Seen.last() != line_->text()))
            Seen << line_->text();
        return false;
    }
private:
    QLabel* line_;
};

TEST_F(CatalogueTest, TheSplashShowsTheReadingsProgressWhileItIsUp)
{
    struct Row { const char* what; bool splashUp; const char* musicEnabled; QStringList want; };
    const Row rows[] = {
        {"music on", true, "12", {"Establishing preferences...", "Loading card images...", "Starting music...",
                                  "Loading layout..."}},
        {"music off", true, "2", {"Establishing preferences...", "Loading card images...", "Loading layout..."}},
        {"splash not up", false, "12", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NewRun();
        Prefs.PlayerName = "Ann";
        platform::RegSetValue(PlayerKey("Ann"), "MusicEnabled", r.musicEnabled);
        platform::RegSetValue(PlayerKey("Ann"), "Music", defaultMusic_);
        shell::ShowSplash();
        shell::Intro* splash = shell::SplashWindow();
        ASSERT_NE(splash, nullptr);
        QCoreApplication::processEvents();
        shell::App.SplashShowing = r.splashUp ? -1 : 0;
        ProgressWatch watch(splash->lblLoading);
        Read();
        EXPECT_EQ(watch.Seen, r.want);
        delete splash;
    }
}

// Music that has gone is told of with the bell and the splash; the splash stays up for the
// reading's remaining progress.
TEST_F(CatalogueTest, MissingMusicBringsUpTheSplash)
{
    QDir(MusicFolder()).removeRecursively();
    platform::RegSetValue(PlayerKey("Ann"), "MusicEnabled", "12");
    platform::RegSetValue(PlayerKey("Ann"), "Music", shell::App.DataFolder + "/gone.mid");
    Prefs.NoBell = -1;
    ASSERT_EQ(shell::SplashWindow(), nullptr);
    Read();
    shell::Intro* splash = shell::SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(shell::App.SplashShowing, -1);
    EXPECT_EQ(splash->lblLoading->text(), "Loading layout...");
    delete splash;
}

TEST_F(CatalogueTest, ColoursAndFilesReadBackThroughTheirRules)
{
    const QString key = PlayerKey("Ann");
    platform::RegSetValue(key, "MatColor", "green");
    platform::RegSetValue(key, "TableEffectFile", "[none]");
    platform::RegSetValue(key, "SoundShuffle", "[none]");
    platform::RegSetValue(key, "MasterFontName", "No Such Font Family");
    Read();
    EXPECT_EQ(Prefs.MatColor, 0);
    EXPECT_EQ(Prefs.TableEffectFile, shell::App.ProgramFolder + "/Effects/Mahogany.wmf");
    EXPECT_EQ(Prefs.SoundShuffle, "");
    EXPECT_EQ(table::Display.MasterFontName, "MS Shell Dlg");
    SaveOptions();
    EXPECT_EQ(platform::RegGetValue(key, "SoundShuffle").value_or(""), "[none]");
}

// The menu items that hang on a stored choice follow the player's stored value as soon as it is
// read: Exit or Terminate, the toolbar's item, and Return to Turn.
TEST_F(CatalogueTest, TheMenusFollowTheStoredChoicesAsTheyAreRead)
{
    struct Row { const char* exitMode; const char* toolbar; const char* noTurnSave; bool terminate, toolbarItem, returnTurn; };
    const Row rows[] = {
        {"1", "0", "-1", true, false, false},
        {"0", "-1", "0", false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.exitMode);
        NewRun();
        QFile::remove(platform::RegistryFile());
        platform::RegForgetCache();
        Prefs.PlayerName = "Ann";
        const QString key = PlayerKey("Ann");
        platform::RegSetValue(key, "ExitMode", r.exitMode);
        platform::RegSetValue(key, "EnableToolbar", r.toolbar);
        platform::RegSetValue(key, "NoTurnSave", r.noTurnSave);
        Read();
        const auto& items = commands::Menus.MenuItems;
        EXPECT_EQ(items.menuTerminate, r.terminate);
        EXPECT_EQ(items.menuenabletoolbar, r.toolbarItem);
        EXPECT_EQ(items.menuReturnTurn, r.returnTurn);
    }
}

// A stored window size and card size, and what reading makes of them.
struct SizeRow {
    const char* what;
    const char* resolution;
    const char* lastNonMax;
    const char* stored;
    qint16 height; // 0: the default size
    std::optional<qint16> cardSize;
    qint16 perWindow;
    qint16 autoSize;
    bool safe = false;
    bool allSizes = true;
};

void ReadSizes(const SizeRow& r)
{
    SCOPED_TRACE(r.what);
    NewRun();
    QFile::remove(platform::RegistryFile());
    platform::RegForgetCache();
    Prefs.PlayerName = "Ann";
    Prefs.SafeMode = r.safe ? -1 : 0;
    if (!r.allSizes)
        Prefs.DesignHasAllSizes = 0;
    const QString key = PlayerKey("Ann");
    platform::RegSetValue(key, "Resolution", r.resolution);
    platform::RegSetValue(key, "CustomHeight", "300");
    platform::RegSetValue(key, "CardSize", r.stored);
    if (r.lastNonMax)
        platform::RegSetValue(key, "LastNonMaxRes", r.lastNonMax);
    Read();
    EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, r.height ? r.height : DefaultResolution());
    EXPECT_EQ(CurrentCardSize(), r.cardSize);
    EXPECT_EQ(Prefs.CardSizePerWindow, r.perWindow);
    EXPECT_EQ(Prefs.CardSizeAuto, r.autoSize);
    EXPECT_EQ(Prefs.HoldWindowSize, 0);
    EXPECT_EQ(table::Display.Sizes.CustomSizeCaption, "Custom Size");
}

TEST_F(CatalogueTest, WindowAndCardSizesFollowTheStoredCodes)
{
    const SizeRow rows[] = {
        {"stored 1 means 640 x 480", "1", nullptr, "2", 480, 2, 0, 0},
        {"stored 2 means 800 x 600", "2", nullptr, "3", 600, 3, 0, 0},
        {"640 x 480 is too low for large cards", "480", nullptr, "3", 480, 2, 0, 0},
        {"800 x 600 is too low for huge cards", "600", nullptr, "4", 600, 3, 0, 0},
        {"per window size", "768", nullptr, "13", 768, 3, -1, 0},
        {"largest possible", "1024", nullptr, "24", 1024, 4, 0, -1},
        {"custom without a width falls back", "0", nullptr, "2", 0, 2, 0, 0},
        {"maximised after its last size", "-1", "768", "2", -1, 2, 0, 0},
    };
    for (const SizeRow& r : rows)
        ReadSizes(r);
}

// Each card size needs a window at least as high as its cards fit in, beside the menu bar and
// the toolbar: a custom window one pixel lower takes the next size down. (Regular cards fit every
// window from the smallest, 480 pixels high, up.)
TEST_F(CatalogueTest, EachCardSizeNeedsTheWindowHeightItFitsIn)
{
    struct Row {
        const char* stored;
        int height;
        qint16 cardSize;
    };
    const Row rows[] = {
        {"3", 555, 3}, {"3", 554, 2}, {"4", 690, 4}, {"4", 689, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "card size " << r.stored << ", " << r.height << " pixels high");
        NewRun();
        QFile::remove(platform::RegistryFile());
        platform::RegForgetCache();
        Prefs.PlayerName = "Ann";
        const QString key = PlayerKey("Ann");
        const int bars = int(table::ToolBarTopOffset() + table::MenuBarOffset());
        platform::RegSetValue(key, "Resolution", "0");
        platform::RegSetValue(key, "CustomWidth", "900");
        platform::RegSetValue(key, "CustomHeight", QString::number(r.height + bars));
        platform::RegSetValue(key, "CardSize", r.stored);
        Read();
        EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, r.height + bars);
        EXPECT_EQ(CurrentCardSize(), r.cardSize);
    }
}

// A new player's window size depends on the screen the program starts on, so each case runs this
// test program again on a screen of that height: the run reads a new player's preferences, whose
// first reading is saved, and tells what the store holds.
TEST_F(CatalogueTest, DISABLED_ANewPlayersStoredResolutionOnThisScreen)
{
    Read();
    std::printf("Resolution=%s\n", qPrintable(platform::RegGetValue(PlayerKey("Ann"), "Resolution").value_or("none")));
    std::fflush(stdout);
}

TEST_F(CatalogueTest, ANewPlayerGets800x600OnlyOnAScreenTallerThan700Pixels)
{
    struct Row {
        int height;
        const char* stored;
    };
    const Row rows[] = {{600, "480"}, {700, "480"}, {701, "600"}, {1024, "600"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        const QString config = WriteFile(testsupport::TempHome() + QString("/screen-%1.json").arg(r.height),
            QString(R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": 1280, "height": %1,)"
                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})").arg(r.height).toUtf8());
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=CatalogueTest.DISABLED_ANewPlayersStoredResolutionOnThisScreen"});
        ASSERT_TRUE(run.waitForFinished(10 * 60 * 1000)); // a safety net only
        EXPECT_EQ(run.exitCode(), 0);
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString("Resolution=%1\n").arg(r.stored))) << out.toStdString();
    }
}

TEST_F(CatalogueTest, EachCardSizeCodeGivesItsSizeAndWayOfChoosingIt)
{
    const SizeRow rows[] = {
        {"small cards", "1024", nullptr, "1", 1024, 1, 0, 0},
        {"per window small", "1024", nullptr, "11", 1024, 1, -1, 0},
        {"largest possible from small up", "1024", nullptr, "21", 1024, 1, 0, -1},
        // Codes the game never stores fall between the ranges: ten is a fixed size of none, twenty
        // a size per window of none.
        {"ten", "1024", nullptr, "10", 1024, std::nullopt, 0, 0},
        {"twenty", "1024", nullptr, "20", 1024, std::nullopt, -1, 0},
        // A design without every size, and safe mode, keep to the regular size; safe mode keeps the
        // way the size is chosen, in the default window.
        {"a design without every size", "1024", nullptr, "4", 1024, 2, 0, 0, false, false},
        {"safe mode, a fixed size", "1024", nullptr, "4", 0, 2, 0, 0, true},
        {"safe mode, per window", "1024", nullptr, "11", 0, 2, -1, 0, true},
        {"safe mode, largest possible", "1024", nullptr, "21", 0, 2, 0, -1, true},
    };
    for (const SizeRow& r : rows)
        ReadSizes(r);
}

// A maximised window's last normal size is taken first, and its left edge is kept in twips
// across, for the window to go back to.
TEST_F(CatalogueTest, AfterTheLastNormalSizeTheLeftEdgeIsKeptInTwipsAcross)
{
    table::Display.Screen = {1600, 1200, 1600, 1200};
    window::MainForm form;
    window::Main.MainLoaded = -1;
    form.show();
    QCoreApplication::processEvents();
    table::Display.TwipsPerPixelX = 12;
    table::Display.TwipsPerPixelY = 15;
    const QString key = PlayerKey("Ann");
    platform::RegSetValue(key, "Resolution", "-1");
    platform::RegSetValue(key, "LastNonMaxRes", "768");
    Read();
    // The 1024 x 768 size stands centred on the 1600-pixel screen: 288 pixels from its left.
    EXPECT_EQ(table::Display.Sizes.MainWindowLeft, 288 * 12);
    EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, -1);
    window::Main.MainLoaded = 0;
}

// The player's stored font is the table's font as soon as the player's preferences are read.
TEST_F(CatalogueTest, TheStoredMasterFontDressesTheTableOnceRead)
{
    window::MainForm form;
    window::Main.MainLoaded = -1;
    QString chosen;
    for (const QString& f : QFontDatabase::families())
        if (f != form.font().family() && shell::LegalFontName(f)) {
            chosen = f;
            break;
        }
    if (chosen.isEmpty())
        GTEST_SKIP() << "this machine has a single font family";
    table::Display.MasterFontName = form.font().family();
    platform::RegSetValue(PlayerKey("Ann"), "MasterFontName", chosen);
    Read();
    EXPECT_EQ(table::Display.MasterFontName, chosen);
    ASSERT_NE(table::MainWidget(), nullptr);
    EXPECT_EQ(table::MainWidget()->font().family(), chosen);
    window::Main.MainLoaded = 0;
}

TEST_F(CatalogueTest, CardBackFallsBackToAFileThatExists)
{
    const QString key = PlayerKey("Ann");
    struct Row { const char* what; qint16 picture; bool varbackPresent; qint16 wantPicture; QString wantFile; };
    const QString tavel = shell::App.ProgramFolder + "/CardBack/Tavel.wmf";
    const QString none = shell::App.ProgramFolder + "/CardBack/[none]";
    const QString varback2 = shell::App.DataFolder + "/varback2.wmf";
    const Row rows[] = {
        {"picture back present", 8, true, 8, varback2},
        {"picture back gone: the standard picture", 8, false, 8, tavel},
        {"a standard back", 3, false, 3, tavel},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NewRun();
        QFile::remove(varback2);
        ASSERT_TRUE(QFileInfo::exists(tavel));
        if (r.varbackPresent)
            WriteFile(varback2);
        Prefs.PlayerName = "Ann";
        platform::RegSetValue(key, "CardPicture", QString::number(r.picture));
        Read();
        EXPECT_EQ(Prefs.CardPicture, r.wantPicture);
        EXPECT_EQ(Prefs.CustomCardFile, r.wantFile);
    }
    // Without the standard picture either, the first design's back is used, for the first
    // picture back as for the others.
    for (const char* picture : {"7", "8"}) {
        SCOPED_TRACE(picture);
        NewRun();
        QFile::remove(varback2);
        QFile::remove(shell::App.DataFolder + "/varback1.wmf");
        QFile::remove(tavel);
        Prefs.PlayerName = "Ann";
        platform::RegSetValue(key, "CardPicture", picture);
        Read();
        EXPECT_EQ(Prefs.CardPicture, 1);
        EXPECT_EQ(Prefs.CustomCardFile, none);
    }
}

TEST_F(CatalogueTest, ALegacySectionIsReadThenMovedByTheFirstSave)
{
    const QString legacy = LegacyKey(kProduct, "Ann");
    platform::RegSetValue(legacy, "AutoStart", "True");
    platform::RegSetValue(legacy, "AnimationRate", "6");
    platform::RegSetValue(legacy, "CardLang", "Deutsch (A/K/D/B)");
    platform::RegSetValue(legacy, "LastNonMaxRes", "768");
    Read();
    EXPECT_EQ(Prefs.AutoStart, -1);
    EXPECT_EQ(Prefs.AnimationRate, 6);
    EXPECT_EQ(Prefs.CardLang, "Deutsch (A/K/D/B)");
    EXPECT_FALSE(platform::RegKeyExists(legacy));
    const QString key = PlayerKey("Ann");
    EXPECT_EQ(platform::RegGetValue(key, "AutoStart").value_or(""), "-1");
    EXPECT_EQ(platform::RegGetValue(key, "AnimationRate").value_or(""), "6");
    EXPECT_EQ(platform::RegGetValue(key, "LastNonMaxRes").value_or(""), "768"); // carried across
    NewRun();
    Prefs.PlayerName = "Ann";
    Read();
    EXPECT_EQ(Prefs.AnimationRate, 6);
    EXPECT_EQ(Prefs.LegacySectionActive, 0);
}

TEST_F(CatalogueTest, ANewPlayerInheritsAnotherPlayersPreferencesOnce)
{
    Prefs.PlayerName = "Ann";
    Prefs.AnimationRate = 6;
    Prefs.NoBell = -1;
    Prefs.CardLang = "Deutsch (A/K/D/B)";
    SaveOptions();
    NewRun();
    platform::RegSetValue(PlayerKey("Bob"), "InheritPending", "Ann");
    Prefs.PlayerName = "Bob";
    Read();
    EXPECT_EQ(Prefs.PlayerName, "Bob");
    EXPECT_EQ(Prefs.AnimationRate, 6);
    EXPECT_EQ(Prefs.NoBell, -1);
    EXPECT_FALSE(platform::RegGetValue(PlayerKey("Bob"), "InheritPending").has_value());
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Bob"), "AnimationRate").value_or(""), "6");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Bob"), "CardLang").value_or(""), "Deutsch (A/K/D/B)");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "AnimationRate").value_or(""), "6");
}

TEST_F(CatalogueTest, ABadStoreFileReadsAsDefaultsAndTheNextSaveIsClean)
{
    const QByteArray good = "[" + PlayerKey("Ann").toUtf8() + "]\nAnimationRate=5\nAutoPlaySpeed=abc\n"
                            "OpponentSkill=99999\nCardLang=" + QByteArray(300000, 'L') + "\n";
    QByteArray garbage(20000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37 + 11) % 256);
    WriteFile(platform::RegistryFile(), good + garbage);
    platform::RegForgetCache();
    Read();
    EXPECT_EQ(Prefs.AnimationRate, 5);  // the good value survives
    EXPECT_EQ(Prefs.AutoPlaySpeed, 0);  // a word where a number belongs
    EXPECT_EQ(Prefs.OpponentSkill[0], 2);
    EXPECT_EQ(Prefs.CardLang.size(), 300000);
    SaveOptions();
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "AnimationRate").value_or(""), "5");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "AutoPlaySpeed").value_or(""), "0");
    EXPECT_FALSE(platform::RegGetValue(PlayerKey("Ann"), "OpponentSkill").has_value());
}


// A stored custom size the window cannot take is put right as it is read: none when a side is not
// positive, else at least the smallest preset and at most the screen.
TEST_F(CatalogueTest, AStoredCustomSizeIsKeptWithinWhatTheWindowCanTake)
{
    struct Row { const char* what; const char* width; const char* height; qint16 wantWidth; qint16 wantHeight; };
    const Row rows[] = {
        {"negative", "-500", "400", 0, 0},
        {"one side zero", "900", "0", 0, 0},
        {"a pixel", "1", "1", 640, 480},
        {"below the smallest preset", "300", "700", 640, 700},
        {"beyond the screen", "5000", "4000", 1280, 1024},
        {"a good size", "900", "700", 900, 700},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NewRun();
        QFile::remove(platform::RegistryFile());
        platform::RegForgetCache();
        table::Display.Sizes.RealScreenWidthPx = 1280;
        table::Display.Screen = {1280, 1024, 1280, 1024};
        Prefs.PlayerName = "Ann";
        const QString key = PlayerKey("Ann");
        platform::RegSetValue(key, "Resolution", "0");
        platform::RegSetValue(key, "CustomWidth", r.width);
        platform::RegSetValue(key, "CustomHeight", r.height);
        Read();
        EXPECT_EQ(Prefs.CustomWidth, r.wantWidth);
        EXPECT_EQ(Prefs.CustomHeight, r.wantHeight);
        // With no custom size left the stored custom choice falls back to the default size.
        EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, r.wantHeight ? r.wantHeight : DefaultResolution());
    }
}


// The stored last player is taken at start when a scoreboard file spells it; a folder the program
// cannot write in is no fault of the names, so it changes neither the player nor the stored one.
TEST_F(CatalogueTest, AnUnwritableFolderNeverChangesTheLastPlayer)
{
    struct Row { const char* what; bool folderBroken; };
    const Row rows[] = {{"the folder whole", false}, {"the folder broken", true}};
    const QString home = testsupport::TempHome();
    QFile blocker(home + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NewRun();
        QDir data(shell::App.DataFolder);
        for (const QString& f : data.entryList(QDir::Files | QDir::Hidden))
            data.remove(f);
        for (const char* file : {"ann.cvs", "bob.cvs"})
            testsupport::WriteAll(data.filePath(file), "-1,-1,-1,-1,-1,-1\r\n");
        platform::RegSetValue(ProductKey(), "LastPlayer", "Ann");
        Prefs.AutoResume = -1;
        if (r.folderBroken)
            shell::App.MakerFolder = home + "/blocker/Pellmoor Games";
        // The game-record file in a broken maker folder fails to be written; those faults are
        // the reporter's business, kept here instead of reported.
        const auto reporter = shell::Neighbours.ReportError;
        shell::Neighbours.ReportError = nullptr;
        testsupport::PressFirstButtons([] { scores::SwitchPlayers(1); });
        shell::Neighbours.ReportError = reporter;
        EXPECT_EQ(Prefs.PlayerName, QString("Ann"));
        EXPECT_EQ(platform::RegGetValue(ProductKey(), "LastPlayer").value_or(""), QString("Ann"));
    }
    QFile::remove(home + "/blocker");
}

} // namespace
