#pragma once
// Warnings for actions the rules or the moment refuse: rung on the bell, shown on the status bar
// (or in a box when the person prefers boxes) and spoken.
#include <QString>
#include <QtGlobal>

namespace shell {

// A warning by its code; 0 withdraws the notice shown. Codes outside the warning table are
// ignored.
void ErrorMessage(qint16 code);
// The text shown for a warning code; empty for a code outside the table.
QString ErrorText(qint16 code);
// The spoken form of a warning code; empty for a code outside the table.
QString ErrorSpeak(qint16 code);
// A short explanation of what the person can do now (the box's "Assist" button, the Assist command).
void ShowWizard();

inline constexpr char kWarningCaption[] = "You Can't Do That";

} // namespace shell
