#pragma once
// The main window: its start-up in logged stages, the one-shot timer that finishes it, and its
// close, unload and resize handlers.
#include "platform/picturebox.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <thread>

class QLabel;
class QPushButton;

namespace window {

// Close reasons, as the window toolkit tells them to the close request.
enum CloseReason : int {
    kClosedByPerson = 0,     // the close box, the system menu
    kClosedByProgram = 1,    // the program's own code
    kClosedBySession = 2,    // the session ends: counts as a clean exit
    kClosedFromOutside = 3,  // killed from outside (a termination signal): silent dump, forced exit
    kClosedByOwner = 5,      // the owner window: as from outside
};

inline constexpr char kBuildLine[] = "Build ";
inline constexpr char kWindowsLine[] = "Windows ";
inline constexpr char kSwitchMark[] = "!SWITCH!";
inline constexpr char kNewFileCreated[] = "newfilecreated";
inline constexpr char kDumpFile[] = "plgdump.txt";
inline constexpr char kGameRecordsFile[] = "Corvane Duel.tmp";

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;
    void Form_Load();   // the start-up stages
    QTimer Timer2;      // one shot: finishes the start-up once the load handler has returned
    QTimer MouseTimer;  // 100 ms: keeps the pointer right over the table; off until started
    QTimer AreaSync;    // shows areas that code moved by their models at the next pass
    void StopTimers();  // the program is ending: nothing of the window runs on its own any more
    // The pointer tick: the sizing frame keeps the system's arrows, the rest of the window the
    // program's own pointer.
    void MouseTimer_Timer();

    // The close request for a reason; true when the close was refused. A close that goes ahead
    // ends the process inside, unless the program was already finishing.
    bool Form_QueryUnload(int unloadMode);
    // The unloading; true when it was refused.
    bool Form_Unload();
    void Form_Resize();

    // The client area (the window's own persistent image) and the table's picture areas on it.
    platform::PictureBox* Client() const { return client_; }
    Qt::WindowStates preMinimizeState() const { return preMinimizeState_ & ~Qt::WindowMinimized; }
    platform::PictureBox* Table = nullptr;
    platform::PictureBox* DeckBox = nullptr;
    platform::PictureBox* OpponentArea = nullptr;
    platform::PictureBox* DiscardArea = nullptr;
    platform::PictureBox* PlayerArea = nullptr;
    platform::PictureBox* picScoresheet = nullptr;
    platform::PictureBox* picRules = nullptr;
    platform::PictureBox* picBanner[2] = {};
    platform::PictureBox* picStatusBar = nullptr;
    platform::PictureBox* picTip = nullptr;
    platform::PictureBox* picFloatCard = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // The keyboard's menu key raises the table's pop-up menu; the right button's release is the
    // table areas' own.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // The way a close asked for during the link's work came, for when it is carried out.
    int closeModeAfterLinkWork_ = -1;
    void Timer2_Timer();
    void BuildTableAreas();
    platform::PictureBox* client_ = nullptr;
    Qt::WindowStates preMinimizeState_ = Qt::WindowNoState;
    // The speech engines opening while the start goes on; joined before they are looked for.
    std::jthread speechWarm_;
};

MainForm* MainWindow();     // the loaded main window, or null
void RaiseMain();           // out of the taskbar or the notification area, to its remembered state
bool WakeMain();            // a second copy asked: raise the window once start-up has finished

// A close asked from outside the window (a termination signal, the session's end): the close
// request for that reason, or, while the start-up runs or a shut-down is already under way, a
// line on the error output and the end of the process.
void RequestClose(int reason);

// The command line's two parts: "/S" and the "!SWITCH!" mark, then the player's scoreboard file.
void ReadCommandLine(const QString& commandLine);
void ReadSwitchedPlayer();

// Runs one stage of the start-up (or one step of its timer). A fault is reported with the
// stage's number as its line: while the load handler has not completed the reporter then ends the
// program, except for a warning (480, low graphics resources), after which the start goes on
// with the next stage, so the window always appears.
void RunStartStage(const char* where, int stage, const std::function<void()>& body);

// The master font's size at start: the status bar's own, unless it is below 6 points or its font
// cannot be used; then the system's, and the designed 8.25 when the system gives none.
double StartFontSize(double barSize, bool legalName, std::optional<double> systemSize);
inline constexpr double kDesignedFontSize = 8.25;

// The table stage of the start-up: sheet, sizes, layout and first drawing of the table.
void LoadTable();

} // namespace window
