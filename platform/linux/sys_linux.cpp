#include "platform/linux/sys_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/owners_linux.h"

namespace zk::linuxfs {

bool LocalSys::Read(const std::string& path, std::string& text) {
    text.clear();
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    // The kernel's tables say their size is 0: read to the end.
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> LocalSys::List(const std::string& path) {
    std::vector<std::string> names;
    const DirStream dir(::opendir(path.c_str()));
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir.get()))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    return names;
}

}  // namespace zk::linuxfs
