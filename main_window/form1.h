#pragma once
// The main window's handlers, written once for both builds. A backend builds the
// widgets from Form1Design() and calls Dispatch() when an event happens.

#include <span>
#include <string>
#include <string_view>

#include "engine/module1.h"
#include "forms/design.h"
#include "forms/events.h"
#include "forms/lookup.h"
#include "main_window/start.h"
#include "platform/forms.h"
#include "platform/placement.h"

namespace zk {

const FormDesign& Form1Design();

// Shows the one About window of the process, building it first if it is closed.
class AboutCommand {
public:
    virtual ~AboutCommand() = default;
    virtual void Show() = 0;
};

// Everything of the main window that its handlers use.
struct Form1Controls {
    Application& app;
    DriveList& Drive1;
    DirList& Dir1;
    FileList& File1;
    ProgressBar& ProgressBar1;
    Label& Label1;
    Control& Frame1;
    Control& ImAlire1;
    Control& ImaDetruit1;
    Control& Imquit1;
    WindowPlacement& placement;
};

// The controls of a window built from Form1Design(), found by their design names.
Form1Controls BindForm1(ControlLookup& form, Application& app, WindowPlacement& placement);

class Form1 {
public:
    Form1(Form1Controls controls, Files& files, Shell& shell, AboutCommand& about)
        : module(EngineWindow{controls.app, controls.File1, controls.ProgressBar1,
                              controls.Label1},
                 files, shell),
          c_(controls),
          about_(about) {}

    Module1 module;

    void Drive1_Change();
    void Dir1_Change();
    // The user opened a folder in Dir1 (double-click or Enter): a folder that cannot
    // be opened is reported and the lists keep the previous folder.
    void Dir1_Open(const std::string& path);
    void File1_Click();
    // After the window was built on the path's folder (StartFolders): the folder
    // taken as a folder change takes it, the file chosen as a click chooses it; a path
    // it cannot open is reported.
    void Open(const StartPath& start);
    void Form_MouseMove();
    void Form_MouseDown(const MouseArgs& args);
    void ImAlire1_MouseMove();
    void ImaDetruit1_MouseMove();
    void Imquit1_MouseMove();
    void ImAlire2_Click();
    void ImaDetruit2_Click();
    void Imquit2_Click();
    void CmdOUI_Click();
    void Command1_Click();

    // Delivers an event of a control named in the design; false when it has no handler.
    bool Dispatch(std::string_view control, Event event, const MouseArgs& args = {});

private:
    // Beep, then the message shown in Label1.
    void Report(const char* message);

    Form1Controls c_;
    AboutCommand& about_;
    bool folderFailed_ = false;  // the last folder change could not show its folder
    bool reverting_ = false;     // Dir1 is being put back on the file list's folder
};

}  // namespace zk
