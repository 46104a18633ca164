#include "platform/linux/layout_linux.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <dirent.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/devices.h"
#include "platform/common/struct_buffer.h"
#include "platform/linux/files_linux.h"
#include "platform/linux/owners_linux.h"
#include "platform/linux/sys_linux.h"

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

constexpr std::uint32_t kOverlayMagic = 0x794C7630u;

std::string LinkOf(int fd) {
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return {};
    return std::string(target, static_cast<std::size_t>(n));
}

// The value of `key=` among an overlay's options; its commas and backslashes come escaped.
std::string OverlayOption(const MountLine& m, std::string_view key) {
    for (const std::string& o : m.superOptions)
        if (o.size() > key.size() && o.compare(0, key.size(), key) == 0 && o[key.size()] == '=') {
            std::string value;
            for (std::size_t i = key.size() + 1; i < o.size(); ++i) {
                if (o[i] == '\\' && i + 1 < o.size()) ++i;
                value += o[i];
            }
            return value;
        }
    return {};
}

// `path` (as this process names it) of the file `st` on the overlay `m`: its layer,
// and in `upper` the name of the upper layer's own file.
Layer OverlayLayer(const std::string& path, const struct stat& st, const MountLine& m, std::string* upper) {
    const std::string top = OverlayOption(m, "upperdir");
    if (top.empty()) return Layer::Own;  // read-only: nothing can be copied up
    if (top[0] != '/' || path.empty() || path[0] != '/') return Layer::Uncertain;
    std::string rel;
    if (m.point == "/") {
        rel = path;
    } else if (path.compare(0, m.point.size(), m.point) == 0 &&
               (path.size() == m.point.size() || path[m.point.size()] == '/')) {
        rel = path.substr(m.point.size());
    } else {
        return Layer::Uncertain;
    }
    const std::string real = top + (m.root == "/" ? "" : m.root) + rel;
    struct stat seen;
    if (::lstat(real.c_str(), &seen) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Layer::Lower : Layer::Uncertain;
    // A file in the upper layer shows its own inode number through the overlay; a
    // copy made up there of a lower file keeps showing the lower one's.
    if (!S_ISREG(seen.st_mode) || seen.st_ino != st.st_ino) return Layer::Lower;
    if (upper) *upper = real;
    return Layer::Own;
}

const MountLine* MountOf(const std::vector<MountLine>& mounts, dev_t device) {
    return MountOfDevice(mounts, ::major(device), ::minor(device));
}

// ntfs-3g answers for every file with its NTFS attributes, big-endian.
constexpr std::uint32_t kNtfsSparse = 0x200, kNtfsCompressed = 0x800, kNtfsEncrypted = 0x4000;

// A FUSE file system told apart by what it answers: ntfs-3g by its attributes,
// exFAT under fuseblk by its boot sector where the device can be read.
// True when ntfs-3g says the file is sparse: where its data lies it does not say.
bool RefineFuse(int fd, const MountLine* mount, Layout& layout) {
    unsigned char attrib[4];
    if (::fgetxattr(fd, "system.ntfs_attrib_be", attrib, sizeof attrib) == sizeof attrib) {
        layout.kind = "ntfs-3g";
        const std::uint32_t a = (std::uint32_t{attrib[0]} << 24) | (std::uint32_t{attrib[1]} << 16) |
                                (std::uint32_t{attrib[2]} << 8) | attrib[3];
        if (a & (kNtfsCompressed | kNtfsEncrypted)) layout.encoded = true;
        return (a & kNtfsSparse) != 0;
    }
    if (layout.kind != "fuseblk" || !mount) return false;
    const Fd dev(::open(mount->source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!dev) return false;
    char boot[11] = {};
    struct stat st;
    if (::fstat(dev.get(), &st) == 0 && S_ISBLK(st.st_mode) && ::major(st.st_rdev) == mount->major &&
        ::minor(st.st_rdev) == mount->minor &&
        ::pread(dev.get(), boot, sizeof boot, 0) == static_cast<ssize_t>(sizeof boot) &&
        std::memcmp(boot + 3, "EXFAT   ", 8) == 0)
        layout.kind = "exfat";
    return false;
}

// Keeps of `outer` (a loop device's backing file) only what lies under the inner
// file's data: its extents cut to the ranges [offset + physical, + length).
void Crop(const Layout& inner, std::uint64_t offset, Layout& outer) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;  // [from, to) in the backing file
    for (const Extent& e : inner.extents)
        if (!(e.flags & (Extent::Unwritten | Extent::UnknownPlace | Extent::Inline)) && e.length > 0)
            ranges.emplace_back(offset + e.physical, offset + e.physical + e.length);
    std::sort(ranges.begin(), ranges.end());
    std::vector<Extent> kept;
    std::size_t r = 0;
    for (const Extent& e : outer.extents) {  // in file order
        const std::uint64_t from = e.logical, to = e.logical + e.length;
        while (r < ranges.size() && ranges[r].second <= from) ++r;
        for (std::size_t i = r; i < ranges.size() && ranges[i].first < to; ++i) {
            const std::uint64_t a = std::max(from, ranges[i].first), b = std::min(to, ranges[i].second);
            if (a >= b) continue;
            Extent piece = e;
            piece.logical = a;
            piece.length = b - a;
            if (!(e.flags & (Extent::Encoded | Extent::Inline | Extent::UnknownPlace)))
                piece.physical = e.physical + (a - from);
            kept.push_back(piece);
        }
    }
    outer.extents = std::move(kept);
}

Outcome ReadLayoutAt(int fd, Layout& layout, int depth);

// What the file's volume lies on, each layer as a file in its own right.
void ReadBelow(dev_t device, const std::vector<MountLine>& mounts, Layout& layout, int depth) {
    LocalSys sys;
    for (const DeviceLayer& d : DeviceLayers(::major(device), ::minor(device), sys)) {
        Layout below;
        if (!d.mapper.empty()) {
            below.kind = d.mapper;
        } else {
            const Fd fd(::open(d.backingFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
            if (fd && depth < 4 && ReadLayoutAt(fd.get(), below, depth + 1)) {
                if (layout.known) {
                    Crop(layout, d.offset, below);
                } else {
                    below.known = false;  // no range to look at: the kind alone speaks
                    below.extents.clear();
                }
            } else if (const MountLine* m = MountHolding(mounts, d.backingFile)) {
                // Not to be opened here: its volume's kind and options still tell.
                below = Layout{};
                below.kind = m->type;
                below.dataJournal = HasOption(*m, "data=journal");
            }
        }
        layout.below.push_back(std::move(below));
    }
}

}  // namespace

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

namespace {

Outcome ReadLayoutAt(int fd, Layout& layout, int depth) {
    layout = Layout{};
    struct stat st;
    if (::fstat(fd, &st) != 0) return ErrnoFault(errno);
    if (!S_ISREG(st.st_mode)) return Fail(Fault::NotRegular);

    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return ErrnoFault(errno);
    // A btrfs subvolume has a device number of its own that no mount line shows;
    // then the kind comes from f_type alone and there are no mount options to read.
    LocalSys sys;
    std::vector<MountLine> mounts;
    (void)ReadMountTable(sys, mounts);
    const MountLine* mount = MountOf(mounts, st.st_dev);
    dev_t device = st.st_dev;
    // An overlay's file in its upper layer is that layer's file: its extents come
    // through, its volume is the upper layer's.
    // (Its files show a device number of the overlay's own making: the mount is found
    // by the path.)
    const std::string path = static_cast<std::uint32_t>(fs.f_type) == kOverlayMagic ? LinkOf(fd) : "";
    const MountLine* overlay = path.empty() ? nullptr : MountHolding(mounts, path);
    if (overlay && overlay->type == "overlay") {
        mount = overlay;
        std::string real;
        struct stat upper;
        if (OverlayLayer(path, st, *overlay, &real) == Layer::Own && !real.empty() &&
            ::stat(real.c_str(), &upper) == 0) {
            if (const MountLine* m = MountHolding(mounts, real)) {
                mount = m;
                device = upper.st_dev;
                if (::statfs(real.c_str(), &fs) != 0) return ErrnoFault(errno);
            }
        }
    }
    layout.kind = KindName(static_cast<unsigned long>(fs.f_type), mount ? mount->type : "");
    layout.swapped = layout.kind == "tmpfs" && (!mount || MaySwap(*mount, sys));
    if (mount && (layout.kind == "ext3" || layout.kind == "ext4"))
        layout.dataJournal = std::find(mount->superOptions.begin(), mount->superOptions.end(),
                                       "data=journal") != mount->superOptions.end();

    int attributes = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0) {
        if (attributes & FS_JOURNAL_DATA_FL) layout.dataJournal = true;
        if (attributes & (FS_COMPR_FL | FS_ENCRYPT_FL)) layout.encoded = true;
        if (attributes & FS_NOCOW_FL) layout.nocow = true;
    }
    const bool sparse = layout.kind.starts_with("fuse") && RefineFuse(fd, mount, layout);

    if (Outcome o = ReadExtents(fd, layout); !o) return o;
    if (sparse && !layout.known) layout.extents.push_back({0, 0, 0, Extent::UnknownPlace});
    // On a system that tells no places but counts whole blocks of at least 1 KiB,
    // data that fills none (inline in its record, counted in sectors) is not where
    // an overwrite of blocks goes.
    const auto allocated = static_cast<std::uint64_t>(st.st_blocks) * 512;
    const bool wholeBlocks = layout.kind.starts_with("fuse.ext") || layout.kind == "ntfs-3g";
    if (!layout.known && wholeBlocks && st.st_size > 0 && (allocated == 0 || allocated % 1024 != 0))
        layout.extents.push_back({0, 0, static_cast<std::uint64_t>(st.st_size), Extent::UnknownPlace});
    ReadBelow(device, mounts, layout, depth);
    return Outcome::Ok();
}

}  // namespace

Outcome ReadLayout(int fd, Layout& layout) { return ReadLayoutAt(fd, layout, 0); }

bool RewritesNamesInPlace(int dir) {
    struct statfs fs;
    if (::fstatfs(dir, &fs) != 0 || static_cast<std::uint32_t>(fs.f_type) != 0x65735546u) return false;
    // The folder's attributes through its /proc link (an O_PATH descriptor has none).
    unsigned char attrib[4];
    return ::getxattr(("/proc/self/fd/" + std::to_string(dir)).c_str(), "system.ntfs_attrib_be", attrib,
                      sizeof attrib) == sizeof attrib;
}

Layer LayerOf(int dir, const std::string& name) {
    struct statfs fs;
    if (::fstatfs(dir, &fs) != 0 || static_cast<std::uint32_t>(fs.f_type) != kOverlayMagic)
        return Layer::Own;
    struct stat folder, file;
    if (::fstat(dir, &folder) != 0 || ::fstatat(dir, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0)
        return Layer::Uncertain;
    LocalSys sys;
    std::vector<MountLine> mounts;
    if (!ReadMountTable(sys, mounts)) return Layer::Uncertain;
    const MountLine* m = MountOf(mounts, folder.st_dev);
    const std::string path = LinkOf(dir);
    if (!m || path.empty()) return Layer::Uncertain;
    return OverlayLayer(path == "/" ? "/" + name : path + "/" + name, file, *m, nullptr);
}

}  // namespace zk::linuxfs
