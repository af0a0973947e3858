#pragma once
// The update check and the installer files that earlier updates left in the download area.
#include <QString>
#include <QtGlobal>

namespace commands {

// The update check's server, "https://host" (plain http only to this machine); empty when this
// build names none. Set at build time; tests point it at a server of their own.
QString& UpdateServer();

// The published build number as text, or "0" when it cannot be had.
QString OnlineBuildNumber();
void ClickMenuUpdate();
// Mode 1 counts and sizes the installer files and shows or hides the Admin item; mode 3 deletes
// them all and hides it, or offers those that could not be deleted. Returns the number of files
// found, or with mode 3 the number deleted.
qint32 DownloadAdmin(int mode);
// The Admin item's caption for a total size, "Manage Old Install Files (12KB)".
QString OldInstallCaption(quint64 totalBytes);
void clickmenuOldInstalls();

} // namespace commands
