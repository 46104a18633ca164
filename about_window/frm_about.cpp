// The About window's handlers and the one-window rule.

#include "about_window/frm_about.h"

#include <string>
#include <utility>

namespace zk {
namespace {

constexpr std::uint32_t kLinkColor = 0x0080FF80;  // RGB(128, 255, 128), the design colour
constexpr std::uint32_t kLinkLit = 0x00C0FFC0;    // RGB(192, 255, 192)

constexpr Binding<frmAbout> kBindings[] = {
    {"frmAbout", Event::MouseMove, [](frmAbout& w, const MouseArgs&) { w.Form_MouseMove(); }},
    {"Lblqelvo", Event::MouseMove, [](frmAbout& w, const MouseArgs&) { w.Lblqelvo_MouseMove(); }},
    {"Lblqelvo", Event::Click, [](frmAbout& w, const MouseArgs&) { w.Lblqelvo_Click(); }},
};

}  // namespace

AboutControls BindFrmAbout(ControlLookup& form, Application& app) {
    return AboutControls{app, LabelNamed(form, "Lblqelvo"), ControlNamed(form, "Shape2")};
}

std::string_view AuthorSiteHost() { return ZK_SITE_HOST; }
std::string_view AuthorSiteAddress() { return ZK_SITE_ADDRESS; }

void frmAbout::Form_MouseMove() {
    c_.Lblqelvo.SetBackColor(kLinkColor);
    c_.Shape2.SetVisible(false);
}

void frmAbout::Lblqelvo_MouseMove() { c_.Lblqelvo.SetBackColor(kLinkLit); }

void frmAbout::Lblqelvo_Click() {
    // A browser that cannot be started is no reason to lose the main window.
    if (!shell_.OpenWebAddress(std::string(AuthorSiteAddress()))) c_.app.Beep();
}

bool frmAbout::Dispatch(std::string_view control, Event event, const MouseArgs& args) {
    return zk::Dispatch<frmAbout>(kBindings, *this, control, event, args);
}

SingleAboutWindow::~SingleAboutWindow() {
    // A handle that reports its own closing while it is destroyed finds nothing open.
    auto window = std::move(open_);
    window.reset();
    closed_.reset();
}

void SingleAboutWindow::Show() {
    if (open_) {
        open_->BringToFront();
        return;
    }
    closed_.reset();
    open_ = factory_.Build(*this);
}

void SingleAboutWindow::Closed(const AboutWindowHandle& window) {
    if (open_.get() != &window) return;
    closed_ = std::move(open_);
}

}  // namespace zk
