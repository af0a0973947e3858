#pragma once
// The main window.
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

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Timer2_Timer();
    Qt::WindowStates preMinimizeState_ = Qt::WindowNoState;
    bool firstPaintDone_ = false;
};

MainForm* MainWindow();     // the loaded main window, or null
void RaiseMain();           // out of the taskbar or the notification area, to its remembered state
bool WakeMain();            // a second copy asked: raise the window once start-up has finished
void CheckMousePosition();  // parks the pointer for the next action

} // namespace window
