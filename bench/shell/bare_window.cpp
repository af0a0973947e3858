// The yardstick of the start-up benchmark: a bare Qt window of the main window's first size,
// built the same way as the program. It writes the file named by its argument once the window
// has been asked to show, and again (with "painted") once its first paint is done.
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QWidget>

namespace {

void Mark(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(text + "\n");
}

class Bare : public QWidget {
public:
    explicit Bare(QString marker) : marker_(std::move(marker)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::darkGreen);
        if (!painted_)
            Mark(marker_, "painted");
        painted_ = true;
    }

private:
    QString marker_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Bare window{QString::fromLocal8Bit(argv[1])};
    window.resize(800, 600);
    window.show();
    Mark(QString::fromLocal8Bit(argv[1]), "shown");
    return app.exec();
}
