#pragma once
// The fonts of the table display: what the system gives status bars, and the list of the
// installed font families for the Preferences window.
#include <QString>
#include <QtGlobal>
#include <optional>

class QComboBox;

namespace table {

// The status font's face name; empty when the system cannot say.
QString GetSystemDefaultFontName();
// The status font's size in points (its pixel height x -0.75: -11 gives 8.25). Empty when the
// system cannot say, and when its height is no character height in the usable range, so that a
// caller keeps the size it has rather than take 0, a negative or an absurd size.
std::optional<double> GetSystemDefaultFontSize();
// Fills the combo box afresh with one entry per installed font family, in alphabetical order.
void FillComboWithFonts(QComboBox* combo);
// The enumeration's callback: adds the face name to the combo box in its sorted place. 1 goes
// on, 0 (after a fault) ends the enumeration.
qint32 EnumFontFamProc(const QString& faceName, QComboBox* combo);
// Fills the font list and selects the master font in it (nothing when it is not listed exactly).
void LoadFontConfig(QComboBox* cboFont);

// The largest status-font character height taken as a font size, in pixels (72 points).
inline constexpr qint32 kLargestStatusFontPixels = 96;

} // namespace table
