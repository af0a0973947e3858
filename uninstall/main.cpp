// The uninstall helper: removes what the game wrote to disk. Its two modes come later;
// for now it starts and ends cleanly.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
