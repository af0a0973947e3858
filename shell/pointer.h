#pragma once
// The mouse pointer by code: 96 normal, 97 wait, 98 busy (both with the online mark in an online
// game), 89 the hand over a web link, 90 a dragged card cannot go here, 91 it can be played here,
// 93 it moves within the hand; 999 moves the pointer shown from the whole program to the main
// window alone. A saved shape handed back works as a code.
#include <QString>

namespace shell {

void SetMousePointer(int code);
// The pointer that fits the moment: the busy one while an online game waits on an action, else
// the normal one, each drawn afresh.
void ResetMousePointer();
// Gives the target (0 the whole program, 1 the main window) the picture of the code, loading it
// when it is not the one held or when forced.
void AssignMouseIcon(int target, int code, bool force);
void AssignMousePointer(int target, int shape);
// 1 inside the main window (or it is minimised or maximised), 0 on its sizing frame, -1 outside.
int GetMouseFramePos();
// The name of the picture a code shows now ("mousepoint", "bwpwonline"); empty for a code without one.
QString PointerPictureName(int code);
// Counts a double-click on the table; the fourth, and every 54th after it, brings the advisory
// to use single clicks.
void TrapDoubleClick();

} // namespace shell
