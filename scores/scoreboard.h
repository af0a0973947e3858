#pragma once
// The player's scoreboard in memory and on disk: saving, reading and resetting it, and the
// counters of the status bar that follow it.
#include <QtGlobal>

namespace scores {

// Mode 2 appends a dump to the diagnostic file, 4 writes the parked copy in the maker folder,
// any other the player's scoreboard file.
void SaveScoreboard(int mode);
// Saves the player's scoreboard file as mode 1 does, during play: no busy pointer, no events
// run, and a failure is only logged. True when the file on disk now matches the scoreboard.
bool KeepScoreboard();
// Mode 4 reads the parked copy, any other the player's scoreboard file. A corrupt file asks
// whether to reset it.
void ReadScoreboard(int mode);
void LoadPlayerScoreboard();
// Mode 1 also redraws the counter panels.
void ResetScoreboard(int mode);
void ResetGameTotals();
void ShowGameCounters();

// Text of the corrupt-scoreboard question.
inline constexpr char kCorruptQuestion[] =
    "Do you want to reset this scoreboard?\n(\"Yes\" to reset, \"No\" to exit Corvane Duel)";
inline constexpr char kCorruptCaption[] = "Corrupt Scoreboard File for ";

} // namespace scores
