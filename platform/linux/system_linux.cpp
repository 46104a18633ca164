/*
 * Supplies the Linux file and shell services behind their interfaces, a new object per call.
 */
#include "platform/system.h"

#include "platform/linux/files_linux.h"
#include "platform/linux/shell_linux.h"

namespace zk {

std::unique_ptr<Files> MakeSystemFiles() { return std::make_unique<linuxfs::LinuxFiles>(); }
std::unique_ptr<Shell> MakeSystemShell() { return std::make_unique<linuxfs::LinuxShell>(); }

}  // namespace zk
