#pragma once
// The game flow's pauses, in milliseconds. Automatic play waits its own speed (AutoPlaySpeed)
// instead of most of them; the quick display shortens some.

namespace game {

inline constexpr int kCutPause = 1200;            // after a cut card is spoken of, and after the cut
inline constexpr int kDealSettlePause = 150;      // after the stock box is laid out for the deal
inline constexpr int kComputerCardPause = 800;    // before the computer's card is shown
inline constexpr int kQuickComputerCardPause = 100; // the same with the quick display
inline constexpr int kStockCardPause = 800;       // after the stock card turns
inline constexpr int kQuickStockCardPause = 100;  // the same with the quick display
inline constexpr int kTrickSeenPause = 800;       // to see the finished trick
inline constexpr int kQuickTrickSeenPause = 400;  // the same with the quick display
inline constexpr int kPartnerMoveWait = 500;      // one round of waiting for the partner's move
inline constexpr int kPartnerSeedWait = 700;      // one round of waiting for the partner's seed

} // namespace game
