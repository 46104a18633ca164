/*
 * Builds the window first and its handlers on top of it, joined by callbacks that look both up
 * when they are called.
 */
#include "platform/win32/gui/main_window_win32.h"

namespace zk::win32 {

MainWindow::MainWindow(Art& art, Application& app, Files& files, Shell& shell, Folders& folders)
    : aboutFactory_(art, app, shell),
      about_(aboutFactory_),
      placement_([this] { return form_ ? form_->Hwnd() : nullptr; }) {
    FormHooks hooks;
    // The form takes these hooks before form1_ exists, so an event raised while it is being built
    // finds null and is dropped.
    hooks.events = [this](std::string_view control, Event event, const MouseArgs& args) {
        if (form1_) form1_->Dispatch(control, event, args);
    };
    hooks.openFolder = [this](std::string_view, const std::string& path) {
        if (form1_) form1_->Dir1_Open(path);
    };
    hooks.destroyed = [this] {
        if (quitWhenClosed_) PostQuitMessage(0);
    };
    form_ = std::make_unique<FormWindow>(Form1Design(), art, &folders, std::move(hooks));
    form1_ = std::make_unique<Form1>(BindForm1(*form_, app, placement_), files, shell, about_);
}

}  // namespace zk::win32
