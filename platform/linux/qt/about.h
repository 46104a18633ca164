#pragma once
// The About window over Qt: built from its design on request, one at a time.

#include <memory>

#include "about_window/frm_about.h"
#include "platform/forms.h"
#include "platform/linux/qt/form_window.h"
#include "platform/shell.h"

namespace zk::qtui {

class QtAboutFactory;

class QtAboutWindow final : public AboutWindowHandle {
public:
    QtAboutWindow(QtAboutFactory& factory, Application& app, Shell& shell,
                  SingleAboutWindow& about);
    ~QtAboutWindow() override;

    void BringToFront() override;
    FormWindow& Form() { return form_; }

private:
    QtAboutFactory& factory_;
    FormWindow form_;
    frmAbout handlers_;
};

// Windows of their own: no owner, so a main window placed above the others stays
// above this one too.
class QtAboutFactory final : public AboutWindowFactory {
public:
    QtAboutFactory(Application& app, Shell& shell) : app_(app), shell_(shell) {}
    std::unique_ptr<AboutWindowHandle> Build(SingleAboutWindow& about) override;
    // The About window that exists now, open or closed; nullptr when there is none.
    QtAboutWindow* Current() const { return current_; }

private:
    friend class QtAboutWindow;
    Application& app_;
    Shell& shell_;
    QtAboutWindow* current_ = nullptr;
};

}  // namespace zk::qtui
