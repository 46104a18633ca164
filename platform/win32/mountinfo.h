#pragma once
// The mount table of a Linux host as /proc/self/mountinfo gives it: which file
// system holds a path, and with which options. Plain text in, plain data out, so
// that the Windows build under Wine can read its host's table.

#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct Mount {
    std::string point;    // where it is mounted, escapes undone
    std::string type;     // "ext4", "btrfs", "fuse.sshfs", ...
    std::string options;  // the mount's own and the file system's, comma-separated
};

std::vector<Mount> ParseMountInfo(std::string_view text);

// The mount that holds `path` (absolute, as the host spells it): the longest mount
// point that is the path or one of its parents; the later one when a point was
// mounted over. Null when none is.
const Mount* MountHolding(const std::vector<Mount>& mounts, std::string_view path);

// One option of a comma-separated list, whole ("data=journal", "ro").
bool HasOption(std::string_view options, std::string_view option);

}  // namespace zk
