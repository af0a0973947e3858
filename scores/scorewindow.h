#pragma once
// The scoreboard window: the current player's finished games, filtered by the computer's skill,
// with Replicate to play a listed game again from its seed; or the deals of the game in progress.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QGroupBox;

namespace scores {

class TextBox;

class ScoreboardWindow : public QDialog {
public:
    ScoreboardWindow(QWidget* parent = nullptr);

    QLabel* TitleBar = nullptr;
    TextBox* Heading = nullptr;
    TextBox* ScoreBox = nullptr;
    QScrollBar* Scroller = nullptr;
    QLabel* GrandTotals = nullptr;
    QLabel* PlayerGrand = nullptr;
    QLabel* OpponentGrand = nullptr;
    QGroupBox* ScoreSkillFrame = nullptr;
    QRadioButton* SkillOption[7] = {};
    QPushButton* Command2 = nullptr;   // Help
    QPushButton* Command1 = nullptr;   // Replicate
    QPushButton* OKButton = nullptr;

    // Rows 1..ListedRows, columns 1..7 (row 0 and column 0 unused).
    std::vector<std::array<double, 8>> ScoreList;
    int ListedRows = 0;
    int SkillFilter = -1;
    qint32 PlayerSum = 0;
    qint32 OpponentSum = 0;
    int WonCount = 0;
    int NotWonCount = 0;
    int RowGame[16] = {};
    int SelectedGame = 0;
    bool RowSelected = false;
    int SelectedPack = 0;
    double SelectedSeed = 0;

    void Form_Load();
    void LoadScores(bool drawHeading);
    void ShowScores(int startRow, int selected);
    QString ColumnDate(const QDate& date, int room) const;
    void Scorebox_MouseDown(int y);
    void SkillOption_Click(int index);
    void Scroller_Change();
    void OKButton_Click();
    void Command1_Click();   // Replicate
    void Command2_Click();   // Help

protected:
    void reject() override {}   // no close box: OK and Replicate are the ways out

private:
    bool GameDisplay() const;
};

// Opens the window on scores::Board.ScoreDisplayRequest, modally; returns when it closes.
void ShowScoreboardWindow();

inline constexpr char kScoreboardCaption[] = "Corvane Duel Scoreboard";
inline constexpr char kReplicateCaption[] = "Replicate Previous Game";
inline constexpr char kNoGames[] = "No Games Completed";

} // namespace scores
