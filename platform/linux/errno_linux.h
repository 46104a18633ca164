#pragma once
// The one place where an errno value becomes a Fault; the code keeps the errno.

#include "platform/outcome.h"

namespace zk::linuxfs {

Outcome ErrnoFault(int error);

}  // namespace zk::linuxfs
