#pragma once
// The player window: the start-up choice of player, switching, renaming, adding and removing
// players, and the choice of the computer's or the automatic player's skill. It leaves the
// choice in program-wide values (scores::Board.Players, prefs::Prefs) for its opener.
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace scores {

class SwitchForm : public QDialog {
public:
    SwitchForm();
    ~SwitchForm() override;

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1[12] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QCheckBox* chkFastAutoDisplay = nullptr;
    QCheckBox* chkQuietAutoDisplay = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdAddOK = nullptr;
    QPushButton* cmdAddCancel = nullptr;
    QCheckBox* Check1 = nullptr;
    qint32 HelpTopic = 0;

    void GetPlayerNames();
    void CheckCommandButtons();
    bool SetOptionName(const QString& name);
    // Selecting an option by program runs the same handling as a click on it.
    void SelectOption(int index);
    void UnselectAll();

    void Form_Load();
    void Form_Activate();
    void Option1_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void Text1_Change();
    void cmdAddOK_Click();
    void cmdAddCancel_Click();
    void cmdRemove_Click();

    void SetHeightTwips(int twips);

protected:
    void reject() override {}   // no close box: the buttons are the ways out

private:
    bool AutoPlayUse() const;
    int Mode() const;
    void Refuse(const QString& text, const QString& caption);
    void PlaceButton(QPushButton* b, int left, int top);
    void MakeDefault(QPushButton* b);
    void PointAt(QWidget* w);
    void FitListAboveNameFrame();

    // The list as it stood when Add opened the name frame: its Cancel puts it back.
    struct ListState {
        int checked = -1;           // the option ticked, or -1
        qint16 selectedPlayer = -1; // the player Switch would choose
        bool ok = false, remove = false, cancel = false, add = false;
        QPushButton* defaultButton = nullptr;
    };
    ListState m_beforeAdd;
};

// Creates the window (running its load) when it does not exist and lays it out for the use at
// hand: scores::Board.Players.SwitchFormMode and the AutoPlay request.
SwitchForm* PrepareSwitchForm();
SwitchForm* SwitchFormWindow();   // the open window, or null
// SwitchPlayers' door: prepares the window, shows it modally and destroys it when it closes.
void ShowSwitchForm();

inline constexpr char kUnusedOption[] = "(Unused)";

} // namespace scores
