#include "shell/tips.h"

#include "commands/assist.h"
#include "online/state.h"
#include "platform/modal.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/state.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/log.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>

namespace shell {
namespace {

QPointer<TipDay> g_tipDay;

// The tip window's panel colour, the score sheet's light yellow.
const QColor kTipBack(254, 251, 218);
// The pages of the Preferences window that a tip's reference may name.
constexpr qint32 kFirstPrefTopic = 2000;
constexpr qint32 kLastPrefTopic = 2020;

// The layout is drawn in twips.
QRect Twips(int left, int top, int width, int height)
{
    const int x = table::Display.TwipsPerPixelX > 0 ? table::Display.TwipsPerPixelX : 15;
    const int y = table::Display.TwipsPerPixelY > 0 ? table::Display.TwipsPerPixelY : 15;
    return QRect(left / x, top / y, width / x, height / y);
}

// A lit light bulb marked with an exclamation mark, standing on a tilted square, on light yellow.
QPixmap BulbPicture()
{
    QPixmap pix(38, 45);
    pix.fill(QColor(255, 255, 192));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF square;
    square << QPointF(19, 30) << QPointF(33, 37) << QPointF(19, 44) << QPointF(5, 37);
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(QColor(160, 160, 200));
    p.drawPolygon(square);
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(14, 26, 10, 8));       // the screw base
    p.setBrush(QColor(255, 236, 64));
    p.drawEllipse(QRectF(7, 2, 24, 26));     // the glass, lit
    p.setPen(QPen(QColor(255, 200, 0), 1.5));
    for (const QLineF& ray : {QLineF(3, 6, 0, 3), QLineF(35, 6, 38, 3), QLineF(2, 16, -1, 16), QLineF(36, 16, 39, 16)})
        p.drawLine(ray);
    p.setPen(QPen(QColor(160, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 7), QPointF(19, 17));
    p.drawPoint(QPointF(19, 22));
    return pix;
}

// The tips file: lookups in the program folder ignore case.
QString TipsFilePath()
{
    const QStringList found = QDir(App.ProgramFolder).entryList({kTipsFile}, QDir::Files);
    return App.ProgramFolder + "/" + (found.isEmpty() ? QString(kTipsFile) : found.first());
}

// A tip's reference (the text before its bar) as the 16-bit number it is stored as; none when
// the tip has no bar or the reference is no such number.
std::optional<qint16> ReferenceNumber(const QString& tip)
{
    const qsizetype bar = tip.indexOf('|');
    if (bar < 0)
        return std::nullopt;
    bool ok = false;
    const int n = tip.left(bar).trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        return std::nullopt;
    return qint16(n);
}

} // namespace

TipDay* TipWindow()
{
    return g_tipDay;
}

void LoadTips()
{
    Trap("Helpasst:LoadTips", [] {
        // Only a regular file of a tips file's size is read: opening a pipe could wait for ever,
        // and a huge file would take the memory of several times its size.
        const int fd = ::open(QFile::encodeName(TipsFilePath()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            CV_RAISE(kErrFileNotFound, "File not found");
        struct stat sb {};
        QFile file;
        if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
            ::close(fd);
            CV_RAISE(kErrFileNotFound, "File not found");
        }
        if (sb.st_size > kTipsFileLimit)
            CV_RAISE(kErrFileIO, "Device I/O error");
        const QByteArray bytes = file.read(kTipsFileLimit);
        if (file.error() != QFileDevice::NoError)
            CV_RAISE(kErrFileIO, "Device I/O error");
        file.close();
        // A read that failed earlier in the run starts again from nothing.
        App.TipTexts = QStringList{QString()};
        App.TipCount = 0;
        int lineNumber = 0;
        for (QString line : QString::fromUtf8(bytes).split('\n')) {
            ++lineNumber;
            if (line.endsWith('\r'))
                line.chop(1);
            const qsizetype colon = line.indexOf(':');
            const QString flags = colon < 0 ? QString() : line.left(colon + 1);
            if (!flags.contains('Z') && !flags.contains('E'))
                continue;
            QString rest = line.mid(colon + 1);
            // A tip whose reference is no number is damaged (a tips file edited by hand): it is
            // left out, as no tip could show it.
            if (rest.contains('|') && !ReferenceNumber(rest)) {
                qCWarning(lcShell) << "tips file: line" << lineNumber << "left out: its reference"
                                   << rest.left(rest.indexOf('|')) << "is not a number";
                continue;
            }
            if (App.TipCount == 32767)
                break;
            ++App.TipCount;
            // The list grows five tips at a time.
            if (App.TipTexts.size() >= App.TipTexts.capacity())
                App.TipTexts.reserve(App.TipCount + 5 + 1);
            if (const qsizetype at = rest.indexOf("<gn>"); at >= 0)
                rest.replace(at, 4, kProductName);
            App.TipTexts << rest;
        }
        App.TipShownCounts = QList<qint16>(App.TipCount + 1, 0);
        App.TipShowLimit = 1;
        App.TipsLoaded = true;
    });
}

void nexttip()
{
    Trap("Helpasst:nexttip", [] {
        if (App.TipCount < 1)
            return; // nothing to choose from
        if (!g_tipDay)
            g_tipDay = new TipDay;
        TipDay& w = *g_tipDay;
        const qint16 count = App.TipCount;
        App.CurrentTip = qint16(QRandomGenerator::global()->bounded(int(count)) + 1);
        const int step = (App.CurrentTip % 2 == 1) ? 1 : -1;
        while (App.TipShownCounts.value(App.CurrentTip) >= App.TipShowLimit) {
            int next = App.CurrentTip + step;
            if (next > count)
                next = 1;
            if (next < 1)
                next = count;
            App.CurrentTip = qint16(next);
            GoDoEvents();
            if (!g_tipDay)
                return; // the window went while events were pumped
        }

        const QString text = App.TipTexts.value(App.CurrentTip);
        QString shown = text;
        if (const qsizetype bar = text.indexOf('|'); bar >= 0) {
            App.TipReference = ReferenceNumber(text).value_or(0);
            shown = text.mid(bar + 1);
            w.cmdTipHelp->setVisible(true);
        } else {
            App.TipReference = 0;
            w.cmdTipHelp->setVisible(false);
        }
        w.cmdtipdoit->setVisible(App.TipReference >= kFirstPrefTopic && App.TipReference <= kLastPrefTopic);
        w.lblTipDay->setText(shown);
        w.lblTipDay->setFixedHeight(std::max(Twips(0, 0, 0, 1095).height(), w.lblTipDay->heightForWidth(w.lblTipDay->width())));
        w.lbltipcount->setText(QString("Tip:%1 of %2").arg(App.CurrentTip).arg(count));

        ++App.TipShownCounts[App.CurrentTip];
        bool anyBelow = false;
        for (int i = 1; i <= count; ++i)
            anyBelow = anyBelow || App.TipShownCounts[i] < App.TipShowLimit;
        if (!anyBelow)
            ++App.TipShowLimit;
    });
}

void DisplayTip()
{
    Trap("Helpasst:DisplayTip", [] {
        if (online::Link.OnlineConnected || strategy::Auto.AutoPlayActive)
            return;
        if (!App.TipsLoaded)
            LoadTips();
        // A file without a single tip leaves nothing to show: no empty window.
        if (!App.TipsLoaded || App.TipCount < 1)
            return;
        nexttip();
        QPointer<TipDay> w = g_tipDay;
        if (!w)
            return;
        platform::RunModal(*w);
        if (w && !w->isVisible())
            delete w.data();
    });
}

void clickmenuShowTips()
{
    Trap("Helpasst:clickmenuShowTips", [] { DisplayTip(); });
}

void DoTipPref()
{
    Trap("Tipday:DoTipPref", [] {
        int page = App.TipReference - 2001;
        if (page < 0)
            page = 0;
        if (page >= prefsdialog::kPrefSections)
            return; // no such page
        prefsdialog::PrefDialog.PrefSection = qint16(page);
        prefsdialog::PrefDialog.PrefStartNode = prefsdialog::PrefDialog.ConfigNodeTable[page];
        commands::ClickmenuConfigure();
    });
}

void ShowTipHelp()
{
    Trap("Tipday:ShowTipHelp", [] {
        if (App.TipReference > 0)
            ShowHelp(qint32(App.TipReference));
    });
}

TipDay::TipDay()
    : QDialog(table::MainWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("TipDay");
    setModal(true);

    Labelx = new QLabel(this);
    Labelx->setGeometry(Twips(120, 60, 4335, 1875));
    Labelx->setFrameShape(QFrame::Box);
    Labelx->setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setGeometry(Twips(180, 120, 570, 675));
    Image1->setPixmap(BulbPicture());

    Label1 = new QLabel("Did you know...", this);
    Label1->setGeometry(Twips(840, 180, 2955, 315));
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    Label1->setFont(bold);

    lblTipDay = new QLabel(this);
    lblTipDay->setGeometry(Twips(840, 480, 3075, 1095));
    lblTipDay->setWordWrap(true);
    lblTipDay->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lbltipcount = new QLabel(this);
    lbltipcount->setGeometry(Twips(720, 1680, 3615, 195));
    lbltipcount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cmdtipdoit = new QPushButton("Show How", this);
    cmdtipdoit->setGeometry(Twips(4560, 60, 1095, 375));
    cmdTipHelp = new QPushButton("More Info", this);
    cmdTipHelp->setGeometry(Twips(4560, 600, 1095, 375));
    cmdTipHelp->setDefault(true);
    cmdNextTip = new QPushButton("Another...", this);
    cmdNextTip->setGeometry(Twips(4560, 1140, 1095, 375));
    cmdClose = new QPushButton("Close", this);
    cmdClose->setGeometry(Twips(4560, 1860, 1095, 375));

    Check1 = new QCheckBox("Show \"Tip Of The Day\" automatically", this);
    // Two pixels taller than designed: the desktop's face needs them for its descenders.
    Check1->setGeometry(Twips(120, 2040, 3795, 225));
    Check1->setChecked(true);

    const QRect close = cmdClose->geometry();
    const QRect check = Check1->geometry();
    setFixedSize(close.right() + 1 + 8, std::max(close.bottom(), check.bottom()) + 1 + 8);

    connect(cmdNextTip, &QPushButton::clicked, this, [] { Trap("Tipday:cmdNextTip_Click", [] { nexttip(); }); });
    connect(cmdtipdoit, &QPushButton::clicked, this, [] { Trap("Tipday:cmdtipdoit_Click", [] { DoTipPref(); }); });
    connect(cmdTipHelp, &QPushButton::clicked, this, [] { Trap("Tipday:cmdTipHelp_Click", [] { ShowTipHelp(); }); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    Form_Load();
}

void TipDay::Form_Load()
{
    Trap("Tipday:Form_Load", [this] {
        Check1->setChecked(prefs::Prefs.ShowTipOfTheDay != 0);
        QPalette pal = Labelx->palette();
        pal.setColor(QPalette::Window, kTipBack);
        Labelx->setPalette(pal);
        setWindowTitle(kTipCaption);
        // Centred over the main window and 10 pixels lower; on the screen when there is none.
        table::PlaceOverMain(*this, 10);
    });
}

void TipDay::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The pointer goes to "Close" once the window stands where it will stay.
    if (!pointerPlaced_ && prefs::Prefs.AutoDialog && !strategy::Auto.AutoPlayRequested)
        QCursor::setPos(cmdClose->mapToGlobal(cmdClose->rect().center()));
    pointerPlaced_ = true;
}

void TipDay::StoreTipPref()
{
    prefs::Prefs.ShowTipOfTheDay = Check1->isChecked() ? -1 : 0;
    prefs::IniWrite(prefs::Prefs.PlayerName, "ShowTipOfTheDay", prefs::Prefs.ShowTipOfTheDay, -999);
}

void TipDay::cmdClose_Click()
{
    Trap("Tipday:cmdClose_Click", [this] {
        StoreTipPref();
        close();
    });
}

bool TipDay::Form_QueryUnload()
{
    return Trap("Tipday:Form_QueryUnload", [this] {
        // While the program ends the window stays, and nothing more is written.
        if (App.ProgramEnding)
            return false;
        StoreTipPref();
        return true;
    }, 0, 0);
}

void TipDay::closeEvent(QCloseEvent* e)
{
    if (Form_QueryUnload())
        e->accept();
    else
        e->ignore();
}

void TipDay::reject()
{
    // Escape asks to close the window like any other close request.
    close();
}

} // namespace shell
