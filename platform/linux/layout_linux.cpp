#include "platform/linux/layout_linux.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/struct_buffer.h"
#include "platform/linux/files_linux.h"

namespace zk::linuxfs {

namespace {

// fstatfs's f_type for the file systems a desktop meets; the name is the one the
// mount table uses. Where one number stands for a family, `family` says which
// mount types refine it.
enum class Family { None, Ext, Fuse, Smb };
struct Magic {
    std::uint32_t number;
    const char* name;
    Family family;
};
constexpr Magic kMagics[] = {
    {0x0000EF53u, "ext4", Family::Ext},  // ext2, ext3 and ext4 share it
    {0x58465342u, "xfs", Family::None},
    {0x9123683Eu, "btrfs", Family::None},
    {0xCA451A4Eu, "bcachefs", Family::None},
    {0x2FC12FC1u, "zfs", Family::None},
    {0x00003434u, "nilfs2", Family::None},
    {0x794C7630u, "overlay", Family::None},
    {0xF2F52010u, "f2fs", Family::None},
    {0x01021994u, "tmpfs", Family::None},
    {0x858458F6u, "ramfs", Family::None},
    {0x65735546u, "fuse", Family::Fuse},
    {0x00006969u, "nfs", Family::None},
    {0xFF534D42u, "cifs", Family::Smb},
    {0xFE534D42u, "smb3", Family::Smb},
    {0x00C36400u, "ceph", Family::None},
    {0x01021997u, "9p", Family::None},
    {0x00004D44u, "vfat", Family::None},
    {0x2011BAB0u, "exfat", Family::None},
    {0x7366746Eu, "ntfs3", Family::None},
    {0x5346544Eu, "ntfs", Family::None},
    {0x3153464Au, "jfs", Family::None},
    {0x52654973u, "reiserfs", Family::None},
    {0x0000482Bu, "hfsplus", Family::None},
    {0x00009660u, "iso9660", Family::None},
    {0x15013346u, "udf", Family::None},
    {0x73717368u, "squashfs", Family::None},
    {0xE0F5E1E2u, "erofs", Family::None},
    {0x0000F15Fu, "ecryptfs", Family::None},
    {0x01161970u, "gfs2", Family::None},
    {0x7461636Fu, "ocfs2", Family::None},
};

bool Refines(Family family, std::string_view type) {
    switch (family) {
    case Family::Ext: return type == "ext2" || type == "ext3" || type == "ext4";
    case Family::Fuse:
        return type == "fuse" || type == "fuseblk" || type.starts_with("fuse.") ||
               type == "virtiofs";
    case Family::Smb: return type == "cifs" || type == "smb3";
    case Family::None: return false;
    }
    return false;
}

std::uint32_t Flags(std::uint32_t fiemap) {
    std::uint32_t flags = 0;
    if (fiemap & FIEMAP_EXTENT_SHARED) flags |= Extent::Shared;
    if (fiemap & (FIEMAP_EXTENT_ENCODED | FIEMAP_EXTENT_DATA_ENCRYPTED)) flags |= Extent::Encoded;
    if (fiemap & (FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_DATA_TAIL)) flags |= Extent::Inline;
    if (fiemap & (FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_UNKNOWN)) flags |= Extent::UnknownPlace;
    if (fiemap & FIEMAP_EXTENT_UNWRITTEN) flags |= Extent::Unwritten;
    return flags;
}

// Systems that keep no block map, or an ioctl layer that does not pass it on.
bool Unsupported(int error) {
    return error == EOPNOTSUPP || error == ENOTTY || error == ENOSYS || error == EBADR;
}

// Reads the whole extent map, a batch at a time from where the last one ended.
// The batch grows while the file has more, so a file of a few extents costs one
// small call and one of many thousands a few large ones.
Outcome ReadExtents(int fd, Layout& layout) {
    constexpr std::uint32_t kFirst = 32, kLargest = 8192;
    std::uint32_t count = kFirst;
    StructBuffer<fiemap> buffer(0);
    std::uint64_t start = 0;
    for (;;) {
        buffer.Resize(sizeof(fiemap) + count * sizeof(fiemap_extent));
        fiemap* map = buffer.get();
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = count;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            // Half a map would look like a file that lies in fewer places.
            layout.known = false;
            layout.extents.clear();
            return Unsupported(error) ? Outcome::Ok() : ErrnoFault(error);
        }
        layout.known = true;
        const std::uint32_t mapped = std::min(map->fm_mapped_extents, count);
        const std::uint64_t from = start;
        bool last = mapped == 0;
        for (std::uint32_t i = 0; i < mapped; ++i) {
            const fiemap_extent& e = map->fm_extents[i];
            if (e.fe_flags & FIEMAP_EXTENT_LAST) last = true;
            Extent extent{e.fe_logical, e.fe_physical, e.fe_length, Flags(e.fe_flags)};
            // A batch may begin with the extent the previous one ended in: keep
            // only what was not read yet.
            const std::uint64_t end = extent.logical + extent.length;
            if (end <= start) continue;
            if (extent.logical < start) {
                const std::uint64_t cut = start - extent.logical;
                extent.logical = start;
                extent.length -= cut;
                if (!(extent.flags & (Extent::Encoded | Extent::Inline | Extent::UnknownPlace)))
                    extent.physical += cut;
            }
            layout.extents.push_back(extent);
            start = end;
        }
        if (last || start >= FIEMAP_MAX_OFFSET) return Outcome::Ok();
        if (start == from) {
            // Extents that do not move on: the map cannot be read whole, so it says nothing.
            layout.known = false;
            layout.extents.clear();
            return Outcome::Ok();
        }
        if (mapped == count) count = std::min(count * 4, kLargest);
    }
}

bool ReadAll(const char* path, std::string& text) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            return got == 0;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

bool FindMount(std::string_view mountinfo, dev_t device, MountLine& mount) {
    const unsigned major = ::major(device), minor = ::minor(device);
    for (MountLine& m : ParseMountTable(mountinfo)) {
        if (m.major == major && m.minor == minor) {
            mount = std::move(m);
            return true;
        }
    }
    return false;
}

std::string KindName(unsigned long magic, std::string_view mountType) {
    const auto number = static_cast<std::uint32_t>(magic);
    for (const Magic& m : kMagics) {
        if (m.number != number) continue;
        if (m.family != Family::None && Refines(m.family, mountType)) return std::string(mountType);
        return m.name;
    }
    // A file system this table does not know: the mount table's name is the best there is.
    return std::string(mountType);
}

Outcome ReadLayout(int fd, Layout& layout) {
    layout = Layout{};
    struct stat st;
    if (::fstat(fd, &st) != 0) return ErrnoFault(errno);
    if (!S_ISREG(st.st_mode)) return Fail(Fault::NotRegular);

    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return ErrnoFault(errno);
    // A btrfs subvolume has a device number of its own that no mount line shows;
    // then the kind comes from f_type alone and there are no mount options to read.
    std::string mountinfo;
    MountLine mount;
    const bool mounted = ReadAll("/proc/self/mountinfo", mountinfo) &&
                         FindMount(mountinfo, st.st_dev, mount);
    layout.kind = KindName(static_cast<unsigned long>(fs.f_type), mounted ? mount.type : "");
    if (mounted && (layout.kind == "ext3" || layout.kind == "ext4"))
        layout.dataJournal = std::find(mount.superOptions.begin(), mount.superOptions.end(),
                                       "data=journal") != mount.superOptions.end();

    int attributes = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0) {
        if (attributes & FS_JOURNAL_DATA_FL) layout.dataJournal = true;
        if (attributes & (FS_COMPR_FL | FS_ENCRYPT_FL)) layout.encoded = true;
    }

    return ReadExtents(fd, layout);
}

}  // namespace zk::linuxfs
