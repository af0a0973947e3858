#pragma once
// Choosing the card to lead.
#include <QtGlobal>

namespace strategy {

qint16 BestLeadPhase1();   // slot of the working hand
qint16 BestLeadPhase2();

// Whether a card may be spent on the face-up stock card in a first-half lead: the dearer the
// stock card, the higher the card the side is willing to risk on it.
bool QualifiesForStock(qint16 card, qint16 stockCard);

} // namespace strategy
