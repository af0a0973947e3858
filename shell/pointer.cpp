/*
 * Chooses, loads and applies the program's mouse pointer, and warns a player who double-clicks
 * often. SetMousePointer turns a code into a shape or a picture, AssignMouseIcon loads the picture
 * into one shared cursor, and AssignMousePointer puts shape and cursor on a level: 0 for the
 * program, 1 for the main window. App keeps the codes last loaded and applied, so a repeated
 * request skips that work unless MousePointerRefresh is set.
 */
#include "shell/pointer.h"

#include "online/state.h"
#include "platform/pointer.h"
#include "prefs/state.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "game/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStringList>
#include <utility>

namespace shell {

namespace {

// The picture last loaded: every picture passes through here before a level is given it.
// Made on first use: a pointer made before the application object exists is empty and cannot be
// copied.
QCursor& Cursors()
{
    static QCursor cursors;
    return cursors;
}

bool OnlineMarks()
{
    const auto& l = online::Link;
    return l.OnlineConnected && !l.LinkDropped && !prefs::Prefs.NoOnlineMouse;
}

// Codes without a case, such as 89, 91 and 96, become the default shape.
int WindowsShape(int value)
{
    switch (value) {
    case 90: return platform::kShapeNoDrop;
    case 93: return platform::kShapeSizeWE;
    case 97: return platform::kShapeHourglass;
    case 98: return platform::kShapeArrowHourglass;
    default: return platform::kShapeDefault;
    }
}

void RunMouseTimer(bool on)
{
    if (Neighbours.RunMouseTimer)
        Neighbours.RunMouseTimer(on);
}

} // namespace

// An unknown code gives an empty name, which AssignMouseIcon takes as "keep the held picture".
// Code 96 with online marks and a greyed window gives "bwpointonline".
QString PointerPictureName(int code)
{
    QString name;
    switch (code) {
    case 89: name = "hand"; break;
    case 90: name = "cardnodrop"; break;
    case 91: name = "carddrop"; break;
    case 93: name = "cardshift"; break;
    case 96: name = OnlineMarks() ? "pointonline" : "mousepoint"; break;
    case 97: name = "mousewait"; break;
    case 98: name = OnlineMarks() ? "pwonline" : "pointwait"; break;
    default: return {};
    }
    if (table::GreyOut.WindowGreyed || prefs::Prefs.MonoMouse)
        name.prepend("bw");
    return name;
}

void SetMousePointer(int code)
{
    Trap("General:SetMousePointer", [=] {
        auto& a = App;
        const bool standard = prefs::Prefs.StandardPointers != 0;
        // Automatic play leaves the pointer alone, except for a forced refresh or the wait pointer
        // 98 while online.
        if (strategy::Auto.AutoPlayActive && !a.MousePointerRefresh
            && !(code == 98 && online::Link.OnlineConnected))
            return;
        int target = 0;
        int v = code;
        // 999 clears the program level and aims the code last applied there at the main window
        // instead.
        if (code == 999) {
            platform::SetProgramPointer(platform::kShapeDefault, {});
            target = 1;
            v = a.CurrentPointerCode;
        }
        if (standard) {
            v = WindowsShape(v);
            RunMouseTimer(false);
            // GetMouseFramePos computes only -1, 0 or 1, so -99 stands apart from every measured
            // position.
            a.MouseFramePos = -99;
        } else {
            a.MouseFramePos = qint16(GetMouseFramePos());
            RunMouseTimer(true);
        }
        if (v != a.AppliedPointerValue || a.MousePointerRefresh) {
            // Only the listed values pass straight through as shapes. Any other keeps the custom
            // shape, and its picture must be loaded before AssignMousePointer hands the shared
            // cursor on.
            int shape = platform::kShapeCustom;
            if (v == 0)
                shape = platform::kShapeDefault;
            else if (v == 4 || v == 9 || v == 11 || v == 12 || v == 13)
                shape = v;
            else
                AssignMouseIcon(target, v, a.MousePointerRefresh != 0);
            AssignMousePointer(target, shape);
            a.AppliedPointerValue = qint16(v);
            if (target == 1) {
                a.FormPointerCustom = -1;
            } else {
                // Remembered for a later 999. The window goes back to the default shape whenever
                // the program level changes.
                a.CurrentPointerCode = qint16(v);
                AssignMousePointer(1, platform::kShapeDefault);
                a.FormPointerCustom = 0;
            }
        }
        a.MousePointerRefresh = 0;
    }, code);
}

void AssignMouseIcon(int target, int code, bool force)
{
    Trap("General:AssignMouseIcon", [=] {
        auto& a = App;
        // The same code can need another picture: 96 is "mousepoint" offline and "pointonline"
        // online, so only force brings in the change.
        if (force || code != a.LoadedCursorCode) {
            const QString name = PointerPictureName(code);
            // A picture that cannot be read leaves the one held, as a failed load should.
            if (!name.isEmpty())
                platform::LoadPointerPicture(a.ProgramFolder + "/Cursors/" + name + ".png", Cursors());
            // Recorded even when the code names no picture, so it is not looked up again until
            // another code or a forced load.
            a.LoadedCursorCode = qint16(code);
        }
        // A level that shows its picture now takes the new one at once; otherwise it takes it
        // with the custom shape.
        if (target == 0 && platform::ProgramPointerShape() == platform::kShapeCustom)
            platform::SetProgramPointer(platform::kShapeCustom, Cursors());
    }, target, code, force);
}

void AssignMousePointer(int target, int shape)
{
    Trap("General:AssignMousePointer", [=] {
        if (target == 0)
            platform::SetProgramPointer(shape, Cursors());
        else if (target == 1)
            platform::SetWindowPointer(table::MainWidget(), shape, Cursors());
    }, target, shape);
}

// Returns -1 outside the main window or without one, 0 on its sizing frame and 1 inside, judged by
// the nearest edge.
int GetMouseFramePos()
{
    return Trap("General:GetMouseFramePos", []() -> int {
        QMainWindow* w = table::MainWidget();
        if (!w)
            return -1;
        const QRect r = platform::WindowRectangle(w);
        const int left = r.x();
        const int top = r.y();
        const int right = r.x() + r.width();
        const int bottom = r.y() + r.height();
        const QPoint at = platform::PointerPosition();
        const int dLeft = at.x() - left;
        const int dRight = right - at.x() - 1;
        // Vertical distances count from 1 at the outermost row inside, horizontal ones from 0,
        // hence the differing comparisons below.
        const int dTop = at.y() - top + 1;
        const int dBottom = bottom - at.y();
        // The screen's width in twips: larger than any distance, so the first edge always takes it.
        int smallest = 15 * ((w->screen() ? w->screen()->geometry().width() : 1024));
        enum { Bottom, Top, Right, Left } nearest = Bottom;
        const std::pair<int, decltype(nearest)> edges[] = {{dBottom, Bottom}, {dTop, Top}, {dRight, Right}, {dLeft, Left}};
        for (const auto& [distance, edge] : edges)
            if (distance < smallest) {
                smallest = distance;
                nearest = edge;
            }
        // A maximised or minimised window has no frame zone: every point inside gives 1.
        const bool sized = w->isMinimized() || w->isMaximized();
        if (nearest == Left || nearest == Right) {
            if (smallest < 0)
                return -1;
            // With a frame width of 4, a pointer 3 from the left edge gives 0 and one 4 away gives
            // 1.
            return smallest >= platform::SizingFrameWidth() || sized ? 1 : 0;
        }
        if (smallest <= 0)
            return -1;
        return smallest > platform::SizingFrameHeight() || sized ? 1 : 0;
    });
}

void ResetMousePointer()
{
    Trap("General:ResetMousePointer", [] {
        auto& a = App;
        const bool online = online::Link.OnlineConnected != 0;
        const bool standard = prefs::Prefs.StandardPointers != 0;
        if (online && strategy::Auto.AutoPlayActive)
            return;
        if (online && !standard) {
            const bool overBar = Neighbours.MouseOverStatusBar && Neighbours.MouseOverStatusBar();
            // The flag makes SetMousePointer reapply an unchanged code. In the offline branch
            // below it also gets past the automatic play check.
            a.MousePointerRefresh = -1;
            SetMousePointer(game::Deal.MustWait && !overBar ? 98 : 96);
            // SetMousePointer clears the flag only as its last step, so this covers a call that
            // ends sooner.
            a.MousePointerRefresh = 0;
        } else if (platform::ProgramPointerShape() == platform::kShapeDefault && !standard) {
            a.MousePointerRefresh = -1;
            SetMousePointer(96);
            a.MousePointerRefresh = 0;
        }
    });
}

void TrapDoubleClick()
{
    Trap("General:TrapDoubleClick", [] {
        auto& a = App;
        a.DoubleClickCount = qint16(a.DoubleClickCount + 1);
        // The fourth double-click brings the warning.
        if (a.DoubleClickCount <= 3)
            return;
        // Set back before the modal box opens, so double-clicks made meanwhile cannot open a
        // second one. From -50 it takes 54 more to warn again.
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
