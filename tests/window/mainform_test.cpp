// The main window's start-up builds the card sheet, lays the table out and draws it, and a
// resize lays it out again.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/speechlines.h"
#include "tests/support/table.h"

#include "cards/services.h"
#include "commands/menutable.h"
#include "game/backup.h"
#include "commands/toolbar.h"
#include "commands/update.h"
#include "cards/state.h"
#include "platform/metafile.h"
#include "platform/registry.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/records.h"
#include "shell/message.h"
#include "table/layout.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/sizes.h"
#include "table/windowsize.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QToolBar>
#include <vector>

namespace {

using testsupport::ProgramTest;

void RunUntil(const std::function<bool()>& done)
{
    testsupport::PumpUntil(done);
}

// The table as a person sees it after a start: its cloth inside a sunken border, black along the
// top and the left, white along the bottom and the right.
void ExpectClothInASunkenBorder(const window::MainForm& form)
{
    ASSERT_NE(prefs::Prefs.MatEffect, 0);
    const platform::Picture& cloth = table::Display.picTableCloth;
    ASSERT_GT(cloth.Width(), 0);
    const QImage& tableShown = form.Table->Pic().Image();
    const int tw = tableShown.width();
    const int th = tableShown.height();
    EXPECT_EQ(tableShown.pixel(tw / 2, 0) | 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(tableShown.pixel(0, th / 2) | 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(tableShown.pixel(tw / 2, th - 1) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(tableShown.pixel(tw - 1, th / 2) | 0xFF000000u, 0xFFFFFFFFu);
    for (QPoint p : {QPoint(3, th - 4), QPoint(tw - 4, th - 4), QPoint(tw / 3, th - 6)})
        EXPECT_EQ(tableShown.pixel(p) | 0xFF000000u,
                  cloth.Image().pixel(p.x() % cloth.Width(), p.y() % cloth.Height()) | 0xFF000000u)
            << "the cloth at " << p.x() << "," << p.y();
}

class MainFormTest : public testsupport::EarlierStartTest {};

TEST_F(MainFormTest, StartUpDrawsTheTableWithItsAreasInPlace)
{
    window::MainForm form;
    form.Form_Load();
    RunUntil([] { return window::Main.StartupDone != 0; });
    ASSERT_EQ(window::Main.StartupDone, -1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(cards::Sheet.CardImages.Width(), 13 * 72); // the card sheet was built
    const auto& t = table::Services;
    EXPECT_TRUE(t.Table.Visible);
    EXPECT_TRUE(form.Table->isVisible());
    // The toolbar, shown by default, stands above the table at the top of the client area.
    const int bar = commands::ToolBarTopOffset();
    EXPECT_EQ(bar, commands::kToolbarThickness);
    EXPECT_EQ(form.Table->geometry(), QRect(73, 97 + bar, form.Client()->width() - 146, int(t.Table.Height)));
    EXPECT_TRUE(form.DeckBox->isVisible());
    EXPECT_TRUE(form.picScoresheet->isVisible());
    EXPECT_EQ(form.DeckBox->geometry().size(), QSize(71, 96));
    // The status bar stands one pixel left of the client edge, so its own left border is hidden.
    EXPECT_EQ(form.picStatusBar->x(), -1);
    // The stock shows the chosen back.
    const int bx = (prefs::Prefs.CardPicture + 1) * 72;
    EXPECT_EQ(form.DeckBox->Pic().Image().pixel(20, 40) | 0xFF000000u,
              cards::Sheet.CardImages.Image().pixel(bx + 20, 4 * 96 + 40) | 0xFF000000u);
    // The background covers the whole client area, in one phase with the window's origin.
    const platform::Picture& bg = table::Display.picBackground;
    ASSERT_GT(bg.Width(), 0);
    const QImage& surface = form.Client()->Pic().Image();
    const int bottom = surface.height() - 10;
    for (QPoint p : {QPoint(30, 5 + bar), QPoint(790, bottom), QPoint(20, bottom - 30)})
        EXPECT_EQ(surface.pixel(p) | 0xFF000000u, bg.Image().pixel(p.x() % bg.Width(), p.y() % bg.Height()) | 0xFF000000u)
            << p.x() << "," << p.y();
    ExpectClothInASunkenBorder(form);
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    form.grab().save(testsupport::BuildFolder() + "/screens/startup-table.png");
}

// A person whose window was maximised when they left starts with it maximised, and the table (its
// cloth in its sunken border), the stock, the score sheet and the status bar are drawn in it as in
// any other start.
TEST_F(MainFormTest, AMaximisedStartDrawsTheTableStockAndStatusBar)
{
    prefs::IniWrite("Player", "Resolution", -1, qint32(-999));
    window::MainForm form;
    form.Form_Load();
    RunUntil([] { return window::Main.StartupDone != 0; });
    ASSERT_EQ(window::Main.StartupDone, -1);
    EXPECT_EQ(table::MainWindowState(), 2);
    EXPECT_TRUE(form.Table->isVisible());
    EXPECT_EQ(form.Table->width(), form.Client()->width() - 146);
    EXPECT_TRUE(form.DeckBox->isVisible());
    EXPECT_TRUE(form.picStatusBar->isVisible());
    EXPECT_TRUE(form.picScoresheet->isVisible());
    ExpectClothInASunkenBorder(form);
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    form.grab().save(testsupport::BuildFolder() + "/screens/startup-maximised.png");
}

// More than a year after the last advisory, the start asks about an update; "Yes" runs the
// check, which says so when it cannot reach the server.
TEST_F(MainFormTest, AYesToTheOutdatedVersionAdvisoryChecksForAnUpdate)
{
    prefs::IniWrite(prefs::kProduct, "LastUpdateAdvisory", scores::DateCode() - 400, qint32(-1));
    commands::UpdateServer().clear();
    QStringList titles;
    window::MainForm form;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                titles << box->windowTitle();
                box->Command1[0]->click(); // "Yes" where the advisory asks
                return true;
            }
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                titles << box->windowTitle() + ": " + box->text();
                box->done(QMessageBox::Ok);
                return true;
            }
            return false;
        },
        [&] {
            form.Form_Load();
            RunUntil([] { return window::Main.StartupDone != 0; });
        });
    EXPECT_EQ(titles, QStringList({"Outdated Version Advisory", "Check For Updates...: Unable to access Internet"}));
    EXPECT_EQ(prefs::IniReadLong(prefs::kProduct, "LastUpdateAdvisory", 0), scores::DateCode());
}

// A start after one that stalled in the speech recognition check (its mark still 2) skips the
// check, tells the person once, with OK as the default button, and stores that it told (3). The
// toolbar then offers no microphone, though the person asked for spoken commands.
TEST_F(MainFormTest, AStartAfterAStalledSpeechCheckSkipsItAndSaysSoOnce)
{
    prefs::IniWrite(prefs::kProduct, "CheckSprec", 2, -1);
    prefs::IniWrite("Player", "SpeechRecBeta", qint16(-1), qint16(99));
    struct Seen {
        QString title, text;
        bool okIsDefault;
    };
    QList<Seen> seen;
    window::MainForm form;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            seen.append({box->windowTitle(), testsupport::BoxText(box), box->Command1[0]->isDefault()});
            box->Command1[0]->click();
            return true;
        },
        [&] {
            form.Form_Load();
            RunUntil([] { return window::Main.StartupDone != 0; });
        });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].title, "Speech System Recognition Error");
    EXPECT_TRUE(seen[0].text.startsWith("Your previous attempt to run this program unexpectedly stalled"))
        << seen[0].text.toStdString();
    EXPECT_TRUE(seen[0].okIsDefault) << "Enter closes the box";
    EXPECT_EQ(prefs::IniReadLong(prefs::kProduct, "CheckSprec", 0), 3);
    ASSERT_NE(commands::Toolbar(), nullptr);
    ASSERT_TRUE(commands::Toolbar()->isVisible());
    const QAction* microphone = commands::Toolbar()->findChild<QAction*>("Microphone");
    ASSERT_NE(microphone, nullptr);
    EXPECT_FALSE(microphone->isVisible()) << "no microphone after the check was skipped";
}

// A start puts the window where the person last left it when they asked for that and the place
// is on the screen; otherwise in the middle of the screen.
TEST_F(MainFormTest, AStartPutsTheWindowWhereItWasLeftOrInTheMiddle)
{
    struct Case {
        const char* what;
        bool hold;
        qint32 left, top; // the stored place, twips
        bool kept;
    };
    const Case cases[] = {
        {"held, on the screen", true, 3000, 1500, true},
        {"not held", false, 3000, 1500, false},
        {"held, past the screen's right edge", true, 40000, 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        prefs::IniWrite("Player", "HoldWindowPos", c.hold, qint16(99));
        prefs::IniWrite("Player", "LastMainLeft", c.left, qint32(-999));
        prefs::IniWrite("Player", "LastMainTop", c.top, qint32(-999));
        {
            window::MainForm form;
            form.Form_Load();
            RunUntil([] { return window::Main.StartupDone != 0; });
            ASSERT_EQ(window::Main.StartupDone, -1);
            const qint32 w = table::MainWidthTwips(), h = table::MainHeightTwips();
            if (c.kept) {
                EXPECT_EQ(table::MainLeftTwips(), c.left);
                EXPECT_EQ(table::MainTopTwips(), c.top);
            } else {
                EXPECT_EQ(table::MainLeftTwips(), (table::RealScreenWidth() - w) / 2);
                EXPECT_EQ(table::MainTopTwips(), (table::RealScreenHeight() - h) / 2);
            }
        }
        TearDown();
    }
}

// A start shows the window's surface and the table cloth as the person chose them: their own
// pictures, whichever files they picked, or their plain colours with the pictures turned off.
TEST_F(MainFormTest, AStartShowsTheSurfaceAndClothPicturesOrPlainColoursThePersonChose)
{
    const QString effects = testsupport::BuildFolder() + "/programfolder/Effects/";
    const QImage mahogany = platform::LoadPictureFile(effects + "Mahogany.wmf");
    const QImage cloth = platform::LoadPictureFile(effects + "GreenCloth.wmf");
    ASSERT_FALSE(mahogany.isNull());
    ASSERT_FALSE(cloth.isNull());
    // Stored as the colour settings hold them: blue, green, red from the high byte down.
    const QRgb surfaceColour = qRgb(0x80, 0x40, 0x20);
    const QRgb matColour = qRgb(0x10, 0x60, 0x90);
    struct Case {
        const char* what;
        qint16 surfaceEffect, matEffect;
        const char* surfaceFile; // stored in the effects folder; empty: none stored
        const char* matFile;
        const QImage* surface; // the picture tiled over the surface; null: the plain colour
        const QImage* mat;
    };
    const Case cases[] = {
        {"as first installed", 99, 99, "", "", &mahogany, &cloth},
        {"both pictures off", 0, 0, "", "", nullptr, nullptr},
        {"the surface picture off", 0, -1, "", "", nullptr, &cloth},
        {"the cloth picture off", -1, 0, "", "", &mahogany, nullptr},
        {"each picture the other's file", -1, -1, "GreenCloth.wmf", "Mahogany.wmf", &cloth, &mahogany},
    };
    const auto rgb = [](QRgb c) { return c | 0xFF000000u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        prefs::IniWrite("Player", "MainTableColor", qint32(0x204080), qint32(-1));
        prefs::IniWrite("Player", "MatColor", qint32(0x906010), qint32(-1));
        prefs::IniWrite("Player", "TableEffect", c.surfaceEffect, qint16(99));
        prefs::IniWrite("Player", "MatEffect", c.matEffect, qint16(99));
        if (*c.surfaceFile)
            prefs::IniWriteString("Player", "TableEffectFile", effects + c.surfaceFile, "");
        if (*c.matFile)
            prefs::IniWriteString("Player", "MatEffectFile", effects + c.matFile, "");
        {
            window::MainForm form;
            form.Form_Load();
            RunUntil([] { return window::Main.StartupDone != 0; });
            ASSERT_EQ(window::Main.StartupDone, -1);
            const int bar = commands::ToolBarTopOffset();
            const QImage& surface = form.Client()->Pic().Image();
            const int bottom = surface.height() - 10;
            for (QPoint p : {QPoint(30, 5 + bar), QPoint(790, bottom), QPoint(20, bottom - 30)}) {
                const QRgb want = c.surface ? c.surface->pixel(p.x() % c.surface->width(), p.y() % c.surface->height())
                                            : surfaceColour;
                EXPECT_EQ(rgb(surface.pixel(p)), rgb(want)) << "the surface at " << p.x() << "," << p.y();
            }
            const QImage& table = form.Table->Pic().Image();
            const int th = table.height();
            for (QPoint p : {QPoint(3, th - 4), QPoint(table.width() - 4, th - 4), QPoint(table.width() / 3, th - 6)}) {
                const QRgb want = c.mat ? c.mat->pixel(p.x() % c.mat->width(), p.y() % c.mat->height()) : matColour;
                EXPECT_EQ(rgb(table.pixel(p)), rgb(want)) << "the cloth at " << p.x() << "," << p.y();
            }
        }
        TearDown();
    }
}

// A start with speech on greets the person in two voices: the host welcomes them to the game,
// then the computer says hello. With speech turned off the start says nothing.
TEST_F(MainFormTest, AStartWithSpeechOnIsGreetedByTheHostAndThenTheComputer)
{
    struct Case {
        const char* what;
        qint16 mode; // the stored speech mode: 1 the terse wordings (always the first), 0 off
        QStringList said;
    };
    const Case cases[] = {
        {"speech on, terse", 1, {"0:Welcome ", "1:Hello "}},
        {"speech off", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        prefs::IniWrite("Player", "SpeechEngine", audio::kWordLibrary, qint16(-1));
        prefs::IniWrite("Player", "SpeechModeType", c.mode, qint16(2));
        QStringList said;
        {
            testsupport::SpeechLines lines;
            window::MainForm form;
            form.Form_Load();
            RunUntil([] { return window::Main.StartupDone != 0; });
            ASSERT_EQ(window::Main.StartupDone, -1);
            // The lines with words in them (the engine is also handed blank ones, which sound
            // as nothing), up to the greetings.
            for (const QString& line : lines.Said())
                if (!line.mid(2).trimmed().isEmpty() && said.size() < 2)
                    said << line;
        }
        EXPECT_EQ(said.join('|').toStdString(), c.said.join('|').toStdString());
        TearDown();
    }
}

TEST_F(MainFormTest, AResizeLaysTheTableOutAgain)
{
    window::MainForm form;
    form.Form_Load();
    RunUntil([] { return window::Main.StartupDone != 0; });
    form.resize(1000, 700);
    RunUntil([&] { return int(table::Services.Table.Width) == 1000 - 146; });
    EXPECT_EQ(table::Services.Table.Width, 1000 - 146);
    EXPECT_EQ(table::Services.PlayerArea.Width, 998);
    EXPECT_EQ(form.PlayerArea->width(), 998);
    EXPECT_EQ(table::Display.Sizes.WindowSizeCustomActive, -1); // no preset size: recorded as the custom one
    EXPECT_EQ(prefs::Prefs.CustomWidth, 1000);
}

TEST_F(MainFormTest, MaximisingRemembersThePresetAndRestoringSwitchesBack)
{
    window::MainForm form;
    form.Form_Load();
    RunUntil([] { return window::Main.StartupDone != 0; });
    prefs::Prefs.PlayerName = "Ann";
    // (The 1280 preset gives a 1280 x 960 window here, which the resize check then records as a
    // custom size, so it is left out.)
    using Sizes = table::WindowSizeState;
    const struct {
        void (*pick)();
        int height; // what the preset is remembered by
        qint16 Sizes::*ticked;
    } presets[] = {
        {table::SwitchToRes640, 480, &Sizes::WindowSize640},
        {table::SwitchToRes800, 600, &Sizes::WindowSize800},
        {table::SwitchToRes1024, 768, &Sizes::WindowSize1024},
    };
    for (const auto& r : presets) {
        SCOPED_TRACE(r.height);
        r.pick();
        ASSERT_EQ(table::Display.Sizes.WindowSizeHeight, r.height);
        table::ResizeWindow(2);
        EXPECT_EQ(prefs::IniReadInteger("Ann", "LastNonMaxRes", -999), r.height);
        EXPECT_EQ(table::Display.LastResizeState, 2);
        table::Display.Sizes.*r.ticked = 0;
        table::Display.Sizes.WindowSizeHeight = -1; // as the maximised window holds it
        table::ResizeWindow(0);
        EXPECT_EQ(table::Display.Sizes.*r.ticked, -1);
        EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, r.height);
        EXPECT_EQ(table::Display.LastResizeState, 0);
        EXPECT_EQ(table::Display.Sizes.ResizeInProgress, 0);
    }
}

// Passes events until the window system has answered the program's last moves of the window:
// one more pass leaves the window where it stands.
void Settle(const QWidget& w)
{
    QRect was;
    do {
        was = w.geometry();
        QApplication::processEvents();
    } while (w.geometry() != was);
}

// After "Maximized" from the size list, or the window's own maximise button, a size picked from
// the list gives the window that size: the window system's late word of the restore does not
// put it back at the size it had before, and the list offers no size the person never made.
TEST_F(MainFormTest, AfterMaximisedASizeFromTheListGivesThatSize)
{
    window::MainForm form;
    form.Form_Load();
    RunUntil([] { return window::Main.StartupDone != 0; });
    prefs::Prefs.PlayerName = "Ann";
    prefs::Prefs.CustomWidth = 900;
    prefs::Prefs.CustomHeight = 650;
    table::SetmenuresCustomCaption();
    const auto outer = [] { return QSize(qRound(table::MainWidthPx()), qRound(table::MainHeightPx())); };
    const auto listShows = [] {
        QComboBox sizes;
        table::SetScreenSizeControl({nullptr, &sizes, false, 0});
        QStringList entries;
        for (int i = 0; i < sizes.count(); ++i)
            entries << sizes.itemText(i);
        return entries.join(", ") + " | " + sizes.currentText();
    };
    const struct {
        const char* way;
        int from; // list entries, 1-based
        int to;
        QSize size;
    } rows[] = {
        {"list", 1, 2, {800, 600}},
        {"button", 1, 2, {800, 600}},
        {"list", 3, 2, {800, 600}},
        {"button", 2, 1, {640, 480}},
        {"list", 1, 5, {900, 650}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.way) + " " + std::to_string(r.from) + " to " + std::to_string(r.to));
        table::SwitchRes(r.from);
        Settle(form);
        ASSERT_FALSE(form.isMaximized());
        const QSize before = outer();
        if (std::string(r.way) == "list") {
            table::SwitchToResMax();
            table::RedrawDisplay();
        } else {
            form.setWindowState(Qt::WindowMaximized);
        }
        Settle(form);
        ASSERT_TRUE(form.isMaximized());
        ASSERT_NE(outer(), before);
        table::SwitchRes(r.to);
        Settle(form);
        EXPECT_FALSE(form.isMaximized());
        EXPECT_EQ(outer(), r.size);
        const QString picked = r.to == 5 ? QString("Custom (900 x 650)")
                                         : QString("%1x%2").arg(r.size.width()).arg(r.size.height());
        EXPECT_EQ(listShows().toStdString(),
                  ("640x480, 800x600, 1024x768, 1280x1024, Custom (900 x 650), Maximized | " + picked).toStdString());
    }
}

TEST_F(MainFormTest, RaiseMainBringsAMinimisedWindowBack)
{
    window::MainForm form;
    form.show();
    form.setWindowState(Qt::WindowMinimized);
    window::RaiseMain();
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
    // Minimised to the notification area the window is hidden as well: it comes back shown.
    prefs::Prefs.MinState = 1;
    form.setWindowState(Qt::WindowMinimized);
    form.hide();
    window::RaiseMain();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
}

// Minimised and raised again, the window comes back as it stood: maximised or not.
TEST_F(MainFormTest, RaiseMainBringsTheWindowBackAsItStoodBeforeTheMinimise)
{
    window::MainForm form;
    form.show();
    for (const Qt::WindowState before : {Qt::WindowMaximized, Qt::WindowNoState, Qt::WindowMaximized}) {
        SCOPED_TRACE(before == Qt::WindowMaximized ? "maximised" : "normal");
        form.setWindowState(before);
        form.setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(form.windowState() & Qt::WindowMinimized);
        window::RaiseMain();
        EXPECT_EQ(form.windowState(), Qt::WindowStates(before));
    }
}

// A start that finds the game the person left in progress puts it back on the table as it was:
// the same hands, the status bar showing, and the game's commands offered in the menus.
class ResumedStart : public testsupport::QuickTableTest {};

TEST_F(ResumedStart, TheGameInProgressIsBackWithTheBarAndTheGameCommands)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const std::vector<qint16> mine(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
    const std::vector<qint16> theirs(d.OpponentHand + 1, d.OpponentHand + 1 + d.HandCount[0]);
    prefs::IniWrite("Player", "AutoRestore", qint16(-1), qint16(99));
    // As the person's close leaves it: the game kept, and the end marked clean.
    game::WriteBackup(1);
    prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, qint16(-1), qint16(99));
    ASSERT_TRUE(QFile::exists(shell::App.DataFolder + "/player.cvk"));
    form.reset();
    window::Main.MainLoaded = 0;
    // The next start, with nothing of the last run left in memory.
    testsupport::ResetProgramState();
    platform::RegForgetCache();
    table::Display.Sizes = table::WindowSizeState{};
    table::Display.Screen = {1280, 1024, 1280, 1024};
    form = std::make_unique<window::MainForm>();
    form->Form_Load();
    ASSERT_TRUE(testsupport::PumpUntil([] { return window::Main.StartupDone != 0; }));
    EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]), mine);
    EXPECT_EQ(std::vector<qint16>(d.OpponentHand + 1, d.OpponentHand + 1 + d.HandCount[0]), theirs);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->picStatusBar->isVisible()) << "the status bar shows";
    EXPECT_TRUE(form->PlayerArea->isVisible());
    for (const char* item : {"menuDeal", "menuRestartgame", "menuHint", "menuAssist", "menuReviewTricks"}) {
        ASSERT_NE(commands::Item(item), nullptr) << item;
        EXPECT_TRUE(commands::Item(item)->isEnabled()) << item;
    }
}

// With the toolbar standing on the left, a fresh deal puts the stock and its turned-up card in
// the margin between the toolbar and the table, however the cards are dealt.
struct DealLook {
    const char* name;
    qint16 quickDeal;
    qint16 noAnimation;
};

void PrintTo(const DealLook& d, std::ostream* os)
{
    *os << d.name;
}

class LeftToolbarDeal : public testsupport::QuickTableTest, public ::testing::WithParamInterface<DealLook> {};

TEST_P(LeftToolbarDeal, TheTurnedUpCardLiesBetweenTheToolbarAndTheTable)
{
    prefs::Prefs.LeftToolbar = -1;
    commands::MoveToolBarPosition();
    QApplication::processEvents();
    QToolBar* bar = commands::Toolbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(table::ToolBarLeftOffset(), 0);
    prefs::Prefs.QuickDeal = GetParam().quickDeal;
    prefs::Prefs.NoAnimation = GetParam().noAnimation;
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    QApplication::processEvents();
    auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    const QRect toolbar = inWindow(bar);
    const QRect stock = inWindow(form->DeckBox);
    const QRect cloth = inWindow(form->Table);
    EXPECT_TRUE(form->DeckBox->isVisible());
    EXPECT_GE(stock.width(), 71);
    EXPECT_FALSE(stock.intersects(toolbar)) << "stock at x " << stock.left() << " to " << stock.right()
                                            << ", toolbar to x " << toolbar.right();
    EXPECT_LT(stock.right(), cloth.left());
}

INSTANTIATE_TEST_SUITE_P(Deals, LeftToolbarDeal,
                         ::testing::Values(DealLook{"Animated", 0, 0}, DealLook{"Quick", -1, -1},
                                           DealLook{"WithoutAnimation", 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
