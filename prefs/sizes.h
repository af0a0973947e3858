#pragma once
// The card size in use and its stored form, the window size's stored form, and the card-size
// switches that reading the preferences and automatic play call.
#include <QtGlobal>
#include <optional>

namespace prefs {

std::optional<qint16> CurrentCardSize(); // 1 to 4; none when no size is marked in use
void SelectCardSize(int code);
void CheckmenuCards(int code);
void SaveCardSize();
void SaveWindowSize(qint32 skip);

void SwitchToSmallCards(bool redraw);
void SwitchToRegularCards(bool redraw);
void SwitchToLargeCards(bool redraw);
void SwitchToHugeCards(bool redraw);

inline constexpr int kCardWidths[5] = {0, 58, 72, 90, 112};

// Hands the card loader the preference store's calls it makes after a build (marking the size in
// use, saving it); a call its owner already set is kept.
void ConnectNeighbours();

} // namespace prefs
