#pragma once
// The main window in grey and inert while a sibling program of the same maker starts, and the
// search for that program's window among the desktop's top-level windows.
#include <QtGlobal>

namespace platform {
class PictureBox;
}

namespace table {

// Redraws a picture box in grey (on) or in its own colours.
void SetMono(platform::PictureBox* pic, bool on);
// Greys and disables the main window with its controls, timers and menu items, or restores
// each to the state it had; only a change of state does anything.
void GoGray(bool on);

// Handle of the top-level window of the sibling that SwitchTarget selects (a title holding its
// name and the maker's), kept in FoundWindowHandle; 0 when there is none or after a fault.
qint32 LinkedProgActive();
// The window search's callback: 0 stops the search.
qint32 LinkedWindowsProc(qint32 window, qint32 value);
// Whether the window that the last search found is shown.
bool FoundWindowVisible();

// The sibling programs' titles are game::kSiblingPrograms'; a sibling's window carries this too.
inline constexpr char kSiblingMakerMark[] = "Pellmoor";

} // namespace table
