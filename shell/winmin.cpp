#include "shell/winmin.h"

#include "prefs/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "window/mainform.h"

namespace shell {

void SetTrayNID()
{
    Trap("Winmin:SetTrayNID", [] { App.TrayTip = kMainCaption; });
}

void ResizeCheck()
{
    // Without an icon in the notification area a minimised window stays on the taskbar, which
    // is where the window system keeps it already.
    Trap("Winmin:ResizeCheck", [] {});
}

bool SleepExit()
{
    return Trap("Winmin:SleepExit", [] {
        if (prefs::Prefs.ExitMode == 0)
            return false;
        if (prefs::Prefs.NoRUSure)
            return true;
        return ShowMessage("Are You Sure?", 2, "Yes", "No", "", "", 1, QString("Exit ") + kProductName) == 1;
    });
}

void ExittoTaskbar()
{
    Trap("Winmin:ExittoTaskbar", [] {
        if (window::MainForm* w = window::MainWindow())
            w->hide();
    });
}

} // namespace shell
