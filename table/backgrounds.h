#pragma once
// The main background and the table cloth: loading, tiling with one phase across all areas,
// and clearing each table area to what lies behind it.
#include "platform/picture.h"
#include "table/services.h"

namespace table {

void CheckMainEffect(int mode, double w, double h);
void CheckTableEffect(int mode);
// Tiles the pattern into a rectangle of an area, the phase taken from where the area lies.
void DrawBackground(Area& target, double x, double y, double w, double h, const platform::Picture& pattern);
// The same for the off-screen composition of the person's hand, which lies where PlayerArea does.
void DrawBackgroundHand(platform::Picture& target, double x, double y, double w, double h);
void DrawBackgroundMain(double x, double y, double w, double h);
void DrawBackgroundTable(double x, double y, double w, double h);
void ClearMain();

// The one tiling loop: the w x h rectangle at (x, y) of target gets the pattern, the first
// source pixel being (sx0, sy0).
void TilePattern(platform::Picture& target, int x, int y, int w, int h, const platform::Picture& pattern,
                 int sx0, int sy0);

// The areas' own back colours from the preferences.
void ApplyAreaColours();

} // namespace table
