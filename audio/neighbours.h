#pragma once
// Sound, music and speech's door upward: the tutorial's explanation panel, the menus and
// toolbar that show whether music plays and which mutes are on, and what spoken commands reach. Start-up fills the entries
// whose owners exist; an empty entry is skipped.
#include <functional>

namespace audio {

struct NeighbourCalls {
    std::function<void(int mode)> DescribeScenarioTrack;  // the tutorial panel shows what is queued
    std::function<void()> CheckMuteButtons;               // the toolbar's mute buttons follow the flags
    std::function<void(bool playing)> ShowMusicPlaying;   // the "Music Status" menu items
    // Listening: the hidden window's one-shot triggers that carry a word heard over (1 the
    // table's, 2 the end-of-deal window's, 3 the message box's), and the Admin menu's training entry.
    std::function<void(int trigger)> ArmListenTrigger;
    std::function<void(bool shown)> ShowSpeechTrainEntry;
    // What spoken commands carry out: the hint, the Preferences window, the assistant, Exit, and
    // the hand's press and release that play a card.
    std::function<void(int mode)> DoHint;
    std::function<void()> ClickmenuConfigure;
    std::function<void()> ClickmenuAssist;
    std::function<void()> ClickmenuQuit;
    std::function<void(int button, int shift, double x, double y)> PlayerMouseDown;
    std::function<void(int button, int shift, double x, double y)> PlayerMouseUp;
};

extern NeighbourCalls Neighbours;

} // namespace audio
