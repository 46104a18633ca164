#include "platform/linux/folders_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>

#include "platform/linux/errno_linux.h"
#include "platform/linux/files_linux.h"
#include "platform/linux/owners_linux.h"
#include "platform/linux/sys_linux.h"
#include "platform/system.h"

namespace zk {

namespace linuxfs {

namespace {

// A path that leads to no folder (a file, a loop of links on the way) names
// nothing to list; ENXIO here is a device gone, not a pipe or a socket.
Outcome ListFault(int e) {
    switch (e) {
    case ENOTDIR:
    case ELOOP: return Fail(Fault::NotFound, e);
    case ENXIO: return Fail(Fault::Unavailable, e);
    default: return ErrnoFault(e);
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// At or below folder ("/run" holds "/run" and "/run/x", not "/runner").
bool Under(std::string_view point, std::string_view folder) {
    return StartsWith(point, folder) &&
           (point.size() == folder.size() || point[folder.size()] == '/');
}

// udev names /dev/disk/by-label entries with \xHH for blanks and slashes.
std::string UnescapeHex(std::string_view name) {
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int h = hex(name[i + 2]), l = hex(name[i + 3]);
            if (h >= 0 && l >= 0) {
                out.push_back(static_cast<char>(h * 16 + l));
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// Device node -> volume name, from udev's links.
std::map<std::string, std::string> Labels() {
    std::map<std::string, std::string> labels;
    const std::string folder = "/dev/disk/by-label";
    DirStream d(opendir(folder.c_str()));
    if (!d) return labels;
    while (const dirent* e = readdir(d.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string device = RealPath(folder + "/" + name);
        if (!device.empty()) labels[device] = UnescapeHex(name);
    }
    return labels;
}

bool NetworkType(std::string_view type) {
    static constexpr std::string_view kTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs",
                                                  "fuse.sshfs", "ceph", "glusterfs", "9p",
                                                  "afs"};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool ValidRun(const unsigned char* p, std::size_t n, std::size_t& len) {
    const unsigned char c = p[0];
    std::uint32_t cp = 0;
    if (c < 0x80) { len = 1; return true; }
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return false;
    if (n < len) return false;
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
        cp = cp << 6 | (p[i] & 0x3F);
    }
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    return true;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t len = 0;
        if (ValidRun(p + i, bytes.size() - i, len)) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

bool UserVolume(const MountLine& m) {
    if (m.point == "/") return true;
    static constexpr std::string_view kSystemFolders[] = {"/proc", "/sys", "/dev", "/snap",
                                                          "/boot", "/efi", "/var/lib/docker",
                                                          "/var/lib/snapd", "/var/lib/containers"};
    for (auto folder : kSystemFolders)
        if (Under(m.point, folder)) return false;
    if (Under(m.point, "/run") && !Under(m.point, "/run/media")) return false;

    static constexpr std::string_view kPseudo[] = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "mqueue", "debugfs",
        "tracefs", "securityfs", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs",
        "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "squashfs",
        "overlay", "aufs", "ramfs", "nfsd", "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.portal",
        "fuse.snapfuse"};
    if (std::find(std::begin(kPseudo), std::end(kPseudo), m.type) != std::end(kPseudo))
        return false;
    // A memory disk counts only where people mount their own.
    if (m.type == "tmpfs")
        return Under(m.point, "/media") || Under(m.point, "/mnt") || Under(m.point, "/run/media");
    return StartsWith(m.source, "/dev/") || NetworkType(m.type) || StartsWith(m.type, "fuse");
}

Outcome LinuxFolders::Read(const std::string& folder, std::vector<FolderEntry>& entries,
                           FileId* identity) {
    entries.clear();
    DirStream d(opendir(folder.c_str()));
    if (!d) return ListFault(errno);
    const int fd = dirfd(d.get());
    if (identity) {
        // The very folder these names come from, whatever the path names later.
        struct stat self {};
        *identity = ::fstat(fd, &self) == 0 ? linuxfs::FolderIdentity(self) : FileId{};
    }
    for (;;) {
        errno = 0;
        const dirent* e = readdir(d.get());
        if (!e) {
            if (errno != 0) return ListFault(errno);
            break;
        }
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

        FolderEntry entry{name, false, name[0] == '.', false};
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            // Only these cost a stat. A link counts as what it leads to; a broken one
            // leads nowhere and is left out like a device.
            struct stat st {};
            if (fstatat(fd, name, &st, 0) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_FIFO;
            else
                type = DT_FIFO;
        }
        if (type == DT_DIR)
            entry.folder = true;
        else if (type != DT_REG)
            entry.system = true;  // pipes, sockets, devices: no file to destroy
        entries.push_back(std::move(entry));
    }
    return Outcome::Ok();
}

std::vector<Volume> LinuxFolders::Volumes() {
    LocalSys sys;
    std::vector<MountLine> mounts;
    (void)ReadMountTable(sys, mounts);

    // A later mount on the same folder hides the earlier one.
    std::map<std::string, MountLine> byPoint;
    for (MountLine& m : mounts)
        if (UserVolume(m)) byPoint[m.point] = std::move(m);

    const auto labels = Labels();
    std::vector<Volume> volumes;
    for (const auto& [point, m] : byPoint) {
        // Files bound over files (a container's /etc/hosts) are no place to browse;
        // network shares are not asked, as a dead server would hang the call.
        if (!NetworkType(m.type)) {
            struct stat st {};
            if (stat(point.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        }
        std::string label;
        if (StartsWith(m.source, "/dev/"))
            if (auto it = labels.find(RealPath(m.source)); it != labels.end()) label = it->second;
        volumes.push_back({point, point, label});
    }
    // The map keeps them sorted by path, "/" first.
    return volumes;
}

std::string LinuxFolders::CurrentFolder() {
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::char_traits<char>::length(buffer.data()));
            return buffer;
        }
        // Removed under us, or deeper than the system can name: no folder to show.
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

Outcome LinuxFolders::DriveFolder(const std::string& drive, std::string& folder) {
    DirStream d(opendir(drive.c_str()));
    if (!d) return Fail(Fault::Unavailable, errno);
    folder = drive;
    return Outcome::Ok();
}

std::string LinuxFolders::DisplayName(const std::string& name) const { return ValidUtf8(name); }

}  // namespace linuxfs

std::unique_ptr<Folders> MakeSystemFolders() { return std::make_unique<linuxfs::LinuxFolders>(); }

}  // namespace zk
