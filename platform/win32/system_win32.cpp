/*
 * Hands out the Windows implementations of the file and shell interfaces, a new caller-owned
 * object per call.
 */
#include "platform/system.h"

#include "platform/win32/files_win32.h"
#include "platform/win32/shell_win32.h"

namespace zk {

std::unique_ptr<Files> MakeSystemFiles() { return std::make_unique<win32::Win32Files>(); }
std::unique_ptr<Shell> MakeSystemShell() { return std::make_unique<win32::Win32Shell>(); }

}  // namespace zk
