#pragma once
// The card composer: one card face or back at a time into Sheet.Picture1, from the design
// picture in Sheet.Picture2 and the layout values in Sheet.Design.
#include <QString>
#include <QtGlobal>

namespace cards {

inline constexpr char kDefaultCardLang[] = "Anglo-American (A/K/Q/J)";

// Composes card code (an index code; 0 an extra card; negative a back) of the suit row.
void DrawCard(qint16 code, qint16 suitRow, qint16 corners);
// Composes back n (1 to 6).
void DrawCardBack(qint16 n);
// The index code of a rank (1 ace .. 13 king) in the index style CardLang.
qint16 RankIndex(qint16 rank);

// The picture rank (1..13, 0 for an extra card) and letter cell (column 0 or 1, strip row) of
// an index code; false for a code that names no letter.
bool IndexCodeCell(int code, int& rank, int& column, int& stripRow);

} // namespace cards
