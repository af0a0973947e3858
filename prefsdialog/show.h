#pragma once
// The Preferences window shown modally on the page PrefSection and PrefStartNode name.

namespace prefsdialog {

void ShowConfig();

} // namespace prefsdialog
