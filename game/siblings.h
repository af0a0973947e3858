#pragma once
// The maker's other card games that this program can switch to, numbered as SwitchTarget
// (commands::Menus): their program files in the program folder, the extension of their
// per-player scoreboard files, the name the switch announces, and the title their main window
// carries (beside the maker's name). Number 5 is this program itself.
#include <QString>

namespace game {

struct SiblingProgram {
    const char* ProgramFile;
    const char* ScoreboardExtension;
    const char* SpokenName;
    const char* Title;
};

inline constexpr int kThisProgramTarget = 5;
inline constexpr SiblingProgram kSiblingPrograms[9] = {
    {"", "", "", ""},
    {"thornwick", ".trm", "Thornwick Rummy", "Thornwick Rummy"},
    {"larkhill", ".lcb", "Larkhill Cribbage", "Larkhill Cribbage"},
    {"marrowby", ".mwh", "Marrowby Whist", "Marrowby Whist"},
    {"fenhollow", ".fpt", "Fenhollow Patience", "Fenhollow Patience"},
    {"corvane", ".cvs", "Corvane Duel", "Corvane Duel"},
    {"quillmere", ".qht", "Quillmere Hearts", "Quillmere Hearts"},
    {"ashcombe", ".asl", "Ashcombe Solitaire", "Ashcombe Solitaire"},
    {"brackenfield", ".beu", "Brackenfield Euchre", "Brackenfield Euchre"},
};

// The Game menu's seven switch-to entries (1 to 7), and the toolbar's switch buttons in the
// same order, stand for these targets; this program (5) has none.
inline constexpr int kSiblingEntries = 7;
inline constexpr int kSiblingEntryTargets[kSiblingEntries] = {7, 8, 6, 2, 3, 4, 1};

// The SwitchTarget of a switch-to entry; 0 for a number that names no entry.
inline constexpr int SiblingTargetOfEntry(int entry)
{
    return entry >= 1 && entry <= kSiblingEntries ? kSiblingEntryTargets[entry - 1] : 0;
}

// The sibling's title by SwitchTarget; empty for a number that names none.
inline QString SiblingTitle(int target)
{
    return target >= 1 && target <= 8 ? QString::fromUtf8(kSiblingPrograms[target].Title) : QString();
}

} // namespace game
