#pragma once
// Sound, music and speech's door upward: the tutorial's explanation panel, and the menus and
// toolbar that show whether music plays and which mutes are on. Start-up fills the entries
// whose owners exist; an empty entry is skipped.
#include <functional>

namespace audio {

struct NeighbourCalls {
    std::function<void(int mode)> DescribeScenarioTrack;  // the tutorial panel shows what is queued
    std::function<void()> CheckMuteButtons;               // the toolbar's mute buttons follow the flags
    std::function<void(bool playing)> ShowMusicPlaying;   // the "Music Status" menu items
};

extern NeighbourCalls Neighbours;

} // namespace audio
