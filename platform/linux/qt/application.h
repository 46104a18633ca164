#pragma once
// The program-wide services of the forms runtime over Qt.

#include "platform/forms.h"

namespace zk::qtui {

// Before the QApplication exists: the X platform wherever an X server answers; one
// design pixel is one screen pixel and text is laid out at 96 dpi, whatever the
// screen reports. The signals that end the program are blocked here, before the
// toolkit starts threads of its own, so that only the user-interface thread ever
// takes them (QtApplication unblocks them there).
void PrepareQt();
// After it exists: the same widget style and light palette on every desktop.
void StyleApplication();

class QtApplication final : public Application {
public:
    QtApplication();
    // The hourglass covers every window of the program, the About window included.
    void SetPointer(Pointer pointer) override;
    void Beep() override;
    void DoEvents() override;
    void BeginRun() override;
    void EndRun() override;
    [[noreturn]] void End() override;

private:
    bool busy_ = false;
};

}  // namespace zk::qtui
