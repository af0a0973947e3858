#pragma once
// Warnings for actions the rules refuse: on the status bar and spoken, or in a box.
#include <QString>
#include <QtGlobal>

namespace shell {

// A warning for an action the rules refuse; 0 withdraws the warning shown.
void ErrorMessage(qint16 code);
QString ErrorText(qint16 code);

} // namespace shell
