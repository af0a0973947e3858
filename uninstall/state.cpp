#include "uninstall/state.h"

namespace uninstall {

UninstallState Uninst;

} // namespace uninstall
