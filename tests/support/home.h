#pragma once
// Every test binary runs in a fresh temporary home, so no test touches a real user's files.
#include <QString>

namespace testsupport {

// Makes the temporary home with its data, config, runtime and documents folders and points HOME
// and the XDG folders at it; returns it, or an empty text when it could not be made.
QString MakeTestHome();
// Removes the home unless CORVANE_KEEP_TEST_HOME is set.
void RemoveTestHome(const QString& home);

} // namespace testsupport
