#pragma once
// The toolbar's events as the main window receives them: a double-click opens the customise
// window, a move over the bar brings the mute buttons in line with the mixer, a right-button
// release opens the customise window, and any other release off the bar checks the mutes again.
// Clicks on a button are the command's own (commands::ClickToolbar).

class QToolBar;

namespace window {

// Mouse buttons and shift keys by their stored values: 1 left, 2 right, 4 middle; 1 Shift,
// 2 Ctrl, 4 Alt.
void Toolbar_DblClick();
void Toolbar_MouseMove(int button, int shift, double x, double y);
void Toolbar_MouseUp(int button, int shift, double x, double y);

// Sends the bar's and its buttons' mouse events to the handlers above, in the bar's own pixels.
// Called again whenever the bar lays out its buttons, which makes new button widgets.
void WatchToolbar(QToolBar* bar);

} // namespace window
