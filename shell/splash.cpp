#include "shell/splash.h"

#include "commands/helpcmds.h"
#include "platform/modal.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "table/layout.h"
#include "table/state.h"
#include "table/screen.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace shell {

namespace {

QPointer<Intro> g_splash;

// Colours as designed, (red, green, blue).
const QColor kBackGrey(128, 128, 128);
const QColor kProductYellow(255, 255, 128);
const QColor kMakerGrey(224, 224, 224);
const QColor kOkButtonColour(181, 142, 148);

int Px(int twips, int twipsPerPixel)
{
    return twipsPerPixel > 0 ? twips / twipsPerPixel : twips / 15;
}

QFont Font(const char* family, double points, bool bold, bool italic)
{
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& colour,
                  Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// The designed fonts are not on every system, and a stand-in may run wider or taller: a text that
// would not fit its label is set smaller until it does, rather than cut off.
void FitText(QLabel* label)
{
    QFont f = label->font();
    // The ink of the text, centred on its line as the label centres it, stays within the label.
    const auto fits = [&] {
        const QFontMetricsF m(f);
        const QRectF ink = m.tightBoundingRect(label->text());
        const double baseline = (label->height() - m.height()) / 2 + m.ascent();
        return m.horizontalAdvance(label->text()) <= label->width() && baseline + ink.top() >= 0
            && baseline + ink.bottom() <= label->height();
    };
    while (f.pointSizeF() > 6 && !fits())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
}

// The lowest lines were designed to run past the window's foot, into a border this window does not
// have: they end a pixel short of its edge, so that their text is centred in what shows and keeps
// clear of the edge.
void KeepInside(QWidget* w, int height)
{
    if (w->geometry().bottom() >= height - 1)
        w->resize(w->width(), height - 1 - w->y());
}

} // namespace

Intro::Intro()
{
    setObjectName("Intro");
    // Fixed border, no caption buttons, not on the task bar, above every window that is not.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    const QFont title = Font("Times New Roman", 36, true, false);
    const QFont maker = Font("Times New Roman", 24, true, true);
    // The shadows first, so the texts lie above them.
    Label1[3] = MakeLabel(this, kProductName, title, Qt::black, Qt::AlignCenter);
    Label1[2] = MakeLabel(this, QString(kMakerName) + " ", maker, Qt::black, Qt::AlignCenter);
    Label1[1] = MakeLabel(this, kProductName, title, kProductYellow, Qt::AlignCenter);
    Label1[0] = MakeLabel(this, QString(kMakerName) + " ", maker, kMakerGrey, Qt::AlignCenter);
    weblab = MakeLabel(this, kHomePage, Font("Arial", 8.25, true, false), kMakerGrey, Qt::AlignCenter);
    lblLoading = MakeLabel(this, QString("Loading ") + kProductName, Font("MS Sans Serif", 8.25, true, false),
                           Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    Label3[0] = MakeLabel(this, "", font(), Qt::black, Qt::AlignRight | Qt::AlignVCenter);
    Label5 = MakeLabel(this, "", font(), Qt::black, Qt::AlignRight | Qt::AlignVCenter);
    Label3[1] = MakeLabel(this, kSplashNotice, font(), Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    Command2 = new QPushButton(this);
    Command2->setFont(Font("MS Sans Serif", 8.25, false, false));
    weblab->hide();
    Command2->hide();
    weblab->setMouseTracking(true);
    weblab->installEventFilter(this);
    for (QLabel* l : Label1)
        l->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    Form_Load();
}

void Intro::PlaceInTwips(QWidget* w, int left, int top, int width, int height)
{
    const int tx = table::Display.TwipsPerPixelX;
    const int ty = table::Display.TwipsPerPixelY;
    w->setGeometry(Px(left, tx), Px(top, ty), Px(width, tx), Px(height, ty));
}

void Intro::Form_Load()
{
    Trap("Intro:Form_Load", [this] {
        Label3[0]->setText(QString("Version ") + kVersionText);
        Label5->setText(QString("Build ") + kBuildNumber);
        if (!App.AboutBoxMode)
            SetMousePointer(97);
        const int tx = table::Display.TwipsPerPixelX;
        const int ty = table::Display.TwipsPerPixelY;
        // Ten pixels below the middle of the screen less the task bar.
        TopTwips = (table::RealScreenHeight() - kSplashHeightTwips) / 2 + 10 * ty;
        LeftTwips = (table::RealScreenWidth() - kSplashWidthTwips) / 2;
        QRect area(0, 0, 0, 0);
        if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        setFixedSize(Px(kSplashWidthTwips, tx), Px(kSplashHeightTwips, ty));
        move(area.x() + Px(LeftTwips, tx), area.y() + Px(TopTwips, ty));
        PlaceInTwips(Label1[1], 120, 1800, 5715, 765);
        PlaceInTwips(Label1[3], 140, 1820, 5715, 765);
        PlaceInTwips(Label1[0], 2820, 180, 3045, 1125);
        PlaceInTwips(Label1[2], 2840, 200, 3045, 1125);
        PlaceInTwips(weblab, 2820, 1380, 3075, 195);
        // The lowest lines stand a few pixels in from the border, higher and further right than
        // designed: at the designed places their text ran within a pixel or two of the border.
        PlaceInTwips(lblLoading, 90, 3420, 4065, 285);
        PlaceInTwips(Label3[0], 3840, 3425, 1995, 225);
        PlaceInTwips(Label5, 3840, 3645, 1995, 225);
        PlaceInTwips(Label3[1], 90, 3645, 4215, 225);
        PlaceInTwips(Command2, 2520, 3000, 915, 375);
        for (QLabel* l : {lblLoading, Label3[0], Label5, Label3[1]})
            KeepInside(l, height());
        for (QLabel* l : {Label1[0], Label1[1], Label1[2], Label1[3], weblab, lblLoading, Label3[0], Label5, Label3[1]})
            FitText(l);
        App.SplashShowing = -1;
        if (App.AboutBoxMode) {
            Command2->setText("OK");
            if (table::GetSysColors() >= 65536) {
                QPalette pal = Command2->palette();
                pal.setColor(QPalette::Button, kOkButtonColour);
                Command2->setPalette(pal);
                Command2->setAutoFillBackground(true);
            }
            Command2->show();
            weblab->show();
        }
    });
}

void Intro::paintEvent(QPaintEvent*)
{
    // The background picture: the designed grey, lit from the top left, in a single border.
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, kBackGrey.lighter(135));
    g.setColorAt(1, kBackGrey.darker(115));
    p.fillRect(rect(), g);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool Intro::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void Intro::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    if (e->isAccepted())
        Closed = true;
}

void Intro::Form_Activate()
{
    Trap("Intro:Form_Activate", [this] {
        // An activation that arrives after the box was closed is stale.
        if (!isVisible())
            return;
        App.SplashShowing = -1;
        if (App.AboutBoxMode && prefs::Prefs.AutoDialog)
            QCursor::setPos(Command2->mapToGlobal(QPoint(Command2->width() / 2, Command2->height() * 66 / 100)));
    });
}

void Intro::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Form_Click();
}

void Intro::Form_Click()
{
    Trap("Intro:Form_Click", [this] {
        close();
        App.SplashShowing = 0;
    });
}

void Intro::Label1_Click(int index)
{
    Trap("Intro:Label1_Click", [this] { close(); }, index);
}

void Intro::mouseMoveEvent(QMouseEvent* e)
{
    QDialog::mouseMoveEvent(e);
    Form_MouseMove();
}

void Intro::Form_MouseMove()
{
    Trap("Intro:Form_MouseMove", [this] {
        if (!weblab->isVisible() || !weblab->font().underline())
            return;
        QFont f = weblab->font();
        f.setUnderline(false);
        weblab->setFont(f);
        QPalette pal = weblab->palette();
        pal.setColor(QPalette::WindowText, kMakerGrey);
        weblab->setPalette(pal);
        unsetCursor();
    });
}

void Intro::weblab_MouseMove()
{
    Trap("Intro:weblab_MouseMove", [this] {
        if (weblab->font().underline())
            return;
        QFont f = weblab->font();
        f.setUnderline(true);
        weblab->setFont(f);
        QPalette pal = weblab->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        weblab->setPalette(pal);
        setCursor(Qt::PointingHandCursor);
    });
}

void Intro::weblab_Click()
{
    Trap("Intro:weblab_Click", [] {
        SetMousePointer(98);
        commands::ClickmenuHomePage();
    });
}

void Intro::Command2_Click()
{
    Trap("Intro:Command2_Click", [this] {
        close();
        App.SplashShowing = 0;
        SetMousePointer(96);
    });
}

bool Intro::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == weblab) {
        if (e->type() == QEvent::MouseMove) {
            weblab_MouseMove();
            return true; // taken: passed on to the box, the box's own move would grey the link at once
        }
        if (e->type() == QEvent::MouseButtonPress) {
            weblab_Click();
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 4; ++i)
            if (watched == Label1[i]) {
                Label1_Click(i);
                return true;
            }
    return QDialog::eventFilter(watched, e);
}

void RegisterSplash(QWidget* window)
{
    g_splash = qobject_cast<Intro*>(window);
}

Intro* SplashWindow()
{
    return g_splash.data();
}

void ShowSplash()
{
    if (!g_splash || g_splash->Closed)
        g_splash = new Intro;
    g_splash->show();
    g_splash->raise();
    App.SplashShowing = -1;
}

void SetSplashStatus(const QString& text)
{
    if (!g_splash || g_splash->Closed)
        return;
    g_splash->lblLoading->setText(text);
    g_splash->lblLoading->repaint();
}

void CloseSplash()
{
    if (g_splash)
        g_splash->close();
    App.SplashShowing = 0;
}

void ShowAbout()
{
    Trap("Helpasst:ShowAbout", [] {
        App.AboutBoxMode = -1;
        if (g_splash)
            g_splash->close();
        auto* box = new Intro;
        g_splash = box;
        platform::RunModal(*box);
    });
}

} // namespace shell
