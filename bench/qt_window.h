#pragma once
// The real Qt main window over the system's services, shown and exposed, as the
// zerkane program builds it.

#include <memory>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/main_window.h"
#include "platform/shell.h"

namespace zk::bench {

// One pass over the waiting events.
void Settle();

class SystemMainWindow {
public:
    SystemMainWindow();
    zk::qtui::MainWindow& Main() { return main_; }
    zk::qtui::FormWindow& Form() { return main_.Form(); }
    zk::qtui::QtApplication& App() { return app_; }

private:
    zk::qtui::QtApplication app_;
    std::unique_ptr<zk::Files> files_;
    std::unique_ptr<zk::Shell> shell_;
    std::unique_ptr<zk::Folders> folders_;
    zk::qtui::MainWindow main_;
};

}  // namespace zk::bench
