#pragma once
// Where an open file's data lies on its volume, and what file system holds it.

#include <windows.h>

#include "platform/files.h"

namespace zk::win32 {

Outcome FileLayout(HANDLE h, Layout& layout);

}  // namespace zk::win32
