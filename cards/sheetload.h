#pragma once
// The table display's share of the card sheet: sizing it for a card width, having the card
// maker draw it, and putting the card back in use into its back cell.
#include <QString>
#include <QtGlobal>

namespace table {

void LoadCardImages(qint16 width, const QString& layoutFile);
void LoadCustomCard();

} // namespace table
