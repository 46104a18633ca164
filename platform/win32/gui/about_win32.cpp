/*
 * Builds the About form with its handlers and shows it, or raises one already open. Form events
 * pass through a hook to the handlers, which are bound to that form.
 */
#include "platform/win32/gui/about_win32.h"

namespace zk::win32 {

AboutWindow::AboutWindow(SingleAboutWindow& rule, Art& art, Application& app, Shell& shell)
    : rule_(rule) {
    FormHooks hooks;
    hooks.events = [this](std::string_view control, Event event, const MouseArgs& args) {
        // Null while the form is being built and once the destructor has reset it: events arriving
        // then are dropped.
        if (handlers_) handlers_->Dispatch(control, event, args);
    };
    // Closed by the user: the rule lets go of this window at its next Show().
    hooks.destroyed = [this] { rule_.Closed(*this); };
    form_ = std::make_unique<FormWindow>(FrmAboutDesign(), art, nullptr, std::move(hooks));
    handlers_ = std::make_unique<frmAbout>(BindFrmAbout(*form_, app), shell);
}

AboutWindow::~AboutWindow() {
    // Handlers go first, as they are bound to the form.
    handlers_.reset();
    form_.reset();
}

void AboutWindow::BringToFront() {
    const HWND hwnd = form_->Hwnd();
    if (!hwnd) return;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd);
}

std::unique_ptr<AboutWindowHandle> Win32AboutFactory::Build(SingleAboutWindow& about) {
    auto window = std::make_unique<AboutWindow>(about, art_, app_, shell_);
    // A form that did not open is destroyed here, never shown.
    if (!window->Form().IsOpen()) return nullptr;
    window->Form().Show();
    return window;
}

}  // namespace zk::win32
