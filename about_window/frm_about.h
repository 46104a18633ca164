#pragma once
// The About window, written once for both builds: its design, its three handlers, and
// the rule that the process has at most one About window.
//
// How a backend uses it:
//   1. It implements AboutWindowFactory. Build() makes the real window from
//      FrmAboutDesign() (not modal, no owner), with a frmAbout over the window's
//      Lblqelvo and Shape2, a PointerRouter over the window's surface whose events go
//      to frmAbout::Dispatch, and shows it. The window it returns calls
//      about.Closed(*this) once the user has closed it (close button or the system's
//      close command).
//   2. It makes one SingleAboutWindow over that factory and hands it to Form1 as its
//      AboutCommand. Show() builds a window when none is open and otherwise brings the
//      open one to the front, keeping its state.

#include <memory>
#include <string_view>

#include "forms/design.h"
#include "forms/events.h"
#include "main_window/form1.h"
#include "platform/forms.h"
#include "platform/shell.h"

namespace zk {

const FormDesign& FrmAboutDesign();

// Build-time settings: the host that the link label shows, and the address it opens.
std::string_view AuthorSiteHost();
std::string_view AuthorSiteAddress();

// Everything of the About window that its handlers use.
struct AboutControls {
    Application& app;
    Label& Lblqelvo;
    Control& Shape2;
};

// The controls of a window built from FrmAboutDesign(), found by their design names.
AboutControls BindFrmAbout(ControlLookup& form, Application& app);

class frmAbout {
public:
    frmAbout(AboutControls controls, Shell& shell) : c_(controls), shell_(shell) {}

    // Pointer over the bare surface: the link back to its own colour, the frame gone
    // for as long as the window stays open.
    void Form_MouseMove();
    void Lblqelvo_MouseMove();
    // Opens the author's site; when that fails the user hears a beep and the program
    // goes on.
    void Lblqelvo_Click();

    // Delivers an event of "frmAbout" (the window itself) or of one of its items;
    // false when it has no handler.
    bool Dispatch(std::string_view control, Event event, const MouseArgs& args = {});

private:
    AboutControls c_;
    Shell& shell_;
};

class SingleAboutWindow;

// One real About window, as its backend made it.
class AboutWindowHandle {
public:
    virtual ~AboutWindowHandle() = default;
    // Raises the open window above the others and activates it; its state stays.
    virtual void BringToFront() = 0;
};

class AboutWindowFactory {
public:
    virtual ~AboutWindowFactory() = default;
    // Builds a new window from FrmAboutDesign(), in its design state, and shows it.
    // The window reports its closing to `about`. nullptr when it cannot be made.
    virtual std::unique_ptr<AboutWindowHandle> Build(SingleAboutWindow& about) = 0;
};

// The About command of the main window: at most one About window at a time.
class SingleAboutWindow : public AboutCommand {
public:
    explicit SingleAboutWindow(AboutWindowFactory& factory) : factory_(factory) {}
    ~SingleAboutWindow() override;
    SingleAboutWindow(const SingleAboutWindow&) = delete;
    SingleAboutWindow& operator=(const SingleAboutWindow&) = delete;

    // Brings the open window to the front; with none open, builds one anew.
    void Show() override;

    // The user closed `window`. The handle is not destroyed here, so a backend may
    // call this from inside the closing window's own event handling: it is released
    // at the next Show(), before the new window is built, or with this object. The
    // handle's destructor must therefore accept a window that is already closed.
    // A report about any window other than the open one is ignored.
    void Closed(const AboutWindowHandle& window);

    bool IsOpen() const { return open_ != nullptr; }

private:
    AboutWindowFactory& factory_;
    std::unique_ptr<AboutWindowHandle> open_;
    std::unique_ptr<AboutWindowHandle> closed_;
};

}  // namespace zk
