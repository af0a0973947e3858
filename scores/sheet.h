#pragma once
// The score sheet's arithmetic, apart from the drawing: how many deal rows fit and how the two
// column heads are fitted into half the sheet.
#include <QPair>
#include <QString>
#include <functional>

namespace scores {

// One line of the sheet: 7 heading, 18 carried forward, 8 a deal, 19 and 20 totals, 4 the deal
// in play. Any other kind writes nothing.
void WriteToScoreSheet(int kind, qint32 person, qint32 computer);
// A line down the middle of the sheet, from one text line below its top to its bottom.
void DrawSheetDivider();

// The two column heads before they are fitted: "Me" and "You", the other way round, or the
// player's name and the opponent's (its skill offline, the partner's name online).
QPair<QString, QString> ColumnHeads();

// Deal rows a sheet of height H holds with a line height T, halves rounded to the even number.
int RowsThatFit(double H, double T);

struct HeadsFit {
    QString Left, Right;
    bool Shrink = false;   // the heads are too wide for their halves
    double NewSize = 0;    // the font size that would fit the right head
};
HeadsFit FitHeads(const QString& left, const QString& right, double W, double size,
                  const std::function<double(const QString&)>& width);
// Drops up to six last characters of each head while it is wider than 0.95 of its half.
HeadsFit TruncateHeads(const QString& left, const QString& right, double W,
                       const std::function<double(const QString&)>& width);

} // namespace scores
