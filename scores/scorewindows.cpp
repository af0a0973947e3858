#include "scores/scorewindows.h"

#include "scores/state.h"
#include "shell/log.h"

// The windows come with the score windows' own work; until then opening one only logs it.
namespace scores {

void ShowScoreboardWindow()
{
    qCInfo(lcScores) << "scoreboard window not available, request" << Board.ScoreDisplayRequest;
}

void ShowLeagueTable()
{
    qCInfo(lcScores) << "league table not available";
}

void ShowHOF()
{
    qCInfo(lcScores) << "hall of fame not available";
}

} // namespace scores
