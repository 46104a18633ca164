#pragma once
// Files on Linux: paths are raw bytes, nothing is ever written through a link or
// into anything but a regular file, and sizes are 64-bit.

#include <string>

#include "platform/files.h"

namespace zk::linuxfs {

class LinuxFiles final : public Files {
public:
    char Separator() const override { return '/'; }
    Outcome Inspect(const std::string& path, FileId& id) override;
    Outcome MakeWritable(const std::string& path, std::uint32_t& previous) override;
    Outcome RestoreAttributes(const std::string& path, std::uint32_t previous) override;
    Outcome RenameNoReplace(const std::string& from, const std::string& to) override;
    Outcome OpenForOverwrite(const std::string& path, const FileId& expected,
                             std::unique_ptr<OpenFile>& file) override;
    std::string DisplayName(const std::string& name) const override;
};

// The one place where an errno value becomes a Fault; the code keeps the errno.
Outcome ErrnoFault(int error);

// The rename of file systems that know no RENAME_NOREPLACE: a second name, then
// the first one goes. The link fails on a taken name, so nothing is replaced.
Outcome RenameByLink(const std::string& from, const std::string& to);

}  // namespace zk::linuxfs
