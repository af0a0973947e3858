#pragma once
// A loaded main window with the table laid out, a clock that moves one millisecond a reading
// (so every animation runs its frames without waiting), and pixel helpers.
#include "tests/support/pixels.h"
#include "tests/support/fixture.h"
#include "table/services.h"

#include "window/mainform.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <functional>
#include <memory>

namespace tabletest {

class TableTest : public testsupport::ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sizes the window (outer pixels) and lays the table out.
    void SizeWindow(int width, int height);
    // The card size: builds the sheet at that width (all four sizes exist in the test folder).
    void UseCards(int width);
    // A deal in its first half with the table shown: the pack in order (card 10 * i at place i),
    // the stock from place 27, the person to play.
    static void DealUnderWay();
    // Runs steps with look called at every reading of the clock, which moves on as it always does
    // here; the clock is left as it was.
    void LookingAtEachReading(const std::function<void()>& look, const std::function<void()>& steps);
    // The clock's next reading: a millisecond every third one.
    qint64 Reading() { return 1000 + ++reads / 3; }
    std::unique_ptr<window::MainForm> form;
    qint64 reads = 0;
};

// A pixel of an area's picture at area coordinates.
QRgb PixelOf(table::Area& area, int x, int y);
// A pixel of the card sheet.
QRgb SheetPixel(int x, int y);
// A pixel of a card's face in the card sheet, at card coordinates.
QRgb FacePixel(qint16 card, int x, int y);
// Saves the window under build/screens/ as name.png and returns the picture.
QImage SaveScreen(const QString& name);
using testsupport::PixelHash;
// A test picture whose every pixel differs from its neighbours: (x, y) -> colour.
QImage TestPattern(int width, int height, int salt);

} // namespace tabletest
