#pragma once
// The Preferences window: twenty stacked panels, a tree of sections or a column of option
// buttons to bring one to the front, and Help, OK, Cancel and Apply below. Its controls are
// public: the fillers, Apply and the dependency rules read and set them by the names the
// window's panels give them.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace prefsdialog {

inline constexpr int kTreeNodes = 26;

class ConfigForm : public QDialog {
public:
    explicit ConfigForm(QWidget* parent = nullptr);

    // ---- The window as a whole.
    QTreeWidget* TreeView1 = nullptr;
    QGroupBox* Frame43 = nullptr;
    QRadioButton* Option2[20] {};
    QFrame* Line1[2] {}; // the etched rule above "QuickSet": its grey and its white line
    QLabel* labprefhead = nullptr;
    QFrame* Panel[20] {};
    QLabel* panlab = nullptr;
    QPushButton* Command3 = nullptr; // Help
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;
    QCheckBox* optnum[88] {};

    // ---- Screen and Cards panels.
    QComboBox* cboScreenSize = nullptr;
    QComboBox* cboFont = nullptr;
    QLabel* Label15 = nullptr;
    QPushButton* Command6 = nullptr; // table effect Browse
    QPushButton* Command7 = nullptr; // mat effect Browse
    QComboBox* cboCardSize = nullptr;
    QRadioButton* optCardResize[4] {}; // 1 to 3
    QComboBox* cboCardDesign = nullptr;
    QComboBox* cboCardLang = nullptr;

    // ---- Card Back panel.
    QLabel* CardBack[2] {};
    QRadioButton* optCardBack[2] {};
    QComboBox* cboCardBack = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command13 = nullptr;

    // ---- Colors panel.
    QRadioButton* optColor[11] {};
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QRadioButton* Option1[2] {}; // 0 "Back", 1 "Text"
    QPushButton* Command2 = nullptr; // New Color
    QPushButton* Preview = nullptr;
    QPushButton* Command1 = nullptr; // Black / Windows
    QPushButton* Command8 = nullptr; // Start Over
    QPushButton* Command10 = nullptr; // Defaults
    qint16 CurrentColorTarget = 0;

    // ---- Dealing panel.
    QGroupBox* Frame40 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* CountLabel1 = nullptr;   // CountLabel(1)
    QScrollBar* CountScroll1 = nullptr; // CountScroll(1)
    QLabel* Label5_6 = nullptr;
    QLabel* Label10_7 = nullptr;

    // ---- Animation, Opponent, Game panels.
    QComboBox* cboAnimateSpeed = nullptr;
    QComboBox* cboSkill = nullptr;
    QRadioButton* optAdvMin[3] {};
    QRadioButton* optAdvExit[3] {};

    // ---- Messages, Rules, Scoring panels.
    QLabel* Label6 = nullptr;
    QGroupBox* Frame25 = nullptr;
    QGroupBox* Frame35 = nullptr;

    // ---- Sound, Music, Speech and Microphone panels.
    QGroupBox* Frame37 = nullptr;
    QLabel* Label7 = nullptr;
    QRadioButton* optSound[11] {};
    QLineEdit* txtSoundFileName = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command15 = nullptr;
    QPushButton* Command16 = nullptr;
    qint16 CurrentSoundEvent = 0;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label9 = nullptr;
    QRadioButton* optMusic[4] {};
    QLineEdit* txtMusicFileName = nullptr;
    QPushButton* Command17 = nullptr;
    QPushButton* Command18 = nullptr;
    QPushButton* Command19 = nullptr;
    QGroupBox* spFrame[4] {};
    QLabel* Label8 = nullptr;
    QComboBox* spcheng = nullptr;
    QComboBox* spchmode = nullptr;
    QScrollBar* spchspeed[2] {};
    QScrollBar* spchpitch[2] {};
    QScrollBar* spchvol[2] {};
    QComboBox* spchvoice[2] {};
    QLineEdit* spchtext[2] {};
    QGroupBox* sprecframe[3] {};
    QLabel* nospreclab = nullptr;
    QPushButton* optGramEdit = nullptr;
    QPushButton* optGramReset = nullptr;
    QPushButton* optTrainEdit = nullptr;
    QPushButton* optTrainReset = nullptr;

    // ---- Online panel.
    QLineEdit* OLName = nullptr;
    QCheckBox* OLMinDiag = nullptr;
    QCheckBox* OLAutopilot = nullptr;
    QLineEdit* OLServer = nullptr;
    QCheckBox* olprivate = nullptr;
    QLineEdit* OLFavIP = nullptr;
    QLineEdit* OLDefHostPort = nullptr;
    QPushButton* Command5 = nullptr;

    // ---- QuickSet panel: index 0 "All" / "All On", 1 "None" / "All Off".
    QPushButton* vispreset[2] {};
    QPushButton* effpreset[2] {};
    QPushButton* aupreset[2] {};
    QPushButton* respreset[2] {};
    QPushButton* allpreset[2] {};

    int HelpTopic = 2000; // what F1 opens

    // The tree node of a number 1 to 26; null for any other.
    QTreeWidgetItem* Node(int index) const;
    int NodeIndex(const QTreeWidgetItem* item) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildWindow();
    void BuildScreenPanel();
    void BuildColorsPanel();
    void BuildCardsPanel();
    void BuildCardBackPanel();
    void BuildDealingPanel();
    void BuildAnimationPanel();
    void BuildSoundPanel();
    void BuildMusicPanel();
    void BuildSpeechPanel();
    void BuildGamePanel();
    void BuildMessagesPanel();
    void BuildPlayerPanel();
    void BuildOpponentPanel();
    void BuildRulesPanel();
    void BuildScoringPanel();
    void BuildOnlinePanel();
    void BuildQuickSetPanel();
    void BuildMousePanel();
    void BuildGroupPanel();
    void BuildMicrophonePanel();
    QCheckBox* Box(int index, const QString& caption, QWidget* parent);
    void Connect();
};

// The window, created hidden on its first use and again after OK or Cancel destroyed it.
ConfigForm* Config();
// The window when it is loaded; null otherwise (asking creates nothing).
ConfigForm* LoadedConfig();

// Section logic of the window.
QString SectionHeader(const QString& text);
void SetConfigCaption();
void Option2_Click(int index);
void TreeView1_NodeClick(QTreeWidgetItem* node);
void Form_Activate();
void Command3_Click();
// The closing event: true refuses the close; mode 1 is a close by the program's own code.
bool Form_QueryUnload(int unloadMode);
void ShowCustomBack();
void PlaceConfig(QWidget* form);

} // namespace prefsdialog
