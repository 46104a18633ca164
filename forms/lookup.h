#pragma once
// A built window's controls found by their design names, whichever toolkit built
// them: each backend's window answers one question, the handlers' bindings ask it.

#include <string_view>

#include "platform/forms.h"

namespace zk {

// What one control offers the handlers; what it does not offer is null, and a name the
// window does not have gives all null.
struct ControlViews {
    Control* control = nullptr;
    Label* label = nullptr;
    ProgressBar* progressBar = nullptr;
    DriveList* driveList = nullptr;
    DirList* dirList = nullptr;
    FileList* fileList = nullptr;
};

class ControlLookup {
public:
    virtual ControlViews Find(std::string_view name) = 0;

protected:
    ~ControlLookup() = default;
};

// The control as the kind asked for. A name the window lacks, or one of another kind,
// is a fault of the program, as a form file that does not load would be: it says which
// and ends the program.
Control& ControlNamed(ControlLookup& form, std::string_view name);
Label& LabelNamed(ControlLookup& form, std::string_view name);
ProgressBar& ProgressBarNamed(ControlLookup& form, std::string_view name);
DriveList& DriveListNamed(ControlLookup& form, std::string_view name);
DirList& DirListNamed(ControlLookup& form, std::string_view name);
FileList& FileListNamed(ControlLookup& form, std::string_view name);

}  // namespace zk
