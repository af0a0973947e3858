#pragma once
// The system's standard message box with the stop icon and one OK button, and the clipboard.
#include <QString>

namespace platform {

void StandardErrorBox(const QString& title, const QString& text);
// The same box without an icon.
void StandardPlainBox(const QString& title, const QString& text);
void SetClipboardText(const QString& text);
QString ClipboardText();

// Ends the process at once: no further step of the program runs.
[[noreturn]] void EndProcessNow(int code);

} // namespace platform
