#pragma once
// Runs a dialog modally like QDialog::exec, but also when something that runs while the dialog
// is being shown (its own activation pumps events) already closed it: exec would then wait for
// a window nobody can see or close.
class QDialog;

namespace platform {

int RunModal(QDialog& dialog);

} // namespace platform
