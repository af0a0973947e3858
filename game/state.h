#pragma once
// Program-wide values of the game flow.
#include <QtGlobal>

namespace game {

struct DealState {
    qint16 Phase = 1;            // 1 the stock half, 2 the play-out half
    qint16 PlayedCount = 0;
    qint16 PackSize = 52;
    qint16 PlayerTricks = 0;
    qint16 OpponentTricks = 0;
    qint16 PlayStatus = 0;
    qint16 MustWait = 0;          // a mouse or menu action is being carried out
    qint16 MouseMovedByProgram = 0; // skip the next pause once
};

extern DealState Deal;

} // namespace game
