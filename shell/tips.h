#pragma once
// The tip of the day: one short hint from the tips file, with buttons to see another, to open
// the Preferences page or the help topic it is about, and to close.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace shell {

inline constexpr char kTipsFile[] = "PLGTips.txt";
// Far above any tips file; a bigger one is refused unread.
inline constexpr qint64 kTipsFileLimit = 1024 * 1024;
inline constexpr char kTipCaption[] = "Corvane Duel - Tip Of The Day";

// Shows the tip window with the next tip, modally, unless an online game is connected or
// automatic play runs, or the tips file holds no tip.
void DisplayTip();
// The Help menu's and the toolbar's command.
void clickmenuShowTips();
// Reads the tips file into TipTexts.
void LoadTips();
// Chooses the next tip and puts it into the window, making the window when there is none.
void nexttip();
// Opens the Preferences window at the page of the tip on display.
void DoTipPref();
// Opens help at the tip's reference.
void ShowTipHelp();

class TipDay : public QDialog {
    Q_OBJECT
public:
    TipDay();
    QLabel* Labelx = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblTipDay = nullptr;
    QLabel* lbltipcount = nullptr;
    QPushButton* cmdtipdoit = nullptr;
    QPushButton* cmdTipHelp = nullptr;
    QPushButton* cmdNextTip = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* Check1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    bool Form_QueryUnload();
    void cmdClose_Click();
    void StoreTipPref();
    bool pointerPlaced_ = false;
};

// The tip window while it exists, else null.
TipDay* TipWindow();

} // namespace shell
