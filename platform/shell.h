#pragma once
// What the program asks of the desktop shell.

#include <string>

#include "platform/outcome.h"

namespace zk {

class Shell {
public:
    virtual ~Shell() = default;
    // Sends one file to the Recycle Bin (the desktop Trash), undo allowed, no question.
    virtual bool DeleteToRecycleBin(const std::string& path) = 0;
    // Opens a web address in the user's browser, without waiting for it.
    virtual Outcome OpenWebAddress(const std::string& address) = 0;
};

}  // namespace zk
