#pragma once
// The program-wide services of the forms runtime over Qt.

#include <memory>

#include "platform/forms.h"

namespace zk::qtui {

// Before the QApplication exists: the X platform wherever an X server answers; one
// design pixel is one screen pixel and text is laid out at 96 dpi, whatever the
// screen reports. The signals that end the program are held (HoldEndSignals) if main
// has not done so yet.
void PrepareQt();
// After it exists: the same widget style and light palette on every desktop.
void StyleApplication();

class EndSignalWatch;

// True between BeginRun and EndRun: the windows refuse their handlers and closing.
bool RunGoingOn();
// During a run, from the progress path at a bounded rate: lets the windows repaint
// what was exposed and answer the window manager, while pointer, keys and close
// requests wait for the run's end (where they are dropped).
void KeepAliveDuringRun();

// The signals that end the program end it at once outside a run; one that comes
// during a run ends it once the run is over (exit status 128 + its number).
class QtApplication final : public Application {
public:
    QtApplication();
    ~QtApplication() override;
    // The hourglass covers every window of the program, the About window included.
    void SetPointer(Pointer pointer) override;
    void Beep() override;
    void DoEvents() override;
    void BeginRun() override;
    void EndRun() override;
    [[noreturn]] void End() override;

private:
    [[noreturn]] static void EndBy(int signo);

    bool busy_ = false;
    int held_ = 0;  // the first ending signal that came during the run
    std::unique_ptr<EndSignalWatch> signals_;
};

}  // namespace zk::qtui
