/*
 * Describes the preferences as table rows and moves values between the preference store and the
 * running program by following a row. Build makes the table through small builders that leave
 * unused fields null; Catalogue keeps it and FindPref searches it by name. ReadPref picks the
 * store's reader by kind, applies the row's rule and sets the value, while WritePref fetches the
 * value and passes it on with the row's skip value. Both use the accessors of PrefEntry, which
 * hide whether a value lives in a Prefs member, behind two functions or in table::Display.
 */
#include "prefs/catalogue.h"

#include "audio/musicfile.h"
#include "prefs/store.h"
#include "shell/files.h"
#include "shell/state.h"
#include "shell/values.h"
#include "table/screen.h"
#include "table/state.h"

#include <QGuiApplication>
#include <QScreen>

namespace prefs {
namespace {

using K = PrefKind;
using R = PrefRule;
using Sv = PrefSave;

// Button face of the system colours, as a colour reference with the top bit set.
constexpr qint32 kButtonFace = qint32(0x8000000F);
// Fills Default and Skip in rows that hold text, where ReadPref and WritePref do not look at them.
constexpr qint32 kNoNumber = 0;

// Given as TextSkip, this makes the skip value empty, whereas a null TextSkip on a File or Sound
// row makes SkipText fall back to the default.
QString NoText() { return QString(); }

// File defaults below the program folder.
QString DefTableEffectFile() { return ProgramFile("Effects/Mahogany.wmf"); }
QString DefMatEffectFile() { return ProgramFile("Effects/GreenCloth.wmf"); }
QString SkipCustomCardFile() { return ProgramFile("CardBack/Tavel.wmf"); }
// The Music row uses this for both its default and its skip value, and FindAMidi runs again each
// time one of them is asked for.
QString DefMusic() { return audio::FindAMidi(); }
QString DefSoundEntry() { return ProgramFile("Sounds/plenter.wav"); }
QString DefSoundExit() { return ProgramFile("Sounds/plexit.wav"); }
QString DefSoundGameWin() { return ProgramFile("Sounds/plwngame.wav"); }
QString DefSoundGameLose() { return ProgramFile("Sounds/pllsgame.wav"); }
QString DefSoundRoundWin() { return ProgramFile("Sounds/plwnrnd.wav"); }
QString DefSoundRoundLose() { return ProgramFile("Sounds/pllsrnd.wav"); }
QString DefSoundShuffle() { return ProgramFile("Sounds/shuffle.wav"); }
QString DefSoundCardPlace() { return ProgramFile("Sounds/card.wav"); }
QString DefSoundKnock() { return ProgramFile("Sounds/knock.wav"); }
QString DefSoundWelcome() { return ProgramFile("Sounds/welcome.wav"); }
QString DefSoundGoodbye() { return ProgramFile("Sounds/goodbye.wav"); }
// The default is the font in use at the time of reading, so a section without an entry leaves that
// font in place.
QString DefMasterFont() { return table::Display.MasterFontName; }

// Values held in another form than they are stored.
qint32 GetMusicEnabled() { return Prefs.MusicPlayMethod + (Prefs.MusicOn ? 10 : 0); }
// The last digit carries the play method and 10 is added when music is on: the default 12 gives
// MusicOn -1 and method 2, and GetMusicEnabled turns that back into 12. A stored 2 means the same
// method with music off. Anything from 10 up counts as on, so 25 is held as on with method 5 and
// reads back as 15.
void SetMusicEnabled(qint32 v)
{
    Prefs.MusicOn = v < 10 ? 0 : -1;
    Prefs.MusicPlayMethod = qint16(v % 10);
}
// A pointer to member cannot name a single element of an array, so element 0 is reached through
// this pair of functions.
qint32 GetOpponentSkill() { return Prefs.OpponentSkill[0]; }
void SetOpponentSkill(qint32 v) { Prefs.OpponentSkill[0] = qint16(v); }

// Entry builders: a value of the player's section read in a step and saved plainly.
PrefEntry Flag(const char* name, qint16 PrefsState::*m, int step, qint32 def, qint32 skip, R rule = R::None)
{
    // The values follow the field order of PrefEntry: after the two text functions come Member16,
    // Member32, MemberText, Get and Set. A field added in the middle of the struct has to be added
    // at the same place in every builder and in the two rows that Build writes out by hand.
    return {name, K::Truth, PrefPlace::Player, step, Sv::Plain, rule, def, skip,
            nullptr, nullptr, m, nullptr, nullptr, nullptr, nullptr};
}
PrefEntry Number(const char* name, qint16 PrefsState::*m, int step, qint32 def, qint32 skip, R rule = R::None,
                 Sv save = Sv::Plain)
{
    return {name, K::Integer, PrefPlace::Player, step, save, rule, def, skip,
            nullptr, nullptr, m, nullptr, nullptr, nullptr, nullptr};
}
// Pass both functions or the row works one way only: Value tests Get and SetValue tests Set, and
// no member pointer stands behind them.
PrefEntry Held(const char* name, qint32 (*get)(), void (*set)(qint32), int step, qint32 def, qint32 skip,
               R rule = R::None)
{
    return {name, K::Integer, PrefPlace::Player, step, Sv::Plain, rule, def, skip,
            nullptr, nullptr, nullptr, nullptr, nullptr, get, set};
}
PrefEntry Special(const char* name, int step, qint32 def, qint32 skip, Sv save)
{
    // With every access field null, Value gives 0 and SetValue does nothing. WritePref would pass
    // on that 0 as the preference, so the save argument must be something other than Plain.
    return {name, K::Integer, PrefPlace::Player, step, save, R::Special, def, skip,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}
PrefEntry Colour(const char* name, qint32 PrefsState::*m, qint32 def)
{
    // The one colour serves as default and as skip value.
    return {name, K::Colour, PrefPlace::Player, 21, Sv::Plain, R::None, def, def,
            nullptr, nullptr, nullptr, m, nullptr, nullptr, nullptr};
}
PrefEntry Text(const char* name, QString PrefsState::*m, int step, QString (*def)())
{
    // The skip text is empty and not the default, so a design that is still "Standard" differs
    // from its skip value when it is saved.
    return {name, K::Text, PrefPlace::Player, step, Sv::Plain, R::None, kNoNumber, kNoNumber,
            def, NoText, nullptr, nullptr, m, nullptr, nullptr};
}
PrefEntry File(const char* name, QString PrefsState::*m, int step, QString (*def)(), QString (*skip)(), R rule)
{
    // A null skip makes the default the skip value too, as for TableEffectFile. CustomCardFile
    // needs both arguments because its default is empty while its skip value names a file.
    return {name, K::File, PrefPlace::Player, step, Sv::Plain, rule, kNoNumber, kNoNumber,
            def, skip, nullptr, nullptr, m, nullptr, nullptr};
}
PrefEntry Sound(const char* name, QString PrefsState::*m, QString (*def)())
{
    // TextSkip stays null on purpose of the kind: SkipText then answers with the default, so def
    // supplies both values.
    return {name, K::Sound, PrefPlace::Player, 22, Sv::Plain, R::None, kNoNumber, kNoNumber,
            def, nullptr, nullptr, nullptr, m, nullptr, nullptr};
}

constexpr qint32 F = 0;    // false
constexpr qint32 T = -1;   // true
// A skip value outside the -1 and 0 of a truth preference, so the two do not match at a save.
// MinState and ExitMode use it too, which works as long as their own values stay away from 99. The
// plain 99 in the TableEffect and MatEffect rows is another thing: the value that asks for a
// choice by colours.
constexpr qint32 Always = 99;

// A row's place and its ReadStep are independent: CustomBackOffX, of step 6, stands before
// ShowTipOfTheDay, of step 0. Default and Skip are independent as well: AutoPlaySpeed is 1000 when
// nothing is stored but has 500 as its skip value, so an untouched 1000 still counts as different
// from it at a save.
std::vector<PrefEntry> Build()
{
    using P = PrefsState;
    // Two rows are spelled out because no builder fits them: MasterFontName has no variable in
    // PrefsState, and AutoResume is the one row placed in the product's section. The quoted name
    // is the key in the store and may differ from the member, as ShowOpponent does from
    // ShowOpponentFaceUp; renaming a key would leave values already stored under the old one
    // unread.
    std::vector<PrefEntry> c = {
        Number("MinState", &P::MinState, 5, 0, Always),
        Number("ExitMode", &P::ExitMode, 5, 0, Always),
        Number("CustomBackOffX", &P::CustomBackOffX, 6, 0, 0),
        Number("CustomBackOffY", &P::CustomBackOffY, 6, 0, 0),
        Number("ShowTipOfTheDay", &P::ShowTipOfTheDay, 0, -999, -999),
        Text("CardLang", &P::CardLang, 7, [] { return QString("Anglo-American (A/K/Q/J)"); }),
        Text("CardDeckDesign", &P::CardDeckDesign, 7, [] { return QString("Standard"); }),
        Text("CardBackDesign", &P::CardBackDesign, 7, [] { return QString("Standard"); }),
        Flag("AutoStart", &P::AutoStart, 16, F, F),
        Flag("AutoSave", &P::AutoSave, 8, T, T),
        Flag("NoRUSure", &P::NoRUSure, 8, F, F),
        Flag("No3D", &P::No3D, 10, F, F),
        Number("CardPicture", &P::CardPicture, 20, 1, 1, R::Special),
        File("CustomCardFile", &P::CustomCardFile, 20, NoText, SkipCustomCardFile, R::Special),
        Special("Resolution", 24, 0, 640, Sv::ByWindowSize), // default depends on the screen
        Number("CustomHeight", &P::CustomHeight, 24, 0, 0, R::Special, Sv::ByWindowSize),
        Number("CustomWidth", &P::CustomWidth, 24, 0, 0, R::Special, Sv::ByWindowSize),
        Special("LastNonMaxRes", 24, -999, -999, Sv::CarriedOver),
        Special("CardSize", 25, 2, 2, Sv::ByCardSize),
        Flag("HoldWindowPos", &P::HoldWindowPos, 6, F, F),
        Colour("MainTableColor", &P::MainTableColor, 0x800080),
        Colour("MatColor", &P::MatColor, 0x008000),
        Colour("ScoresheetBackColor", &P::ScoresheetBackColor, 14351358),
        Colour("ScoresheetTextColor", &P::ScoresheetTextColor, 0x000000),
        Colour("ErrorBackColor", &P::ErrorBackColor, 0x0000FF),
        Colour("ErrorTextColor", &P::ErrorTextColor, 0x000000),
        Colour("ScoreWinColor", &P::ScoreWinColor, 0x800000),
        Colour("ScoreLossColor", &P::ScoreLossColor, 0x000080),
        Colour("DialogBackColor", &P::DialogBackColor, kButtonFace),
        Colour("CardHiliteColor", &P::CardHiliteColor, 0x00FF00),
        Flag("CardFrame", &P::CardFrame, 8, T, T),
        Flag("ButtonNavigator", &P::ButtonNavigator, 8, F, 999),
        Number("TableEffect", &P::TableEffect, 13, 99, 99, R::AutoByColours),
        Number("MatEffect", &P::MatEffect, 13, 99, 99, R::AutoByColours),
        {"MasterFontName", K::Text, PrefPlace::Player, 15, Sv::Plain, R::LegalFont, kNoNumber, kNoNumber,
         DefMasterFont, NoText, nullptr, nullptr, nullptr, nullptr, nullptr},
        File("TableEffectFile", &P::TableEffectFile, 14, DefTableEffectFile, nullptr, R::ExistingFile),
        File("MatEffectFile", &P::MatEffectFile, 14, DefMatEffectFile, nullptr, R::ExistingFile),
        Flag("EnableToolbar", &P::EnableToolbar, 9, T, T, R::OffInSafeMode),
        Flag("FullToolbar", &P::FullToolbar, 10, F, F),
        Flag("LeftToolbar", &P::LeftToolbar, 10, F, F),
        Flag("NoAnimation", &P::NoAnimation, 16, F, F),
        Flag("NoFlip", &P::NoFlip, 16, F, F),
        Flag("NoSuperSlide", &P::NoSuperSlide, 16, F, F),
        Flag("TrueSlide", &P::TrueSlide, 16, F, F),
        Flag("ConstantSpeed", &P::ConstantSpeed, 16, F, F),
        Number("AnimationRate", &P::AnimationRate, 16, 2, 2),
        Flag("StandardPointers", &P::StandardPointers, 16, F, F),
        Flag("HandwriteScores", &P::HandwriteScores, 10, F, F),
        Flag("NoCardDrag", &P::NoCardDrag, 16, F, F),
        Flag("TitleBarScores", &P::TitleBarScores, 16, F, F),
        Flag("StatusScores", &P::StatusScores, 16, F, F),
        Flag("NoStatus", &P::NoStatus, 12, F, F),
        Flag("NoBell", &P::NoBell, 12, F, F),
        Flag("SheetScores", &P::SheetScores, 18, T, Always),
        Flag("LoserStarts", &P::LoserStarts, 10, F, F),
        Flag("NoStartReminder", &P::NoStartReminder, 10, F, F),
        Flag("QuickDeal", &P::QuickDeal, 10, F, F),
        Flag("QuietDeal", &P::QuietDeal, 10, F, F),
        Number("TournamentSequenceCode", &P::TournamentSequenceCode, 11, -1, 999, R::ZeroMeansOff),
        Flag("ShowEndTricks", &P::ShowEndTricks, 12, F, F),
        Flag("TrueCorners", &P::TrueCorners, 16, T, Always),
        Flag("AutoCardBack", &P::AutoCardBack, 16, T, T),
        Flag("DialogResize", &P::DialogResize, 16, F, F),
        Flag("DoubleSpread", &P::DoubleSpread, 16, F, F),
        Flag("NewGameDealCut", &P::NewGameDealCut, 16, F, F),
        Flag("NoTurnSave", &P::NoTurnSave, 10, F, F),
        Flag("SortHighLow", &P::SortHighLow, 11, F, F),
        Sound("SoundEntry", &P::SoundEntry, DefSoundEntry),
        Sound("SoundExit", &P::SoundExit, DefSoundExit),
        Sound("SoundGameWin", &P::SoundGameWin, DefSoundGameWin),
        Sound("SoundGameLose", &P::SoundGameLose, DefSoundGameLose),
        Sound("SoundRoundWin", &P::SoundRoundWin, DefSoundRoundWin),
        Sound("SoundRoundLose", &P::SoundRoundLose, DefSoundRoundLose),
        Sound("SoundShuffle", &P::SoundShuffle, DefSoundShuffle),
        Sound("SoundCardPlace", &P::SoundCardPlace, DefSoundCardPlace),
        Sound("SoundKnock", &P::SoundKnock, DefSoundKnock),
        Sound("SoundWelcome", &P::SoundWelcome, DefSoundWelcome),
        Sound("SoundGoodbye", &P::SoundGoodbye, DefSoundGoodbye),
        Flag("SpeechRecBeta", &P::SpeechRecBeta, 17, F, Always, R::OffInSafeMode),
        Flag("SRConfAct", &P::SRConfAct, 17, T, Always),
        Flag("SRConfGame", &P::SRConfGame, 17, T, Always),
        Flag("SRConfDialog", &P::SRConfDialog, 17, T, Always),
        Flag("SRCustGram", &P::SRCustGram, 17, F, Always),
        Flag("SRCustTrain", &P::SRCustTrain, 17, F, Always),
        Flag("SRSayAgain", &P::SRSayAgain, 17, F, Always),
        Flag("SRBeep", &P::SRBeep, 17, T, Always),
        Flag("NoTakeHilite", &P::NoTakeHilite, 12, F, F),
        Flag("ScoresheetYouMe", &P::ScoresheetYouMe, 8, F, F),
        Flag("ScoresheetNames", &P::ScoresheetNames, 8, T, Always),
        Flag("ShrinkScoresheetNames", &P::ShrinkScoresheetNames, 8, T, Always),
        Flag("SoundEnabled", &P::SoundEnabled, 18, T, T),
        Flag("SpeechInterrupt", &P::SpeechInterrupt, 18, F, F),
        Flag("DisplayErrorBox", &P::DisplayErrorBox, 16, F, F),
        File("Music", &P::Music, 23, DefMusic, DefMusic, R::Special),
        Held("MusicEnabled", GetMusicEnabled, SetMusicEnabled, 19, 12, 12),
        Flag("NoStockHilite", &P::NoStockHilite, 10, F, F),
        Flag("ColorMelds", &P::ColorMelds, 8, F, F),
        Held("OpponentSkill", GetOpponentSkill, SetOpponentSkill, 21, 2, 2),
        Flag("ShowOpponent", &P::ShowOpponentFaceUp, 8, F, F),
        Flag("NoRulesPanel", &P::NoRulesPanel, 8, F, F),
        Flag("QuickDisplay", &P::QuickDisplay, 8, F, F),
        Flag("QuickPeek", &P::QuickPeek, 8, F, F),
        Flag("ConfirmPlay", &P::ConfirmPlay, 16, F, F),
        Flag("StaggerHand", &P::StaggerHand, 16, F, F),
        Flag("Deal16", &P::Deal16, 8, F, F),
        Flag("SortBySuit", &P::SortBySuit, 8, F, F),
        Flag("NoPlayerSort", &P::NoPlayerSort, 8, F, F),
        Flag("AutoMouse", &P::AutoMouse, 8, F, F),
        Flag("AutoDialog", &P::AutoDialog, 8, F, F),
        Flag("AutoRestore", &P::AutoRestore, 8, T, Always),
        {"AutoResume", K::Truth, PrefPlace::Product, 8, Sv::Plain, R::None, T, Always,
         nullptr, nullptr, &P::AutoResume, nullptr, nullptr, nullptr, nullptr},
        Flag("DoubleAutoStep", &P::DoubleAutoStep, 8, F, F),
        Number("AutoPlaySpeed", &P::AutoPlaySpeed, 8, 1000, 500),
        Flag("NoDragDrop", &P::NoDragDrop, 8, F, F),
        Flag("DealIndicator", &P::DealIndicator, 8, T, T),
        Flag("AllTricks", &P::AllTricks, 10, F, F),
        Flag("NoTips", &P::NoTips, 8, F, F),
        Flag("Stock64", &P::Stock64, 8, F, F),
        Flag("FullHonors", &P::FullHonors, 10, F, F),
        Flag("NoTrumpRoundsBonus", &P::NoTrumpRoundsBonus, 8, F, F),
        Flag("PartialHonors", &P::PartialHonors, 10, F, F),
        Flag("MustOverPlay", &P::MustOverPlay, 10, F, F),
        Flag("SimpleBoxPlay", &P::SimpleBoxPlay, 10, F, F),
        Flag("RotateTrumps", &P::RotateTrumps, 10, F, F),
        Flag("ScoreByRound", &P::ScoreByRound, 10, F, F),
        Flag("NoTrumpRounds", &P::NoTrumpRounds, 8, F, F),
        Flag("AutoKnock", &P::AutoKnock, 8, F, F),
        Flag("Penalty", &P::Penalty, 8, F, F),
        Flag("MustOverTrump", &P::MustOverTrump, 10, F, F),
        Flag("ScoreDifferences", &P::ScoreDifferences, 10, F, F),
        Flag("BoxDeal", &P::BoxDeal, 10, F, F),
        Flag("MonoMouse", &P::MonoMouse, 8, F, F),
        Flag("NoOnlineMouse", &P::NoOnlineMouse, 8, F, F),
    };
    return c;
}

} // namespace

QString ProgramFile(const char* relative)
{
    // The slash is added here, so relative must not begin with one. ProgramFolder is read at each
    // call and has to be set before a default is asked for; building the catalogue does not need
    // it, since the rows hold only the functions.
    return shell::App.ProgramFolder + "/" + QString::fromUtf8(relative);
}

qint32 DefaultResolution()
{
    // 800 x 600 on a screen more than 700 pixels high, else 640 x 480.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The result is a height: a screen 768 high gives 600, one of exactly 700 gives 480, and so
    // does having no primary screen.
    return (screen && screen->geometry().height() > 700) ? 600 : 480;
}

// Hands out the same constant that the DialogBackColor row uses, so code that needs this default
// need not repeat the number.
qint32 DefaultDialogBackColor()
{
    return kButtonFace;
}

const std::vector<PrefEntry>& Catalogue()
{
    // Built at the first call and kept until the program ends, which is what keeps the references
    // given out here and the pointers from FindPref valid.
    static const std::vector<PrefEntry> catalogue = Build();
    return catalogue;
}

// The match is exact, case included, and the first row with the name wins, so a second row of the
// same name would never be found. The result points into the shared table: the caller must not
// delete it.
const PrefEntry* FindPref(const QString& name)
{
    for (const PrefEntry& e : Catalogue())
        if (name == QLatin1String(e.Name))
            return &e;
    // An unknown name is an ordinary outcome, so callers have to test for null before using the
    // result.
    return nullptr;
}

// The first access path that is set wins: the function, then the 16-bit member, then the 32-bit
// one. Widening keeps the sign, so a truth value of -1 stays -1.
qint32 PrefEntry::Value() const
{
    if (Get)
        return Get();
    if (Member16)
        return Prefs.*Member16;
    if (Member32)
        return Prefs.*Member32;
    // Reached by rows that hold text and by those made with Special, which have no number to read.
    return 0;
}

// A value for a 16-bit member is cut to its low 16 bits: 70000 would be held as 4464. A row
// without any numeric path ignores the call.
void PrefEntry::SetValue(qint32 v) const
{
    if (Set)
        Set(v);
    else if (Member16)
        Prefs.*Member16 = qint16(v);
    else if (Member32)
        Prefs.*Member32 = v;
}

QString PrefEntry::Text() const
{
    if (MemberText)
        return Prefs.*MemberText;
    // The rule also tells where the value lives: the master font's name is kept in table::Display,
    // outside PrefsState, so no member pointer can reach it.
    if (Rule == PrefRule::LegalFont)
        return table::Display.MasterFontName;
    return QString();
}

// Stores the text untested. ReadPref checks a font name before it calls this, and any other caller
// has to do the same. Rows that hold numbers ignore the call.
void PrefEntry::SetText(const QString& v) const
{
    if (MemberText)
        Prefs.*MemberText = v;
    else if (Rule == PrefRule::LegalFont)
        table::Display.MasterFontName = v;
}

QString PrefEntry::SkipText() const
{
    if (TextSkip)
        return TextSkip();
    // Without a function of its own, a File or Sound row skips its default: for SoundKnock that is
    // the path of Sounds/knock.wav in the program folder.
    return Kind == PrefKind::Text ? QString() : DefaultText();
}

// Rules are applied to a local value first, so the variable never holds a value that the rule
// would still replace. Prefs.SafeMode must be settled before rows that depend on it are read.
// PrefRule::Special has no effect here; such a row would be read plainly.
void ReadPref(const PrefEntry& e, const QString& playerSection)
{
    // A product row ignores the section passed in, so its value is shared by all players.
    const QString section = e.Place == PrefPlace::Product ? QString(kProduct) : playerSection;
    switch (e.Kind) {
    case PrefKind::Truth:
    case PrefKind::Integer: {
        // The cast means that defaults of truth and integer rows must fit in 16 bits; the largest
        // in the table is 1000.
        qint32 v = IniReadInteger(section, e.Name, qint16(e.Default));
        if (e.Rule == PrefRule::ZeroMeansOff && v == 0)
            v = -1;
        // Exactly 256 colours still gives 0; 65536 gives -1. A stored value other than 99 is a
        // fixed choice and passes through unchanged.
        if (e.Rule == PrefRule::AutoByColours && v == 99)
            v = table::GetSysColors() > 256 ? -1 : 0;
        // Safe mode replaces the value held in memory only; nothing is written to the store here.
        if ((e.Rule == PrefRule::AutoByColours || e.Rule == PrefRule::OffInSafeMode) && Prefs.SafeMode)
            v = 0;
        e.SetValue(v);
        break;
    }
    case PrefKind::Colour:
        // The default goes in without a cast because a system colour such as 0x8000000F needs all
        // 32 bits.
        e.SetValue(IniReadLong(section, e.Name, e.Default));
        break;
    case PrefKind::Text: {
        const QString v = IniReadString(section, e.Name, e.DefaultText());
        // A font that cannot be used is dropped and the one in use stays. Rows without this rule
        // accept any text, an empty one included.
        if (e.Rule != PrefRule::LegalFont || shell::LegalFontName(v))
            e.SetText(v);
        break;
    }
    case PrefKind::File:
    case PrefKind::Sound: {
        // Worked out once and used twice: as the answer when no entry is stored, and as the
        // replacement for a file that is not there.
        const QString def = e.DefaultText();
        QString v = IniReadFilename(section, e.Name, def);
        // The default is not tested in its turn, so the name stored may still be that of a file
        // that does not exist. Sound rows do not have this rule and keep the name they read.
        if (e.Rule == PrefRule::ExistingFile && !shell::FileExists(v))
            v = def;
        e.SetText(v);
        break;
    }
    }
}

// The Save field is not looked at, so the caller has to pick out the Plain rows. Values go out as
// they are held, without undoing a reading rule: a TableEffect of 99 that reading turned into -1
// is passed on as -1.
void WritePref(const PrefEntry& e, const QString& playerSection)
{
    const QString section = e.Place == PrefPlace::Product ? QString(kProduct) : playerSection;
    switch (e.Kind) {
    case PrefKind::Truth:
    case PrefKind::Integer:
    case PrefKind::Colour:
        // One writer serves all three kinds, since Value has already widened the 16-bit ones to 32
        // bits.
        IniWrite(section, e.Name, e.Value(), e.Skip);
        break;
    case PrefKind::Text:
    case PrefKind::File:
        // File rows are written as plain strings although they are read through the file-name
        // reader; only sounds have a writer of their own.
        IniWriteString(section, e.Name, e.Text(), e.SkipText());
        break;
    case PrefKind::Sound:
        IniWriteSoundFile(section, e.Name, e.Text(), e.SkipText());
        break;
    }
}

} // namespace prefs
