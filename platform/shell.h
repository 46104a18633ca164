#pragma once
// What the program asks of the desktop shell.

#include <string>

#include "platform/files.h"
#include "platform/outcome.h"

namespace zk {

class Shell {
public:
    virtual ~Shell() = default;
    // Sends the file `name` of the held folder to the Recycle Bin, as
    // Folder::MoveToRecycleBin tells. The system's shells leave it to the folder,
    // which holds the system's own handle; the tests' shells stand in for it here.
    virtual Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                                       Disposal& disposal) = 0;
    // Opens a web address in the user's browser, without waiting for it.
    virtual Outcome OpenWebAddress(const std::string& address) = 0;
};

}  // namespace zk
