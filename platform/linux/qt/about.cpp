/*
 * Builds the About window from its design and wires it up: events from the form go to handlers_,
 * and a close is reported to the SingleAboutWindow. The factory's plain pointer to the window is
 * set and cleared by the window itself.
 */
#include "platform/linux/qt/about.h"

#include <QWidget>

namespace zk::qtui {

QtAboutWindow::QtAboutWindow(QtAboutFactory& factory, Application& app, Shell& shell,
                             SingleAboutWindow& about)
    : factory_(factory),
      form_(FrmAboutDesign()),
      handlers_(BindFrmAbout(form_, app), shell) {
    form_.SetSink([this](std::string_view control, Event event, const MouseArgs& args) {
        handlers_.Dispatch(control, event, args);
    });
    form_.SetOnClose([this, &about] { about.Closed(*this); });
    factory_.current_ = this;
}

QtAboutWindow::~QtAboutWindow() {
    // A window built later may already have taken the place; its pointer must stay.
    if (factory_.current_ == this) factory_.current_ = nullptr;
}

void QtAboutWindow::BringToFront() {
    QWidget& w = form_.Window();
    // Some window managers let the user minimise it: the command shows it again.
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
    w.raise();
    w.activateWindow();
}

std::unique_ptr<AboutWindowHandle> QtAboutFactory::Build(SingleAboutWindow& about) {
    auto window = std::make_unique<QtAboutWindow>(*this, app_, shell_, about);
    window->Form().Show();
    return window;
}

}  // namespace zk::qtui
