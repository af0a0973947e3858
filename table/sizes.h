#pragma once
// The card sizes that fit the window, the preferences window's card-size and window-size lists,
// and switching the window to the size chosen there.
#include <QString>
#include <QtGlobal>

class QComboBox;

namespace table {

// The preferences window's two lists and the choice in its card panel's resize mode.
struct SizeLists {
    QComboBox* cboCardSize = nullptr;
    QComboBox* cboScreenSize = nullptr;
    bool Visible = false;            // the preferences window is on screen
    int ResizeMode = 0;              // optCardResize: 0 do not change, 1 per window size, 2 largest
};

void SetCardLimits();
void LoadCardSize(int code);
void CheckCardSizes(const QString& key, const SizeLists& lists);
void SetCardSizeControl(int mode, const SizeLists& lists);
void SetScreenSizeControl(const SizeLists& lists);
void SwitchRes(int code);

} // namespace table
