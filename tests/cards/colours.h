#pragma once
// Pixel values the card tests compare against.
#include <QColor>

namespace cardtest {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

} // namespace cardtest
