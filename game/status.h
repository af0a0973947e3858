#pragma once
// The play status (what the game waits for) and the status bar's one-line text.
#include <QString>
#include <QtGlobal>

namespace game {

// PlayStatus codes.
inline constexpr qint16 kNoGame = 0;
inline constexpr qint16 kSettingUp = 1;
inline constexpr qint16 kPersonTakes = 2;
inline constexpr qint16 kPersonPlays = 3;
inline constexpr qint16 kComputerPlays = 5;
inline constexpr qint16 kDealtNotStarted = 999;

// The person's leave of an online session while it waits for the game action in hand: every
// status the rest of that action would show gives this text instead, and the status code asked for
// is kept, to come back once the leave is carried out.
inline constexpr char kLeavingOnlineText[] = "Leaving online game...";

void SetPlayStatus(qint16 code);
// Shows the text for a status code; in the automatic-play view the code may become 901 or 902.
void ShowStatusDisplay(qint16& code);
inline void ShowStatus(qint16 code) { ShowStatusDisplay(code); }

// The text a status code gives now (code may change as in ShowStatusDisplay).
QString StatusTextFor(qint16& code);

// The rules panel, or the scoring notes, as the rule variations in force give them.
void ShowRules();
void ShowScorePanel();

} // namespace game
