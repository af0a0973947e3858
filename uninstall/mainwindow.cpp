#include "uninstall/mainwindow.h"

#include "uninstall/state.h"
#include "uninstall/unincode.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace uninstall {
namespace {

// The layout is drawn in twips; at the usual 96 dots an inch a pixel is 15 twips. The sizes are
// the least each part takes: the layouts let the texts grow with the font in use.
constexpr int kTwipsPerPixel = 15;

int Px(int twips)
{
    return twips / kTwipsPerPixel;
}

QFont Bold(QFont f)
{
    f.setBold(true);
    return f;
}

// Said outright, so that a frame's bold caption does not pass on to what it holds.
QFont NotBold(QFont f)
{
    f.setBold(false);
    return f;
}

QLabel* Text(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// One choice: its frame with the explanation above the button.
QGroupBox* Choice(QWidget* parent, const QString& caption, QLabel*& label, QPushButton*& button,
                  const QString& buttonText, const QFont& plain)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setFont(Bold(plain));
    frame->setMinimumWidth(Px(3255));
    label = Text(frame);
    label->setFont(plain);
    label->setMinimumWidth(Px(2775));
    button = new QPushButton(buttonText, frame);
    button->setFont(plain);
    button->setMinimumSize(Px(1215), Px(375));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(button, 0, Qt::AlignHCenter);
    return frame;
}

} // namespace

Main::Main(QWidget* parent) : QDialog(parent)
{
    // A fixed dialog with a caption only: no close box, no minimise or maximise, not in the taskbar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_X11NetWmWindowTypeDialog);
    setWindowTitle("Additional Files");

    const QFont plain = NotBold(font());
    Label1 = Text(this);
    Label1->setFont(Bold(plain));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setMinimumWidth(Px(6375));

    Frame1 = Choice(this, "If you might re-install in the future", Label2, Command2, "De-Install", plain);
    Frame2 = Choice(this, "If you intend to never re-install", Label3, Command1, "Full Removal", plain);

    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame1);
    frames->addWidget(Frame2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Px(120), Px(120), Px(120), Px(120));
    layout->addWidget(Label1);
    layout->addLayout(frames);
    // Fixed: the window takes the size its texts need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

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
    const QStringList left = RemoveCreatedFiles(Uninst.Folders);
    // The texts promise a fresh installation: what could not be removed is named, not kept quiet.
    if (!left.isEmpty())
        QMessageBox::warning(this, "Additional Files",
                             "Full Removal could not remove these files:\n\n" + left.join("\n")
                                 + "\n\nYou may delete them yourself.");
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
