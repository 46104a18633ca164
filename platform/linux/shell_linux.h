#pragma once
// The freedesktop.org Trash through GIO, and the desktop's URL opener.

#include "platform/shell.h"

namespace zk::linuxfs {

class LinuxShell final : public Shell {
public:
    bool DeleteToRecycleBin(const std::string& path) override;
    Outcome OpenWebAddress(const std::string& address) override;
};

}  // namespace zk::linuxfs
