// The lines and box outlines the program draws (card frames, the status bar's red crosses, the
// score sheets' rules): every pixel each one leaves, both ends drawn, cut at the picture's edges.
#include "platform/picture.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Drawn compares whole QRgb values and qRgb sets alpha to 255, so a pixel PixelAt gives with the
// right colour but another alpha comes out as '?' and fails its row.
constexpr QRgb kPaper = qRgb(255, 255, 255);
constexpr QRgb kInk = qRgb(200, 0, 0);

// The picture as rows of text: '#' for ink, '.' for paper, '?' for anything else.
QStringList Drawn(const Picture& pic)
{
    // The text takes its size from the picture itself, so a picture of the wrong width or height
    // fails the comparison too.
    QStringList rows;
    for (int y = 0; y < pic.Height(); ++y) {
        QString row;
        for (int x = 0; x < pic.Width(); ++x) {
            const QRgb p = PixelAt(pic, x, y);
            row += p == kInk ? '#' : p == kPaper ? '.' : '?';
        }
        rows << row;
    }
    return rows;
}

// Both ends belong to the line and may lie outside the picture. The wanted rows run from y 0 down,
// so want[y][x] is the pixel at x, y.
struct LineRow {
    const char* name;
    int x1, y1, x2, y2;
    QStringList want; // a 5 x 4 picture
};

TEST(Lines, EachLineLeavesItsPixelsFromEndToEndAndNoOthers)
{
    // Where a slanting line falls halfway between two pixels, the one nearer its far end is
    // wanted: from 0,0 to 4,2 the exact y at x 1 is 0.5 and at x 3 is 1.5, giving rows 1 and 2.
    // Lines that run out are cut without being bent: 2,2 to 6,6 keeps just 2,2 and 3,3, as row 4
    // is the first below the picture.
    const LineRow rows[] = {
        {"level, left to right", 1, 2, 3, 2, {".....", ".....", ".###.", "....."}},
        {"level, right to left", 3, 2, 1, 2, {".....", ".....", ".###.", "....."}},
        {"level, one pixel", 2, 1, 2, 1, {".....", "..#..", ".....", "....."}},
        {"level, running out on both sides", -4, 0, 9, 0, {"#####", ".....", ".....", "....."}},
        {"level, ending at the left edge", -3, 3, 0, 3, {".....", ".....", ".....", "#...."}},
        {"level, above the picture", 0, -1, 4, -1, {".....", ".....", ".....", "....."}},
        {"level, below the picture", 0, 4, 4, 4, {".....", ".....", ".....", "....."}},
        {"level, wholly right of it", 5, 1, 8, 1, {".....", ".....", ".....", "....."}},
        {"upright, top to bottom", 1, 0, 1, 2, {".#...", ".#...", ".#...", "....."}},
        {"upright, bottom to top", 3, 3, 3, 1, {".....", "...#.", "...#.", "...#."}},
        {"upright, running out at both ends", 4, -2, 4, 7, {"....#", "....#", "....#", "....#"}},
        {"upright, ending at the top edge", 0, -5, 0, 0, {"#....", ".....", ".....", "....."}},
        {"upright, left of the picture", -1, 0, -1, 3, {".....", ".....", ".....", "....."}},
        {"upright, right of the picture", 5, 0, 5, 3, {".....", ".....", ".....", "....."}},
        {"slanting down to the right", 0, 0, 3, 3, {"#....", ".#...", "..#..", "...#."}},
        {"slanting up to the left", 3, 3, 0, 0, {"#....", ".#...", "..#..", "...#."}},
        {"slanting down to the left", 4, 0, 1, 3, {"....#", "...#.", "..#..", ".#..."}},
        {"slanting up to the right", 1, 3, 4, 0, {"....#", "...#.", "..#..", ".#..."}},
        {"shallow", 0, 0, 4, 2, {"#....", ".##..", "...##", "....."}},
        {"steep", 0, 0, 2, 3, {"#....", ".#...", ".#...", "..#.."}},
        {"two across for one down", 0, 0, 2, 1, {"#....", ".##..", ".....", "....."}},
        {"two down for one across", 0, 0, 1, 2, {"#....", ".#...", ".#...", "....."}},
        {"slanting out of the picture", 2, 2, 6, 6, {".....", ".....", "..#..", "...#."}},
    };
    for (const LineRow& r : rows) {
        // A new picture for each row keeps one line's ink out of the next comparison.
        Picture pic(5, 4, kPaper);
        DrawLine(pic, r.x1, r.y1, r.x2, r.y2, kInk);
        EXPECT_EQ(Drawn(pic), r.want) << r.name;
    }
}

TEST(Lines, ABoxOutlineHasAllFourSidesAndAnEmptyInside)
{
    // The two points are opposite corners, in either order, and the outline runs through both.
    struct Row {
        const char* name;
        int x1, y1, x2, y2;
        QStringList want; // a 6 x 5 picture
    };
    // A side beyond the picture is dropped, not pulled in to its edge: from 3,2 to 9,9 the top
    // shows at x 3 to 5 and the left side at y 2 to 4, while column 5 stays paper below the top.
    const Row rows[] = {
        {"inside", 1, 1, 4, 3, {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"corners given the other way", 4, 3, 1, 1, {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"the whole picture", 0, 0, 5, 4, {"######", "#....#", "#....#", "#....#", "######"}},
        {"running past the right and bottom", 3, 2, 9, 9, {"......", "......", "...###", "...#..", "...#.."}},
        {"one pixel", 2, 2, 2, 2, {"......", "......", "..#...", "......", "......"}},
    };
    for (const Row& r : rows) {
        Picture pic(6, 5, kPaper);
        DrawBox(pic, r.x1, r.y1, r.x2, r.y2, kInk);
        // EXPECT_EQ lets the remaining rows run after a mismatch, and the name tells which one
        // failed.
        EXPECT_EQ(Drawn(pic), r.want) << r.name;
    }
}

} // namespace
