#pragma once
// The card size in use and its stored form, and the window size's stored form.
#include <QtGlobal>
#include <optional>

namespace prefs {

std::optional<qint16> CurrentCardSize(); // 1 to 4; none when no size is marked in use
void SelectCardSize(int code);
void CheckmenuCards(int code);
void SaveCardSize();
void SaveWindowSize(qint32 skip);

inline constexpr int kCardWidths[5] = {0, 58, 72, 90, 112};

} // namespace prefs
