#pragma once
// The Preferences window shown modally on the page PrefSection and PrefStartNode name.
#include <functional>

class QWidget;

namespace prefsdialog {

// `place` puts the window where its opener wants it, once its size is known and before it shows.
void ShowConfig(const std::function<void(QWidget& window)>& place = {});

} // namespace prefsdialog
