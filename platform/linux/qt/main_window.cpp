#include "platform/linux/qt/main_window.h"

#include "platform/linux/qt/widgets.h"

namespace zk::qtui {

MainWindow::MainWindow(Application& app, Files& files, Shell& shell, Folders& folders)
    : form_(Form1Design(), &folders),
      placement_(*form_.SurfaceOf("Form1")),
      aboutFactory_(app, shell),
      about_(aboutFactory_),
      form1_(BindForm1(form_, app, placement_), files, shell, about_) {
    form_.SetSink([this](std::string_view control, Event event, const MouseArgs& args) {
        form1_.Dispatch(control, event, args);
    });
    form_.SetOnDirOpen([this](std::string_view, const std::string& path) { form1_.Dir1_Open(path); });
    // Closed by the window manager's close command: the program ends, as with Quit.
    form_.SetOnClose([&app] { app.End(); });
}

}  // namespace zk::qtui
