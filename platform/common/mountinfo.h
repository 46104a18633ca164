#pragma once
// The mount table as Linux's /proc/self/mountinfo gives it, and its one reader: the
// Linux services read their own table with it, and the Windows build under Wine its
// host's.

#include <string>
#include <string_view>
#include <vector>

#include "platform/common/sys_reader.h"

namespace zk {

// One line of the table, its escapes (\040 and the like) undone.
struct MountLine {
    unsigned id = 0, parent = 0;  // the mount's own number, and its parent's
    unsigned major = 0, minor = 0;
    std::string root;           // the mounted folder inside its file system
    std::string point;          // where it is mounted
    std::vector<std::string> options;       // of this mount: rw, noatime, ...
    std::vector<std::string> fields;        // the optional ones: shared:1, master:2, ...
    std::string type;           // ext4, fuse.sshfs, ...
    std::string source;
    std::vector<std::string> superOptions;  // of the file system: data=journal, ...
};

// False when the line is not a well-formed mountinfo line.
bool ParseMountLine(std::string_view line, MountLine& mount);

// Every well-formed line of a whole table, in its order.
std::vector<MountLine> ParseMountTable(std::string_view text);

// This process's own table.
inline constexpr const char* kOwnMountTable = "/proc/self/mountinfo";

// The table at `path` as `sys` reads it: every well-formed line, in its order. False,
// and no lines, where it cannot be read (a system without /proc).
bool ReadMountTable(SysReader& sys, std::vector<MountLine>& mounts,
                    const std::string& path = kOwnMountTable);

// The first mount of the device major:minor; null when the table has none.
const MountLine* MountOfDevice(const std::vector<MountLine>& mounts, unsigned major, unsigned minor);

// The mount that holds `path` (absolute, as the host spells it): the longest mount
// point that is the path or one of its parents; the later one when a point was
// mounted over. Null when none is.
const MountLine* MountHolding(const std::vector<MountLine>& mounts, std::string_view path);

// The mount numbered `id`; null when the table has none.
const MountLine* MountWithId(const std::vector<MountLine>& mounts, unsigned id);

// What /proc/<pid>/fdinfo/<fd> says of an open file: the mount it lies on and its
// inode number. False when the text lacks either (kernels before 5.14 give no inode).
bool ParseFdInfo(std::string_view text, unsigned& mountId, unsigned long long& inode);

// The mount's own options or its file system's hold `option`, whole ("data=journal").
bool HasOption(const MountLine& mount, std::string_view option);

// The mount's pages may have gone to swap: a tmpfs without "noswap" while the
// system has swap on, or cannot say (no /proc/swaps to read).
bool MaySwap(const MountLine& mount, SysReader& sys);

// The kernel's octal escapes of blanks, tabs, newlines and backslashes undone.
std::string UnescapeMountField(std::string_view text);

}  // namespace zk
