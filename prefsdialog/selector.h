#pragma once
// The modal file selector: a file list filtered by the pattern, the current selection, OK and Cancel.
#include <QString>

namespace prefsdialog {

// Shows the selector and returns shell::App.SelectorResult: the chosen file after OK,
// the selection it opened with after Cancel.
QString ShowSelector(const QString& caption, const QString& pattern, const QString& current);

} // namespace prefsdialog
