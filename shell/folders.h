#pragma once
// The program's folders: the special folders of the per-user layout, made when missing.
#include <QString>

namespace shell {

void SetFileLocations();
QString GetSpecialfolder(int csidl);
QString WindowsVersion();
QString GetWindowsSysDir();

} // namespace shell
