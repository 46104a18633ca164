#pragma once
// The desktop's URL opener; the freedesktop.org Trash is the held folder's own step
// (LinuxFolder::MoveToRecycleBin).

#include <string>

#include "platform/shell.h"

namespace zk::linuxfs {

class LinuxShell final : public Shell {
public:
    Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                               Disposal& disposal) override;
    Outcome OpenWebAddress(const std::string& address) override;
};

// The Trash entry's Path= value: the path with every byte but unreserved ones
// and '/' written as %XX.
std::string TrashPathValue(const std::string& path);

}  // namespace zk::linuxfs
