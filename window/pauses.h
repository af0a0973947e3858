#pragma once
// The main window's pauses and timer intervals, in milliseconds.

namespace window {

inline constexpr int kSplashPauseMs = 250;      // the splash is on screen before the start goes on
inline constexpr int kTimer2DesignedMs = 400;   // Timer2 as designed: a tick at this interval does nothing
inline constexpr int kTimer2StartMs = 1;        // the load handler arms Timer2 with this
inline constexpr int kAreaSyncMs = 40;          // areas moved by their models are shown this often
inline constexpr int kMouseTimerMs = 100;       // the pointer is checked against the sizing frame this often

} // namespace window
