#include "window/mainform.h"

#include "cards/hands.h"
#include "cards/sheet.h"
#include "cards/files.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "prefs/options.h"
#include "prefs/safemode.h"
#include "prefs/sizes.h"
#include "prefs/store.h"
#include "prefs/state.h"
#include "scores/players.h"
#include "shell/end.h"
#include "shell/files.h"
#include "shell/doors.h"
#include "shell/error.h"
#include "shell/start.h"
#include "shell/state.h"
#include "shell/sysdetails.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/layout.h"
#include "table/screen.h"
#include "table/windowsize.h"
#include "table/sizes.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "window/state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>

namespace window {

namespace {
MainForm* g_main = nullptr;
constexpr int kStartWidth = 800;
constexpr int kStartHeight = 600;
}

MainForm::MainForm()
{
    g_main = this;
    shell::FillNeighbours();
    setObjectName("MainForm");
    setWindowTitle(shell::kMainCaption);
    resize(kStartWidth, kStartHeight);
    Timer2.setSingleShot(true);
    Timer2.setInterval(1);
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    BuildTableAreas();
}

MainForm::~MainForm()
{
    if (g_main == this) {
        g_main = nullptr;
        table::UnregisterAreas();
        table::RegisterMainWindow(nullptr, nullptr);
        shell::ClearNeighbours();
    }
    Main.MainLoaded = 0;
}

void MainForm::BuildTableAreas()
{
    auto& t = table::Services;
    auto& g = table::Display;
    const QRgb back = platform::FromColorRef(prefs::Prefs.MainTableColor);
    client_ = new platform::PictureBox(this, back);
    client_->setObjectName("MainSurface");
    setCentralWidget(client_);
    table::RegisterMainWindow(this, client_);
    auto make = [this](const char* name, table::Area& model, QRgb colour) {
        auto* box = new platform::PictureBox(client_, colour);
        box->setObjectName(name);
        box->hide();
        table::RegisterArea(model, box);
        return box;
    };
    // Created bottom to top: the stock and the trick area lie on the table, the float card
    // above every table area, the status bar and the tip above the float card.
    const QRgb mat = platform::FromColorRef(prefs::Prefs.MatColor);
    Table = make("Table", t.Table, mat);
    DiscardArea = make("DiscardArea", t.DiscardArea, mat);
    DeckBox = make("DeckBox", t.DeckBox, back);
    OpponentArea = make("OpponentArea", t.OpponentArea, back);
    PlayerArea = make("PlayerArea", t.PlayerArea, back);
    picScoresheet = make("picScoresheet", t.Scoresheet, platform::FromColorRef(prefs::Prefs.ScoresheetBackColor));
    picRules = make("picRules", t.Rules, platform::FromColorRef(prefs::Prefs.ScoresheetBackColor));
    picBanner[0] = make("picBanner0", g.Banner[0], back);
    picBanner[1] = make("picBanner1", g.Banner[1], back);
    picFloatCard = make("picFloatCard", g.FloatCard, QApplication::palette().color(QPalette::Base).rgb());
    picStatusBar = table::CreateStatusBar(client_);
    picTip = make("picTip", g.Tip, 0xFFFFFFE1u);
    // As the window was designed: the status bar one pixel left of the client edge, 315 twips high.
    t.StatusBar.Left = -1;
    t.StatusBar.Height = 21;
    cards::Sheet.FloatCardPicture = &cards::Services.FloatImage;
    // Code that moves an area by its model is shown at the next pass of the event loop too.
    AreaSync.setInterval(40);
    connect(&AreaSync, &QTimer::timeout, this, [] { table::SyncAreas(); });
    AreaSync.start();
}

void MainForm::StopTimers()
{
    Timer2.stop();
    AreaSync.stop();
}

void MainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (Main.MainLoaded && Main.StartupDone && !table::Display.Sizes.DrawingSuspended)
        table::ResizeWindow(table::MainWindowState());
}

void LoadTable()
{
    shell::Trap("Corvane:LoadTable", [] {
        auto& cs = cards::Services;
        cs.CardWidth = 72;
        cs.CardHeight = 96;
        // Before the preferences are read the pictures are still "automatic" and unnamed:
        // they take the program folder's default pictures, as a first reading gives them.
        auto& p = prefs::Prefs;
        const bool manyColours = table::GetSysColors() > 256;
        if (p.TableEffect == 99)
            p.TableEffect = manyColours ? -1 : 0;
        if (p.MatEffect == 99)
            p.MatEffect = manyColours ? -1 : 0;
        if (p.TableEffectFile.isEmpty())
            p.TableEffectFile = shell::App.ProgramFolder + "/Effects/Mahogany.wmf";
        if (p.MatEffectFile.isEmpty())
            p.MatEffectFile = shell::App.ProgramFolder + "/Effects/GreenCloth.wmf";
        // A program folder without the pictures shows plain colours instead.
        if (!shell::FileExists(p.TableEffectFile))
            p.TableEffect = 0;
        if (!shell::FileExists(p.MatEffectFile))
            p.MatEffect = 0;
        table::SetMasterFont();
        table::CheckCardBounds(table::CardSizeCode(72), table::CardSizeCode(72));
        // A program folder without the card design is the installation check's to report; the
        // table then stays without cards rather than stopping the start on a message.
        const QString design = p.CardDeckDesign.isEmpty() ? QString("Standard") : p.CardDeckDesign;
        if (cards::CardFileExists(cards::LayoutFilePath(design, 2))) {
            Main.StartupInProgress = -1;
            cards::LoadCards(72);
            Main.StartupInProgress = 0;
        }
        table::ApplyAreaColours();
    });
}

void MainForm::Form_Load()
{
    shell::Trap("Corvane:Form_Load", [this] {
        shell::App.RunState = 1;
        shell::GetSysDetails();
        Main.MainLoaded = -1;
        // Checking Registry: an older per-application store keeps the product values until moved.
        prefs::CheckWhichRegSect(QString(prefs::kProduct) + "\\" + prefs::kProduct);
        if (prefs::Prefs.LegacySectionActive) {
            for (const char* name : {prefs::kLastExitOK, "LastPlayer"})
                prefs::IniWriteString(prefs::kProduct, name, prefs::IniReadString(prefs::kProduct, name, ""), "");
        }
        prefs::IniWrite(prefs::kProduct, "RunningHwnd", qint32(winId()), 999);
        prefs::IniWrite(prefs::kProduct, "RunState", 1, 99);
        Main.DefaultMasterFontSize = float(QApplication::font().pointSizeF());
        table::Display.MasterFontSize = Main.DefaultMasterFontSize;
        LoadTable();
        prefs::CheckSafeMode();
        scores::SwitchPlayers(1);
        prefs::ReadOptions();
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
            table::AdjustTableLayout();
            table::RedrawDisplay();
            show();
        }
        Main.StartupDone = -1;
        shell::App.RunState = 2;
        prefs::IniWrite(prefs::kProduct, "RunningHwnd", qint32(winId()), 999);
        prefs::IniWrite(prefs::kProduct, "RunState", 2, 99);
    });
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
        // A close by the person or the program is a clean exit: the next start asks nothing.
        shell::KillFile(shell::App.DataFolder + "/plgdump.txt");
        prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, -1, 99);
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
    shell::Trap("Layout:RaiseMain", [] {
        MainForm* w = g_main;
        if (!w)
            return;
        // Minimising to the notification area hides the window; restoring shows it again.
        if (prefs::Prefs.MinState == 1)
            w->show();
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState(w->preMinimizeState());
        shell::GoDoEvents();
    });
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

} // namespace window
