#include "uninstall/mainwindow.h"

#include "uninstall/state.h"
#include "uninstall/unincode.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace uninstall {
namespace {

// The layout is drawn in twips; at the usual 96 dots an inch a pixel is 15 twips.
constexpr int kTwipsPerPixel = 15;

QRect Twips(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

QFont Bold(QFont f)
{
    f.setBold(true);
    return f;
}

QLabel* Text(QWidget* parent, const QRect& at)
{
    auto* l = new QLabel(parent);
    l->setGeometry(at);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

Main::Main(QWidget* parent) : QDialog(parent)
{
    // A fixed dialog with a caption only: no close box, no minimise or maximise, not in the taskbar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_X11NetWmWindowTypeDialog);
    setWindowTitle("Additional Files");

    const QFont plain = font();
    Label1 = Text(this, Twips(240, 120, 6375, 435));
    Label1->setFont(Bold(plain));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Frame1 = new QGroupBox("If you might re-install in the future", this);
    Frame1->setGeometry(Twips(120, 660, 3255, 2775));
    Frame1->setFont(Bold(plain));
    Label2 = Text(Frame1, Twips(240, 240, 2775, 1935));
    Label2->setFont(plain);
    Command2 = new QPushButton("De-Install", Frame1);
    Command2->setGeometry(Twips(960, 2220, 1215, 375));
    Command2->setFont(plain);

    Frame2 = new QGroupBox("If you intend to never re-install", this);
    Frame2->setGeometry(Twips(3480, 660, 3255, 2775));
    Frame2->setFont(Bold(plain));
    Label3 = Text(Frame2, Twips(240, 240, 2775, 1935));
    Label3->setFont(plain);
    Command1 = new QPushButton("Full Removal", Frame2);
    Command1->setGeometry(Twips(960, 2220, 1215, 375));
    Command1->setFont(plain);

    // Wide enough for both frames and tall enough for their buttons, with the frames' margin.
    const QRect last = Frame2->geometry();
    setFixedSize(last.right() + 1 + Frame1->x(), last.bottom() + 1 + Frame1->x());

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Main::SetUninstallTexts(const QString& a, const QString& b)
{
    Label1->setText("In the period since you installed " + a + ", scoreboard files and other information files have been created.");
    Label2->setText("Press \"De-Install\" to remove only that which was installed by the installation program.  "
                    "This option will leave all subsequently created files (such as scoreboard information and "
                    "update downloads) in place.  If you install " + b
                    + " again in the future, these files will remain intact.");
    Label3->setText("Press \"Full Removal\" to remove all subsequently created files in addition to those that were "
                    "installed by the installation program.  Should you install " + b
                    + " again in the future, it will be a fresh installation.");
}

void Main::Form_Load()
{
    SetUninstallTexts(kProductName, kProductName);
    show();
    raise();
    activateWindow();
    setFocus();
}

void Main::Command1_Click()
{
    Uninst.UninstallProductName = kProductName;
    FindDataFolders();
    RemoveCreatedFiles(Uninst.Folders);
    EndProgram();
}

void Main::Command2_Click()
{
    Uninst.UninstallProductName = kProductName;
    FindDataFolders();
    DoEnd(Uninst.Folders);
    EndProgram();
}

void Main::EndProgram()
{
    ending_ = true;
    done(QDialog::Accepted);
}

void Main::closeEvent(QCloseEvent* e)
{
    if (ending_)
        e->accept();
    else
        e->ignore();
}

void Main::reject()
{
    if (ending_)
        QDialog::reject();
}

} // namespace uninstall
