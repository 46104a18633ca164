#pragma once
// The main window over the forms runtime: Form1 built from Form1Design(), its
// handlers, the About command and the window placement.

#include <memory>

#include "about_window/frm_about.h"
#include "main_window/form1.h"
#include "platform/win32/gui/about_win32.h"
#include "platform/win32/gui/form_window.h"
#include "platform/win32/gui/placement_win32.h"

namespace zk::win32 {

class MainWindow {
public:
    MainWindow(Art& art, Application& app, Files& files, Shell& shell, Folders& folders);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void Show() { form_->Show(); }
    // The process ends when the window goes (Alt+F4 reaches even a borderless window).
    void QuitWhenClosed() { quitWhenClosed_ = true; }

    FormWindow& Form() { return *form_; }
    Form1& Handlers() { return *form1_; }
    SingleAboutWindow& About() { return about_; }

private:
    Win32AboutFactory aboutFactory_;
    SingleAboutWindow about_;
    std::unique_ptr<FormWindow> form_;
    Win32Placement placement_;
    std::unique_ptr<Form1> form1_;
    bool quitWhenClosed_ = false;
};

}  // namespace zk::win32
