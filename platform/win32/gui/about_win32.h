#pragma once
// The About window over the forms runtime: built from FrmAboutDesign() with its
// handlers, no owner, one per process through SingleAboutWindow.

#include <memory>

#include "about_window/frm_about.h"
#include "platform/win32/gui/form_window.h"

namespace zk::win32 {

class AboutWindow final : public AboutWindowHandle {
public:
    AboutWindow(SingleAboutWindow& rule, Art& art, Application& app, Shell& shell);
    ~AboutWindow() override;
    void BringToFront() override;
    FormWindow& Form() { return *form_; }

private:
    SingleAboutWindow& rule_;
    std::unique_ptr<FormWindow> form_;
    std::unique_ptr<frmAbout> handlers_;
};

class Win32AboutFactory final : public AboutWindowFactory {
public:
    Win32AboutFactory(Art& art, Application& app, Shell& shell)
        : art_(art), app_(app), shell_(shell) {}
    std::unique_ptr<AboutWindowHandle> Build(SingleAboutWindow& about) override;

private:
    Art& art_;
    Application& app_;
    Shell& shell_;
};

}  // namespace zk::win32
