/*
 * Builds a card picture in Sheet.Picture1 by copying pieces of the design picture, Sheet.Picture2,
 * in layers. A face gets a white box with a black edge, then its background cell, the corner
 * indices, and pips or court symbols; a back is a single copy into the same box. Later layers
 * cover earlier ones, and the half-turn copies read what is already drawn, so the order of the
 * steps matters. Symbols are copied with a key colour left out, both it and the mark for narrow
 * symbols being read from the top row of the design picture itself. Each composition replaces the
 * last, so the result must be used before the next call.
 */
#include "cards/compose.h"

#include "cards/copy.h"
#include "cards/state.h"
#include "prefs/state.h"
#include "shell/error.h"

#include <cmath>

namespace cards {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// Element (k, n) of the design picture's strip and its narrow mark.
struct Strip {
    // Symbols are S square and lie m = S + 1 apart, starting in the fifth cell column. With W = 71
    // and S = 15, X(1) is 284 + 1 + 16 = 301 and Y(16) is 257.
    int W, H, S, m;
    QRgb marker;
    int X(int k) const { return 4 * W + 1 + k * m; }
    int Y(int n) const { return 1 + n * m; }
    // A marker pixel at the symbol's top right says that it is one pixel narrower. Callers then
    // copy S - 1 columns, which also keeps the mark off the card.
    bool Narrow(int k, int n) const
    {
        return platform::PixelAt(Sheet.Picture2, X(k) + S - 1, Y(n)) == marker;
    }
};

Strip CurrentStrip()
{
    Strip s{Sheet.CellWidth, Sheet.CellHeight, Sheet.SymbolSize, Sheet.SymbolSize + 1,
            platform::PixelAt(Sheet.Picture2, 1, 0)};
    return s;
}

qint32 KeyColour()
{
    return platform::ToColorRef(platform::PixelAt(Sheet.Picture2, 0, 0));
}

// Halves go to the even neighbour.
int RoundEven(double v)
{
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

void Masked(int x, int y, int w, int h, int sx, int sy)
{
    TransBlt(Sheet.Picture1, x, y, w, h, Sheet.Picture2, sx, sy, KeyColour());
}

// Draws the top left corner first and makes the others from it, so the background must already be
// in place. Codes with no letter cell never get here, as DrawCard refuses them; code 0 has no
// symbols to draw.
void IndexCorners(int code, int r, int s, int corners)
{
    const DesignParams& d = Sheet.Design;
    const Strip st = CurrentStrip();
    const int W = st.W, H = st.H, S = st.S;
    const int CW = d.CornerWidth, CH = d.CornerHeight, YS = d.CardIndSuitY, YN = d.CardIndNumY;
    const int X = (CW - S) / 2 + 1;
    const bool lettered = code >= 1 && code <= 33;
    int f1 = 0, f2 = 0, lk = 0, ln = 0;
    if (lettered) {
        int rank = 0;
        IndexCodeCell(code, rank, lk, ln);
        // Suits 2 and 3 take their letters from a second pair of columns, two to the right.
        if (s == 2 || s == 3)
            lk += 2;
        f1 = st.Narrow(s - 1, 17) ? 1 : 0;
        f2 = st.Narrow(lk, ln) ? 1 : 0;
        // Cut off at the corner's height, since only the CW by CH block is turned afterwards. With
        // YS 20, S 15 and CH 30, 11 rows are left.
        const int hs = YS + S - 1 > CH ? CH - YS + 1 : S;
        if (hs > 0)
            Masked(X, YS, S - f1, hs, st.X(s - 1), st.Y(17));
        const int hn = YN + S - 1 > CH ? CH - YN + 1 : S;
        if (hn >= 1)
            Masked(X, YN, S - f2, hn, st.X(lk), st.Y(ln));
    }
    // The half turn is about the card's centre: on a 71 by 96 card, (1, 1) goes to (69, 94). An
    // extra card with FixedJokers set keeps the corners of its background.
    if (!(r == 0 && d.FixedJokers != 0))
        platform::HalfTurnBlt(Sheet.Picture1, W - 2, H - 2, CW, CH, Sheet.Picture1, 1, 1);
    if (corners == 4 && (r > 0 || d.FixedJokers == 0)) {
        if (lettered) {
            // Adding f2 makes up for the narrower copy, so the gap to the right edge equals the
            // one on the left.
            Masked(W - X - S + f2, YN, S - f2, S, st.X(lk), st.Y(ln));
            Masked(W - X - S + f1, YS, S - f1, S, st.X(s - 1), st.Y(17));
            platform::HalfTurnBlt(Sheet.Picture1, CW + 1, H - 2, CW, CH, Sheet.Picture1, W - 2 - CW, 1);
        } else {
            platform::BitBlt(Sheet.Picture1, W - 1 - CW, 1, CW, CH, Sheet.Picture1, 1, 1, platform::SRCCOPY);
            // Takes the bottom right corner, which the half turn above has already filled.
            platform::BitBlt(Sheet.Picture1, 1, H - 1 - CH, CW, CH, Sheet.Picture1, W - 1 - CW,
                             H - 2 - CH, platform::SRCCOPY);
        }
    }
}

void Pips(int r, int s)
{
    const DesignParams& d = Sheet.Design;
    const Strip st = CurrentStrip();
    const int W = st.W, H = st.H, S = st.S, S2 = S / 2;
    const int f = st.Narrow(s - 1, 16) ? 1 : 0;
    // T and B are the top and bottom pip rows, mirrored about the middle, and D is the way between
    // them. With H = 96, S = 15 and PipSuitY = 20, T is 15, B is 66 and D is 51; the inner pips of
    // an eight then start at 32 and 49.
    const int T = d.PipSuitY - S2 + 2;
    const int B = H - d.PipSuitY - S2 - 3;
    const int D = B - T;
    const int C = d.PipSuitY - S2 + 1;
    const int A = d.CentPipAdjY[s];
    const int L = d.PipSuitX - S2;
    const int R = W - L - S + f;
    const int M3 = (W - S) / 2 + 1;
    const int Mc = RoundEven((W - S + f) / 2.0);
    auto up = [&](int x, int y) { Masked(x, y, S - f, S, st.X(s - 1), st.Y(16)); };
    auto down = [&](int x, int y) { Masked(x, y, S - f, S, st.X(s - 1), st.Y(19)); };

    if (r == 2 || r == 3) {
        up(M3, T);
        down(M3, B);
        if (r == 3)
            up(M3, C + D / 2 + A);
        return;
    }
    up(L, T);
    up(R, T);
    down(L, B);
    down(R, B);
    // The four corner pips serve every rank from 4 up. Six and seven add two at half height, eight
    // to ten add four at the thirds, and the switch adds the middle ones: one for 5, 7 and 9, two
    // for 10.
    if (r == 6 || r == 7) {
        up(L, T + D / 2);
        up(R, T + D / 2);
    }
    if (r >= 8) {
        up(L, T + D / 3);
        up(R, T + D / 3);
        down(L, B - D / 3);
        down(R, B - D / 3);
    }
    switch (r) {
    case 5:
    case 9: up(Mc, C + D / 2 + A); break;
    case 7: up(Mc, C + D / 4); break;
    case 10:
        up(Mc, C + D / 6);
        down(Mc, C + (5 * D) / 6);
        break;
    default: break;
    }
}

void CourtSymbols(int r, int s)
{
    const DesignParams& d = Sheet.Design;
    const Strip st = CurrentStrip();
    const int W = st.W, H = st.H, S = st.S, S2 = S / 2;
    // 1 is the left side, 2 the right and 3 both; jack, queen and king use entries 1 to 3.
    const int side = d.PicSuitSide[r - 10];
    const int X = d.PicSuitX - S2;
    const int Y = d.PicSuitY - S2 - 1;
    const int O = d.RightPicOffset[s];
    auto up = [&](int x, int y) { Masked(x, y, S, S, st.X(s - 1), st.Y(18)); };
    auto down = [&](int x, int y) { Masked(x, y, S, S, st.X(s - 1), st.Y(20)); };
    if (side == 1 || side == 3) {
        up(X, Y);
        // With PictureSym set the lower symbols are left out, because DrawCard then turns the
        // upper half over the lower.
        if (d.PictureSym == 0)
            down(W - X - S, H - Y - S);
    }
    if (side == 2 || side == 3) {
        up(W - S - X + O, Y);
        if (d.PictureSym == 0)
            down(X - O, H - Y - S);
    }
}

void NewComposition()
{
    const int W = Sheet.CellWidth, H = Sheet.CellHeight;
    platform::Picture& p1 = Sheet.Picture1;
    p1.SetSize(W, H);
    // The white box covers the whole picture, so nothing of the card before shows through.
    platform::FillBox(p1, 0, 0, W - 1, H - 1, kWhite);
    platform::DrawBox(p1, 0, 0, W - 1, H - 1, kBlack);
}

} // namespace

bool IndexCodeCell(int code, int& rank, int& column, int& stripRow)
{
    struct Cell { int code, rank, k, n; };
    static constexpr Cell kCells[] = {
        {1, 1, 0, 6},    {11, 11, 1, 4},  {12, 12, 0, 5},  {13, 13, 1, 5},  {16, 11, 1, 7},
        {20, 12, 1, 9},  {21, 12, 0, 10}, {22, 13, 1, 10}, {23, 1, 0, 11},  {24, 11, 1, 11},
        {25, 11, 0, 12}, {26, 1, 1, 12},  {27, 12, 0, 13}, {28, 1, 1, 13},  {29, 11, 0, 14},
        {30, 12, 1, 14}, {31, 13, 0, 15}, {32, 13, 0, 7},  {33, 11, 0, 10},
    };
    // Number codes are packed two to a row: 7 gives column 1, row 2. The other codes come from the
    // table, where several letters may stand for one rank. The outputs are left alone when the
    // code is not found.
    if (code >= 2 && code <= 10) {
        rank = code;
        column = (code - 2) % 2;
        stripRow = (code - 2) / 2;
        return true;
    }
    for (const Cell& c : kCells) {
        if (c.code == code) {
            rank = c.rank;
            column = c.k;
            stripRow = c.n;
            return true;
        }
    }
    return false;
}

void DrawCard(qint16 code, qint16 suitRow, qint16 corners)
{
    shell::Trap("Cardmake:DrawCard", [&] {
        if (code < 0) {
            DrawCardBack(qint16(-code));
            return;
        }
        if (suitRow < 1 || suitRow > 4)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        int r = 0, k = 0, n = 0;
        // Code 0 skips the lookup and keeps r at 0, which marks an extra card in all the steps
        // below.
        if (code != 0 && !IndexCodeCell(code, r, k, n))
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        const DesignParams& d = Sheet.Design;
        const int W = Sheet.CellWidth, H = Sheet.CellHeight;
        const int s = suitRow;
        NewComposition();

        // The background from the design picture's cell.
        int cellColumn = -1, cellRow = -1;
        if (r == 1) { cellColumn = 0; cellRow = s - 1; }
        else if (r >= 11) { cellColumn = r - 10; cellRow = s - 1; }
        else if (r >= 2 && d.CardFrame == 1) { cellColumn = 4; cellRow = 5; }
        else if (r == 0) { cellColumn = (s == 1 || s == 4) ? 1 : 0; cellRow = 4; }
        // A number card without CardFrame 1 has no cell and stays on the white ground. The copy
        // stops one pixel short of each side, leaving the black edge.
        if (cellColumn >= 0)
            platform::BitBlt(Sheet.Picture1, 1, 1, W - 2, H - 2, Sheet.Picture2,
                             cellColumn * W + 1, cellRow * H + 1, platform::SRCCOPY);

        IndexCorners(code, r, s, corners);
        if (r >= 2 && r <= 10)
            Pips(r, s);
        if (r == d.CardOverlay[1] && s == d.CardOverlay[2])
            Masked(1, 1, W - 2, H - 2, 4 * W + 1, 4 * H + 1);
        if (r >= 11) {
            CourtSymbols(r, s);
            // Has to be last: it copies the upper half with its background, indices, overlay and
            // symbols.
            if (d.PictureSym != 0)
                platform::HalfTurnBlt(Sheet.Picture1, W - 1, H - 1, W, H / 2, Sheet.Picture1, 0, 0);
        }
    }, code, suitRow, corners);
}

void DrawCardBack(qint16 n)
{
    shell::Trap("Cardmake:DrawCardBack", [&] {
        if (n < 1 || n > 6)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        const int W = Sheet.CellWidth, H = Sheet.CellHeight;
        NewComposition();
        // Backs lie on a grid of fifths by sixths of the source picture: 1 and 2 in the fifth row
        // from the third column, 3 to 6 in the last row from the first. For a 355 by 576 source,
        // back 1 starts at (143, 385) and back 3 at (1, 481).
        const int x = n <= 2 ? RoundEven((n + 1) * Sheet.SourceWidth / 5.0) + 1
                             : RoundEven((n - 3) * Sheet.SourceWidth / 5.0) + 1;
        const int y = n <= 2 ? RoundEven(4 * Sheet.SourceHeight / 6.0) + 1
                             : RoundEven(5 * Sheet.SourceHeight / 6.0) + 1;
        platform::BitBlt(Sheet.Picture1, 1, 1, W - 2, H - 2, Sheet.Picture2, x, y, platform::SRCCOPY);
    }, n);
}

qint16 RankIndex(qint16 rank)
{
    qint16 result = rank;
    shell::Trap("Cardmake:RankIndex", [&] {
        struct Style { const char* name; qint16 ace, jack, queen, king; };
        static constexpr Style kStyles[] = {
            {"German (A/K/D/B)", 1, 16, 20, 13},
            {"French/Spanish (A/R/D/V)", 1, 33, 20, 32},
            {"Dutch (A/H/V/B)", 1, 16, 21, 22},
            {"Italian (A/R/D/F)", 1, 24, 20, 32},
            {"Russian (T/K/D/B)", 26, 16, 27, 13},
            {"Norwegian/Swedish (E/K/D/Kn)", 23, 25, 20, 13},
            {"Danish (E/K/D/B)", 23, 16, 20, 13},
            {"Finnish/Numerals (1/13/12/11)", 28, 29, 30, 31},
        };
        // Ranks 2 to 10, and every rank in a style that is not listed, keep their own number as
        // the code. In the Italian style a jack, 11, becomes 24.
        qint16 code = rank;
        for (const Style& st : kStyles) {
            if (prefs::Prefs.CardLang != QLatin1String(st.name))
                continue;
            if (rank == 1) code = st.ace;
            else if (rank == 11) code = st.jack;
            else if (rank == 12) code = st.queen;
            else if (rank == 13) code = st.king;
        }
        result = code;
    }, rank);
    return result;
}

} // namespace cards
