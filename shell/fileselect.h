#pragma once
// Asking the person for a file in the file selector window.
#include <QString>

namespace shell {

QString GetFileSpec(const QString& title, const QString& searchSpec, const QString& current);

} // namespace shell
