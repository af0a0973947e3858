#include "shell/pointer.h"

#include "game/state.h"
#include "online/state.h"
#include "platform/pointer.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"

#include <QMainWindow>
#include <QStringList>

namespace shell {

void SetMousePointer(int code)
{
    Trap("General:SetMousePointer", [=] {
        auto& a = App;
        const int wanted = code == 999 ? a.CurrentPointerCode : code;
        if (wanted == a.CurrentPointerCode && !a.MousePointerRefresh && code != 999)
            return;
        if (code != 999)
            a.CurrentPointerCode = qint16(code);
        // The program's own pointer pictures come with the pointer preferences; until then the
        // system's shapes stand for them.
        const platform::PointerShape shape = wanted == 97 ? platform::PointerShape::Wait
                                             : wanted == 98 ? platform::PointerShape::Busy
                                                            : platform::PointerShape::Normal;
        platform::ShowPointer(table::MainWidget(), shape);
    }, code);
}

void ResetMousePointer()
{
    Trap("General:ResetMousePointer", [] {
        if (online::Link.OnlineConnected) {
            // The computer plays for the person online: its own pointer stays.
            if (strategy::Auto.AutoPlayActive)
                return;
            if (game::Deal.MustWait) {
                SetMousePointer(98);
                return;
            }
        }
        SetMousePointer(999);
    });
}

void TrapDoubleClick()
{
    Trap("General:TrapDoubleClick", [] {
        auto& a = App;
        a.DoubleClickCount = qint16(a.DoubleClickCount + 1);
        if (a.DoubleClickCount <= 3)
            return;
        a.DoubleClickCount = -50;
        SoundBell();
        const QString text = QStringList{"Corvane Duel has noticed that you use double-clicks",
                                         "rather frequently.",
                                         "",
                                         "Although Corvane Duel protects against this, sometimes",
                                         "this practice can cause unpredictable game processing",
                                         " errors.",
                                         "",
                                         "For safety, please use single mouse-clicks only."}
                                 .join("\r\n");
        ShowMessage(text, 1, "OK", "", "", "", 1, "Corvane Duel Advisory");
    });
}

} // namespace shell
