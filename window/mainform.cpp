#include "window/mainform.h"

#include "audio/listen.h"
#include "audio/engines.h"
#include "audio/music.h"
#include "audio/sounds.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "cards/files.h"
#include "cards/hands.h"
#include "cards/neighbours.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "commands/diag.h"
#include "commands/gamecmds.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/toolbar.h"
#include "commands/update.h"
#include "commands/state.h"
#include "game/cards.h"
#include "game/backup.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/siblings.h"
#include "game/status.h"
#include "game/switch.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/speech.h"
#include "platform/stdbox.h"
#include "platform/tray.h"
#include "platform/windows.h"
#include "prefs/catalogue.h"
#include "prefs/neighbours.h"
#include "prefs/options.h"
#include "prefs/safemode.h"
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/config.h"
#include "scores/entry.h"
#include "scores/scoreboard.h"
#include "scores/players.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/doors.h"
#include "shell/end.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/help.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/report.h"
#include "shell/splash.h"
#include "shell/start.h"
#include "shell/state.h"
#include "shell/sysdetails.h"
#include "shell/values.h"
#include "shell/waits.h"
#include "shell/winmin.h"
#include "strategy/lend.h"
#include "strategy/state.h"
#include "table/apbuttons.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/layout.h"
#include "table/linked.h"
#include "table/neighbours.h"
#include "table/screen.h"
#include "table/sizes.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "table/windowsize.h"
#include "window/icons.h"
#include "window/mouseact.h"
#include "window/mouseevents.h"
#include "window/pauses.h"
#include "window/state.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace window {

namespace {

// The writes reach the store in one write of its file; a failed write is reported as every
// failed save is.
template <class F>
void WriteTogether(F&& writes)
{
    platform::RegTransaction together;
    writes();
    if (!together.Commit())
        shell::Knock(prefs::Neighbours.SaveFailed);
}

MainForm* g_main = nullptr;
constexpr int kStartWidth = 800;
constexpr int kStartHeight = 600;
constexpr char kLoadLocation[] = "Corvane:Form_Load";
constexpr char kTimerLocation[] = "Corvane:Timer2_Timer";
constexpr char kLineBreak[] = "\n";
// The scoreboard files that a sibling program's start may name.
constexpr char kScoreboardExtension[] = ".cvs";

// The stored place of the main window, or -999 when none is stored.
double StoredPlace(const char* name)
{
    bool ok = false;
    const double v = prefs::IniReadString(prefs::Prefs.PlayerName, name, "-999").toDouble(&ok);
    return ok ? v : -999;
}

void CentreMain()
{
    const qint32 w = table::MainWidthTwips();
    const qint32 h = table::MainHeightTwips();
    const qint32 top = (table::RealScreenHeight() - h) / 2;
    const qint32 left = (table::RealScreenWidth() - w) / 2;
    table::MoveMain(left, top, w, h);
    table::Display.Sizes.MainWindowLeft = left;
}

// The first size of the window: 640 pixels wide at the screen's scale, the height for a
// 640 x 480 window, with room for a tall caption and menu line, in the middle of the screen.
void SetWindowDimensions()
{
    table::TakeWindowFrame();
    const double f = table::ScreenHeightScale();
    const auto& d = table::Display;
    const qint32 width = qint32(table::RealScreenWidth() * d.ScreenScale);
    const int m = table::GetSystemMetrics(table::SM_CYMENU) + table::GetSystemMetrics(table::SM_CYCAPTION);
    qint32 height = qint32(table::RealScreenHeight() * f);
    if (m > 38)
        height += m * d.TwipsPerPixelY;
    const qint32 top = (table::RealScreenHeight() - height) / 2;
    const qint32 left = (table::RealScreenWidth() - width) / 2;
    table::MoveMain(left, top, width, height);
    table::Display.Sizes.MainWindowLeft = left;
}

// Where the window was left at the last end, unless its middle would lie off the screen or the
// player does not keep the place; a maximised window keeps its place.
void PlaceMainWindow()
{
    double left = StoredPlace("LastMainLeft");
    const double top = StoredPlace("LastMainTop");
    const double halfWidth = table::MainWidthTwips() / 2.0;
    const double halfHeight = table::MainHeightTwips() / 2.0;
    if (left + halfWidth > table::RealScreenWidth() || !prefs::Prefs.HoldWindowPos
        || top + halfHeight > table::RealScreenHeight())
        left = -1;
    if (left < 0) {
        if (table::MainWindowState() != 2)
            CentreMain();
        return;
    }
    table::MoveMain(qint32(left), qint32(top), table::MainWidthTwips(), table::MainHeightTwips());
    table::Display.Sizes.MainWindowLeft = qint32(left);
}

// Before the preferences are read the pictures are still "automatic" and unnamed: they take the
// program folder's default pictures, as a first reading gives them.
void DefaultTablePictures()
{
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
}

void SetInitialColours()
{
    // Each colour setting starts at its default until the player's own are read.
    for (const char* name : {"MainTableColor", "MatColor", "ScoresheetBackColor", "ScoresheetTextColor",
                             "ErrorBackColor", "ErrorTextColor", "ScoreWinColor", "ScoreLossColor",
                             "DialogBackColor", "CardHiliteColor"})
        if (const prefs::PrefEntry* e = prefs::FindPref(name))
            e->SetValue(e->Default);
    prefs::Prefs.DialogBackColor = prefs::DefaultDialogBackColor();
}

void SetSkillNames()
{
    static const char* const kNames[6] = {"Carefree", "Novice", "Standard", "Expert", "Champion", "Master"};
    for (int i = 0; i < 6; ++i)
        Main.SkillNames[i] = kNames[i];
}

// The game in progress at start: read back when the player keeps games and is not in safe
// mode; otherwise, or when it cannot be read, the file goes.
void ResumeGameInProgress()
{
    const QString file = shell::App.DataFolder + "/" + prefs::Prefs.PlayerName.toLower() + ".cvk";
    if (!prefs::Prefs.SafeMode && prefs::Prefs.AutoRestore && shell::FileExists(file)) {
        Main.ResumedGame = -1;
        shell::SetSplashStatus("Restoring game in onupd...");
        Main.ResumeResult = game::ReadBackup(1);
        if (Main.ResumeResult == 0) {
            table::Services.AutoPlayButtonsShown = 0;
            game::Deal.DealPending = 0;
            commands::StartMenusEnabled(true);
            game::SetPlayStatus(game::Deal.PlayStatus);
            table::Display.Sizes.ResizeInProgress = -1;
            if (game::SavingTurns())
                game::WriteBackup(5);
            return;
        }
        Main.ResumedGame = 0;
    }
    if (shell::FileExists(file))
        shell::KillFile(file);
}

// Creates the named scoreboard file when it is missing: only a ".cvs" file directly in the data
// folder, made new (never through a link, never over a file made meanwhile). Answers whether the
// name may be used at all; `created` tells whether this start made the file.
bool MakeSwitchedScoreboard(const QString& path, bool& created)
{
    created = false;
    if (!path.endsWith(kScoreboardExtension, Qt::CaseInsensitive))
        return false;
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString data = QFileInfo(shell::App.DataFolder).canonicalFilePath();
    if (folder.isEmpty() || folder != data || info.fileName().isEmpty())
        return false;
    const QString target = data + "/" + info.fileName();
    const QFileInfo existing(target);
    if (existing.isSymLink())
        return false;
    if (existing.exists())
        return existing.isFile();
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0) {
        // Made by someone else meanwhile: a plain file is used as it is, anything else is refused.
        const QFileInfo now(target);
        return errno == EEXIST && !now.isSymLink() && now.isFile();
    }
    ::close(fd);
    created = true;
    return true;
}

// Makes the silent dump's file new and private before the diagnostic writer fills it: an old
// dump, or a link standing in its place, is removed first.
void PrepareDumpFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// Runs one step of the shut-down; a failing step is passed over so that the program always gets
// to its end.
void Step(const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
    }
}

void ReportStageFault(const char* where, int stage)
{
    try {
        throw;
    } catch (const shell::Fault& f) {
        shell::ReportError(f.Number, f.Description, where, stage);
    } catch (...) {
        shell::ReportCaught(QString::fromUtf8(where));
    }
}

[[noreturn]] void EndProcessAfterClose(int code)
{
    shell::CloseMutex();
    platform::EndProcessNow(code);
}

} // namespace

void RunStartStage(const char* where, int stage, const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        ReportStageFault(where, stage);
    }
}

MainForm::MainForm()
{
    g_main = this;
    shell::FillNeighbours();
    setObjectName("MainForm");
    setWindowTitle(shell::kMainCaption);
    resize(kStartWidth, kStartHeight);
    Timer2.setSingleShot(true);
    Timer2.setInterval(kTimer2DesignedMs);
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    MouseTimer.setInterval(kMouseTimerMs);
    connect(&MouseTimer, &QTimer::timeout, this, [this] { MouseTimer_Timer(); });
    // The icon's clicks reach the window only while the icon is shown.
    platform::SetTrayMessageHandler([](int message) {
        if (shell::App.ExitToTrayPending)
            shell::CheckTrayIcon(message);
    });
    BuildTableAreas();
}

MainForm::~MainForm()
{
    if (g_main == this) {
        commands::ForgetMenus();
        commands::ForgetToolbar();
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
    AreaSync.setInterval(kAreaSyncMs);
    connect(&AreaSync, &QTimer::timeout, this, [] { table::SyncAreas(); });
    AreaSync.start();
    InstallMouseHandlers(*this);
}

void MainForm::MouseTimer_Timer()
{
    shell::Trap("Corvane:MouseTimer_Timer", [] {
        auto& a = shell::App;
        a.MouseFramePos = qint16(shell::GetMouseFramePos());
        if (a.MouseFramePos == 0) {
            // The whole program's pointer goes, so the system's sizing arrows show on the frame;
            // the next request then applies even an unchanged code.
            a.MousePointerRefresh = -1;
            shell::SetMousePointer(999);
            a.MousePointerRefresh = -1;
        } else if (a.MouseFramePos == 1 && a.FormPointerCustom) {
            shell::SetMousePointer(a.CurrentPointerCode);
        }
    });
}

void MainForm::StopTimers()
{
    Timer2.stop();
    MouseTimer.stop();
    AreaSync.stop();
}

void LoadTable()
{
    shell::Trap("Corvane:LoadTable", [] {
        auto& cs = cards::Services;
        cs.CardWidth = 72;
        cs.CardHeight = 96;
        DefaultTablePictures();
        table::SetMasterFont();
        table::CheckCardBounds(table::CardSizeCode(72), table::CardSizeCode(72));
        // A program folder without the card design is the installation check's to report; the
        // table then stays without cards rather than stopping the start on a message.
        const auto& p = prefs::Prefs;
        const QString design = p.CardDeckDesign.isEmpty() ? QString("Standard") : p.CardDeckDesign;
        if (cards::CardFileExists(cards::LayoutFilePath(design, 2))) {
            Main.StartupInProgress = -1;
            cards::LoadCards(72);
            Main.StartupInProgress = 0;
        }
        table::ApplyAreaColours();
    });
}

double StartFontSize(double barSize, bool legalName, std::optional<double> systemSize)
{
    if (barSize >= 6 && legalName)
        return barSize;
    // A system that gives no size of its own gets the size the window was designed with.
    return systemSize.value_or(kDesignedFontSize);
}

void ReadCommandLine(const QString& commandLine)
{
    Main.StartArgument = commandLine;
    if (commandLine.toUpper() == "/S")
        Main.StartHiddenMode = -1;
    const int mark = int(qstrlen(kSwitchMark));
    if (commandLine.size() > mark && commandLine.right(mark) == kSwitchMark) {
        Main.StartArgument.chop(mark);
        Main.SwitchedStart = -1;
    }
}

void ReadSwitchedPlayer()
{
    auto& m = Main;
    if (!m.SwitchedStart || m.StartArgument.trimmed().isEmpty())
        return;
    const QString folder = shell::FilePath(m.StartArgument);
    QString file = shell::PathFile(m.StartArgument);
    const int dot = int(file.lastIndexOf('.'));
    if (dot >= 0) {
        file = file.toLower();
        m.PendingPlayerName = file.left(1).toUpper() + file.mid(1, dot - 1);
    }
    if (folder.isEmpty())
        m.StartArgument = shell::App.DataFolder + "/" + file;
    bool created = false;
    // The name must make a player, and the file it names may only be a scoreboard in the data
    // folder: a name that leads elsewhere is ignored like a name that makes no player.
    if (!shell::ValidPlayerName(m.PendingPlayerName) || !MakeSwitchedScoreboard(m.StartArgument, created)) {
        m.SwitchedStart = 0;
        m.StartArgument.clear();
        m.PendingPlayerName.clear();
        return;
    }
    if (created)
        m.StartArgument = kNewFileCreated;
    else
        m.StartArgument.clear();
}

void MainForm::Form_Load()
{
    auto& m = Main;
    auto& app = shell::App;
    if (m.MainLoadStarted || game::Deal.GameEndBoxShowing || app.ProgramEnding || app.EndingRequested)
        return;
    m.MainLoadStarted = -1;
    m.MainLoaded = -1;
    // The menus stand from the first stage on; the stages that decide items find them there.
    commands::BuildMenus(this);
    auto& d = table::Display;
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    auto& g = game::Deal;
    const QString product = prefs::kProduct;

    const std::vector<std::pair<int, std::function<void()>>> stages = {
        {2, [] {
             shell::KillFile(shell::StartLogPath());
             shell::Logit(QString(kBuildLine) + shell::kBuildNumber);
             // The log names the real system (its release, kernel and machine); the version
             // query that code branches on answers with the newest layout instead.
             shell::Logit(QString(kWindowsLine) + shell::DescribeSystem());
         }},
        {3, [&] {
             shell::Logit("Getting System Details");
             shell::GetSysDetails();
             // Started once the sound output is known, so that none is opened without one.
             speechWarm_ = platform::WarmSpeechEngines(app.SoundAvailable != 0);
             p.PlayerName = scores::kDefaultPlayer;
             p.MinState = 0;
         }},
        {4, [&] {
             winId(); // the window exists from here on, so that it has its handle
             const qint32 handle = platform::OwnWindowHandle(windowHandle());
             WriteTogether([&] {
                 prefs::IniWrite(product, "RunningHwnd", handle, handle - 1);
                 prefs::IniWrite(product, "RunState", 1, 99);
             });
             app.RunState = 1;
         }},
        {5, [&] {
             shell::Logit("Checking Fonts");
             d.Sizes.DrawingSuspended = -1;
             QFont font = picStatusBar->font();
             d.MasterFontName = table::PreferredMasterFont(font.family());
             d.MasterFontSize = font.pointSizeF();
             if (!d.MasterFontName.isEmpty()) {
                 font.setFamily(d.MasterFontName);
                 picStatusBar->setFont(font);
             }
             const bool legal = shell::LegalFontName(d.MasterFontName);
             if (d.MasterFontSize < 6 || !legal) {
                 d.MasterFontSize = StartFontSize(d.MasterFontSize, legal, table::GetSystemDefaultFontSize());
                 font.setPointSizeF(d.MasterFontSize);
                 picStatusBar->setFont(font);
             }
             m.StartFontName = d.MasterFontName;
             m.DefaultMasterFontSize = float(d.MasterFontSize);
         }},
        {6, [] {
             shell::SetTrayNID();

             IconsWindow();
             audio::InitMuteCheck();
         }},
        {7, [&] {
             for (const char* name : {".cvs", ".cvk", "!!!finishing!!!.cvs", "!!!finishing!!!.cvk"})
                 shell::KillFile(app.DataFolder + "/" + name);
             platform::MakeFolder(app.MakerFolder + "/Turn Data");
         }},
        {8, [&] {
             shell::Logit("Main Loaded");
             p.StandardPointers = -1;
         }},
        {9, [] { shell::CheckInstallOK(); }},
        {10, [] {
             shell::Logit("Displaying Intro Splash");
             shell::ShowSplash();
             shell::GoDoEvents();
             shell::WaitAMoment(kSplashPauseMs);
         }},
        {11, [&] { d.StatusBarHeight = t.StatusBar.Height; }},
        {12, [&] {
             shell::Logit("Checking Registry");
             prefs::CheckWhichRegSect(product + "\\" + product);
             // An older per-application store keeps the product values until they are moved.
             if (p.LegacySectionActive)
                 for (const char* name : {prefs::kLastExitOK, "LastPlayer"})
                     prefs::IniWriteString(product, name, prefs::IniReadString(product, name, ""), "");
         }},
        {13, [&] {
             shell::Logit("Writing Registry Start Info");
             WriteTogether([&] {
                 prefs::IniWriteString(product, "VersionNumber", shell::kVersionText, "");
                 prefs::IniWriteString(product, "BuildNumber", shell::kBuildNumber, "");
                 prefs::IniWriteString(product, "RunPath", app.ProgramFolder + "/", "");
                 prefs::IniWriteString("", "LastGameRun", shell::kProductName, "");
             });
         }},
        {14, [&] { m.StartArgument = QApplication::arguments().mid(1).join(' '); }},
        {15, [] {
             shell::Logit("Checking Help File");
             shell::CheckCanDoHTMLHelp();
         }},
        {16, [&] { ReadCommandLine(m.StartArgument); }},
        {17, [&] {
             shell::Logit("Setting Game Menu");
             // An entry shows only where its program lies in the program folder.
             for (int i = 0; i < commands::kSiblingCount; ++i)
                 if (!game::SiblingProgramPath(game::SiblingTargetOfEntry(i + 1)).isEmpty())
                     commands::ShowSiblingEntry(i + 1);
         }},
        {18, [] { ReadSwitchedPlayer(); }},
        {19, [] {
             shell::Logit("Examining Download Area");
             commands::DownloadAdmin(1);
         }},
        {20, [] {
             shell::Logit("Checking Card Images");
             table::CheckTesselCards("Standard");
         }},
        {21, [&] {
             g.DealSeed = -1;
             t.StatusButtonCount = 5;
             t.ButtonCount = 4;
             t.ButtonGroups = 3;
             d.Sizes.ResizeInProgress = -1;
             SetSkillNames();
             g.MustWait = -1;
         }},
        {22, [&] {
             shell::Logit("Defining Help Type");
             m.HelpFile = app.HtmlHelpAvailable ? app.ProgramFolder + "/Corvane Duel.chm::/Introduction.htm"
                                                : app.ProgramFolder + "/Corvane Duel.hlp";
         }},
        {23, [] { MouseInhibit(true); }},
        {24, [&] {
             shell::Logit("Checking AutoResume");
             p.AutoResume = prefs::IniReadInteger(product, "AutoResume", 99);
             const QString lastPlayer = prefs::IniReadString(product, "LastPlayer", "");
             // No player ever stored: the first start for this user.
             m.FirstStartPending = lastPlayer.isEmpty() ? -1 : 0;
             if (p.AutoResume == 99)
                 p.AutoResume = lastPlayer.isEmpty() ? 0 : -1;
             prefs::IniWrite(product, "AutoResume", p.AutoResume, 99);
         }},
        {25, [&] {
             shell::Logit("Setting Inital Colors");
             SetInitialColours();
             p.OpponentSkill[0] = 2;
             p.AutoMouse = 0;
             p.CardPicture = 1;
             g.PackSize = 48; // the shuffle sets the real pack size before each deal
         }},
        {26, [&] {
             shell::Logit("Setting Window Dimensions");
             SetWindowDimensions();
             auto& cs = cards::Services;
             cs.CardWidth = 72;
             cs.CardHeight = 96;
             cards::SetPlayerStagger(100);
             g.StatusButtonDown = 0;
             m.StatusButtonHeld = 0;
             g.RoundNumber = 1;
             shell::SetMousePointer(97);
             g.GameStarter = game::kPerson;
         }},
        {27, [&] {
             shell::Logit("Loading Card Images");
             shell::SetSplashStatus("Checking installation integrity...");
             m.StartupInProgress = -1;
             const bool built = cards::LoadCards(72);
             m.StartupInProgress = 0;
             if (!built) {
                 shell::CloseSplash();
                 shell::SetMousePointer(96);
                 shell::ShowMessage(QString("INSTALLATION ERROR") + kLineBreak + kLineBreak + "Cannot find card images"
                                        + kLineBreak + kLineBreak + "Reinstall " + shell::kProductName,
                                    1, "OK", "", "", "", 1, QString(shell::kProductName) + " Installation Error");
                 EndProcessAfterClose(1);
             }
         }},
        {28, [] { table::CheckCardBounds(table::CardSizeCode(72), table::CardSizeCode(72)); }},
        {29, [&] {
             shell::Logit("Checking Safe Mode Status");
             prefs::CheckSafeMode();
             d.Sizes.DrawingSuspended = -1;
         }},
        {30, [&] {
             shell::Logit("Initializing Player");
             scores::SwitchPlayers(1);
             if (app.EndingRequested)
                 return;
             commands::SetPlayerMenu();
             if (!app.SplashShowing)
                 shell::ShowSplash();
         }},
        {31, [] {
             shell::Logit("Examining Registry...");
             shell::SetSplashStatus("Reviewing options...");
         }},
        {32, [this] {
             shell::Logit("Seeking Speech Engines");
             if (speechWarm_.joinable())
                 speechWarm_.join();
             audio::CheckEngines();
         }},
        {33, [&] {
             m.CheckSprec = qint16(prefs::IniReadLong(product, "CheckSprec", 0));
             if (m.CheckSprec >= 2) {
                 audio::Audio.Listen.SpeechRecAvailable = 0;
                 return;
             }
             // A check that hangs or kills the process leaves 2 stored: the next start skips it.
             prefs::IniWrite(product, "CheckSprec", 2, 99);
             shell::Logit("Checking Speech Recognition");
             audio::CheckSpeechRec();
             prefs::IniWrite(product, "CheckSprec", 1, 99);
         }},
        {34, [] {
             shell::Logit("Reading Preferences");
             prefs::ReadOptions();
         }},
        {35, [] {
             shell::Logit("Loading Button Images");
             table::LoadButtons();
         }},
        {36, [&] {
             shell::Logit("Setting Mousepointer");
             if (!p.StandardPointers) {
                 app.MousePointerRefresh = -1;
                 shell::SetMousePointer(97);
                 app.MousePointerRefresh = 0;
             }
         }},
        {37, [&] {
             shell::Logit("Preparing Main Window");
             table::SetVisible(t.StatusBar, true);
             commands::LoadToolBar();
             DefaultTablePictures();
             table::CheckMainEffect(1, -1, -1);
             table::CheckTableEffect(1);
             prefsdialog::LoadConfig();
             scores::CheckScoremasts();
             scores::RedrawScoresheet();
             table::SetVisible(t.Table, true);
             table::Effect3D(t.Table, false, false);
             table::SetVisible(t.Scoresheet, true);
             game::ShowRules();
             if (!p.NoAnimation)
                 cards::ShowDeckBack(999);
             d.Sizes.ResizeInProgress = 0;
             if (d.Sizes.WindowSizeHeight == -1) {
                 table::ClearDisplay(1);
                 table::SwitchToResMax();
             } else {
                 d.Sizes.DrawingSuspended = -1;
             }
             t.AutoPlayButtonsShown = -1;
             g.DealUntouched = -1;
         }},
        {38, [] {
             strategy::GiveBackLeftGame(); // a spell the last run never ended
             ResumeGameInProgress();
         }},
        {39, [] {
             if (audio::Audio.SpeechCurrent.Mode <= 0)
                 return;
             shell::SetSplashStatus("Initializing host speech...");
             audio::SpeakOut(0, " ");
             shell::SetSplashStatus("Initializing opponent speech...");
             audio::SpeakOut(1, " ");
             shell::WaitForSilence();
         }},
        {40, [&] {
             if (isVisible())
                 return;
             if (app.SplashShowing)
                 shell::SetSplashStatus("Completing initialization...");
             if (!m.SwitchedStart)
                 audio::PlaySoundEffect(p.SoundEntry, false, false);
             table::ClearDisplay(1);
             d.Sizes.ResizeInProgress = 0;
             shell::WaitForSilence();
             shell::Logit("Displaying Main Window");
             d.Sizes.DrawingSuspended = -1;
             commands::Menus.Entries.ToolbarShown = false;
             if (table::MainWindowState() == 2)
                 table::CheckMainEffect(4, -1, -1);
             t.AutoPlayButtonsShown = 0;
             scores::CheckScoremasts();
             t.AutoPlayButtonsShown = -1;
             PlaceMainWindow();
             // A hidden start is placed beyond the screen's right edge, so it is not seen
             // before it goes to sleep.
             if (m.StartHiddenMode)
                 table::MoveMain(table::RealScreenWidth() + 1, table::MainTopTwips(), table::MainWidthTwips(),
                                 table::MainHeightTwips());
         }},
        {41, [&] {
             if (m.SwitchedStart)
                 return;
             if (audio::Audio.SpeechCurrent.Mode > 0)
                 audio::SpeakOut(0, audio::GetRandomText(1));
             else
                 audio::PlaySoundEffect(p.SoundWelcome, false, false);
         }},
        {42, [] {
             if (audio::Audio.Listen.SpeechRecListening)
                 audio::SpeakOut(0, "I am listening.");
         }},
        {43, [&] {
             if (audio::Audio.SpeechCurrent.Mode <= 0)
                 return;
             if (!m.SwitchedStart)
                 audio::SpeakOut(1, audio::GetRandomText(2));
             else if (m.StartArgument == kNewFileCreated)
                 audio::SpeakOut(0, "new scoreboard for" + p.PlayerName);
             else
                 audio::SpeakOut(1, audio::GetRandomText(22));
         }},
        {44, [&] {
             t.AutoPlayButtonsShown = 0;
             g.PointsGoal = game::GetPointsGoal(g.PlayerGameTotal, g.OpponentGameTotal);
         }},
        {45, [&] {
             if (m.ResumedGame)
                 return;
             g.DealPending = -1;
             g.Phase = 1;
             game::SetPlayStatus(1);
         }},
        {46, [&] {
             Timer2.setInterval(kTimer2StartMs);
             Timer2.start();
         }},
    };
    for (const auto& [stage, body] : stages) {
        RunStartStage(kLoadLocation, stage, body);
        // A choice of player or a box that ends the program ends the start with it.
        if (app.EndingRequested)
            return;
    }
    // From here on a first fault no longer ends the program ("MainLoadComplete").
    app.ErrorsContinuable = -1;
}

void MainForm::Timer2_Timer()
{
    auto& d = table::Display;
    auto& m = Main;
    const std::vector<std::pair<int, std::function<void()>>> steps = {
        {1, [&] { Timer2.stop(); }},
        {3, [&] { d.Sizes.DrawingSuspended = 0; }},
        {4, [&] {
             if (prefs::Prefs.EnableToolbar) {
                 commands::ShowToolbar();
                 d.ToolbarRelayoutPending = -1;
             }
         }},
        {5, [&] {
             table::AdjustTableLayout();
             table::SetButtonPositions();
             table::SetCardLimits();
             shell::Knock(cards::Neighbours.ColorButtons);
         }},
        {6, [] {
             if (shell::App.SplashShowing)
                 shell::SetSplashStatus("Rendering display...");
         }},
        {7, [&] {
             if (!prefs::Prefs.AutoStart && !m.ResumedGame)
                 return; // the finishing step shows the window after its messages
             const bool maximised = d.Sizes.WindowSizeHeight == -1;
             table::ClearDisplay(1);
             if (!maximised)
                 d.Sizes.DrawingSuspended = -1;
             show();
             d.Sizes.DrawingSuspended = 0;
             // A maximised window may have had its size before it showed, so that no resize
             // follows to draw the table cleared above: it is drawn here whatever the size.
             table::RedrawDisplay();
             if (commands::Menus.Entries.ToolbarShown)
                 commands::RecoverBar();
             if (shell::App.SplashShowing)
                 shell::CloseSplash();
         }},
        {8, [] {
             if (shell::App.EndingRequested)
                 EndProcessAfterClose(0);
         }},
        {9, [] { shell::FinishLoading(); }},
        {10, [&] { m.StartupDone = -1; }},
        {11, [&] {
             const qint32 handle = platform::OwnWindowHandle(windowHandle());
             WriteTogether([&] {
                 prefs::IniWrite(prefs::kProduct, "RunningHwnd", handle, handle - 1);
                 prefs::IniWrite(prefs::kProduct, "RunState", 2, 99);
             });
             shell::App.RunState = 2;
             platform::ReleaseFreeMemory();
         }},
        {12, [&] {
             if (m.CheckSprec != 2)
                 return;
             m.CheckSprec = 3;
             prefs::IniWrite(prefs::kProduct, "CheckSprec", 3, 99);
             shell::ShowMessage(QStringList{"Your previous attempt to run this program unexpectedly stalled",
                                            "while detecting speech recognition capabilities.",
                                            "",
                                            "Therefore, this detection process has been deactivated.",
                                            "",
                                            "If you upgrade your system, or otherwise resolve the problem",
                                            "with speech recognition on this system, you may reactivate the",
                                            "detection check via the Admin menu."}
                                    .join("\r\n"),
                                3, "OK", "", "", "", 1, "Speech System Recognition Error");
         }},
        {13, [&] {
             if (m.CheckSprec > 1)
                 commands::ShowSpeechRecCheckEntry();
         }},
        {14, [&] {
             if (m.StartHiddenMode)
                 commands::ClickmenuQuit();
             else if (shell::CheckUpdateAdvisory())
                 commands::ClickMenuUpdate();
         }},
    };
    // A tick at the interval the timer was designed with is not the start's.
    const bool armed = Timer2.interval() == kTimer2StartMs;
    for (const auto& [step, body] : steps) {
        if (step > 1 && !armed)
            break;
        bool failed = false;
        RunStartStage(kTimerLocation, step, [&] {
            try {
                body();
            } catch (...) {
                failed = true;
                throw;
            }
        });
        // A fault ends the tick at that step; the program goes on.
        if (failed)
            break;
    }
}

bool MainForm::Form_QueryUnload(int unloadMode)
{
    auto& app = shell::App;
    bool cancel = false;
    bool stop = false;
    shell::Trap("Corvane:Form_QueryUnload", [&] {
        if (app.ProgramEnding || game::Deal.GameEndBoxShowing) {
            cancel = true;
            stop = true;
        }
    }, qint16(cancel ? -1 : 0), unloadMode);
    if (stop)
        return cancel;

    // From here on a failing step is passed over and the sequence goes on.
    auto& m = Main;
    auto& p = prefs::Prefs;
    auto& g = game::Deal;
    const auto& auto_ = strategy::Auto;
    const auto& link = online::Link;
    m.FormUnloading = -1;
    // Who and where, as they are now: the end of the program below sets the finishing marker in
    // place of the player's name, and no file may ever be named after it.
    const QString player = p.PlayerName;
    const QString dataFolder = app.DataFolder;
    const QString makerFolder = app.MakerFolder;
    const QString backupFile = dataFolder + "/" + player.toLower() + ".cvk";
    const bool byPerson = unloadMode == kClosedByPerson;

    // The computer plays its card offline: the close waits for it.
    if (g.PlayStatus == 5 && unloadMode <= kClosedByProgram && !link.OnlineConnected)
        return true;
    if (unloadMode <= kClosedByProgram) {
        bool sleep = false;
        Step([&] { sleep = shell::SleepExit(); });
        if (sleep) {
            Step([] { shell::ExittoTaskbar(); });
            return true;
        }
        if (p.ExitMode != 0)
            return true;
    }
    m.ClosingMode = qint16(unloadMode);
    Step([] {
        shell::CloseAccess();
        shell::CloseMutex();
        table::EnableStatusBar(false);
    });
    if (p.PlayerName == prefs::kFinishingMarker)
        return false;
    Step([&] {
        if (link.OnlineConnected && online::Link.GameLink.AckAwaited)
            online::Link.GameLink.AckAwaited = 0;
    });
    Step([] {
        online::FTPClose();
        shell::GoDoEvents();
    });
    // A spell that plays in the person's place gives their game back before anything is saved.
    bool lent = false;
    Step([&] { lent = strategy::GiveGameBack(); });
    Step([&] {
        if (auto_.AutoPlayActive && (auto_.AutoPlayMode || auto_.TutorialActive))
            shell::EndProgram(); // the running play loop stops on it
    });
    // Saves and backups go to the player whose name was taken above, never to the marker.
    const auto stillPlayer = [&] { return p.PlayerName == player; };
    QStringList unsaved;
    Step([&] {
        if (scores::Board.ScoreboardOutdated && !link.OnlineConnected && !auto_.AutoPlayActive && p.AutoRestore
            && stillPlayer())
            shell::SaveScoreboardAtEnd(player, unsaved);
    });
    Step([] { audio::StopMusic(); });
    if (byPerson && !link.OnlineConnected) {
        qint16 answer = 0;
        Step([&] {
            if (!scores::Board.ScoreboardOutdated || auto_.AutoPlayActive || p.AutoRestore)
                return;
            app.DialogSpeechVoice = 0;
            app.DialogSpeechText = "Save scoreboard?";
            answer = shell::ShowMessage(
                "Save updated scoreboard for " + player + "?\r\n\r\n"
                    + "(If you respond \"No\", this session will be forgotten and\r\n"
                    + "your next session will start from where this one began.)",
                2, "Yes", "No", "", "", 1, QString("Exit ") + shell::kProductName);
            if (answer == 1 && stillPlayer())
                shell::SaveScoreboardAtEnd(player, unsaved);
        });
        Step([&] {
            if (answer == 2)
                return; // "No": the old backup and scoreboard stay as they were
            if (lent)
                return; // the game file holds the game the spell parked, the person's own
            if (!auto_.AutoPlayActive && p.AutoRestore && !g.DealPending && stillPlayer())
                shell::SaveGameAtEnd(player, unsaved);
            else if (shell::FileExists(backupFile))
                shell::KillFile(backupFile);
        });
        // What could not be saved is told before the farewell.
        Step([&] { shell::TellUnsaved(unsaved, true); });
        // The farewell, or the notice of a switch to a sibling program.
        Step([] { game::SpeakSwitch(); });
    } else {
        Step([&] { shell::TellUnsaved(unsaved, false); });
    }
    Step([] { table::Services.WaitingForStart = 0; });
    Step([&] {
        const QString records = makerFolder + "/" + kGameRecordsFile;
        if (shell::FileExists(records))
            shell::KillFile(records);
    });
    // Online, the partner hears of the end before the farewell, as after Exit, not once it is over.
    Step([&] {
        if (link.OnlineConnected) {
            online::IPLinkPrepareDrop(false);
            online::IPClose();
        }
    });
    if (byPerson) {
        Step([&] {
            shell::WaitForSilence();
            if (audio::Audio.SpeechCurrent.Mode >= 1)
                audio::SpeakOut(0, audio::GetRandomText(23));
            else
                audio::PlaySoundEffect(p.SoundGoodbye, false, false);
            shell::WaitForSilence();
            audio::PlaySoundEffect(p.SoundExit, false, false);
        });
    }
    Step([] {
        shell::WaitForSilence();
        audio::CheckWSEngineClosed();
    });
    const QString dump = dataFolder + "/" + kDumpFile;
    Step([&] { app.DiagFilePath = dump; });
    if (unloadMode >= kClosedFromOutside) {
        Step([&] {
            PrepareDumpFile(dump);
            commands::ClickmenuDiag(true);
            if (shell::FileExists(dump))
                prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, 1, 99);
        });
    } else {
        Step([&] {
            if (shell::FileExists(dump))
                shell::KillFile(dump);
            prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, -1, 99);
        });
    }
    Step([] {
        QApplication::restoreOverrideCursor();
        shell::SetMousePointer(96);
        shell::GoDoEvents();
    });
    Step([&] {
        if (unloadMode >= kClosedBySession && app.ExitToTrayPending) {
            platform::Shell_NotifyIcon(platform::NIM_DELETE, app.TrayIconData);
            app.ExitToTrayPending = 0;
            shell::GoDoEvents();
        }
    });
    Step([] {
        const qint16 target = commands::Menus.SwitchTarget;
        if (target == 0)
            return;
        if (target > 0 && table::LinkedProgActive() == 0)
            table::GoGray(true);
        game::ExeSwitch();
    });
    Step([] { shell::EndProgram(); });
    EndProcessAfterClose(0);
}

void MainForm::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    // The desktop asks for the menu at the right button's press; the table areas answer that
    // button at its release themselves (a card under it is played), so only the keyboard's menu
    // request is answered here.
    if (e->reason() == QContextMenuEvent::Mouse)
        return;
    // The Play item belongs to a press over a card of the hand; elsewhere it stays hidden.
    commands::PreparemenuPopup(QString());
    commands::DoPopupMenu();
}

bool MainForm::Form_Unload()
{
    bool cancel = false;
    shell::Trap("Corvane:Form_Unload", [&] {
        if (game::Deal.GameEndBoxShowing || shell::App.ProgramEnding) {
            cancel = true;
            return;
        }
        Main.FormUnloading = -1;
        shell::CloseAccess();
        shell::CloseMutex();
    }, qint16(0));
    return cancel;
}

void MainForm::closeEvent(QCloseEvent* e)
{
    // While the start runs, input is refused (MustWait) and so is a close: the shut-down would
    // save a program that is not yet whole. A close from outside ends it through RequestClose.
    if (Main.MainLoadStarted && !Main.StartupDone) {
        e->ignore();
        return;
    }
    // The window system's close button is the person's; any other close is the program's own.
    const int mode = closeModeAfterLinkWork_ >= 0 ? closeModeAfterLinkWork_ : e->spontaneous() ? kClosedByPerson : kClosedByProgram;
    closeModeAfterLinkWork_ = -1;
    // Inside a packet's handling or a send the ending waits for them, which stop waiting on the
    // partner at once.
    if (online::InsideLinkWork()) {
        e->ignore();
        online::RunPersonsCommand(online::PersonsCommand::Exit, [this, mode] {
            closeModeAfterLinkWork_ = mode;
            close();
        });
        return;
    }
    if (Form_QueryUnload(mode) || Form_Unload()) {
        e->ignore();
        return;
    }
    e->accept();
}

void MainForm::Form_Resize()
{
    if (!Main.MainLoadStarted)
        return;
    shell::Trap("Corvane:Form_Resize", [this] {
        auto& m = Main;
        auto& d = table::Display;
        shell::ResizeCheck();
        // The manager's frame changes with the state (a maximised window has no borders).
        table::TakeWindowFrame();
        const int state = table::MainWindowState();
        if (state != 1)
            table::SetCardLimits();
        // A restore that the program makes itself, on its way to a size of the list, is checked
        // once the window has that size: the size here is still the maximised one.
        if (state == 0 && m.LastWindowState == 2 && !d.Sizes.ResizeInProgress)
            table::CheckResizeOK();
        // A window parked off the screen comes back in the middle of the work area.
        if (state == 0 && table::MainLeftTwips() <= -10000)
            CentreMain();
        // While the tutorial's panel is open the window is taller than its table: the layout holds.
        if (!d.Sizes.DrawingSuspended && !strategy::Auto.TutorialUnderbarMode) {
            if (state != 1 && m.LastWindowState != 1)
                table::ResizeWindow(state);
            else if (state == 2 && m.StateBeforeMinimise != 2)
                table::ResizeWindow(2);
        } else if (d.Sizes.DrawingSuspended) {
            d.Sizes.ResizeNoticeMissed = -1;
        }
        // A notice left alone while the window was busy is caught up with once it is free: at
        // the end of the change under way, or here, after the events now waiting.
        if (d.Sizes.ResizeNoticeMissed)
            QTimer::singleShot(0, this, [] { table::CatchUpResize(); });
        m.LastWindowState = qint16(state);
        if (state != 1)
            m.StateBeforeMinimise = qint16(state);
    });
}

void MainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

void MainForm::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        preMinimizeState_ = windowState();
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void RequestClose(int reason)
{
    auto& m = Main;
    if (!m.StartupDone) {
        // A half-built program has nothing to save, and its preferences may not be read yet: a
        // close from outside ends it as it stands, and the start log names the stage it reached.
        if (reason >= kClosedBySession) {
            std::fputs("Corvane Duel: asked to end while starting; ending now.\n", stderr);
            EndProcessAfterClose(1);
        }
        return;
    }
    if (m.ClosingMode >= 0 || shell::App.ProgramEnding) {
        std::fputs("Corvane Duel: already ending.\n", stderr);
        // An ending that may wait on the person (a box of the person's own close) ends at once;
        // any other ending finishes by itself.
        if (m.ClosingMode >= 0 && m.ClosingMode <= kClosedByProgram)
            EndProcessAfterClose(1);
        return;
    }
    if (MainForm* w = g_main)
        w->Form_QueryUnload(reason);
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
        if (prefs::Prefs.MinState == 1)
            shell::RestoreFromTray();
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
    // Asleep: brought back as a click on the icon would, so that a window parked beyond the
    // screen's edge by a hidden start comes back onto the screen.
    if (w->windowState() & Qt::WindowMinimized)
        shell::RestoreFromTray();
    w->show();
    w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->raise();
    w->activateWindow();
    return true;
}

} // namespace window
