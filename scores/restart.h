#pragma once
// The return dialog: back to an earlier turn of the deal (request 1) or to a deal of the game
// (any other request). Its list comes from the game flow's turn and deal listings.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace scores {

class Restart : public QDialog {
    Q_OBJECT
public:
    explicit Restart(int request);
    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;   // a plain list: a typed value could name no turn
    QLabel* Label2 = nullptr;      // "Turn data not found!"
    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // Cancel

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    int request_;
};

// Sets ReturnTurnRequest and shows the dialog modally.
void ShowReturnTurnDialog(int request);

} // namespace scores
