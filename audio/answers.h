#pragma once
// Spoken answers to the open dialog: the program's message box or the end-of-deal window. A word
// that is the caption of one of its buttons presses that button, after a spoken "OK" when the
// dialog has more than one.
#include <QString>
#include <QtGlobal>

namespace audio {

void ProcessDialog();
qint16 IsDialogButton(const QString& word);   // 0 to 3, -1 for none
int CountDialogButtons();

} // namespace audio
