#pragma once
// What the machine offers, asked once early in the start, and the start log that traces how far
// a start came.
#include <QString>

namespace shell {

inline constexpr char kStartLogFile[] = "cvstart.log";

// Whether the machine has a sound output (and then the volume the person has set), whether it
// can play music, and the screen's twips per pixel.
void GetSysDetails();
// Twips per pixel for a screen of that many dots per inch, as a whole number (15 at 96).
int TwipsPerPixelFor(double dotsPerInch);
// The real system in one line: its name, the kernel and the machine.
QString DescribeSystem();

// Appends one line to the start log in the data folder; a log that cannot be written is passed over.
void Logit(const QString& text);
// The start log's full name.
QString StartLogPath();

} // namespace shell
