/*
 * Builds a table window that tests can drive and measure by exact pixels. Set-up installs a
 * counted clock, fixes the preferences and screen size, then creates the form, loads the table and
 * lays it out. Tests change the program's global state, let the drawing code run, and compare area
 * pictures with pixels read from the card sheet.
 */
#include "tests/table/table_fixture.h"

#include "cards/copy.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/state.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/layout.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>

namespace tabletest {

void TableTest::SetUp()
{
    ProgramTest::SetUp();
    // A millisecond every third reading: each animation step reads the stopwatch about twice,
    // so every step comes on time and every frame is drawn.
    platform::SetClockForTests([this] { return Reading(); });
    // The flags here use -1 for on and 0 for off.
    auto& p = prefs::Prefs;
    p.TableEffect = 0;
    p.MatEffect = 0;
    p.AnimationRate = 2;
    p.TrueCorners = -1;
    p.AutoStart = -1;
    p.NoStartReminder = -1;
    // A screen large enough for every window size, with no task bar.
    table::Display.Screen = {1600, 1200, 1600, 1200};
    form = std::make_unique<window::MainForm>();
    window::Main.MainLoaded = -1;
    window::LoadTable();
    SizeWindow(800, 600);
    form->show();
    QApplication::processEvents();
}

// The clock's lambda holds this fixture, so it is taken out before the fixture is destroyed.
void TableTest::TearDown()
{
    form.reset();
    window::Main.MainLoaded = 0;
    platform::SetClockForTests({});
}

// Both clocks advance the same counter, so time never jumps back when they are swapped. The
// temporary one refers to this call's arguments and must be replaced before returning.
void TableTest::LookingAtEachReading(const std::function<void()>& look, const std::function<void()>& steps)
{
    platform::SetClockForTests([&] {
        look();
        return Reading();
    });
    steps();
    platform::SetClockForTests([this] { return Reading(); });
}

void TableTest::SizeWindow(int width, int height)
{
    const auto& g = table::Display;
    table::MoveMain(0, 0, width * g.TwipsPerPixelX, height * g.TwipsPerPixelY);
    QApplication::processEvents();
    table::AdjustTableLayout();
    table::SyncAreas();
}

void TableTest::UseCards(int width)
{
    prefs::Prefs.DesignHasAllSizes = -1;
    cards::LoadCards(width);
    table::SyncAreas();
}

void TableTest::DealUnderWay()
{
    // Stock counts from 1: position 27 holds card 270, and places 27 to 52 leave 26 cards.
    auto& d = game::Deal;
    d.DealPending = 0;
    d.PackSize = 52;
    for (int i = 1; i <= 52; ++i)
        d.Stock[i] = qint16(10 * i);
    d.StockPosition = 27;
    d.Phase = 1;
    d.PlayStatus = 3;
    table::SetVisible(table::Services.Table, true);
    table::CheckTableEffect(4);
}

QRgb PixelOf(table::Area& area, int x, int y)
{
    // Forcing the alpha byte to opaque makes comparisons depend on colour alone.
    return table::Pic(area).Image().pixel(x, y) | 0xFF000000u;
}

QRgb SheetPixel(int x, int y)
{
    return cards::Sheet.CardImages.Image().pixel(x, y) | 0xFF000000u;
}

QRgb FacePixel(qint16 card, int x, int y)
{
    // This sets the shared SheetX and SheetY, so it must precede the read.
    cards::SetImageCoords(card);
    return SheetPixel(cards::Sheet.SheetX + x, cards::Sheet.SheetY + y);
}

QImage SaveScreen(const QString& name)
{
    window::MainForm* w = window::MainWindow();
    const QImage shot = w->grab().toImage();
    const QString folder = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(folder);
    shot.save(folder + "/" + name + ".png");
    return shot;
}

// With salt 7, pixel (2, 3) is red 21, green 40, blue 13.
QImage TestPattern(int width, int height, int salt)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb((x * 7 + salt) % 256, (y * 11 + salt) % 256, (x * y + salt) % 256));
    return img;
}

} // namespace tabletest
