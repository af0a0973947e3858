// The uninstall helper: removes what the game wrote to disk after it was installed, in one of
// two modes that the person picks in its one window.
#include "uninstall/mainwindow.h"
#include "uninstall/state.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(uninstall::kUninstallProduct);
    QApplication::setApplicationVersion(uninstall::kUninstallVersion);
    uninstall::Main window;
    window.Form_Load();
    window.exec();
    return 0;
}
