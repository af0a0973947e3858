#pragma once
// Program-wide values of the Preferences window that its openers set and read.
#include <QtGlobal>

namespace prefsdialog {

inline constexpr int kPrefSections = 20; // pages 0 to 19

struct PrefDialogState {
    qint16 PrefSection = 0;        // the page to show when the window next opens
    qint16 PrefStartNode = 0;      // the tree node to select then
    qint16 ConfigNodeTable[kPrefSections] = {}; // each page's node in the window's tree
    qint16 PrefDialogShown[2] = {}; // the colour-depth warning was shown; the opening steps ran
};

extern PrefDialogState PrefDialog;

} // namespace prefsdialog
