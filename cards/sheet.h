#pragma once
// The card sheet: the one entry that builds it for a card width, the build itself, the
// index-style redraw and the alternate backs.
#include <QString>
#include <QtGlobal>

namespace cards {

// Builds the sheet for the width when the design, size or a forced reload asks for it; the
// width comes back as 72 when the design has only the standard size. True on success.
bool LoadCards(qint16& width);
// The same for callers that do not need the width back.
bool LoadCards(int width);
void CreateCards();
void GetImageFile();
void LoadImageFile();
void MakeCardMap(qint16 mode);
void SetCardCorners();

// Alternate backs: the picture of another design's backs, and its copy into the back row.
void LoadAltCardBacks(const QString& design, qint16 size);
void ApplyAltCardbacks();

// The layout file of a design at a size code: program designs under the program folder,
// custom ones (name ending in " *") under the data folder.
QString LayoutFilePath(const QString& design, int sizeCode);

// Size class 1 to 4 of a card width (58, 72, 90, 112), 0 for any other width.
int SizeCodeOfWidth(int width);

} // namespace cards
