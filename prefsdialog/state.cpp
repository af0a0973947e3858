#include "prefsdialog/state.h"

namespace prefsdialog {

PrefDialogState PrefDialog;

} // namespace prefsdialog
