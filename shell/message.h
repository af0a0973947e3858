#pragma once
// The program's own modal message box.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

namespace shell {

// Returns the number (1-4) of the button pressed; the default button when the box closed without
// a press or was not shown; 0 when another box is already open. escapeButton (1-4) is the box's
// declining answer, which Escape presses; with 0, Escape closes the box without a press.
qint16 ShowMessage(const QString& text, int icon, const QString& button1, const QString& button2,
                   const QString& button3, const QString& button4, int defaultButton,
                   const QString& caption, int escapeButton = 0);

// Closes the open box from outside as if its default button were pressed.
void CloseMessageBox();
// Whether the box is on screen.
bool MessageBoxVisible();
// Answers the open box with a button (1 to 4), as a spoken caption does, and closes it.
void AnswerMessageBox(int button);

// The least width of a window whose caption shows whole in the title bar that a window manager
// draws over it (the caption in the title bar's bold type, with the room of the window's icon
// and buttons beside it).
int CaptionFitWidth(const QString& caption);
// Widens a window narrower than its caption needs to that width, its contents moved right by
// half of what it gained so that they stay centred. A window that is laid out again for another
// use calls UnfitCaption first, which gives back its own width and places.
void FitToCaption(QWidget& window);
void UnfitCaption(QWidget& window);

// Splits a text longer than 1024 characters at its last line break within the first 1024.
void SplitMessageText(const QString& text, QString& first, QString& second);

inline constexpr int kMessageSplitAt = 1024;
inline constexpr char kTutorialCaption[] = "Corvane Duel Tutorial";
inline constexpr char kMusicStatusCaption[] = "Music Status";
inline constexpr char kMusicFilePattern[] = "Music Files (*.mid; *.mp3; *.wma) | *.mid;*.mp3;*.wma";
// The music status box rewrites its progress this often while it is open.
inline constexpr int kMusicStatusRefreshMs = 500;
// Help topics of the Help buttons of the tutorial's boxes and of the installer-file boxes.
inline constexpr qint32 kTutorialBoxHelpTopic = 4321;
inline constexpr qint32 kInstallFilesHelpTopic = 4805;

// The box's window, kept apart so tests can drive its buttons.
class Dialog : public QDialog {
    Q_OBJECT
public:
    Dialog(const QString& first, const QString& second, int icon, const QString& caption);
    QLabel* Label1[2] {};
    QLabel* Image2 = nullptr;
    QPushButton* Command1[4] {};
    int ButtonTop = 0;
    int EscapeButton = 0;   // 1-4: the button Escape presses; 0: Escape closes without a press
    void LayOut(const QString& first, const QString& second, int icon, const QString& caption);
    void CloseWithAnswer(int button);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Command1_Click(int index);
    void Command1_MouseDown(Qt::KeyboardModifiers modifiers);
    void ShowScores(const QString& button);
    void MusicButton(int index);
    void StartMusicStatusRefresh();
    void MusicStatusRefresh();
    void SetButtonCaption(int index, const QString& caption);
    void PointAtDefaultButton();
    void Form_Activate();
    bool Form_Unload();
    bool activated_ = false;
    bool unloaded_ = false; // answered or closed, possibly while it was still opening
    bool voiceTaken_ = false; // the box took the spoken words over, and gives them back when it closes
    QString text_;
    QString caption_;
    QTimer* musicRefresh_ = nullptr;
    QString musicMode_;      // the "Mode: " lines of the music status, kept as the box was opened
    QString musicLastFile_;  // the file last seen playing
};

} // namespace shell
