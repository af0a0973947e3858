#pragma once
// The main window.
#include "platform/picturebox.h"

#include <QMainWindow>
#include <QTimer>

namespace window {

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;
    void Form_Load();   // the start-up stages
    QTimer Timer2;      // one shot: finishes the start-up once the load handler has returned
    QTimer AreaSync;    // shows areas that code moved by their models at the next pass
    void StopTimers();  // the program is ending: nothing of the window runs on its own any more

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

private:
    void Timer2_Timer();
    void BuildTableAreas();
    platform::PictureBox* client_ = nullptr;
    Qt::WindowStates preMinimizeState_ = Qt::WindowNoState;
    bool firstPaintDone_ = false;
};

MainForm* MainWindow();     // the loaded main window, or null
void RaiseMain();           // out of the taskbar or the notification area, to its remembered state
bool WakeMain();            // a second copy asked: raise the window once start-up has finished

// The table stage of the start-up: sheet, sizes, layout and first drawing of the table.
void LoadTable();

} // namespace window
