#pragma once
// Folder listings and mounted volumes on Linux.

#include <string>
#include <string_view>
#include <vector>

#include "platform/common/mountinfo.h"
#include "platform/folders.h"

namespace zk::linuxfs {

class LinuxFolders : public Folders {
public:
    char Separator() const override { return '/'; }
    Outcome Read(const std::string& folder, std::vector<FolderEntry>& entries, FileId* identity) override;
    std::vector<Volume> Volumes() override;
    std::string CurrentFolder() override;
    Outcome DriveFolder(const std::string& drive, std::string& folder) override;
    std::string DisplayName(const std::string& name) const override;
};

// A file system a user would pick in the drive list: "/", and real disks, network
// shares and removable media; not the kernel's own file systems, the snap images,
// the container layers or the runtime folders under /run.
bool UserVolume(const MountLine& mount);

// Bytes as valid UTF-8: what is not UTF-8 becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

}  // namespace zk::linuxfs
