// Placing the table areas for the window and card sizes, and what follows the card size.
#include "tests/table/table_fixture.h"

#include "cards/services.h"
#include "cards/stock.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/values.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QMenuBar>
#include <QFontInfo>
#include <cmath>

namespace {

using tabletest::TableTest;

struct Placement {
    int window[2];
    int card;
};

void PrintTo(const Placement& p, std::ostream* os)
{
    *os << p.window[0] << "x" << p.window[1] << " cards " << p.card;
}

class AreaPlacement : public TableTest, public ::testing::WithParamInterface<Placement> {};

double Even(double v) { return std::nearbyint(v); }

// The widget on screen sits where its model says, rounded.
void ExpectPlaced(table::Area& a, const char* name)
{
    platform::PictureBox* box = table::BoxOf(a);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->geometry(), QRect(Even(a.Left), Even(a.Top), Even(a.Width), Even(a.Height))) << name;
}

TEST_P(AreaPlacement, AreasFollowTheWindowAndCardSize)
{
    const Placement c = GetParam();
    UseCards(c.card);
    // A stock box of another size, as a reload of the cards that skips the size check leaves it:
    // the layout gives it the card's size.
    table::Services.DeckBox.Width = table::Services.DeckBox.Height = 1;
    SizeWindow(c.window[0], c.window[1]);
    const auto& t = table::Services;
    const double W = c.window[0];
    const double H = c.window[1];
    const int cw = c.card - 1;
    const int ch = int(Even(c.card * 96 / 72.0));
    const double bar = c.card < 90 ? 21 : c.card == 90 ? 26 : 33;

    // The arithmetic written out again for a window without caption, frame, menu or toolbar.
    const double tableLeft = std::max(71, cw) + 2;
    const double tableWidth = W - 2 * tableLeft;
    const double tableTop = ch + 1;
    const double tableHeight = Even(H - 2 * tableTop - bar + 2) + 1;
    EXPECT_EQ(t.StatusBar.Height, bar);
    EXPECT_EQ(t.StatusBar.Top, H - bar + 2);
    EXPECT_EQ(t.StatusBar.Width, W + 2);
    EXPECT_EQ(t.StatusBar.Left, -1);
    EXPECT_EQ(t.Table.Left, tableLeft);
    EXPECT_EQ(t.Table.Width, tableWidth);
    EXPECT_EQ(t.Table.Top, tableTop);
    EXPECT_EQ(t.Table.Height, tableHeight);
    EXPECT_EQ(t.DeckBox.Top, tableTop + 2);
    EXPECT_EQ(t.DeckBox.Left, int(Even(tableLeft - cw + 1)) / 2);
    EXPECT_EQ(t.DeckBox.Width, cw);
    EXPECT_EQ(t.DeckBox.Height, ch);
    EXPECT_EQ(t.OpponentArea.Top, 1);
    EXPECT_EQ(t.OpponentArea.Left, tableLeft + 6);
    EXPECT_EQ(t.OpponentArea.Width, tableWidth - 12);
    EXPECT_EQ(t.OpponentArea.Height, ch);
    EXPECT_EQ(t.DiscardArea.Left, tableLeft + 2);
    EXPECT_EQ(t.DiscardArea.Height, 2 * ch + 2);
    EXPECT_DOUBLE_EQ(t.DiscardArea.Top, (tableHeight - (2 * ch + 2)) / 2 + tableTop);
    EXPECT_DOUBLE_EQ(t.DiscardArea.Width, (cw + tableWidth) / 2 - 2);
    EXPECT_EQ(t.PlayerArea.Left, 1);
    EXPECT_EQ(t.PlayerArea.Top, tableTop + tableHeight);
    EXPECT_EQ(t.PlayerArea.Width, W - 2);
    EXPECT_EQ(t.PlayerArea.Height, ch);
    EXPECT_EQ(t.Scoresheet.Left, tableLeft + tableWidth + 2);
    EXPECT_EQ(t.Scoresheet.Width, W - (tableLeft + tableWidth + 2) - 2);
    EXPECT_EQ(t.Scoresheet.Top, tableTop + 1);
    EXPECT_EQ(t.Rules.Top, tableTop + ch + 4);
    EXPECT_EQ(t.Rules.Width, tableLeft - 2 - 1);
    const auto& b = table::Display.Banner;
    EXPECT_EQ(b[0].Left, 1);
    EXPECT_DOUBLE_EQ(b[1].Left, W - 1 - b[1].Width);
    EXPECT_EQ(b[0].Top, 12);
    EXPECT_EQ(table::Display.TrickOffsets[0], Even(ch * 5 / 6.0));
    EXPECT_EQ(table::Display.TrickOffsets[1], Even(ch / 6.0));
    for (auto* a : {&table::Services.Table, &table::Services.DeckBox, &table::Services.OpponentArea,
                    &table::Services.DiscardArea, &table::Services.PlayerArea, &table::Services.StatusBar})
        ExpectPlaced(*a, "area");
}

INSTANTIATE_TEST_SUITE_P(PresetsAndSizes, AreaPlacement,
                         ::testing::Values(Placement{{640, 480}, 58}, Placement{{640, 480}, 72},
                                           Placement{{640, 480}, 90}, Placement{{640, 480}, 112},
                                           Placement{{800, 600}, 58}, Placement{{800, 600}, 72},
                                           Placement{{800, 600}, 90}, Placement{{800, 600}, 112},
                                           Placement{{1024, 768}, 58}, Placement{{1024, 768}, 72},
                                           Placement{{1024, 768}, 90}, Placement{{1024, 768}, 112},
                                           Placement{{1280, 1024}, 58}, Placement{{1280, 1024}, 72},
                                           Placement{{1280, 1024}, 90}, Placement{{1280, 1024}, 112}));

TEST_F(TableTest, KnownPlacesFor800x600WithStandardCards)
{
    const auto& t = table::Services;
    EXPECT_EQ(QRectF(t.Table.Left, t.Table.Top, t.Table.Width, t.Table.Height), QRectF(73, 97, 654, 388));
    EXPECT_EQ(QPointF(t.DeckBox.Left, t.DeckBox.Top), QPointF(1, 99));
    EXPECT_EQ(t.PlayerArea.Top, 485);
    EXPECT_EQ(t.StatusBar.Top, 581);
    EXPECT_EQ(t.DiscardArea.Width, 360.5); // kept fractional; the widget gets 360
    EXPECT_EQ(table::BoxOf(table::Services.DiscardArea)->width(), 360);
}

TEST_F(TableTest, ACaptionFrameAndMenuLineComeOffTheClientArea)
{
    auto& m = table::Display.Metrics;
    m.CaptionHeight = 19;
    m.MenuHeight = 19;
    m.FrameWidth = 4;
    m.FrameHeight = 4;
    SizeWindow(800, 600);
    const auto& t = table::Services;
    EXPECT_EQ(t.StatusBar.Top, 600 - 38 - 21 - 8 + 2);
    EXPECT_EQ(t.Table.Width, 800 - 2 * 73 - 8);
    EXPECT_EQ(t.Table.Height, std::nearbyint(600 - 38 - 2 * 97 - 21 - 8 + 2) + 1);
    EXPECT_EQ(t.PlayerArea.Width, 800 - 8 - 2);
    EXPECT_EQ(t.Scoresheet.Width, 800 - t.Scoresheet.Left - 2 - 8);
}

// Asked of the window itself, the menu line is the height of the main window's menu bar while that
// bar shows with its menus, and nothing while it is hidden or holds no menu.
TEST_F(TableTest, TheMenuLineIsTheMenuBarsHeightOnlyWhileItShows)
{
    auto& m = table::Display.Metrics;
    m.MenuHeight = -1;
    const auto& t = table::Services;
    QMenuBar* bar = form->menuBar();
    SizeWindow(800, 600);
    const double bare = t.StatusBar.Top;
    EXPECT_EQ(table::GetSystemMetrics(table::SM_CYMENU), 0) << "a bar with no menu";
    bar->addMenu("Game");
    bar->show();
    QApplication::processEvents();
    ASSERT_GT(bar->height(), 0);
    SizeWindow(800, 600);
    EXPECT_EQ(table::GetSystemMetrics(table::SM_CYMENU), bar->height());
    EXPECT_EQ(t.StatusBar.Top, bare - bar->height());
    // Laid out at once, before the window has settled the bar, and again once it has.
    bar->hide();
    table::AdjustTableLayout();
    EXPECT_EQ(table::GetSystemMetrics(table::SM_CYMENU), 0) << "a hidden bar";
    EXPECT_EQ(t.StatusBar.Top, bare);
    SizeWindow(800, 600);
    EXPECT_EQ(t.StatusBar.Top, bare);
    // A bar whose menus are taken away takes no line either.
    bar->show();
    SizeWindow(800, 600);
    ASSERT_EQ(t.StatusBar.Top, bare - bar->height());
    bar->clear();
    table::AdjustTableLayout();
    EXPECT_EQ(table::GetSystemMetrics(table::SM_CYMENU), 0) << "an emptied bar";
    EXPECT_EQ(t.StatusBar.Top, bare);
}

TEST_F(TableTest, ALeftToolbarShiftsTheTableStockAndHands)
{
    table::Neighbours.ToolBarLeftOffset = [] { return 28; };
    SizeWindow(800, 600);
    const auto& t = table::Services;
    EXPECT_EQ(t.Table.Left, 73 + 28);
    EXPECT_EQ(t.Table.Width, 800 - 2 * 101 + 28);
    EXPECT_EQ(t.OpponentArea.Left, 101 + 6 + 28); // shifted twice
    EXPECT_EQ(t.PlayerArea.Left, 29);
    EXPECT_EQ(t.DeckBox.Left, (101 - 71 + 28 + 1) / 2);
    EXPECT_EQ(table::Display.Banner[0].Left, 29);
    EXPECT_EQ(t.Rules.Left, 30);
    table::Neighbours.ToolBarLeftOffset = nullptr;
}

TEST_F(TableTest, TheCutCentresTheStockWithACardPlaceOnEachSide)
{
    game::Deal.CutState = 1;
    table::AdjustTableLayout();
    const auto& t = table::Services;
    EXPECT_EQ(t.DeckBox.Left, 73 + (654 - 71) / 2);
    EXPECT_EQ(t.DeckBox.Top, 97 + (388 - 96) / 2);
    EXPECT_EQ(t.OpponentArea.Left, t.DeckBox.Left + 71 + 5);
    EXPECT_EQ(t.OpponentArea.Top, t.DeckBox.Top - 30);
    EXPECT_EQ(t.PlayerArea.Left, t.DeckBox.Left - 71 - 5);
    EXPECT_EQ(t.PlayerArea.Top, t.DeckBox.Top + 30);
    EXPECT_EQ(t.PlayerArea.Width, 71);
    // The deal keeps the stock's place in whole pixels too.
    EXPECT_EQ(cards::Services.DeckBoxLeft, t.DeckBox.Left);
    game::Deal.CutState = 0;
    table::AdjustTableLayout();
    EXPECT_EQ(t.DeckBox.Left, 1);
    EXPECT_EQ(t.PlayerArea.Width, 798);
}

TEST_F(TableTest, TheStockShowsWhereTheDealLastRecordedIt)
{
    table::AdjustTableLayout();
    const auto& t = table::Services;
    const QPoint laidOut(int(t.DeckBox.Left), int(t.DeckBox.Top));
    // Drawn again without a new record, the stock stays where the layout put it.
    cards::ShowDeckBack(1);
    EXPECT_EQ(form->DeckBox->geometry().topLeft(), laidOut);
    // The deal records a new place in whole pixels: the next drawing of the stock moves it there.
    cards::Services.DeckBoxLeft = qint16(laidOut.x() + 200);
    cards::Services.DeckBoxTop = qint16(laidOut.y() + 50);
    cards::ShowDeckBack(1);
    EXPECT_EQ(form->DeckBox->geometry().topLeft(), laidOut + QPoint(200, 50));
    EXPECT_EQ(QPointF(t.DeckBox.Left, t.DeckBox.Top), QPointF(laidOut + QPoint(200, 50)));
    // The deal moves the stock up or down only (to the dealer's side): it moves, whatever the
    // new top is, even the very number its left already holds.
    const int top = cards::Services.DeckBoxLeft;
    ASSERT_NE(top, laidOut.y() + 50);
    cards::Services.DeckBoxTop = qint16(top);
    cards::ShowDeckBack(1);
    EXPECT_EQ(form->DeckBox->geometry().topLeft(), QPoint(laidOut.x() + 200, top));
}

// A master font the status bar can show at its size is kept as it is; one below the smallest size
// the bar's face shows takes the small face where there is one, and where there is none the
// person is told the fonts cannot be adjusted.
TEST_F(TableTest, AMasterFontBelowWhatTheBarShowsIsReplacedOrReported)
{
    auto& g = table::Display;
    struct Row {
        const char* what;
        double scale; // of the smallest size the bar's face shows
        bool below;
        bool otherFace = false; // a face of the person's own choosing, not the program's preferred one
    };
    const Row rows[] = {{"at the smallest size", 1.0, false}, {"below it", 0.5, true},
                        {"another face at the smallest size", 1.0, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QString kept = g.MasterFontName;
        if (r.otherFace) {
            for (const QString& family : QFontDatabase::families())
                if (family != kept && family != "Small Fonts" && QFontInfo(QFont(family)).family() == family) {
                    g.MasterFontName = family;
                    break;
                }
            if (g.MasterFontName == kept)
                GTEST_SKIP() << "only one font face is installed: no other face to keep";
        }
        const QString name = g.MasterFontName;
        QFont face = table::BoxOf(table::Services.StatusBar)->font();
        if (!name.isEmpty())
            face.setFamily(name);
        face.setBold(false);
        face.setItalic(false);
        face.setPointSizeF(1);
        const double shown = QFontInfo(face).pointSizeF();
        g.MasterFontSize = r.scale * (shown > 0 ? shown : 1);
        QStringList captions;
        testsupport::WithModalDriver([&](QWidget* w) { captions << w->windowTitle(); return w->close(); },
                                     [] { table::CheckCardBounds(2, 2); });
        if (!r.below)
            EXPECT_EQ(g.MasterFontName, name);
        if (r.below && !shell::LegalFontName("Small Fonts"))
            EXPECT_EQ(captions, QStringList{"Error - Cannot adjust font"});
        else
            EXPECT_TRUE(captions.isEmpty()) << captions.join("|").toStdString();
        g.MasterFontName = kept;
    }
}

// Installs, for this process only, a face named "Small Fonts": a copy of DejaVu Sans whose name
// records are renamed (the two names have the same length). Returns the font's id, -1 without it.
int InstallSmallFace()
{
    QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray data = file.readAll();
    const QString from = "DejaVu Sans", to = "Small Fonts";
    auto utf16 = [](const QString& s) {
        QByteArray b;
        for (QChar c : s)
            b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return b;
    };
    data.replace(from.toLatin1(), to.toLatin1());
    data.replace(utf16(from), utf16(to));
    return QFontDatabase::addApplicationFontFromData(data);
}

// The small face stands in only while the master size is below what the bar's own face shows:
// with the size large enough again, the master font goes back to a face of normal sizes, and the
// bar shows it.
TEST_F(TableTest, TheSmallFaceServesOnlyWhileTheSizeIsBelowTheBarsSmallest)
{
    auto& g = table::Display;
    const int id = InstallSmallFace();
    if (id < 0 || !shell::LegalFontName("Small Fonts"))
        GTEST_SKIP() << "no face could be installed under the small face's name";
    struct Guard {
        int id;
        ~Guard() { QFontDatabase::removeApplicationFont(id); }
    } guard{id};
    const QString kept = g.MasterFontName;
    QStringList captions;
    auto check = [&] {
        testsupport::WithModalDriver([&](QWidget* w) { captions << w->windowTitle(); return w->close(); },
                                     [] { table::CheckCardBounds(2, 2); });
    };
    // Below the bar face's smallest size: the small face is taken, without a word.
    QFont face = table::BoxOf(table::Services.StatusBar)->font();
    if (!kept.isEmpty())
        face.setFamily(kept);
    face.setBold(false);
    face.setItalic(false);
    face.setPointSizeF(1);
    const double shown = QFontInfo(face).pointSizeF();
    g.MasterFontSize = 0.5 * (shown > 0 ? shown : 1);
    check();
    EXPECT_EQ(g.MasterFontName, "Small Fonts");
    EXPECT_EQ(form->picStatusBar->font().family(), "Small Fonts");
    // A size the bar shows again: the small face gives way.
    g.MasterFontSize = 9;
    check();
    EXPECT_NE(g.MasterFontName, "Small Fonts");
    EXPECT_TRUE(shell::LegalFontName(g.MasterFontName)) << g.MasterFontName.toStdString();
    EXPECT_NE(form->picStatusBar->font().family(), "Small Fonts");
    EXPECT_DOUBLE_EQ(form->picStatusBar->font().pointSizeF(), 9);
    EXPECT_TRUE(captions.isEmpty()) << captions.join("|").toStdString();
    g.MasterFontName = kept;
}

// The master font is the face of the window, the status bar, the score sheet and the rules panel,
// at the master size, neither bold nor italic. "MS Shell Dlg" names the system's own face; before
// the window is loaded no surface is touched.
TEST_F(TableTest, TheMasterFontDressesEverySurfaceOfTheWindow)
{
    auto& g = table::Display;
    if (!QFontDatabase::hasFamily("DejaVu Serif"))
        GTEST_SKIP() << "DejaVu Serif is not installed";
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    ASSERT_NE(system, "DejaVu Serif");
    QWidget* surfaces[] = {table::MainWidget(), table::BoxOf(table::Services.StatusBar),
                           table::BoxOf(table::Services.Scoresheet), table::BoxOf(table::Services.Rules)};
    for (QWidget* w : surfaces) {
        ASSERT_NE(w, nullptr);
        QFont f = w->font();
        f.setBold(true);
        f.setItalic(true);
        w->setFont(f);
    }
    struct Row { const char* name; QString family; double size; };
    const Row rows[] = {{"DejaVu Serif", "DejaVu Serif", 10}, {"MS Shell Dlg", system, 12}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g.MasterFontName = r.name;
        g.MasterFontSize = r.size;
        table::SetMasterFont();
        EXPECT_EQ(g.MasterFontName, r.name);
        for (QWidget* w : surfaces) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_EQ(w->font().family(), r.family);
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), r.size);
            EXPECT_FALSE(w->font().bold());
            EXPECT_FALSE(w->font().italic());
        }
    }
    // Before the window is loaded its surfaces keep the face they have.
    window::Main.MainLoaded = 0;
    g.MasterFontName = "DejaVu Serif";
    g.MasterFontSize = 14;
    table::SetMasterFont();
    window::Main.MainLoaded = -1;
    for (QWidget* w : surfaces)
        EXPECT_EQ(w->font().family(), system) << w->objectName().toStdString();
}

TEST_F(TableTest, CardSizeClassesScaleFontBarAndBannersBothWays)
{
    auto& g = table::Display;
    const double font = g.MasterFontSize;
    const double bannerWidth = g.Banner[0].Width;
    UseCards(58); // same class as 72: nothing scales
    EXPECT_DOUBLE_EQ(g.MasterFontSize, font);
    UseCards(112);
    EXPECT_DOUBLE_EQ(g.MasterFontSize, font * 1.5625);
    EXPECT_DOUBLE_EQ(g.Banner[0].Width, bannerWidth * 1.5625);
    EXPECT_EQ(table::Services.StatusBar.Height, 33);
    UseCards(90);
    EXPECT_DOUBLE_EQ(g.MasterFontSize, font * 1.5625 * 0.8);
    UseCards(72);
    EXPECT_NEAR(g.MasterFontSize, font, 1e-9);
    EXPECT_NEAR(g.Banner[0].Width, bannerWidth, 1e-9);
    EXPECT_EQ(table::Services.StatusBar.Height, 21);
    EXPECT_EQ(cards::Services.CardHeight, 96);
}

TEST_F(TableTest, EachNewCardWidthWorksTheTrickSpreadStepOutAfresh)
{
    auto& d = game::Deal;
    const struct { int card, step; } rows[] = {{112, 28}, {58, 14}, {90, 22}, {72, 18}};
    for (const auto& r : rows) {
        d.TrickPileStep = 40; // as a review spread of the last width left it
        UseCards(r.card);
        EXPECT_EQ(d.TrickPileStep, r.step) << r.card;
    }
    // A new design at the same width keeps it.
    d.TrickPileStep = 40;
    prefs::Prefs.CardReloadFlag = -1;
    UseCards(72);
    EXPECT_EQ(d.TrickPileStep, 40);
}

// Before the main window exists (start-up, a window closed), the place and size asked for are
// the ones the layout reads back.
TEST(MainWindowPlace, WithoutAWindowThePlaceAskedForIsThePlaceReported)
{
    if (table::MainWidget())
        GTEST_SKIP() << "a main window is already registered in this process";
    table::MoveMain(150, 300, 12000, 9000);
    EXPECT_EQ(table::MainLeftTwips(), 150);
    EXPECT_EQ(table::MainTopTwips(), 300);
    EXPECT_EQ(table::MainWidthTwips(), 12000);
    EXPECT_EQ(table::MainHeightTwips(), 9000);
}

TEST(CardSizes, SizeClassesAreExact)
{
    const struct { int width, code; } rows[] = {{0, 1}, {58, 1}, {72, 1}, {89, 1}, {90, 2}, {91, 3}, {112, 3}};
    for (const auto& r : rows)
        EXPECT_EQ(table::CardSizeCode(r.width), r.code) << r.width;
}

TEST_F(TableTest, AutoSizePicksTheCardForTheWindowHeight)
{
    window::Main.StartupDone = -1;
    prefs::Prefs.DesignHasAllSizes = -1;
    struct Row { int perWindow, largest, height, card; };
    const Row rows[] = {{-1, 0, 1004, 112}, {-1, 0, 1003, 90}, {-1, 0, 555, 72}, {-1, 0, 554, 58},
                        {0, -1, 690, 112}, {0, -1, 689, 90}, {0, -1, 453, 72}, {0, -1, 452, 58}};
    for (const Row& r : rows) {
        prefs::Prefs.CardSizePerWindow = qint16(r.perWindow);
        prefs::Prefs.CardSizeAuto = qint16(r.largest);
        table::MoveMain(0, 0, 1200 * 15, r.height * 15);
        table::AutoSizeCards();
        EXPECT_EQ(cards::Services.CardWidth, r.card) << r.height;
    }
    // "Do not change sizes" only shrinks, and from 112 straight to 58 in a low window.
    prefs::Prefs.CardSizePerWindow = prefs::Prefs.CardSizeAuto = 0;
    UseCards(112);
    table::MoveMain(0, 0, 1200 * 15, 1100 * 15);
    table::AutoSizeCards();
    EXPECT_EQ(cards::Services.CardWidth, 112);
    table::MoveMain(0, 0, 1200 * 15, 440 * 15);
    table::AutoSizeCards();
    EXPECT_EQ(cards::Services.CardWidth, 58);
}

TEST(Fonts, PreferredFontIsAnInstalledFamilyAndFallsBack)
{
    const QString pick = table::PreferredMasterFont("No Such Font At All");
    EXPECT_TRUE(pick == "MS Shell Dlg" || QFontDatabase::hasFamily(pick)) << pick.toStdString();
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const bool named = QFontDatabase::hasFamily("Tahoma") || QFontDatabase::hasFamily("Arial")
                       || QFontDatabase::hasFamily("MS Sans Serif");
    if (!named) { // the candidate is the fourth choice, taken when it is installed
        EXPECT_EQ(table::PreferredMasterFont(families.first()), families.first());
    }
}

TEST_F(TableTest, SetMasterFontReplacesAnUninstalledNameAndAppliesTheSize)
{
    auto& g = table::Display;
    g.MasterFontName = "No Such Font At All";
    g.MasterFontSize = 11;
    table::SetMasterFont();
    EXPECT_NE(g.MasterFontName, "No Such Font At All");
    EXPECT_TRUE(g.MasterFontName == "MS Shell Dlg" || QFontDatabase::hasFamily(g.MasterFontName));
    EXPECT_DOUBLE_EQ(form->picStatusBar->font().pointSizeF(), 11);
    EXPECT_FALSE(form->picStatusBar->font().bold());
}

} // namespace
