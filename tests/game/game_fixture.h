#pragma once
// Shared set-up for the game-flow tests: fresh state, a clock that makes every pause end at
// once, no window, and helpers that play the person's moves by calls.
#include "tests/support/fixture.h"

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <random>
#include <vector>

namespace gametest {

class GameTest : public testsupport::ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
    qint64 now = 1000;
};

// For the tests of a deal's turn files: Casey plays, and the folder the files go in ("Turn Data"
// in the maker folder) is there and empty.
class TurnsTest : public GameTest {
protected:
    void SetUp() override;
    QString folder; // ends in "/"
};

// Every card code 10..520 of a hand table slots 1..count that holds a card.
std::vector<int> CardsOf(const qint16* hand, int count);

// The person's legal slots now.
std::vector<qint16> LegalPersonSlots();

// Plays the card at the slot as the person; runs until the person's next move.
void PlaySlot(qint16 slot);

// Independent statement of the trick rule (ace high, trumps beat other suits).
bool ReplyWins(int lead, int reply, int trumps);

// A first-half trick about to be played with hearts trumps and no box: the person holds the nine
// of diamonds and the four and five of clubs, the computer the six of diamonds in slot 1 and the
// given card in slot 2.
void ThreeCardsAgainstTwo(qint16 computersSecond);

// The card sound set to ten seconds of silence, with sound on: long enough that only a hung
// machine would hear its end before the move that plays it is done. The sound's file, or an
// empty name when it could not be written.
QString LongCardSound();

// A stock that deals the given cards: person's hand, computer's hand, then the stock.
void LayStock(const std::vector<int>& person, const std::vector<int>& computer, const std::vector<int>& rest);

// A main window of 800 by 600 pixels shown at (100, 50), its client a picture box, registered with
// the table as the program's main window while it lives.
class ShownMainWindow {
public:
    ShownMainWindow();
    ~ShownMainWindow();
    // Parks the pointer near the window's top right corner; false where the platform does not
    // move the pointer.
    bool ParkPointer() const;
    QMainWindow main;
    QPoint parked;
};

} // namespace gametest
