#pragma once
// The running system's services; each system folder implements these.

#include <memory>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/shell.h"

namespace zk {

std::unique_ptr<Files> MakeSystemFiles();
std::unique_ptr<Shell> MakeSystemShell();
std::unique_ptr<Folders> MakeSystemFolders();

}  // namespace zk
