#pragma once
// The few things the X11 window system needs said directly; each does nothing on
// another platform plugin (offscreen, Wayland).

class QWidget;

namespace zk::qtui {

// Keeps a top-level window out of task bars and pagers. Call before it is shown.
void KeepOffTaskbar(QWidget* window);

// Gives a top-level window a title that shows nothing: with an empty title Qt would
// show the program's name, and some window managers a name of their own. Call after any change of the title.
void ClearTitle(QWidget* window);

// Frames a top-level window as a fixed tool window: title bar with the close button
// only, no minimise or maximise. Call after the window exists, before it is shown.
void MakeToolWindow(QWidget* window);

// Sends what is waiting for the X server now, for changes made while the program
// is busy and no event loop runs (pointer shape, repaints).
void FlushDisplay();

// Waits until the X server has handed over every event it holds for the program.
void SyncDisplay();

}  // namespace zk::qtui
