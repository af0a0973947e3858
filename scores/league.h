#pragma once
// The league table: every player of this machine ranked by the average points scored per
// finished game, read from the scoreboard files.
#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <vector>

class QPushButton;

namespace scores {

class TextBox;

struct LeagueRow {
    int Rank = 0;
    int Slot = 0;          // the player's place in the file list, from 1
    QString Name;
    int Won = 0;
    int Lost = 0;          // lost or tied
    qint32 For = 0;
    qint32 Against = 0;
    int Average = 0;       // points per finished game, halves to the even neighbour
};

// The players ranked, the highest average first; equal averages in the order of their slot
// numbers read as text, from the greatest. Raises a fault when a file cannot be read.
std::vector<LeagueRow> RankPlayers();

class LeagueTable : public QDialog {
public:
    explicit LeagueTable(QWidget* parent = nullptr);
    std::vector<LeagueRow> Rows;
    int MyRank = 0;
    TextBox* ScoreBox = nullptr;
    TextBox* Headings = nullptr;
    QPushButton* Command1 = nullptr;
    void Form_Load();
    void Form_Activate();
    void Command1_Click();

protected:
    void reject() override {}   // no close box: Done is the way out
};

// The League Table command's window: shows it modally and returns when it closes.
void ShowLeagueTable();

inline constexpr char kLeagueCaption[] = "League Table";

} // namespace scores
