#pragma once
// Where an open file's data lies on its volume, and what file system holds it.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace zk::win32 {

// The file system that holds an open file, as Wine's host names it: found once per
// handle, since an open file does not move to another file system.
struct HostKind {
    bool found = false;
    std::string kind;
    bool dataJournal = false;
    bool swapped = false;
    std::vector<Layout> below;  // what the host's volume lies on
};

// `host` keeps what the host said of this handle between calls (null: asked each time).
Outcome FileLayout(HANDLE h, Layout& layout, HostKind* host = nullptr);

}  // namespace zk::win32
