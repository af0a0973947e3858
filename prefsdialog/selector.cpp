/*
 * Runs a modal file chooser that previews pictures and plays sounds as they are picked.
 * ShowSelector builds the window, then fills in pattern, current file and caption before running
 * it, because the window reads its mode from those texts. A drive or folder choice goes through
 * SetDirPath to DirList_Change, which refills the file list and picks the first file through
 * Fillist_MouseDown. Label2 holds the full path of the selection throughout. OK, a double click
 * and Cancel each leave their answer in shell::App.SelectorResult, which ShowSelector returns.
 */
#include "prefsdialog/selector.h"

#include "audio/music.h"
#include "cards/floatcard.h"
#include "cards/state.h"
#include "platform/metafile.h"
#include "platform/modal.h"
#include "platform/picture.h"
#include "platform/picturebox.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "prefsdialog/configform.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/pictures.h"
#include "table/state.h"
#include "window/mainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cmath>

namespace prefsdialog {
namespace {

// A QPointer turns null when ShowSelector deletes the window, so SelectorShowing can test it at
// any time.
QPointer<Selector> g_selector;

// The window is designed in twips; on screen it works in pixels, 15 twips each.
int Px(int twips)
{
    // For example, the window's 7515 by 4380 twips become 501 by 292 pixels.
    return int(std::lround(twips / 15.0));
}

QRect Tw(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// Halves to the even neighbour, as the window's arithmetic rounds.
int RoundEven(double v)
{
    // With the default rounding mode 60.5 gives 60 and 61.5 gives 62.
    return int(std::nearbyint(v));
}

constexpr int kPreviewWidth = 72; // the largest preview, the card back's own box
constexpr int kPreviewHeight = 96;
// Taken off twice in each direction, so a 72 by 96 box leaves 68 by 92 pixels for the picture.
constexpr int kPreviewBorder = 2; // each side of the picture area
constexpr int kFolderIndent = 8;  // pixels per level of the folder list
// Holds an entry's depth in the folder list; Qt::UserRole beside it holds the full path.
constexpr int kDepthRole = Qt::UserRole + 1;
const QColor kLightGrey(0xE0, 0xE0, 0xE0);

QFont DialogFont(bool bold)
{
    QFont f("Sans Serif");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8);
    f.setBold(bold);
    return f;
}

// Mount points of the system's own pseudo file systems are no places for a person's files.
bool IsPersonsVolume(const QStorageInfo& v)
{
    if (!v.isValid() || !v.isReady())
        return false;
    const QString root = v.rootPath();
    // The added slash keeps a folder such as /devices from matching /dev. A mount below /run is
    // refused unless it lies under /run/media/, where desktops mount removable disks; that answer
    // is final and skips the type test below.
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi"})
        if (root == system || root.startsWith(QString(system) + "/"))
            return root.startsWith("/run/media/");
    const QByteArray type = v.fileSystemType();
    return type != "proc" && type != "sysfs" && type != "devtmpfs" && type != "cgroup2" && type != "overlay"
           && type != "squashfs";
}

// The drive that holds a folder: the mount point it lies under.
QString DriveOf(const QString& folder)
{
    // An unknown volume falls back to "/", which FillDrives puts in the list in every case.
    const QStorageInfo v(folder);
    return v.isValid() ? v.rootPath() : QString("/");
}

// Splits a list such as "*.bmp; *.wmf" into trimmed patterns. An empty list becomes "*", so all
// names match.
QStringList Patterns(const QString& pattern)
{
    QStringList out;
    for (const QString& p : pattern.split(';', Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.isEmpty() ? QStringList{"*"} : out;
}

// Adds up bits, left 1, right 2, middle 4, so left and right held together give 3.
// Picture1_MouseMove compares with exactly 1 and thus drags with the left button alone.
int ButtonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

QPushButton* GreyButton(const QString& text, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, kLightGrey);
    b->setPalette(pal);
    // In a dialog an auto-default button takes over the Enter key when it has the focus; switching
    // that off leaves Enter to the OK button.
    b->setAutoDefault(false);
    return b;
}

// Indents each folder entry by its depth, so the names themselves stay plain for type-ahead.
class FolderIndent : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        // Shifts the whole entry, icon included: depth 3 starts 24 pixels in. sizeHint adds the
        // same amount, so both must use the same indent.
        o.rect.adjust(index.data(kDepthRole).toInt() * kFolderIndent, 0, 0, 0);
        QStyledItemDelegate::paint(p, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize s = QStyledItemDelegate::sizeHint(option, index);
        return {s.width() + index.data(kDepthRole).toInt() * kFolderIndent, s.height()};
    }
};

} // namespace

// ---- The lists and the preview.

void SelectionLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = rect().adjusted(3, 1, -3, -1);
    p.setPen(palette().color(QPalette::WindowText));
    // Shortens the drawn path in the middle, which keeps its start and the file name visible.
    // text() still returns the full path, and the handlers rely on that.
    p.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideMiddle, inside.width()));
}

void SelectorList::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    emit MouseUp();
}

void SelectorList::focusOutEvent(QFocusEvent* e)
{
    QListWidget::focusOutEvent(e);
    emit LostFocus();
}

// Lists the files of Path that match Pattern, hidden ones included, sorted without regard to case.
// No row is current afterwards, so callers that want a selection must set it again.
void FileList::Refresh()
{
    clear();
    if (Path.isEmpty())
        return;
    // A folder that cannot be read lists nothing.
    const QDir dir(Path);
    const QStringList names =
        dir.entryList(Patterns(Pattern), QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    addItems(names);
}

void SelectorList::mousePressEvent(QMouseEvent* e)
{
    // The base class goes first so that the pressed row is already current when the signal reaches
    // Fillist_MouseDown, which reads currentItem().
    QListWidget::mousePressEvent(e);
    const QPoint at = e->position().toPoint();
    emit MouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()), at.x(), at.y());
}

void SelectorList::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit DblClick();
}

PreviewBox::PreviewBox(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kPreviewBorder);
    Area = new platform::PictureBox(this);
    Area->setObjectName("picPreview");
    Area->setMouseTracking(true);
    // The picture area is a child that receives the mouse itself, so its events are watched here
    // and passed on as this box's signals.
    Area->installEventFilter(this);
    setMouseTracking(true);
}

void PreviewBox::SetBoxSize(int width, int height)
{
    resize(width, height);
    Area->move(kPreviewBorder, kPreviewBorder);
    // The picture area keeps at least one pixel each way, however small the box gets.
    Area->SetPictureSize(std::max(width - 2 * kPreviewBorder, 1), std::max(height - 2 * kPreviewBorder, 1));
}

// A press reports the one button that went down; a move reports all buttons held, since Qt gives
// no single button for a move. Positions are relative to the picture area, not the frame, and the
// event still goes on to the area.
bool PreviewBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Area && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove)) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPointF at = m->position();
        if (e->type() == QEvent::MouseButtonPress)
            emit MouseDown(ButtonCode(m->button()), ShiftCode(m->modifiers()), at.x(), at.y());
        else
            emit MouseMove(ButtonCode(m->buttons()), ShiftCode(m->modifiers()), at.x(), at.y());
    }
    return QFrame::eventFilter(watched, e);
}

// ---- The window.

Selector::Selector(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Selector");
    setWindowTitle("File Selector");
    // Fixed border; no minimise, maximise or system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont(false));
    setFixedSize(Px(7515), Px(4380));

    Label1 = new QLabel("Current Selection:", this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned: the room on its left and below lets a wider sans font show the whole caption.
    Label1->setGeometry(Tw(90, 195, 1455, 195).adjusted(-Px(90) + 1, -2, 0, 2));
    Label2 = new SelectionLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(Tw(1620, 180, 5595, 285));
    Label2->setAutoFillBackground(true);

    Frame1 = new QGroupBox("Change Selection", this);
    Frame1->setObjectName("Frame1");
    Frame1->setFont(DialogFont(true));
    Frame1->setGeometry(Tw(180, 630, 5685, 3615));
    drvList = new QComboBox(Frame1);
    drvList->setObjectName("drvList");
    drvList->setGeometry(Tw(180, 270, 2625, 315));
    dirList = new FolderList(Frame1);
    dirList->setObjectName("dirList");
    dirList->setGeometry(Tw(180, 720, 2625, 2730));
    dirList->setItemDelegate(new FolderIndent(dirList));
    dirList->setIconSize(QSize(14, 14));
    dirList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // a long name is cut, the list stays put
    filList = new FileList(Frame1);
    filList->setObjectName("filList");
    filList->setFont(DialogFont(false));
    filList->setGeometry(Tw(2970, 270, 2535, 3015));

    Frame2 = new QGroupBox("Sound", this);
    Frame2->setObjectName("Frame2");
    Frame2->setFont(DialogFont(true));
    Frame2->setGeometry(Tw(6030, 630, 1275, 1545));
    Check1 = new QCheckBox("AutoSound", Frame2);
    Check1->setObjectName("Check1");
    Check1->setFont(DialogFont(false));
    // As wide as the frame allows; a font that runs wider than the designed one is set smaller.
    Check1->setGeometry(QRect(Px(90) - 2, Px(360), Px(1275) - Px(90), Px(375)));
    // Set before the signals are connected below, so Check1_Click does not run while the window is
    // being built.
    Check1->setChecked(true);
    // Goes down in half points from 8 to 6 at the least, and stops as soon as the caption fits.
    for (QFont f = Check1->font(); Check1->sizeHint().width() > Check1->width() && f.pointSizeF() > 6;) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        Check1->setFont(f);
    }
    cmdPlay = new QPushButton("Play", Frame2);
    cmdPlay->setObjectName("cmdPlay");
    cmdPlay->setFont(DialogFont(false));
    cmdPlay->setAutoDefault(false);
    cmdPlay->setGeometry(Tw(90, 900, 1095, 375));

    Picture1 = new PreviewBox(this);
    Picture1->setObjectName("Picture1");
    Picture1->move(Px(6120), Px(720));
    Picture1->SetBoxSize(Px(1080), Px(1440));
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(Tw(6000, 2280, 1335, 195).adjusted(0, -1, 0, 2));

    cmdCancel = GreyButton("Cancel", this, "cmdCancel");
    cmdCancel->setGeometry(Tw(6120, 2520, 1110, 390));
    cmdExit = GreyButton("OK", this, "cmdExit");
    cmdExit->setGeometry(Tw(6120, 3240, 1095, 375));
    cmdExit->setDefault(true);
    // Hidden and placed below the window's 292 pixels: it serves as storage for the search
    // pattern, from which PictureOpening, MusicOpening and TestSound tell the kind of file.
    txtSearchSpec = new QLineEdit("*.*", this);
    txtSearchSpec->setObjectName("txtSearchSpec");
    txtSearchSpec->setGeometry(Tw(90, 5040, 1185, 285));
    txtSearchSpec->hide();

    // Filling or syncing the drive list also changes its index; the flag keeps that from opening a
    // folder.
    connect(drvList, &QComboBox::currentIndexChanged, this, [this] {
        if (!drivesFilling_)
            DrvList_Change();
    });
    connect(dirList, &FolderList::MouseUp, this, [this] { Dirlist_MouseUp(); });
    connect(dirList, &FolderList::LostFocus, this, [this] { DirList_LostFocus(); });
    connect(filList, &FileList::MouseDown, this,
            [this](int b, int s, int x, int y) { Fillist_MouseDown(b, s, x, y); });
    connect(filList, &FileList::DblClick, this, [this] { filList_DblClick(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(cmdPlay, &QPushButton::clicked, this, [this] { cmdPlay_Click(); });
    connect(Picture1, &PreviewBox::MouseDown, this,
            [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); });
    connect(Picture1, &PreviewBox::MouseMove, this,
            [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    g_selector = this;
    // Runs before ShowSelector has set the pattern. Opening the working folder can already put its
    // first file into Label2, so the caller must set Label2 after construction.
    Form_Load();
}

bool Selector::PictureOpening() const
{
    return txtSearchSpec->text().contains("*.wmf");
}

// The mode hangs on the caption's exact words, case included. Rewording the caption a caller
// passes would switch off dragging and the saving of offsets on Cancel.
bool Selector::CardBackOpening() const
{
    return windowTitle().contains("Card Back");
}

bool Selector::MusicOpening() const
{
    return txtSearchSpec->text().contains("*.mid");
}

// Offers "/" and each mounted volume once. Sorting keeps "/" first, and the root is also stored as
// item data, by which SetDrive finds it.
void Selector::FillDrives()
{
    drivesFilling_ = true;
    drvList->clear();
    QStringList roots{"/"};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (IsPersonsVolume(v) && !roots.contains(v.rootPath()))
            roots << v.rootPath();
    roots.sort();
    for (const QString& r : roots)
        drvList->addItem(r, r);
    drivesFilling_ = false;
}

void Selector::SetDrive(const QString& folder)
{
    const QString drive = DriveOf(folder);
    int at = drvList->findData(drive);
    // A folder may lie on a volume that FillDrives left out or that was mounted later; it is added
    // so that the list can show it.
    if (at < 0) {
        drvList->addItem(drive, drive);
        at = drvList->count() - 1;
    }
    drivesFilling_ = true;
    drvList->setCurrentIndex(at);
    drivesFilling_ = false;
}

void Selector::Form_Load()
{
    shell::Trap("Selector:Form_Load", [this] {
        // Centred over the main window and 10 pixels lower.
        if (QWidget* main = window::MainWindow()) {
            // With a main window 800 pixels wide at left 100, the left edge comes to 100 + (800 -
            // 501) / 2 = 249.
            const QRect m = main->frameGeometry();
            move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2 + 10);
        }
        QPalette pal = Label2->palette();
        const qint32 back = prefs::Prefs.DialogBackColor;
        // A system colour (top bit set) is the dialog face of the desktop's palette.
        pal.setColor(QPalette::Window, (quint32(back) & 0x80000000u)
                                           ? QApplication::palette().color(QPalette::Window)
                                           : QColor(platform::FromColorRef(back)));
        Label2->setPalette(pal);
        // A new window starts on the working folder and its drive.
        FillDrives();
        const QString here = QDir::currentPath();
        SetDrive(here);
        SetDirPath(here);
    });
}

void Selector::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Showing the window again must not repeat Form_Activate, which would take the selection at
    // that moment for the one to restore on Cancel.
    if (activated_)
        return;
    activated_ = true;
    // Puts the pointer on OK, except during automatic play, when it is left where it is.
    if (!strategy::Auto.AutoPlayActive)
        QCursor::setPos(cmdExit->mapToGlobal(cmdExit->rect().center()));
    Form_Activate();
}

void Selector::Form_Activate()
{
    shell::Trap("Selector:Form_Activate", [this] {
        try {
            Label3->clear();
            Picture1->Area->Cls();
            if (ConfigForm* f = LoadedConfig(); f && f->isVisible()) {
                f->Command3->setEnabled(false);
                f->cmdOK->setEnabled(false);
                f->cmdCancel->setEnabled(false);
                // Read before Apply is disabled on the next line, so that RestorePrefButtons can
                // put back its real state.
                SavedApplyEnabled = f->cmdApply->isEnabled();
                f->cmdApply->setEnabled(false);
                f->optnum[0]->setEnabled(false);
                prefButtonsHeld_ = true;
            }
            // Offsets and selection are noted before anything below can change them; Cancel
            // returns to these values.
            SavedOffsetX = prefs::Prefs.CustomBackOffsetX;
            SavedOffsetY = prefs::Prefs.CustomBackOffsetY;
            InitialSelection = Label2->text();
            Check1->hide();
            cmdPlay->hide();
            Frame2->hide();
            Picture1->hide();
            const QString searchPattern = txtSearchSpec->text();
            // An empty text and "[none]" both mean that no file is chosen yet, so there is nothing
            // to preview and no folder to open.
            const bool named = !InitialSelection.contains("[none]") && !InitialSelection.isEmpty();
            if (PictureOpening()) {
                Picture1->show();
                if (named)
                    GetSelectorPic();
            } else if (searchPattern.contains("*.mid") || searchPattern.contains("*.wav")) {
                Check1->show();
                cmdPlay->show();
                Frame2->show();
            }
            if (named && shell::FileExists(InitialSelection)) {
                // While this is set, DirList_Change fills the file list without picking its first
                // file, which would overwrite the selection the window was opened with.
                PresetBusy = true;
                const QString folder = shell::FilePath(InitialSelection);
                SetDrive(folder.isEmpty() ? QString("/") : folder);
                SetDirPath(folder.isEmpty() ? QString("/") : folder);
                PresetBusy = false;
            }
            // The lists were filled with the earlier pattern until now, and SetDirPath skips the
            // refill when the folder is unchanged, so they are refreshed here in any case.
            filList->Pattern = searchPattern;
            filList->Refresh();
            // Highlights the first name that matches without regard to case. Setting the row emits
            // no MouseDown, so Label2 keeps its text and nothing is played.
            const QString wanted = shell::PathFile(InitialSelection).toLower();
            for (int i = 0; i < filList->count(); ++i)
                if (filList->item(i)->text().toLower() == wanted) {
                    filList->setCurrentRow(i);
                    break;
                }
            Frame1->update();
        } catch (...) {
            // SetDirPath can raise while the flag is set. If it stayed set, later folder changes
            // would no longer pick a file.
            PresetBusy = false;
            filList->Pattern = txtSearchSpec->text();
            filList->Refresh();
            Frame1->update();
        }
    });
}

// ---- Drives and folders.

void Selector::DrvList_Change()
{
    const QString drive = drvList->currentData().toString();
    const QFileInfo info(drive);
    if (drive.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable()) {
        // A drive that cannot be read: back to the drive of the folder shown, without a message.
        SetDrive(dirList->Path);
        return;
    }
    // The drive's current folder: the working folder when it lies there, else its top.
    const QString here = QDir::currentPath();
    try {
        // SetDirPath raises when the folder cannot be opened; the drive list then goes back to the
        // drive of the folder still shown.
        SetDirPath(DriveOf(here) == drive ? here : drive);
    } catch (...) {
        SetDrive(dirList->Path);
    }
}

void Selector::SetDirPath(const QString& folder)
{
    const QFileInfo info(folder);
    // Checked before the list is cleared, so a refused folder leaves the lists as they were.
    if (!info.isDir() || !info.isExecutable())
        CV_RAISE(shell::kErrPathAccess, "Path/File access error");
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    dirList->clear();
    // From the top down to the open folder, then its subfolders one step in.
    QStringList chain;
    // Climbs to the root, putting each parent in front: /a/b gives "/", "/a", "/a/b" at depths 0,
    // 1 and 2. Its subfolders then get depth 3, and row 2, the open folder, becomes current.
    for (QDir d(path);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QString& c : chain) {
        // The root has no file name, so its path is shown instead.
        const QString name = QDir(c).isRoot() ? c : QFileInfo(c).fileName();
        auto* item = new QListWidgetItem(open, name, dirList);
        item->setData(Qt::UserRole, c);
        item->setData(kDepthRole, depth);
        ++depth;
    }
    const int current = dirList->count() - 1;
    // Hidden folders do not appear, because QDir lists them only when QDir::Hidden is asked for.
    for (const QFileInfo& sub : QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                        QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, sub.fileName(), dirList);
        item->setData(Qt::UserRole, sub.absoluteFilePath());
        item->setData(kDepthRole, depth);
    }
    dirList->scrollToTop();
    dirList->setCurrentRow(current);
    // Reopening the same folder rebuilds this list but does not touch the file list or the chosen
    // file. Path is stored before DirList_Change, which reads it.
    const bool changed = dirList->Path != path;
    dirList->Path = path;
    if (changed)
        DirList_Change();
}

void Selector::OpenHighlightedFolder()
{
    QListWidgetItem* item = dirList->currentItem();
    if (!item)
        return;
    // Taken as a copy, because SetDirPath clears the list and deletes this item.
    const QString folder = item->data(Qt::UserRole).toString();
    // A mouse release and the later loss of focus both come here; the second finds the folder
    // already open and does nothing.
    if (folder == dirList->Path)
        return;
    try {
        SetDirPath(folder);
    } catch (...) {
        // A folder that cannot be opened leaves the lists on the folder shown.
        for (int i = 0; i < dirList->count(); ++i)
            if (dirList->item(i)->data(Qt::UserRole).toString() == dirList->Path)
                dirList->setCurrentRow(i);
        // Passed on to the Trap of the calling handler once the highlight is back. Otherwise the
        // next loss of focus would try the same folder again.
        throw;
    }
}

void Selector::Dirlist_MouseUp()
{
    shell::Trap("Selector:Dirlist_MouseUp", [this] { OpenHighlightedFolder(); });
}

void Selector::DirList_LostFocus()
{
    // Closing takes the focus away from the list; a folder opened at that point could still change
    // Label2.
    if (closing_)
        return;
    shell::Trap("Selector:DirList_LostFocus", [this] { OpenHighlightedFolder(); });
}

void Selector::DirList_Change()
{
    shell::Trap("Selector:DirList_Change", [this] {
        filList->Path = dirList->Path;
        filList->Refresh();
        if (filList->count() > 0) {
            // Making a row current sends no MouseDown, so the press is imitated. In an empty
            // folder Label2 keeps the earlier selection.
            filList->setCurrentRow(0);
            if (!PresetBusy)
                Fillist_MouseDown(1, 0, 0, 0);
        }
    });
}

// ---- Choosing and testing a file.

void Selector::Fillist_MouseDown(int button, int shift, int x, int y)
{
    // The file comes from the list's current row; the mouse arguments are merely handed to Trap,
    // which is why DirList_Change can pass zeros.
    shell::Trap("Selector:Fillist_MouseDown", [this] {
        // A press on a list that highlights nothing (an empty folder) chooses nothing.
        QListWidgetItem* item = filList->currentItem();
        if (!item)
            return;
        Label2->setText(QDir(dirList->Path).filePath(item->text()));
        Label2->update();
        try {
            const QString searchPattern = txtSearchSpec->text();
            if (PictureOpening()) {
                if (CardBackOpening()) {
                    // The offsets belong to the picture shown before, so a newly picked one starts
                    // at its top left corner. Cancel brings the old offsets back.
                    prefs::Prefs.CustomBackOffsetX = 0;
                    prefs::Prefs.CustomBackOffsetY = 0;
                }
                GetSelectorPic();
                return;
            }
            if (searchPattern == "*.wav" || searchPattern.contains("*.mid")) {
                // With AutoSound ticked a single click already plays the file, so the button then
                // offers a replay.
                if (Check1->isChecked()) {
                    TestSound();
                    cmdPlay->setText("Replay");
                } else {
                    cmdPlay->setText("Play");
                }
            }
        } catch (...) {
            // The selection stays; a preview or a test that fails says nothing.
        }
    }, button, shift, x, y);
}

void Selector::Check1_Click()
{
    shell::Trap("Selector:Check1_Click", [this] { cmdPlay->setText(Check1->isChecked() ? "Replay" : "Play"); });
}

void Selector::cmdPlay_Click()
{
    shell::Trap("Selector:cmdPlay_Click", [this] {
        TestSound();
        if (Check1->isChecked())
            cmdPlay->setText("Replay");
    });
}

void Selector::TestSound()
{
    shell::Trap("Selector:TestSound", [this] {
        const QString file = Label2->text();
        if (txtSearchSpec->text().contains("*.wav")) {
            // Played at once and on its own; a file that cannot play plays nothing.
            platform::PlayWaveFile(file, false);
            return;
        }
        auto& p = prefs::Prefs;
        audio::StopMusic();
        // Music is switched on just for the StartMusic call, so a file can be tried while the
        // preference is off; the person's own setting is put back straight after.
        const qint16 kept = p.MusicOn;
        p.MusicOn = -1;
        audio::StartMusic(file);
        p.MusicOn = kept;
    });
}

// ---- The picture preview.

void Selector::GetSelectorPic()
{
    shell::Trap("Options:GetSelectorPic", [this] {
        const QString file = Label2->text();
        const auto& s = cards::Services;
        int boxW = kPreviewWidth;
        int boxH = kPreviewHeight;
        // A picture that is missing or cannot be read leaves an empty preview, not the last one drawn.
        const bool drawable = shell::FileExists(file) && !platform::LoadPictureFile(file).isNull();
        // A custom card keeps the full 72 by 96 box. Other pictures shrink the box to their own
        // area, limited to that size: 60.5 by 120 gives 60 by 96.
        if (windowTitle().contains("Custom Card")) {
            if (drawable)
                table::PicfileToFloat(file, s.CardWidth - 1, s.CardHeight, true);
            const auto& g = table::Display;
            // Names the direction in which the picture has room to move. Horizontal is tested
            // first, as in Picture1_MouseMove, so the hint agrees with what dragging does.
            Label3->setText(!drawable ? QString()
                            : g.CustomBackSlackX > 0 ? QString("(Horiz. Adjust)")
                            : g.CustomBackSlackY > 0 ? QString("(Vert. Adjust)")
                                                     : QString());
        } else if (drawable) {
            table::PicfileToFloat(file, s.CardWidth - 1, s.CardHeight, false);
            boxW = std::min(RoundEven(table::FloatCardArea().Width), kPreviewWidth);
            boxH = std::min(RoundEven(table::FloatCardArea().Height), kPreviewHeight);
        }
        // Where the hidden sound frame stands: centred across it, midway down to Cancel.
        const int frameLeft = Frame2->x();
        const int frameWidth = Frame2->width();
        const int cancelTop = cmdCancel->y();
        // For a 72 by 96 box: left is 402 + 42 - 36 = 408, and top is 168 - 96 - (168 - 42 - 96) /
        // 2 = 57, which leaves 15 pixels both above and below.
        const int left = frameLeft + frameWidth / 2 - boxW / 2;
        const int top = cancelTop - boxH - (cancelTop - Frame2->y() - boxH) / 2;
        Picture1->move(left, top);
        Picture1->SetBoxSize(boxW, boxH);
        platform::PictureBox* area = Picture1->Area;
        area->Cls();
        if (drawable) {
            const platform::Picture& floatPic = cards::FloatPic();
            const int fw = RoundEven(table::FloatCardArea().Width);
            const int fh = RoundEven(table::FloatCardArea().Height);
            // Stretches the loaded picture over the area inside the border. The source size is
            // limited to what FloatPic really holds, because the card area may be larger after
            // rounding.
            platform::StretchBlt(area->Pic(), 0, 0, boxW - 2 * kPreviewBorder, boxH - 2 * kPreviewBorder, floatPic,
                                 0, 0, std::min(fw, floatPic.Width()), std::min(fh, floatPic.Height()),
                                 platform::SRCCOPY);
        }
        area->Refresh();
    });
}

void Selector::Picture1_MouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Selector:Picture1_MouseDown", [&] {
        // Notes where the drag starts; Picture1_MouseMove measures its first step from here.
        CustomBackDragX = qint16(RoundEven(x));
        CustomBackDragY = qint16(RoundEven(y));
    }, button, shift, x, y);
}

void Selector::Picture1_MouseMove(int button, int shift, double x, double y)
{
    shell::Trap("Selector:Picture1_MouseMove", [&] {
        // Moves also arrive with no button down, because the area tracks the mouse, and those must
        // not shift the picture.
        if (!CardBackOpening() || button != 1)
            return;
        auto& p = prefs::Prefs;
        const auto& g = table::Display;
        if (g.CustomBackSlackX > 0) {
            // Moves the offset against the pointer, so the picture follows the hand: from offset
            // 20, four pixels to the right at a scale of 2 give 20 - 8 = 12. The start point then
            // moves along, so each event adds just its own step, and the clamp keeps the offset
            // between 0 and the slack.
            p.CustomBackOffsetX = qint16(RoundEven(p.CustomBackOffsetX - (x - CustomBackDragX) * g.CustomBackDragScale));
            CustomBackDragX = qint16(RoundEven(x));
            p.CustomBackOffsetX = std::clamp<qint16>(p.CustomBackOffsetX, 0, g.CustomBackSlackX);
        } else if (g.CustomBackSlackY > 0) {
            p.CustomBackOffsetY = qint16(RoundEven(p.CustomBackOffsetY - (y - CustomBackDragY) * g.CustomBackDragScale));
            CustomBackDragY = qint16(RoundEven(y));
            p.CustomBackOffsetY = std::clamp<qint16>(p.CustomBackOffsetY, 0, g.CustomBackSlackY);
        } else {
            return;
        }
        // The part of the picture that fills the card's shape, from the new offset.
        const platform::Picture& whole = cards::Services.picfloattemp;
        // Slack is the part that does not fit the card: 200 pixels with a slack of 50 leave a cut
        // of 150, so offsets from 0 to 50 stay inside the picture.
        const int cutW = whole.Width() - g.CustomBackSlackX;
        const int cutH = whole.Height() - g.CustomBackSlackY;
        platform::PictureBox* area = Picture1->Area;
        platform::StretchBlt(area->Pic(), 0, 0, Picture1->width() - 2 * kPreviewBorder,
                             Picture1->height() - 2 * kPreviewBorder, whole, p.CustomBackOffsetX, p.CustomBackOffsetY,
                             cutW, cutH, platform::SRCCOPY);
        area->Refresh();
    }, button, shift, x, y);
}

// ---- Closing.

void Selector::RestorePrefButtons()
{
    // The flag makes a second call harmless, as when closeEvent comes here after a Cancel that got
    // partway. It also leaves the buttons alone if this window did not disable them.
    if (!prefButtonsHeld_)
        return;
    prefButtonsHeld_ = false;
    if (ConfigForm* f = LoadedConfig()) {
        f->Command3->setEnabled(true);
        f->cmdOK->setEnabled(true);
        f->cmdCancel->setEnabled(true);
        f->optnum[0]->setEnabled(true);
        // Apply returns to its saved state, while the other controls are simply enabled.
        f->cmdApply->setEnabled(SavedApplyEnabled);
    }
}

void Selector::Finish(int result)
{
    // Set before done(), because hiding the window makes the lists lose focus and may bring a
    // close event; both handlers check this flag.
    closing_ = true;
    QDialog::done(result);
}

void Selector::cmdExit_Click()
{
    shell::Trap("Selector:cmdExit_Click", [this] {
        // Ends a test that is still playing when music is switched off in the preferences;
        // otherwise the chosen file plays on.
        if (!prefs::Prefs.MusicOn)
            audio::StopMusic();
        RestorePrefButtons();
        shell::App.SelectorResult = Label2->text();
        Finish(QDialog::Accepted);
    });
}

void Selector::filList_DblClick()
{
    shell::Trap("Selector:filList_DblClick", [this] {
        // A double click on an empty list selects nothing and leaves the window open. On a file,
        // the press before it has already put the path into Label2.
        if (!filList->currentItem())
            return;
        RestorePrefButtons();
        shell::App.SelectorResult = Label2->text();
        Finish(QDialog::Accepted);
    });
}

void Selector::cmdCancel_Click()
{
    shell::Trap("Selector:cmdCancel_Click", [this] {
        const auto& p = prefs::Prefs;
        // The music is touched only if a test may have replaced it: another file was selected, or
        // music is off and anything heard was a test. With music on, the file from the start plays
        // again.
        if (MusicOpening() && (Label2->text() != InitialSelection || !p.MusicOn)) {
            audio::StopMusic();
            if (p.MusicOn)
                audio::StartMusic(InitialSelection);
        }
        RestorePrefButtons();
        if (CardBackOpening()) {
            // Dragging and picking write the offsets straight into the preferences, so cancelling
            // has to undo them here.
            prefs::Prefs.CustomBackOffsetX = SavedOffsetX;
            prefs::Prefs.CustomBackOffsetY = SavedOffsetY;
        }
        shell::App.SelectorResult = InitialSelection;
        Finish(QDialog::Rejected);
    });
}

// QDialog calls this for the Escape key, which thus takes the same path as Cancel. Finish ends
// through done(), so it does not come back here.
void Selector::reject()
{
    if (!closing_)
        cmdCancel_Click();
}

void Selector::closeEvent(QCloseEvent* e)
{
    // A close by other means than the window's buttons (the window manager's close key) cancels.
    if (!closing_) {
        // The event itself is refused because Cancel closes the window through Finish; closing_
        // afterwards tells whether that worked.
        e->ignore();
        cmdCancel_Click();
        if (closing_)
            return;
        // Cancel itself failed: the window still closes, handing back what it opened with.
        RestorePrefButtons();
        shell::App.SelectorResult = InitialSelection;
        Finish(QDialog::Rejected);
        return;
    }
    QDialog::closeEvent(e);
}

QString ShowSelector(const QString& caption, const QString& pattern, const QString& current)
{
    // The window is owned by the visible preferences window, else by the active modal window, else
    // by the main window.
    QWidget* owner = nullptr;
    if (ConfigForm* f = LoadedConfig(); f && f->isVisible())
        owner = f;
    else if (QWidget* modal = QApplication::activeModalWidget())
        owner = modal;
    else
        owner = window::MainWindow();
    auto* dlg = new Selector(owner);
    // The window must outlive its closing, since it is deleted by hand below.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    dlg->txtSearchSpec->setText(pattern);
    dlg->Label2->setText(current);
    dlg->setWindowTitle(caption);
    // Set beforehand, so that the caller gets its own file back if no closing handler stores an
    // answer.
    shell::App.SelectorResult = current;
    platform::RunModal(*dlg);
    const QString result = shell::App.SelectorResult;
    delete dlg;
    return result;
}

bool SelectorShowing()
{
    return g_selector && g_selector->isVisible();
}

} // namespace prefsdialog
