#pragma once
// The shell's file operation for the Recycle Bin, and explorer.exe for web addresses.

#include "platform/shell.h"

namespace zk::win32 {

class Win32Shell final : public Shell {
public:
    Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                               Disposal& disposal) override;
    Outcome OpenWebAddress(const std::string& address) override;
};

}  // namespace zk::win32
