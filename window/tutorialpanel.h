#pragma once
// The tutorial's panel under the status bar: the explanation, its notes, and the "Help", "Stop"
// and "Next >>" buttons, with the room the main window makes for it.
#include <Qt>

class QLabel;
class QPushButton;

namespace window {

void TryTutorialUnderbar();
void ShowUnderbarArea(bool visible);
void ShowTutorialLabels();
void EnableTutorialButtons(bool enabled);
// The end of the tutorial: the panel down, the window and the person's preferences back.
void CloseTutorialPanel();

// The buttons' handlers: 0 "Help", 1 "Stop", 2 "Next >>".
void Command1_Click(int index);
void Command1_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// The panel's controls, for the tests; null while no panel was made.
QLabel* TutorialLabel(int index);
QPushButton* TutorialButton(int index);

} // namespace window
