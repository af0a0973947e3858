// The card sheet built from the generated designs: geometry at the four sizes, where each card
// lies, index letters of every style, pip places, the redraw of the aces and courts, the
// alternate and custom backs, and the failures of a missing layout file.
#include "tests/cards/support.h"

#include "cards/compose.h"
#include "cards/copy.h"
#include "cards/design.h"
#include "cards/files.h"
#include "cards/neighbours.h"
#include "cards/sheet.h"
#include "platform/metafile.h"
#include "window/state.h"
#include "tests/cards/colours.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <utility>
#include <cmath>
#include <functional>

namespace {

using cardtest::kBlack;
using cardtest::kWhite;

using cardtest::CardTest;
using cardtest::CloseBoxes;
using namespace cards;

constexpr int kWidths[] = {58, 72, 90, 112};

bool Load(int width)
{
    qint16 w = qint16(width);
    return LoadCards(w);
}

QImage Cell(int column, int row)
{
    const int pitch = Services.CardWidth;
    const int h = Services.CardHeight;
    return Sheet.CardImages.Image().copy(column * pitch, row * h, pitch - 1, h);
}

// The design picture as it was loaded, for element comparisons.
struct Strip {
    int W = Sheet.CellWidth, H = Sheet.CellHeight, S = Sheet.SymbolSize, m = Sheet.SymbolSize + 1;
    QRgb key = platform::PixelAt(Sheet.Picture2, 0, 0);
    QRgb marker = platform::PixelAt(Sheet.Picture2, 1, 0);
    QPoint At(int k, int n) const { return {4 * W + 1 + k * m, 1 + n * m}; }
    int Width(int k, int n) const
    {
        return platform::PixelAt(Sheet.Picture2, At(k, n).x() + S - 1, At(k, n).y()) == marker ? S - 1 : S;
    }
};

// True when every inked pixel of element (k, n) shows at (x, y) of the image.
::testing::AssertionResult ElementAt(const QImage& card, int x, int y, int k, int n, int rows = -1)
{
    const Strip st;
    const QPoint e = st.At(k, n);
    const int w = st.Width(k, n);
    const int h = rows < 0 ? st.S : rows;
    int inked = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const QRgb src = platform::PixelAt(Sheet.Picture2, e.x() + i, e.y() + j);
            if (src == st.key)
                continue;
            ++inked;
            if ((card.pixel(x + i, y + j) | kBlack) != src)
                return ::testing::AssertionFailure() << "element (" << k << ", " << n << ") pixel (" << i << ", " << j
                                                     << ") not at (" << x + i << ", " << y + j << ")";
        }
    if (inked == 0)
        return ::testing::AssertionFailure() << "element (" << k << ", " << n << ") is empty";
    return ::testing::AssertionSuccess();
}

TEST_F(CardTest, SheetHasThirteenByFiveCellsAtEverySizeWithABlankLastColumn)
{
    for (int width : kWidths) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(Load(width));
        const int h = int(std::nearbyint(width * 96 / 72.0));
        EXPECT_EQ(Services.CardWidth, width);
        EXPECT_EQ(Services.CardHeight, h);
        EXPECT_EQ(Sheet.CellWidth, width - 1);
        EXPECT_EQ(Sheet.CellHeight, h);
        EXPECT_EQ(Sheet.CardImageSizeClass, SizeCodeOfWidth(width));
        ASSERT_EQ(Sheet.CardImages.Width(), 13 * width);
        ASSERT_EQ(Sheet.CardImages.Height(), 5 * h);
        EXPECT_TRUE(Sheet.LoadedLayoutFile.endsWith("/Cards/Layouts/Standard" + QString::number(SizeCodeOfWidth(width)) + ".txt"));
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 13; ++column) {
                const bool card = row < 4 || column <= 7 || column == 11;
                const int x = column * width;
                const int y = row * h;
                for (int j = 0; j < h; ++j)
                    ASSERT_EQ(platform::PixelAt(Sheet.CardImages, x + width - 1, y + j), kWhite) << column << "," << row;
                if (card) {
                    // Square black outline of a composed card.
                    EXPECT_EQ(platform::PixelAt(Sheet.CardImages, x, y), kBlack);
                    EXPECT_EQ(platform::PixelAt(Sheet.CardImages, x + width - 2, y + h - 1), kBlack);
                } else {
                    EXPECT_EQ(platform::PixelAt(Sheet.CardImages, x + width / 2, y + h / 2), kWhite);
                }
            }
        Sheet.CardImages.Image().save(cardtest::ScreensFolder() + "/card-sheet-" + QString::number(width) + ".png");
    }
}

TEST_F(CardTest, FirstBuildKeepsTheStartUpCardSize)
{
    table::Display.SheetLoad.CardSheetBuilt = 0;
    Services.CardWidth = 72;
    Services.CardHeight = 96;
    Sheet.LoadedLayoutFile = shell::App.ProgramFolder + "/Cards/Layouts/Standard3.txt";
    table::LoadCardImages(90, Sheet.LoadedLayoutFile);
    EXPECT_EQ(Services.CardWidth, 72);
    EXPECT_EQ(Services.CardHeight, 96);
    EXPECT_TRUE(table::Display.SheetLoad.CardSheetBuilt);
    EXPECT_EQ(table::Display.SheetLoad.LastSheetCardWidth, 0);
    qint16 width = 112;
    ASSERT_TRUE(LoadCards(width));
    EXPECT_EQ(Services.CardWidth, 112);
    EXPECT_EQ(Services.CardHeight, 149);
    EXPECT_EQ(table::Display.SheetLoad.LastSheetCardWidth, 112);
}

TEST_F(CardTest, EachCardLiesInItsSuitRowAndValueColumn)
{
    ASSERT_TRUE(Load(72));
    struct Case { qint16 card; int x, y; };
    const int w = 72, h = 96;
    const Case cases[] = {
        {(13 * 3 + 1) * 10, 0, 2 * h},        // ace of hearts: suit 4, row 2
        {(13 * 2 + 13) * 10 + 2, 12 * w, 3 * h}, // king of spades with a marker digit
        {(13 * 0 + 2) * 10, 1 * w, 0},        // two of clubs
        {(13 * 1 + 10) * 10 + 1, 9 * w, h},   // ten of diamonds
    };
    for (const Case& c : cases) {
        SetImageCoords(c.card);
        EXPECT_EQ(Sheet.SheetX, c.x) << c.card;
        EXPECT_EQ(Sheet.SheetY, c.y) << c.card;
    }
    // Every face cell is the composition of that rank and suit row.
    for (qint16 s = 1; s <= 4; ++s)
        for (qint16 r = 1; r <= 13; ++r) {
            DrawCard(RankIndex(r), s, Sheet.Design.Corners);
            ASSERT_EQ(Cell(r - 1, s - 1), Sheet.Picture1.Image()) << "rank " << r << " row " << s;
        }
    // Red rows are red and black rows are not.
    auto redPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                n += qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        return n;
    };
    for (int r = 2; r <= 10; ++r) {
        EXPECT_GT(redPixels(Cell(r - 1, 1)), 20) << r;
        EXPECT_GT(redPixels(Cell(r - 1, 2)), 20) << r;
        EXPECT_EQ(redPixels(Cell(r - 1, 0)), 0) << r;
        EXPECT_EQ(redPixels(Cell(r - 1, 3)), 0) << r;
    }
    // The back in use sits in the back cell; with back 3 it is column 4's back.
    EXPECT_EQ(Cell(11, 4), Cell(2, 4));
    prefs::Prefs.CardPicture = 3;
    prefs::Prefs.CardReloadFlag = -1;
    EXPECT_FALSE(Load(72)); // a forced reload rebuilds but reports false
    EXPECT_EQ(Cell(11, 4), Cell(4, 4));
}

// Where the design pictures' strip holds each index letter: column (black copy; the red copy is
// two columns on) and strip row. Custom designs draw their letters in these cells too.
QPoint LetterCell(const QString& letter)
{
    static const QMap<QString, QPoint> cells = {
        {"J", {1, 4}},   {"Q", {0, 5}},   {"K", {1, 5}},  {"A", {0, 6}},   {"R", {0, 7}},
        {"B", {1, 7}},   {"D", {1, 9}},   {"V", {0, 10}}, {"H", {1, 10}},  {"E", {0, 11}},
        {"F", {1, 11}},  {"Kn", {0, 12}}, {"T", {1, 12}}, {QString(QChar(0x0414)), {0, 13}},
        {"1", {1, 13}},  {"11", {0, 14}}, {"12", {1, 14}}, {"13", {0, 15}},
    };
    return cells.value(letter, {-1, -1});
}

TEST_F(CardTest, IndexLettersFollowTheIndexStyle)
{
    struct Style { const char* lang; qint16 ace, jack, queen, king; QStringList letters; };
    const QString de = QString(QChar(0x0414)); // the Russian queen's letter
    const Style styles[] = {
        {"Anglo-American (A/K/Q/J)", 1, 11, 12, 13, {"A", "J", "Q", "K"}},
        {"German (A/K/D/B)", 1, 16, 20, 13, {"A", "B", "D", "K"}},
        {"French/Spanish (A/R/D/V)", 1, 33, 20, 32, {"A", "V", "D", "R"}},
        {"Dutch (A/H/V/B)", 1, 16, 21, 22, {"A", "B", "V", "H"}},
        {"Italian (A/R/D/F)", 1, 24, 20, 32, {"A", "F", "D", "R"}},
        {"Russian (T/K/D/B)", 26, 16, 27, 13, {"T", "B", de, "K"}},
        {"Norwegian/Swedish (E/K/D/Kn)", 23, 25, 20, 13, {"E", "Kn", "D", "K"}},
        {"Danish (E/K/D/B)", 23, 16, 20, 13, {"E", "B", "D", "K"}},
        {"Finnish/Numerals (1/13/12/11)", 28, 29, 30, 31, {"1", "11", "12", "13"}},
        {"german (a/k/d/b)", 1, 11, 12, 13, {"A", "J", "Q", "K"}}, // letter case counts
        {"", 1, 11, 12, 13, {"A", "J", "Q", "K"}},
    };
    for (int width : {58, 112}) {
        for (const Style& st : styles) {
            SCOPED_TRACE(QString("%1 at %2").arg(st.lang).arg(width).toStdString());
            prefs::Prefs.CardLang = st.lang;
            EXPECT_EQ(RankIndex(1), st.ace);
            EXPECT_EQ(RankIndex(11), st.jack);
            EXPECT_EQ(RankIndex(12), st.queen);
            EXPECT_EQ(RankIndex(13), st.king);
            EXPECT_EQ(RankIndex(7), 7);
            ASSERT_TRUE(Load(width));
            const DesignParams& d = Sheet.Design;
            const int X = (d.CornerWidth - Sheet.SymbolSize) / 2 + 1;
            const int codes[4][2] = {{1, st.ace}, {11, st.jack}, {12, st.queen}, {13, st.king}};
            for (int i = 0; i < 4; ++i) {
                const auto [rank, code] = codes[i];
                SCOPED_TRACE(st.letters[i].toStdString());
                int pictureRank = 0, k = 0, n = 0;
                ASSERT_TRUE(IndexCodeCell(code, pictureRank, k, n));
                EXPECT_EQ(pictureRank, rank);
                const QPoint letter = LetterCell(st.letters[i]);
                EXPECT_EQ(QPoint(k, n), letter);
                // Hearts take the red copy of the letter, spades the black one.
                EXPECT_TRUE(ElementAt(Cell(rank - 1, 2), X, d.CardIndNumY, letter.x() + 2, letter.y()));
                EXPECT_TRUE(ElementAt(Cell(rank - 1, 3), X, d.CardIndNumY, letter.x(), letter.y()));
            }
        }
    }
}

// A layout may start the index letter on the corner's last row: that one row still shows.
TEST_F(CardTest, AnIndexLetterStartingOnTheCornersLastRowShowsThatRow)
{
    ASSERT_TRUE(Load(72));
    const auto reload = qScopeGuard([] {
        Sheet.Picture2Source.clear();
        Sheet.BuiltSheetKey.clear();
    });
    DesignParams& d = Sheet.Design;
    d.CardIndNumY = d.CornerHeight;
    const Strip st;
    // A pixel of ink in the first row of the letter "2", which the shipped pictures leave clear.
    const QPoint two = st.At(0, 0);
    constexpr QRgb kInk = 0xFF123456u;
    platform::SetPixel(Sheet.Picture2, two.x() + st.S / 2, two.y(), kInk);
    DrawCard(2, 4, 2); // the two of spades
    const int X = (d.CornerWidth - st.S) / 2 + 1;
    EXPECT_EQ(platform::PixelAt(Sheet.Picture1, X + st.S / 2, d.CornerHeight) | kBlack, kInk);
}

// Where the layout's values put the pips of suit row s on the loaded sheet: the top and bottom
// rows, the height between them, the centre row, the side columns and the two middle columns.
struct PipGeometry {
    int f, T, B, D, C, L, R, M3, Mc, A;
    explicit PipGeometry(int s)
    {
        const DesignParams& d = Sheet.Design;
        const Strip st;
        const int W = st.W, H = st.H, S = st.S, S2 = S / 2;
        f = st.Width(s - 1, 16) == S - 1 ? 1 : 0;
        T = d.PipSuitY - S2 + 2;
        B = H - d.PipSuitY - S2 - 3;
        D = B - T;
        C = d.PipSuitY - S2 + 1;
        L = d.PipSuitX - S2;
        R = W - L - S + f;
        M3 = (W - S) / 2 + 1;
        Mc = int(std::nearbyint((W - S + f) / 2.0));
        A = d.CentPipAdjY[s];
    }
};

TEST_F(CardTest, PipsStandWhereTheLayoutValuesPutThem)
{
    for (int width : {58, 72, 112}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(Load(width));
        const Strip st;
        const int S = st.S;
        for (int s = 1; s <= 4; ++s) {
            const auto [f, T, B, D, C, L, R, M3, Mc, A] = PipGeometry(s);
            (void)f;
            // Upright pips are element row 16; turned ones row 19, made when the picture loads.
            EXPECT_TRUE(ElementAt(Cell(1, s - 1), M3, T, s - 1, 16));
            EXPECT_TRUE(ElementAt(Cell(1, s - 1), M3, B, s - 1, 19));
            EXPECT_TRUE(ElementAt(Cell(2, s - 1), M3, C + D / 2 + A, s - 1, 16));
            EXPECT_TRUE(ElementAt(Cell(4, s - 1), Mc, C + D / 2 + A, s - 1, 16));
            for (int x : {L, R}) {
                EXPECT_TRUE(ElementAt(Cell(7, s - 1), x, T + D / 3, s - 1, 16));
                EXPECT_TRUE(ElementAt(Cell(7, s - 1), x, B - D / 3, s - 1, 19));
            }
            EXPECT_TRUE(ElementAt(Cell(9, s - 1), Mc, C + D / 6, s - 1, 16));
            EXPECT_TRUE(ElementAt(Cell(9, s - 1), Mc, C + (5 * D) / 6, s - 1, 19));
            // The ace is no spot card: where a spot card's corner pips stand, it shows none.
            for (int x : {L, R}) {
                EXPECT_FALSE(ElementAt(Cell(0, s - 1), x, T, s - 1, 16)) << "ace of row " << s;
                EXPECT_FALSE(ElementAt(Cell(0, s - 1), x, B, s - 1, 19)) << "ace of row " << s;
            }
        }
        // The turned pip is the upright one turned within its own width.
        const int w = st.Width(3, 16);
        for (int j = 0; j < S; ++j)
            for (int i = 0; i < w; ++i)
                ASSERT_EQ(platform::PixelAt(Sheet.Picture2, st.At(3, 19).x() + w - 1 - i, st.At(3, 19).y() + S - 1 - j),
                          platform::PixelAt(Sheet.Picture2, st.At(3, 16).x() + i, st.At(3, 16).y() + j));
    }
}

// Every spot card shows as many pips as its value, each where a card of that value has one: of all
// the places any spot card puts a pip, a card shows a pip in exactly its own.
TEST_F(CardTest, EachSpotCardShowsItsValueInPipsAndNoOthers)
{
    for (int width : {58, 72, 112}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(Load(width));
        for (int s = 1; s <= 4; ++s) {
            const auto [f, T, B, D, C, L, R, M3, Mc, A] = PipGeometry(s);
            (void)f;
            struct Place {
                int x, y;
                bool turned;
                QList<int> values; // the spot cards with a pip here
            };
            const QList<Place> places = {
                {M3, T, false, {2, 3}},
                {M3, B, true, {2, 3}},
                {M3, C + D / 2 + A, false, {3}},
                {L, T, false, {4, 5, 6, 7, 8, 9, 10}},
                {R, T, false, {4, 5, 6, 7, 8, 9, 10}},
                {L, B, true, {4, 5, 6, 7, 8, 9, 10}},
                {R, B, true, {4, 5, 6, 7, 8, 9, 10}},
                {L, T + D / 2, false, {6, 7}},
                {R, T + D / 2, false, {6, 7}},
                {L, T + D / 3, false, {8, 9, 10}},
                {R, T + D / 3, false, {8, 9, 10}},
                {L, B - D / 3, true, {8, 9, 10}},
                {R, B - D / 3, true, {8, 9, 10}},
                {Mc, C + D / 2 + A, false, {5, 9}},
                {Mc, C + D / 4, false, {7}},
                {Mc, C + D / 6, false, {10}},
                {Mc, C + (5 * D) / 6, true, {10}},
            };
            for (int value = 2; value <= 10; ++value) {
                const QImage card = Cell(value - 1, s - 1);
                int shown = 0;
                for (const Place& p : places) {
                    const bool owed = p.values.contains(value);
                    // A place a pixel or two from one of the card's own pips is not told apart.
                    bool besideOwn = false;
                    for (const Place& q : places)
                        besideOwn |= !owed && q.values.contains(value) && q.turned == p.turned
                                     && std::abs(q.x - p.x) <= 2 && std::abs(q.y - p.y) <= 2;
                    if (besideOwn)
                        continue;
                    const bool there = ElementAt(card, p.x, p.y, s - 1, p.turned ? 19 : 16);
                    EXPECT_EQ(there, owed) << "value " << value << " of row " << s << ", pip at (" << p.x << ", "
                                           << p.y << ")";
                    shown += there ? 1 : 0;
                }
                EXPECT_EQ(shown, value) << "value " << value << " of row " << s;
            }
        }
    }
}

// The court cards carry the suit symbol on the sides the layout's PicSuitSide names (1 left,
// 2 right, 3 both): upright at the top, turned at the bottom unless the whole card is turned
// about its middle. The two jokers show the design picture's own joker cells.
TEST_F(CardTest, CourtSymbolsStandOnTheirSidesAndTheJokersShowTheirCells)
{
    struct Row {
        const char* design;
        int sides[3]; // jack, queen, king
        bool turnedWhole;
    };
    const Row rows[] = {{"Standard", {1, 1, 1}, true}, {"Nocturne", {3, 2, 3}, false}};
    for (const Row& row : rows) {
        prefs::Prefs.CardDeckDesign = row.design;
        prefs::Prefs.CardBackDesign = row.design;
        for (int width : {72, 112}) {
            SCOPED_TRACE(QString("%1 at %2").arg(row.design).arg(width).toStdString());
            ASSERT_TRUE(Load(width));
            const DesignParams& d = Sheet.Design;
            const Strip st;
            const int W = st.W, H = st.H, S = st.S, S2 = S / 2;
            const int X = d.PicSuitX - S2, Y = d.PicSuitY - S2 - 1;
            for (int s = 1; s <= 4; ++s)
                for (int r = 11; r <= 13; ++r) {
                    SCOPED_TRACE(QString("rank %1 row %2").arg(r).arg(s).toStdString());
                    const int side = row.sides[r - 11];
                    const bool left = side == 1 || side == 3, right = side == 2 || side == 3;
                    const QImage cell = Cell(r - 1, s - 1);
                    EXPECT_EQ(bool(ElementAt(cell, X, Y, s - 1, 18)), left);
                    EXPECT_EQ(bool(ElementAt(cell, W - S - X, Y, s - 1, 18)), right);
                    if (!row.turnedWhole) {
                        EXPECT_EQ(bool(ElementAt(cell, W - X - S, H - Y - S, s - 1, 20)), left);
                        EXPECT_EQ(bool(ElementAt(cell, X, H - Y - S, s - 1, 20)), right);
                    }
                }
            // The jokers: the first from the design's first joker cell, the second from its second.
            const QImage first = Cell(0, 4), second = Cell(1, 4);
            EXPECT_NE(first, second);
            for (auto [column, cellColumn] : {std::pair{0, 0}, {1, 1}}) {
                const QImage joker = Cell(column, 4);
                for (int y = H / 3; y < 2 * H / 3; y += 3)
                    for (int x = W / 4; x < 3 * W / 4; x += 3)
                        ASSERT_EQ(joker.pixel(x, y) | kBlack,
                                  platform::PixelAt(Sheet.Picture2, cellColumn * W + x, 4 * H + y) | kBlack)
                            << "joker " << column << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(CardTest, IndexStyleRedrawChangesOnlyTheAcesAndCourts)
{
    ASSERT_TRUE(Load(72));
    const QImage before = Sheet.CardImages.Image();
    prefs::Prefs.CardLang = "Russian (T/K/D/B)";
    ASSERT_TRUE(Load(72)); // same file: no rebuild, only the redraw
    const QImage after = Sheet.CardImages.Image();
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 13; ++column) {
            const bool redrawn = row < 4 && (column == 0 || column >= 10);
            const QRect cell(column * 72, row * 96, 72, 96);
            const bool same = before.copy(cell) == after.copy(cell);
            // The kings keep their letter K in this style, so they may come out unchanged.
            if (!redrawn) {
                EXPECT_TRUE(same) << column << "," << row;
            } else if (column != 12) {
                EXPECT_FALSE(same) << column << "," << row;
            }
        }
    // Back to the default style needs a rebuild.
    prefs::Prefs.CardLang = "Anglo-American (A/K/Q/J)";
    prefs::Prefs.CardReloadFlag = -1;
    Load(72);
    EXPECT_EQ(Sheet.CardImages.Image(), before);
}

TEST_F(CardTest, AlternateBacksComeFromTheOtherDesignsPicture)
{
    prefs::Prefs.CardBackDesign = "Nocturne";
    for (int width : {72, 58}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(Load(width));
        EXPECT_TRUE(Sheet.AltCardBacksApplied);
        const int W = width - 1, H = Services.CardHeight;
        const QImage alt = platform::LoadPictureFile(shell::App.ProgramFolder + "/Cards/Images/Nocturne"
                                                     + QString::number(SizeCodeOfWidth(width)) + ".bmp");
        const QPoint cells[6] = {{2, 4}, {3, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}};
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(Cell(n + 2, 4), alt.copy(cells[n].x() * W, cells[n].y() * H, W, H)) << "back " << n + 1;
        // The faces stay the Standard design's.
        EXPECT_TRUE(Sheet.LoadedLayoutFile.endsWith("Standard" + QString::number(SizeCodeOfWidth(width)) + ".txt"));
    }
    // A second apply with nothing new loaded copies nothing.
    platform::FillBox(Sheet.CardImages, 2 * 58, 4 * 77, 3 * 58 - 2, 5 * 77 - 1, kBlack);
    ApplyAltCardbacks();
    EXPECT_EQ(platform::PixelAt(Sheet.CardImages, 2 * 58 + 20, 4 * 77 + 20), kBlack);

    // Same design for faces and backs: the design's own backs.
    prefs::Prefs.CardBackDesign = "Standard";
    prefs::Prefs.CardReloadFlag = -1;
    Load(58);
    DrawCardBack(1);
    EXPECT_EQ(Cell(2, 4), Sheet.Picture1.Image());
}

// A design's own six backs are the back cells of its picture (the fifth row's third and fourth,
// the sixth row's first four), each in the card's black frame; the laurel of the Standard design's
// overlay cell lies over its ace of spades wherever the cell is not see-through.
TEST_F(CardTest, TheDesignsOwnBacksAndOverlayComeFromTheirCellsOfItsPicture)
{
    const QPoint backs[6] = {{2, 4}, {3, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}};
    for (const char* design : {"Standard", "Nocturne"}) {
        prefs::Prefs.CardDeckDesign = design;
        prefs::Prefs.CardBackDesign = design;
        for (int width : kWidths) {
            SCOPED_TRACE(QString("%1 at %2").arg(design).arg(width).toStdString());
            ASSERT_TRUE(Load(width));
            const int W = width - 1, H = Services.CardHeight;
            const QImage pic = platform::LoadPictureFile(shell::App.ProgramFolder + "/Cards/Images/" + design
                                                         + QString::number(SizeCodeOfWidth(width)) + ".bmp");
            ASSERT_FALSE(pic.isNull());
            for (int n = 0; n < 6; ++n) {
                SCOPED_TRACE(n + 1);
                const QImage back = Cell(n + 2, 4);
                int frame = 0;
                for (int x = 0; x < W; ++x)
                    frame += (back.pixel(x, 0) | kBlack) == kBlack && (back.pixel(x, H - 1) | kBlack) == kBlack;
                for (int y = 1; y < H - 1; ++y)
                    frame += (back.pixel(0, y) | kBlack) == kBlack && (back.pixel(W - 1, y) | kBlack) == kBlack;
                EXPECT_EQ(frame, W + H - 2) << "the frame is black all round";
                EXPECT_EQ(back.copy(1, 1, W - 2, H - 2),
                          pic.copy(backs[n].x() * W + 1, backs[n].y() * H + 1, W - 2, H - 2).convertToFormat(back.format()));
            }
            if (QString(design) != "Standard")
                continue;
            const QRgb key = pic.pixel(0, 0);
            int laurel = 0;
            auto shownOn = [&](const QImage& card) {
                int shown = 0;
                laurel = 0;
                for (int j = 0; j < H - 2; ++j)
                    for (int i = 0; i < W - 2; ++i) {
                        const QRgb src = pic.pixel(4 * W + 1 + i, 4 * H + 1 + j);
                        if (src == key)
                            continue;
                        ++laurel;
                        shown += (card.pixel(1 + i, 1 + j) | kBlack) == (src | kBlack);
                    }
                return shown;
            };
            EXPECT_EQ(shownOn(Cell(0, 3)), laurel) << "every pixel of the laurel lies over the ace of spades";
            EXPECT_GT(laurel, 0);
            // The other aces and the other spades go without it.
            for (const QPoint& other : {QPoint(0, 0), QPoint(0, 1), QPoint(0, 2), QPoint(1, 3), QPoint(12, 3)})
                EXPECT_LT(shownOn(Cell(other.x(), other.y())), laurel) << other.x() << "," << other.y();
        }
    }
}

TEST_F(CardTest, SecondDesignDiffersAndHasFourCornersAndAFrame)
{
    ASSERT_TRUE(Load(90));
    const QImage standard = Sheet.CardImages.Image();
    prefs::Prefs.CardDeckDesign = "Nocturne";
    prefs::Prefs.CardBackDesign = "Nocturne";
    ASSERT_TRUE(Load(90));
    EXPECT_EQ(Sheet.Design.Corners, 4);
    EXPECT_EQ(Sheet.Design.CardFrame, 1);
    EXPECT_EQ(Sheet.Design.PictureSym, 0);
    const QImage nocturne = Sheet.CardImages.Image();
    int differing = 0;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < (row < 4 ? 13 : 8); ++column)
            differing += standard.copy(column * 90, row * 120, 89, 120) != nocturne.copy(column * 90, row * 120, 89, 120);
    EXPECT_EQ(differing, 13 * 4 + 8);
    // Four corners: the top-right index, letter and suit, is the top-left one moved across.
    const Strip st;
    const DesignParams& d = Sheet.Design;
    const int X = (d.CornerWidth - st.S) / 2 + 1;
    const int k = 0, n = 0; // the letter "2"
    const int f2 = st.Width(k, n) == st.S - 1 ? 1 : 0;
    EXPECT_TRUE(ElementAt(Cell(1, 0), st.W - X - st.S + f2, d.CardIndNumY, k, n));
    const int suit = 0, suitRow = 17; // the small club of the index
    const int f1 = st.Width(suit, suitRow) == st.S - 1 ? 1 : 0;
    EXPECT_TRUE(ElementAt(Cell(1, 0), st.W - X - st.S + f1, d.CardIndSuitY, suit, suitRow));
    Sheet.CardImages.Image().save(cardtest::ScreensFolder() + "/card-sheet-nocturne-90.png");
}

// A design with a frame lays its spot cards on the frame's picture (the design picture's frame
// cell): beside the pips, a spot card shows the frame there, pixel for pixel.
TEST_F(CardTest, ADesignWithAFrameLaysItsSpotCardsOnTheFrame)
{
    prefs::Prefs.CardDeckDesign = "Nocturne";
    prefs::Prefs.CardBackDesign = "Nocturne";
    ASSERT_TRUE(Load(90));
    ASSERT_EQ(Sheet.Design.CardFrame, 1);
    const QImage design = Sheet.Picture2.Image();
    const int W = Sheet.CellWidth, H = Sheet.CellHeight;
    for (const QPoint& spot : {QPoint(1, 0), QPoint(4, 2), QPoint(9, 3)}) { // the 2, 5 and 10
        SCOPED_TRACE(QString("column %1, row %2").arg(spot.x()).arg(spot.y()).toStdString());
        const QImage card = Cell(spot.x(), spot.y());
        int same = 0, strip = 0, plain = 0;
        for (int y = H / 3; y < 2 * H / 3; ++y)
            for (int x = 2; x < 8; ++x) {
                const QRgb frame = design.pixel(4 * W + x, 5 * H + y) | 0xFF000000u;
                ++strip;
                plain += frame == qRgb(255, 255, 255);
                same += (card.pixel(x, y) | 0xFF000000u) == frame;
            }
        EXPECT_LT(plain, strip) << "the frame is plain white here: the test cannot tell";
        EXPECT_EQ(same, strip);
    }
}

// A design loaded again is taken from what the last build kept; whatever changed in between
// (the picture or the layout file on disk, the index style) must show as a build from nothing
// would show it.
TEST_F(CardTest, ALoadAgainGivesWhatABuildFromNothingGives)
{
    QTemporaryDir root;
    const QString program = root.filePath("program");
    QDir().mkpath(program + "/Cards/Images");
    QDir().mkpath(program + "/Cards/Layouts");
    const QString built = shell::App.ProgramFolder;
    const QString picture = program + "/Cards/Images/Standard1.bmp";
    const QString layout = program + "/Cards/Layouts/Standard1.txt";
    ASSERT_TRUE(QFile::copy(built + "/Cards/Images/Standard1.bmp", picture));
    QFile::setPermissions(picture, QFile::ReadOwner | QFile::WriteOwner);
    // Every size's layout, so that the design counts as having all sizes.
    for (const char* digit : {"1", "2", "3", "4"}) {
        const QString to = program + "/Cards/Layouts/Standard" + digit + ".txt";
        ASSERT_TRUE(QFile::copy(built + "/Cards/Layouts/Standard" + digit + ".txt", to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    shell::App.ProgramFolder = program;
    prefs::Prefs.CardReloadFlag = -1; // every load builds, as the reading of the options does

    // A file edited in place: its times move on, as an editor's save moves them.
    auto touched = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QDateTime later = f.fileTime(QFileDevice::FileModificationTime).addSecs(5);
        ASSERT_TRUE(f.setFileTime(later, QFileDevice::FileModificationTime));
    };
    struct Row {
        const char* change;
        std::function<void()> apply;
        bool sheetChanges;
    };
    const Row rows[] = {
        {"nothing", [] {}, false},
        {"the picture's ace of clubs cell painted over",
         [&] {
             QImage image = platform::LoadPictureFile(picture);
             for (int y = 10; y < 40; ++y)
                 for (int x = 10; x < 40; ++x)
                     image.setPixel(x, y, qRgb(200, 0, 0));
             ASSERT_TRUE(image.save(picture, "BMP"));
             touched(picture);
         },
         true},
        {"the layout's corners",
         [&] {
             QFile f(layout);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray text = f.readAll();
             f.close();
             ASSERT_TRUE(text.contains("Corners = 2"));
             text.replace("Corners = 2", "Corners = 4");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(text);
             f.close();
             touched(layout);
         },
         true},
        {"the back in use", [] { prefs::Prefs.CardPicture = 4; }, true},
        {"the index style", [] { prefs::Prefs.CardLang = "German (A/K/D/B)"; }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        // A reload answers false: it leaves the menus and the table alone.
        Load(58);
        ASSERT_EQ(Sheet.CardImages.Width(), 13 * 58);
        const QImage before = Sheet.CardImages.Image();
        r.apply();
        Load(58);
        const QImage again = Sheet.CardImages.Image();
        const QImage picture2 = Sheet.Picture2.Image();
        Sheet.Picture2Source.clear();
        Sheet.BuiltSheetKey.clear();
        Load(58);
        EXPECT_EQ(again, Sheet.CardImages.Image());
        EXPECT_EQ(picture2, Sheet.Picture2.Image());
        EXPECT_EQ(again != before, r.sheetChanges);
    }
}

// The build kept for the next load and the sheet in use are one picture in memory, whichever
// back the sheet shows.
TEST_F(CardTest, TheKeptBuildAndTheSheetInUseShareTheirPixels)
{
    prefs::Prefs.CardReloadFlag = -1; // every load builds
    for (int back : {1, 4, 1}) {
        SCOPED_TRACE(back);
        prefs::Prefs.CardPicture = qint16(back);
        Load(72);
        ASSERT_FALSE(Sheet.BuiltSheetKey.isEmpty());
        const auto& kept = std::as_const(Sheet.BuiltSheet).Image();
        const auto& inUse = std::as_const(Sheet.CardImages).Image();
        EXPECT_EQ(kept.constBits(), inUse.constBits());
        EXPECT_EQ(inUse.copy(11 * 72, 4 * 96, 71, 96), inUse.copy((back + 1) * 72, 4 * 96, 71, 96));
    }
}

TEST_F(CardTest, MissingLayoutFileTellsThePersonAndChangesNothing)
{
    ASSERT_TRUE(Load(72));
    const QString loaded = Sheet.LoadedLayoutFile;
    bool ok = true;
    const cardtest::Boxes boxes = CloseBoxes([&] { ok = Load(60); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.captions, QStringList{"Corvane Duel Cannot Change Card Size"});
    EXPECT_EQ(boxes.defaults, QStringList{"OK"}) << "Enter answers the box";
    EXPECT_TRUE(boxes.Said("Cannot find file: " + shell::App.ProgramFolder + "/Cards/Layouts/Standard0.txt"));
    EXPECT_EQ(Sheet.LoadedLayoutFile, loaded);

    // A design name that could leave the card folders is never looked up.
    for (const char* bad : {"../Standard", "a/b", "c:\\x", "..\\Standard"}) {
        prefs::Prefs.CardDeckDesign = bad;
        const cardtest::Boxes b = CloseBoxes([&] { ok = Load(72); });
        EXPECT_FALSE(ok) << bad;
        EXPECT_TRUE(b.Said("Cannot find file: ")) << bad;
    }
}

TEST_F(CardTest, WithoutAllSizesTheStandardSizeIsLoaded)
{
    prefs::Prefs.DesignHasAllSizes = 0;
    qint16 width = 112;
    ASSERT_TRUE(LoadCards(width));
    EXPECT_EQ(width, 72);
    EXPECT_EQ(Services.CardWidth, 72);
    EXPECT_EQ(Services.CardHeight, 96);
    EXPECT_EQ(Sheet.CardImages.Height(), 5 * 96);
    EXPECT_TRUE(Sheet.LoadedLayoutFile.endsWith("Standard2.txt"));
    // The build checked the design: the generated one has every size.
    EXPECT_EQ(prefs::Prefs.DesignHasAllSizes, -1);
    // An empty design name loads the standard design.
    prefs::Prefs.CardDeckDesign.clear();
    width = 90;
    ASSERT_TRUE(LoadCards(width));
    EXPECT_TRUE(Sheet.LoadedLayoutFile.endsWith("Standard3.txt"));
}

// A design of the person's own that lacks one of the other sizes is offered at the standard size
// only: once loaded, asking for larger cards loads its standard size again, with no box about a
// missing file; one with every size loads the size asked for.
TEST_F(CardTest, AnOwnDesignMissingASizeIsLoadedAtTheStandardSizeOnly)
{
    const QString from = shell::App.ProgramFolder + "/Cards/Layouts/Standard";
    const QString own = shell::App.DataFolder + "/CustomCards/Layouts/";
    ASSERT_TRUE(QDir().mkpath(own));
    struct Row {
        const char* design;
        QStringList sizes; // the size digits of its layout files
        bool allSizes;
    };
    const Row rows[] = {
        {"Partial", {"1", "2", "3"}, false},
        {"Small", {"1", "2"}, false},
        {"Whole", {"1", "2", "3", "4"}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.design);
        for (const QString& digit : r.sizes) {
            QFile::remove(own + r.design + digit + ".txt");
            ASSERT_TRUE(QFile::copy(from + digit + ".txt", own + r.design + digit + ".txt"));
        }
        prefs::Prefs.CardDeckDesign = prefs::Prefs.CardBackDesign = QString(r.design) + " *";
        prefs::Prefs.DesignHasAllSizes = 0;
        bool ok = false;
        cardtest::Boxes boxes = CloseBoxes([&] { ok = Load(72); });
        ASSERT_TRUE(ok);
        EXPECT_TRUE(boxes.captions.isEmpty());
        qint16 width = 112;
        boxes = CloseBoxes([&] { ok = LoadCards(width); });
        EXPECT_TRUE(boxes.captions.isEmpty()) << "no box about a missing file";
        EXPECT_EQ(Services.CardWidth, r.allSizes ? 112 : 72);
        EXPECT_TRUE(Sheet.LoadedLayoutFile.endsWith(QString(r.design) + (r.allSizes ? "4.txt" : "2.txt")))
            << Sheet.LoadedLayoutFile.toStdString();
        for (const QString& digit : r.sizes)
            QFile::remove(own + r.design + digit + ".txt");
    }
}

TEST_F(CardTest, CustomBackFillsTheBackCellAndAFailedOneLeavesBackOne)
{
    QTemporaryDir dir;
    // Wider than a card: cut to the card's proportions, from the left unless panned.
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgb(200, 20, 20));
    ASSERT_TRUE(platform::WriteMetafileFile(dir.filePath("Meadow.wmf"), picture));
    prefs::Prefs.CardPicture = 7;
    prefs::Prefs.CardFrame = 0;
    prefs::Prefs.CustomCardFile = dir.filePath("Meadow.wmf");
    ASSERT_TRUE(Load(72));
    EXPECT_EQ(Cell(11, 4).pixel(35, 48) | kBlack, qRgb(200, 20, 20));
    prefs::Prefs.CustomBackOffsetX = 500; // beyond the part outside the card: held at its end
    prefs::Prefs.CardReloadFlag = -1;
    Load(72);
    const QImage cell = Cell(11, 4);
    EXPECT_EQ(cell.pixel(35, 48) | kBlack, qRgb(10, 200, 30));
    EXPECT_EQ(cell.pixel(0, 48) | kBlack, kBlack);           // the frame
    EXPECT_EQ(cell.pixel(0, 0) | kBlack, qRgb(128, 128, 128)); // rounded corner colour
    EXPECT_EQ(cell.pixel(1, 1) | kBlack, kBlack);

    // The person's own picture stays chosen in the preferences when the last design back, 6,
    // is chosen: back 6 shows.
    prefs::Prefs.CardPicture = 6;
    prefs::Prefs.CardReloadFlag = -1;
    Load(72);
    EXPECT_EQ(Cell(11, 4), Cell(7, 4));

    // A picture that cannot be read, and a back number past the sheet, give back 1.
    prefs::Prefs.CustomCardFile = dir.filePath("missing.wmf");
    prefs::Prefs.CardPicture = 12;
    prefs::Prefs.CardReloadFlag = -1;
    Load(72);
    EXPECT_EQ(Cell(11, 4), Cell(2, 4));
}

TEST_F(CardTest, ACustomBackIsCutToTheCardAndPannedWithinWhatLiesOutside)
{
    QTemporaryDir dir;
    // Twice a card's proportions: red left half, green right half.
    QImage picture(284, 192, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 142; ++x)
            picture.setPixel(x, y, qRgb(200, 20, 20));
    const QString file = dir.filePath("Halves.png");
    ASSERT_TRUE(picture.save(file));
    auto& p = prefs::Prefs;
    p.CardPicture = 7;
    p.CardFrame = 0;
    p.CustomCardFile = file;
    struct Row {
        qint16 offset, kept;
        QRgb left, right;
    };
    const Row rows[] = {{500, 142, qRgb(10, 200, 30), qRgb(10, 200, 30)},  // beyond the slack: cut back
                        {0, 0, qRgb(200, 20, 20), qRgb(200, 20, 20)},
                        {142, 142, qRgb(10, 200, 30), qRgb(10, 200, 30)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        p.CustomBackOffsetX = r.offset;
        p.CardReloadFlag = -1;
        Load(72);
        EXPECT_EQ(p.CustomBackOffsetX, r.kept);
        EXPECT_EQ(table::Display.CustomBackSlackX, 142);
        EXPECT_EQ(table::Display.CustomBackSlackY, 0);
        EXPECT_EQ(table::Display.CustomBackDragScale, 2);
        const QImage cell = Cell(11, 4);
        EXPECT_EQ(cell.pixel(5, 48) | kBlack, r.left);
        EXPECT_EQ(cell.pixel(65, 48) | kBlack, r.right);
    }

    // A file that is no picture: back 1 stays in the cell, the splash closes, nothing is reported.
    QFile junk(dir.filePath("Junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    p.CustomCardFile = junk.fileName();
    int closed = 0;
    Neighbours.CloseSplash = [&] { ++closed; };
    p.CardReloadFlag = -1;
    Load(72);
    Neighbours.CloseSplash = nullptr;
    EXPECT_EQ(Cell(11, 4), Cell(2, 4));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

TEST_F(CardTest, ParametersComeFromTheLayoutFile)
{
    ASSERT_TRUE(Load(58));
    const DesignParams& d = Sheet.Design;
    EXPECT_EQ(d.ImageSource, "Cards");
    EXPECT_EQ(d.ImageFile, "Standard1.bmp");
    EXPECT_EQ(Sheet.ImageFolder, shell::App.ProgramFolder + "/Cards/Images");
    EXPECT_EQ(Sheet.SourceWidth, 285);
    EXPECT_EQ(Sheet.SourceHeight, 462);
    EXPECT_EQ(Sheet.SymbolSize, 13);
    EXPECT_EQ(d.CardOverlay[1], 1);
    EXPECT_EQ(d.CardOverlay[2], 4);
}

} // namespace

namespace {

TEST_F(CardTest, ShippedPicturesAreTheOnesTheProgramLooksFor)
{
    const QString folder = shell::App.ProgramFolder;
    // The install check's spelling; lookups in the program folder ignore letter case.
    EXPECT_TRUE(CardFileExists(folder + "/cards/images/standard2.bmp"));
    const QImage buttons = platform::LoadPictureFile(FindNoCase(folder + "/cards/allbutts.wmf"));
    EXPECT_EQ(buttons.size(), QSize(310, 297));
    // The groups' ground colour, read where the recolouring reads it.
    for (int left : {0, 135, 235})
        EXPECT_EQ(buttons.pixel(left + 2, 2) | kBlack, qRgb(192, 192, 192));
    for (const char* name : {"/Effects/Mahogany.wmf", "/Effects/GreenCloth.wmf", "/CardBack/Tavel.wmf"})
        EXPECT_FALSE(platform::LoadPictureFile(folder + name).isNull()) << name;
    static const int kSizes[5][2] = {{0, 0}, {285, 462}, {355, 576}, {445, 720}, {555, 894}};
    for (const char* design : {"Standard", "Nocturne"})
        for (int size = 1; size <= 4; ++size) {
            const QString stem = QString(design) + QString::number(size);
            EXPECT_TRUE(CardFileExists(folder + "/Cards/Layouts/" + stem + ".txt")) << stem.toStdString();
            const QImage pic = platform::LoadPictureFile(folder + "/Cards/Images/" + stem + ".bmp");
            EXPECT_EQ(pic.size(), QSize(kSizes[size][0], kSizes[size][1])) << stem.toStdString();
        }
}

} // namespace

namespace {

// The calls the build makes into its neighbours, recorded.
class NeighbourCallsTest : public CardTest {
protected:
    NeighbourCalls saved = Neighbours;
    QStringList calls;
    void SetUp() override
    {
        CardTest::SetUp();
        Neighbours = NeighbourCalls{};
        Neighbours.CheckmenuCards = [this](int code) { calls << QString("CheckmenuCards %1").arg(code); };
        Neighbours.SetCardLimits = [this] { calls << "SetCardLimits"; };
        Neighbours.SaveCardSize = [this] { calls << "SaveCardSize"; };
        Neighbours.ColorButtons = [this] { calls << "ColorButtons"; };
        Neighbours.ClearDisplay = [this](int mode) { calls << QString("ClearDisplay %1").arg(mode); };
        Neighbours.SetSlices = [this] { calls << "SetSlices"; };
        Neighbours.CheckCardBounds = [this](int a, int b) { calls << QString("CheckCardBounds %1 %2").arg(a).arg(b); };
    }
    void TearDown() override { Neighbours = saved; }
};

TEST_F(NeighbourCallsTest, BuildRefitsTheTableAndTicksTheMenuUnlessReloading)
{
    window::Main.StartupInProgress = -1;
    table::Display.SheetLoad.LastSheetCardWidth = 72;
    ASSERT_TRUE(Load(112));
    EXPECT_EQ(calls, QStringList({"SetSlices", "CheckCardBounds 3 1", "CheckmenuCards 4", "SetCardLimits", "ColorButtons"}));

    // Same file again: no rebuild, but the closing steps run; after start-up they clear the
    // display and save the size.
    calls.clear();
    window::Main.StartupInProgress = 0;
    window::Main.StartupDone = -1;
    platform::SetPixel(Sheet.CardImages, 5, 5, qRgb(1, 2, 3));
    ASSERT_TRUE(Load(112));
    EXPECT_EQ(platform::PixelAt(Sheet.CardImages, 5, 5), qRgb(1, 2, 3));
    EXPECT_EQ(calls, QStringList({"CheckmenuCards 4", "SetCardLimits", "ColorButtons", "ClearDisplay 4", "SaveCardSize"}));

    // A forced reload rebuilds and leaves all of those alone.
    calls.clear();
    prefs::Prefs.CardReloadFlag = -1;
    EXPECT_FALSE(Load(112));
    EXPECT_NE(platform::PixelAt(Sheet.CardImages, 5, 5), qRgb(1, 2, 3));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
}

} // namespace
