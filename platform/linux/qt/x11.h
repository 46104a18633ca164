#pragma once
// The few things the X11 window system needs said directly; each does nothing on
// another platform plugin (offscreen, Wayland).

class QWidget;

namespace zk::qtui {

// Keeps a top-level window out of task bars and pagers. Call before it is shown.
void KeepOffTaskbar(QWidget* window);

// Gives a top-level window a title that is really empty: with an empty title Qt
// would show the program's name. Call after any change of the title.
void ClearTitle(QWidget* window);

// Sends what is waiting for the X server now, for changes made while the program
// is busy and no event loop runs (pointer shape, repaints).
void FlushDisplay();

// Waits until the X server has handed over every event it holds for the program.
void SyncDisplay();

}  // namespace zk::qtui
