#pragma once
// Folder listings and drives on Windows, in the ANSI code page the rest of the
// program speaks.

#include "platform/folders.h"

namespace zk::win32 {

class Win32Folders final : public Folders {
public:
    char Separator() const override { return '\\'; }
    Outcome Read(const std::string& folder, std::vector<FolderEntry>& entries, FileId* identity) override;
    std::vector<Volume> Volumes() override;
    std::string CurrentFolder() override;
    Outcome DriveFolder(const std::string& drive, std::string& folder) override;
    std::string DisplayName(const std::string& name) const override;
};

}  // namespace zk::win32
