#pragma once
// A program started where no display answers (no DISPLAY, or one pointing nowhere)
// ends with a French line on standard error and kNoDisplayStatus, instead of the
// toolkit's abort with its advice in English.

namespace zk::qtui {

inline constexpr int kNoDisplayStatus = 3;

// Around the QApplication's construction: the toolkit's messages are held back, and
// its fatal one (no platform could be opened) ends the program as said above.
void WatchForNoDisplay();
// Once the application exists: the toolkit's messages go out as before.
void DisplayFound();

}  // namespace zk::qtui
