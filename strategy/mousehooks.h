#pragma once
// The main window's mouse operations on the table, as a hint's "Do It" and automatic play make
// their made-up presses through them. The main window installs its own handlers; until it does,
// the defaults carry the press straight into the game flow, as a press on the table would.
#include <QtGlobal>
#include <functional>

namespace strategy {

struct TableMouseOperations {
    std::function<void(int button, int shift, double x, double y)> DeckMouseDown;
    std::function<void(int button, int shift, double x, double y)> DeckMouseUp;
    std::function<void(int action, double x, double y)> MouseOnPlayer;
    std::function<void(int button, double x, double y)> MouseOnDeck;
};

// The operations in force; a handler left empty falls back to the default.
TableMouseOperations& TableMouse();

void DeckMouseDown(int button, int shift, double x, double y);
void DeckMouseUp(int button, int shift, double x, double y);
void MouseOnPlayer(int action, double x, double y);
void MouseOnDeck(int button, double x, double y);

} // namespace strategy
