/*
 * Sorts a path into a StartPath kind and, for a folder or regular file, gives an absolute folder
 * with links resolved. lstat looks at the path itself first; only a link is then followed with
 * stat, to learn whether it ends at a folder. Errno from a failing call goes through Failed, which
 * turns it into a kind.
 */
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/linux/errno_linux.h"
#include "platform/linux/owners_linux.h"
#include "platform/start.h"

namespace zk {

namespace {

StartPath Failed(int e) {
    StartPath s;
    // A circle of links leads to no file, so ELOOP counts as Missing, and why stays unset.
    if (e == ENOENT || e == ENOTDIR || e == ELOOP) {
        s.kind = StartPath::Kind::Missing;
    } else {
        s.kind = StartPath::Kind::Refused;
        s.why = linuxfs::ErrnoFault(e);
    }
    return s;
}

bool Absolute(const std::string& path, std::string& absolute, int& error) {
    const linuxfs::Malloced<char> real(realpath(path.c_str(), nullptr));
    if (!real) {
        error = errno;
        return false;
    }
    absolute = real.get();
    return true;
}

}  // namespace

StartPath ResolveStartPath(const std::string& path) {
    StartPath s;
    if (path.empty()) {
        s.kind = StartPath::Kind::Missing;
        return s;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Failed(errno);
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder opens the folder; a link to anything else is left alone.
        if (::stat(path.c_str(), &st) != 0) return Failed(errno);
        s.kind = S_ISDIR(st.st_mode) ? StartPath::Kind::Folder : StartPath::Kind::Link;
        if (s.kind == StartPath::Kind::Link) return s;
    } else if (S_ISDIR(st.st_mode)) {
        s.kind = StartPath::Kind::Folder;
    } else if (S_ISREG(st.st_mode)) {
        s.kind = StartPath::Kind::File;
    } else {
        s.kind = StartPath::Kind::Special;
        return s;
    }

    int error = 0;
    if (s.kind == StartPath::Kind::Folder) {
        if (!Absolute(path, s.folder, error)) return Failed(error);
        return s;
    }
    // A file: its folder as the lists show folders (no links), its own name as is.
    const std::size_t slash = path.find_last_of('/');
    // "a.txt" gives ".", "/a.txt" gives "/", "d/a.txt" gives "d". A file path ending in '/' has
    // already failed in lstat with ENOTDIR, so the name is not empty.
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    s.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!Absolute(parent, s.folder, error)) return Failed(error);
    return s;
}

}  // namespace zk
