#pragma once
// Files on the ANSI entry points: paths are bytes of the system's ANSI code page,
// exactly as the folder and file lists hand them over.

#include "platform/files.h"

namespace zk::win32 {

class Win32Files final : public Files {
public:
    char Separator() const override { return '\\'; }
    Outcome Inspect(const std::string& path, FileId& id) override;
    Outcome MakeWritable(const std::string& path, std::uint32_t& previous) override;
    Outcome RestoreAttributes(const std::string& path, std::uint32_t previous) override;
    Outcome RenameNoReplace(const std::string& from, const std::string& to) override;
    Outcome OpenForOverwrite(const std::string& path, const FileId& expected,
                             std::unique_ptr<OpenFile>& file) override;
    std::string DisplayName(const std::string& name) const override;
};

}  // namespace zk::win32
