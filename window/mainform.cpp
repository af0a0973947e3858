#include "window/mainform.h"

#include "shell/end.h"
#include "shell/error.h"
#include "shell/start.h"
#include "shell/state.h"
#include "window/state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>

namespace window {

MainState Main;

namespace {
MainForm* g_main = nullptr;
constexpr int kStartWidth = 800;
constexpr int kStartHeight = 600;
}

MainForm::MainForm()
{
    g_main = this;
    setObjectName("MainForm");
    setWindowTitle(shell::kMainCaption);
    resize(kStartWidth, kStartHeight);
    Timer2.setSingleShot(true);
    Timer2.setInterval(1);
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

MainForm::~MainForm()
{
    if (g_main == this)
        g_main = nullptr;
    Main.MainLoaded = 0;
}

void MainForm::Form_Load()
{
    shell::Trap("Corvane:Form_Load", [this] {
        shell::App.RunState = 1;
        Main.MainLoaded = -1;
        Main.DefaultMasterFontSize = float(QApplication::font().pointSizeF());
        Timer2.start();
    });
    // From here on a first fault no longer ends the program.
    shell::App.ErrorsContinuable = -1;
}

void MainForm::Timer2_Timer()
{
    shell::Trap("Corvane:Timer2_Timer", [this] {
        if (!Main.StartHiddenMode) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
            }
            show();
        }
        Main.StartupDone = -1;
        shell::App.RunState = 2;
    });
}

void MainForm::paintEvent(QPaintEvent* e)
{
    QMainWindow::paintEvent(e);
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 100, 40));
}

void MainForm::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        preMinimizeState_ = windowState();
    QMainWindow::changeEvent(e);
}

void MainForm::closeEvent(QCloseEvent* e)
{
    if (shell::App.ProgramEnding && !shell::App.EndingRequested) {
        e->ignore();
        return;
    }
    shell::Trap("Corvane:Form_QueryUnload", [] {
        shell::EndProgram();
        shell::CloseMutex();
    });
    e->accept();
    QApplication::quit();
}

MainForm* MainWindow()
{
    return g_main;
}

void RaiseMain()
{
    MainForm* w = g_main;
    if (w && (w->windowState() & Qt::WindowMinimized))
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

bool WakeMain()
{
    MainForm* w = g_main;
    if (!w || shell::App.RunState != 2)
        return false;
    w->show();
    w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->raise();
    w->activateWindow();
    return true;
}

void CheckMousePosition()
{
    // Parking the pointer needs the table's hand and stock; with no table there is nowhere to go.
}

} // namespace window
