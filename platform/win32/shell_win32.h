#pragma once
// explorer.exe for web addresses; the shell's file operation for the Recycle Bin is
// the held folder's own step (Win32Folder::MoveToRecycleBin).

#include "platform/shell.h"

namespace zk::win32 {

class Win32Shell final : public Shell {
public:
    Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                               Disposal& disposal) override;
    Outcome OpenWebAddress(const std::string& address) override;
};

}  // namespace zk::win32
