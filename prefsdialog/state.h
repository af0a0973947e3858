#pragma once
// Program-wide values of the Preferences window that its openers set and read, the working
// copies its panels edit and the held copies that Apply compares with and Cancel returns to.
#include <QString>
#include <QtGlobal>

namespace prefsdialog {

inline constexpr int kPrefSections = 20; // pages 0 to 19
inline constexpr int kOptionBoxes = 88;  // optnum(0) to optnum(87)
inline constexpr int kColorTargets = 11; // the Colors panel's targets, back and text colour each
inline constexpr int kSoundEvents = 11;

struct PrefDialogState {
    qint16 PrefSection = 0;        // the page to show when the window next opens
    qint16 PrefStartNode = 0;      // the tree node to select then
    qint16 ConfigNodeTable[kPrefSections] = {}; // each page's node in the window's tree
    qint16 PrefDialogShown[2] = {}; // the colour-depth warning was shown; the opening steps ran
    // Element 0 the filling flag (code sets the controls, handlers ignore their events);
    // element 1 the colours were previewed since the last Apply or the opening.
    qint16 PrefDialogFlags[2] = {};
    qint16 MusicSettingsChanged = 0;
    qint16 ShownPanel = 999;       // 999 before the first section of an opening is shown
    qint16 ConfigRefreshFlag = 0;  // an Apply of this opening asked for a new game
    qint16 ApplyUnderWay = 0;      // Apply or OK is putting the controls into effect

    // ---- Working copies the panels edit; Apply copies them into the preferences.
    qint16 PrefCardBack = 1;
    QString PrefCustomBackFile;
    // By the sound panel's event number: Entry, Shuffle, CardPlace, Exit, RoundLose, RoundWin,
    // GameLose, GameWin, Knock, Welcome, Goodbye.
    QString PrefSound[kSoundEvents];
    qint16 PendingMusicMethod = 0;
    QString PendingMusicFile;
    qint16 PendingOpponentSkill = 2;
    qint32 PrefColorTable[kColorTargets][2] = {};

    // ---- Held at the opening and after each Apply.
    QString HeldMusicFile;         // the music playing when the window was prepared
    QString HeldMusicMethod;       // MusicPlayMethod as decimal text
    qint16 HeldOptionBoxes[kOptionBoxes] = {};
    qint32 HeldColors[kColorTargets][2] = {};
    QString HeldTableEffectFile;
    QString HeldMatEffectFile;
    QString HeldMasterFontName;
    QString HeldCardLang;
    QString HeldCardDeckDesign;
    QString HeldCardBackDesign;
    qint16 HeldCardPicture = 1;
    QString HeldCustomCardFile;
};

extern PrefDialogState PrefDialog;

} // namespace prefsdialog
