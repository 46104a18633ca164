#pragma once
// The application-wide services of the forms runtime: the pointer over every window
// of the program, the beep, one pass of waiting events, the end; and the message loop.

#include <windows.h>

#include "platform/forms.h"

namespace zk::win32 {

class Win32Application final : public Application {
public:
    // The hourglass and the arrow are loaded here, with the program's start.
    Win32Application();
    void SetPointer(Pointer pointer) override;
    void Beep() override;
    void DoEvents() override;
    // A GUI program gets no console control events to hold. During a run the windows
    // refuse WM_CLOSE and WM_QUERYENDSESSION (a logoff) and raise no handler; at its
    // end the input that came meanwhile is dropped.
    void BeginRun() override;
    void EndRun() override;
    [[noreturn]] void End() override;
};

// True while the hourglass covers every window of the program.
bool PointerBusy();
// True between BeginRun and EndRun.
bool RunGoingOn();
// The system's shapes, looked up once.
HCURSOR Hourglass();
HCURSOR Arrow();
// Puts the pointer shape that belongs where the pointer is now.
void RefreshPointer();

// One message: the windows' keyboard handling first, then its window procedure.
void Deliver(MSG& msg);
// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace zk::win32
