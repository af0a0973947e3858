#pragma once
// The commands that show things or act on the scoreboard.
#include <QString>

namespace commands {

void ClickmenuReviewTricks(int mode); // 0 review in a dialog, 1 spread the tricks, 2 restore them
void ClickmenuScoreRounds();
void ClickmenuScoreboard();
void ClickmenuLeague();
void ClickmenuHallOfFame();
void ClickmenuSaveScoreboard();
void ClickmenuClearScoreboard();
void ClickmenuRulesBonuses();
void clickmenuEnableToolbar();
void clickmenuMusicNowPlaying();
// The music status box's text for the file now playing.
QString MusicStatusText();

} // namespace commands
