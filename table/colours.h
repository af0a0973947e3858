#pragma once
// The colours of the table's areas: choosing one in the colour dialog with the sixteen custom
// colours kept across runs, putting the colour preferences on the areas, and redrawing the
// table after a change.
#include <QtGlobal>

namespace table {

// The colour dialog, opened on the current colour (stored 0x00BBGGRR); the chosen colour, or
// the current one when the dialog is cancelled. The flags are the dialog's own (3 opens it on
// the current colour with its custom colours shown; this dialog always shows them).
qint32 GetNewColor(qint32 current, qint32 flags);
// The colour preferences on the areas.
void ShowColors();
// The table drawn again in its new colours, without laying it out again.
void RedisplayColors();

} // namespace table
