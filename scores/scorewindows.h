#pragma once
// The score windows opened from the menus: the scoreboard window (on
// Board.ScoreDisplayRequest: 1 the games, 2 the deals), the league table and the hall of fame.

namespace scores {

void ShowScoreboardWindow();
void ShowLeagueTable();
void ShowHOF();

} // namespace scores
