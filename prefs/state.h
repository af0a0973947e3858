#pragma once
// Program-wide preference values, each named after its registry value (ShowOpponent is held in
// ShowOpponentFaceUp; MusicEnabled in MusicOn and MusicPlayMethod), and the store's own state.
// Truth values are 16-bit, -1 true and 0 false, as they are stored.
#include <QString>
#include <QtGlobal>

namespace prefs {

inline constexpr char kFinishingMarker[] = "!!!Finishing!!!";
inline constexpr char kPreSafeSuffix[] = "-PreSafe";

// The preferences that the tutorial and online play set aside and give back.
struct OfflineSet {
    qint16 TournamentSequenceCode = 0;
    qint16 LoserStarts = 0;
    qint16 AllTricks = 0;
    qint16 ScoreByRound = 0;
    qint16 SimpleBoxPlay = 0;
    qint16 BoxDeal = 0;
    qint16 FullHonors = 0;
    qint16 PartialHonors = 0;
    qint16 RotateTrumps = 0;
    qint16 NoTrumpRounds = 0;
    qint16 QuickDisplay = 0;
    qint16 NoAnimation = 0;
    qint16 QuickDeal = 0;
    qint16 ShowOpponentFaceUp = 0;
    qint16 NewGameDealCut = 0;
};

struct PrefsState {
    QString PlayerName;

    // ---- Play and dealing.
    qint16 AutoStart = 0;
    qint16 NewGameDealCut = 0;
    qint16 QuickDeal = 0;
    qint16 QuietDeal = 0;
    qint16 LoserStarts = 0;
    qint16 NoStartReminder = 0;
    qint16 NoRUSure = 0;
    qint16 ConfirmPlay = 0;
    qint16 NoDragDrop = 0;
    qint16 NoTurnSave = 0;
    qint16 DoubleAutoStep = 0;
    qint16 QuickDisplay = 0;
    qint16 AutoRestore = -1;
    qint16 AutoResume = -1;      // lives in the product section
    qint16 AutoPlaySpeed = 1000;
    qint16 TournamentSequenceCode = -1;
    qint16 OpponentSkill[2] = {2, 2}; // element 0 the computer's skill (the stored one), 1 the automatic player's

    // ---- Rule variations (the mask's eight bits) and the rules stored and shown only.
    qint16 RotateTrumps = 0;
    qint16 NoTrumpRounds = 0;
    qint16 BoxDeal = 0;
    qint16 SimpleBoxPlay = 0;
    qint16 ScoreByRound = 0;
    qint16 AllTricks = 0;
    qint16 FullHonors = 0;
    qint16 PartialHonors = 0;
    qint16 ColorMelds = 0;
    qint16 ShowEndTricks = 0;
    qint16 NoTrumpRoundsBonus = 0;
    qint16 ScoreDifferences = 0;
    qint16 MustOverPlay = 0;
    qint16 MustOverTrump = 0;
    qint16 Deal16 = 0;
    qint16 Stock64 = 0;
    qint16 AutoKnock = 0;
    qint16 Penalty = 0;

    // ---- The computer's hand and the person's hand.
    qint16 ShowOpponentFaceUp = 0; // registry value "ShowOpponent"
    qint16 QuickPeek = 0;
    qint16 NoPlayerSort = 0;
    qint16 SortBySuit = 0;
    qint16 SortHighLow = 0;
    qint16 StaggerHand = 0;
    qint16 DoubleSpread = 0;
    qint16 NoTakeHilite = 0;

    // ---- Animation and pointer.
    qint16 NoAnimation = 0;
    qint16 NoFlip = 0;
    qint16 NoSuperSlide = 0;
    qint16 TrueSlide = 0;
    qint16 ConstantSpeed = 0;
    qint16 NoCardDrag = 0;
    qint16 NoStockHilite = 0;
    qint16 AnimationRate = 2;
    qint16 AutoMouse = 0;
    qint16 AutoDialog = 0;
    qint16 StandardPointers = 0;
    qint16 MonoMouse = 0;
    qint16 NoOnlineMouse = 0;

    // ---- Display.
    qint16 No3D = 0;
    qint16 NoRulesPanel = 0;
    qint16 NoTips = 0;
    qint16 NoStatus = 0;
    qint16 TitleBarScores = 0;
    qint16 StatusScores = 0;
    qint16 HandwriteScores = 0;
    qint16 ScoresheetYouMe = 0;
    qint16 ScoresheetNames = -1;
    qint16 ShrinkScoresheetNames = -1;
    qint16 SheetScores = -1;
    qint16 TrueCorners = -1;
    qint16 DialogResize = 0;
    qint16 HoldWindowPos = 0;
    qint16 EnableToolbar = -1;
    qint16 FullToolbar = 0;
    qint16 LeftToolbar = 0;
    qint16 DealIndicator = -1;
    qint16 ButtonNavigator = 0;
    qint16 MinState = 0;
    qint16 ExitMode = 0;
    qint16 ShowTipOfTheDay = -999; // -999 until first stored

    // ---- Sound, speech and messages.
    qint16 NoBell = 0;
    qint16 SpeechInterrupt = 0;
    qint16 DisplayErrorBox = 0;
    qint16 SoundEnabled = -1;
    qint16 SpeechRecBeta = 0;
    qint16 SRConfAct = -1;
    qint16 SRConfGame = -1;
    qint16 SRConfDialog = -1;
    qint16 SRCustGram = 0;
    qint16 SRCustTrain = 0;
    qint16 SRSayAgain = 0;
    qint16 SRBeep = -1;
    qint16 MusicOn = -1;        // MusicEnabled 10 or more
    qint16 MusicPlayMethod = 2; // MusicEnabled modulo 10

    // ---- Preferences saved and stored without a reader outside this code.
    qint16 AutoSave = -1;
    qint16 CardFrame = -1;
    qint16 AutoCardBack = -1;

    // ---- Card back, table pictures and sizes.
    qint16 CardPicture = 1;
    qint16 CustomBackOffX = 0;
    qint16 CustomBackOffY = 0;
    qint16 TableEffect = 99;    // 99 automatic until read
    qint16 MatEffect = 99;
    qint16 CustomHeight = 0;
    qint16 CustomWidth = 0;

    // ---- Colours, 0x00BBGGRR, or with the top bit set a system colour's index.
    qint32 MainTableColor = 0x800080;
    qint32 MatColor = 0x008000;
    qint32 ScoresheetBackColor = 14351358;
    qint32 ScoresheetTextColor = 0x000000;
    qint32 ErrorBackColor = 0x0000FF;   // light red of the 16-colour palette
    qint32 ErrorTextColor = 0x000000;
    qint32 ScoreWinColor = 0x800000;    // blue
    qint32 ScoreLossColor = 0x000080;   // red
    qint32 DialogBackColor = 0xE1FFFF;  // light cream until the preferences are read
    qint32 CardHiliteColor = 0x00FF00;  // light green

    // ---- Texts and files.
    QString CardLang = "Anglo-American (A/K/Q/J)";
    QString CardDeckDesign = "Standard";
    QString CardBackDesign = "Standard";
    QString TableEffectFile;
    QString MatEffectFile;
    QString CustomCardFile;
    QString Music;
    QString SoundEntry;
    QString SoundExit;
    QString SoundGameWin;
    QString SoundGameLose;
    QString SoundRoundWin;
    QString SoundRoundLose;
    QString SoundShuffle;
    QString SoundCardPlace;
    QString SoundKnock;
    QString SoundWelcome;
    QString SoundGoodbye;

    // ---- Working values set from the preferences.
    qint16 CustomBackOffsetX = 0;
    qint16 CustomBackOffsetY = 0;
    qint16 MusicFilesAvailable = 0;
    qint16 CardSizePerWindow = 0;
    qint16 CardSizeAuto = 0;
    qint16 CardSizeSmall = 0;
    qint16 CardSizeRegular = 0;
    qint16 CardSizeLarge = 0;
    qint16 CardSizeHuge = 0;
    qint16 CardSizeFits1 = -1;
    qint16 CardSizeFits2 = -1;
    qint16 CardSizeFits3 = -1;
    qint16 CardSizeFits4 = -1;
    qint16 CardReloadFlag = 0;
    qint16 DesignHasAllSizes = 0; // the card design has layouts for sizes 1, 3 and 4 too
    qint16 StaggerOptionChanged = 0;
    qint16 SuitSortOptionChanged = 0;
    qint16 SortOptionChanged = 0;
    qint16 PreSafeActive = -999;
    qint16 NoDiscardHilite = 0;  // not stored: the trick winner's highlight only in automatic play
    OfflineSet OfflineSaved;     // the set kept aside while online play runs

    // ---- The store and its modes.
    qint16 SafeMode = 0;
    qint16 PrefsReloading = 0;
    qint16 HoldWindowSize = 0;
    qint16 LegacySectionActive = 0;
    QString CheckedSectionPath;
    // False once this program created or deleted the section last checked: the next lookup
    // works the answer out again.
    bool CheckedSectionValid = true;
};

extern PrefsState Prefs;

} // namespace prefs
