#pragma once
// The main window over Qt: Form1's widgets from its design, wired to its handlers.

#include "about_window/frm_about.h"
#include "main_window/form1.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/linux/qt/about.h"
#include "platform/linux/qt/form_window.h"
#include "platform/linux/qt/placement.h"
#include "platform/shell.h"

namespace zk::qtui {

class MainWindow {
public:
    // The lists start on folders' current folder.
    MainWindow(Application& app, Files& files, Shell& shell, Folders& folders);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void Show() { form_.Show(); }

    FormWindow& Form() { return form_; }
    Form1& Handlers() { return form1_; }
    QtPlacement& Placement() { return placement_; }
    QtAboutFactory& AboutWindows() { return aboutFactory_; }

private:
    FormWindow form_;
    QtPlacement placement_;
    QtAboutFactory aboutFactory_;
    SingleAboutWindow about_;
    Form1 form1_;
};

}  // namespace zk::qtui
