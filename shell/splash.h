#pragma once
// The splash window as the rest of the program sees it: it registers itself while it is up, and
// whoever ends its showing closes it.

class QWidget;

namespace shell {

// The splash (or the about box) registers itself when it loads; null when it goes.
void RegisterSplash(QWidget* window);
// Closes the splash when it is on screen and clears SplashShowing.
void CloseSplash();

} // namespace shell
