#include "platform/common/mountinfo.h"

#include <algorithm>

namespace zk {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The <= keeps the empty part after a final separator: "a," gives "a" and "", and an empty
    // text gives one empty part. Keeping empty parts holds the later fields of a mount line at
    // their positions.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> Options(std::string_view text) {
    std::vector<std::string> options;
    // Split before unescaping, so that a comma written as \054 stays inside its option.
    for (std::string_view option : Split(text, ','))
        if (!option.empty()) options.push_back(UnescapeMountField(option));
    return options;
}

bool Number(std::string_view text, unsigned& value) {
    // Nine digits reach 999999999 at most, which fits a 32-bit unsigned without overflow.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

}  // namespace

std::string UnescapeMountField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs the backslash and three digits: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space. The
        // first digit stops at 3 because \377 is 255, the largest byte. Anything else is copied as
        // it stands, and decoded characters are not scanned again.
        if (text[i] == '\\' && text.size() - i >= 4) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool ParseMountLine(std::string_view line, MountLine& mount) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    const std::vector<std::string_view> f = Split(line, ' ');
    // id parent major:minor root point options [optional...] - type source super
    if (f.size() < 10) return false;
    // The optional fields vary in number, so the lone "-" that ends them has to be searched for,
    // starting after the six fixed fields.
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // In "25 1 8:2 / / rw shared:1 - ext4 /dev/sda2 rw" the dash is field 7 of 11 fields, and 7 +
    // 4 = 11. Without a dash the search ends at f.size(), and this test fails too.
    if (f.size() != dash + 4) return false;  // type, source, super options
    unsigned id = 0, parent = 0;
    if (!Number(f[0], id) || !Number(f[1], parent)) return false;
    const std::size_t colon = f[2].find(':');
    if (colon == std::string_view::npos) return false;
    // Filled apart from the result, so a refused line leaves the caller's mount untouched.
    MountLine m;
    m.id = id;
    m.parent = parent;
    if (!Number(f[2].substr(0, colon), m.major) || !Number(f[2].substr(colon + 1), m.minor))
        return false;
    m.root = UnescapeMountField(f[3]);
    m.point = UnescapeMountField(f[4]);
    m.options = Options(f[5]);
    for (std::size_t i = 6; i < dash; ++i)
        if (!f[i].empty()) m.fields.push_back(UnescapeMountField(f[i]));
    m.type = UnescapeMountField(f[dash + 1]);
    m.source = UnescapeMountField(f[dash + 2]);
    m.superOptions = Options(f[dash + 3]);
    if (m.type.empty()) return false;
    mount = std::move(m);
    return true;
}

std::vector<MountLine> ParseMountTable(std::string_view text) {
    std::vector<MountLine> mounts;
    for (std::string_view line : Split(text, '\n')) {
        MountLine m;
        // Refused lines are skipped, among them the empty one after the last newline. The table's
        // order is kept, and MountHolding relies on it.
        if (ParseMountLine(line, m)) mounts.push_back(std::move(m));
    }
    return mounts;
}

bool ReadMountTable(SysReader& sys, std::vector<MountLine>& mounts, const std::string& path) {
    mounts.clear();
    std::string text;
    if (!sys.Read(path, text)) return false;
    mounts = ParseMountTable(text);
    return true;
}

const MountLine* MountOfDevice(const std::vector<MountLine>& mounts, unsigned major, unsigned minor) {
    for (const MountLine& m : mounts)
        if (m.major == major && m.minor == minor) return &m;
    return nullptr;
}

const MountLine* MountHolding(const std::vector<MountLine>& mounts, std::string_view path) {
    const MountLine* best = nullptr;
    for (const MountLine& m : mounts) {
        const std::string_view point = m.point;
        bool holds = false;
        // The root needs its own case: the rule below would look for a second slash right after
        // the first and refuse "/home".
        if (point == "/") {
            holds = !path.empty() && path[0] == '/';
        } else if (path.substr(0, point.size()) == point) {
            // The match must end at a whole name: "/home" holds "/home/a" but not "/homework".
            // Comparing the sizes first keeps the index inside the path.
            holds = path.size() == point.size() || path[point.size()] == '/';
        }
        // The longest point wins. Among equal points the later line does, because a later mount on
        // the same point covers the earlier one.
        if (holds && (!best || point.size() >= best->point.size())) best = &m;
    }
    return best;
}

const MountLine* MountWithId(const std::vector<MountLine>& mounts, unsigned id) {
    for (const MountLine& m : mounts)
        if (m.id == id) return &m;
    return nullptr;
}

bool ParseFdInfo(std::string_view text, unsigned& mountId, unsigned long long& inode) {
    bool haveMount = false, haveInode = false;
    for (std::string_view line : Split(text, '\n')) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == '\t' || value.front() == ' ')) value.remove_prefix(1);
        // The mount id may already have been written when the function returns false, so the
        // caller must test the result first.
        if (key == "mnt_id") {
            haveMount = Number(value, mountId);
        } else if (key == "ino") {
            if (value.empty() || value.size() > 20) return false;
            // Inode numbers can be longer than the nine digits Number accepts, so they are read
            // here into the wider type.
            unsigned long long n = 0;
            for (char c : value) {
                if (c < '0' || c > '9') return false;
                n = n * 10 + static_cast<unsigned>(c - '0');
            }
            inode = n;
            haveInode = true;
        }
    }
    return haveMount && haveInode;
}

bool HasOption(const MountLine& mount, std::string_view option) {
    auto has = [option](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), option) != list.end();
    };
    // Whole options are compared, so "ro" does not match "errors=remount-ro". A mount that is "ro"
    // on a file system that is "rw" answers true to both.
    return has(mount.options) || has(mount.superOptions);
}

bool MaySwap(const MountLine& mount, SysReader& sys) {
    if (mount.type != "tmpfs" || HasOption(mount, "noswap")) return false;
    // A header line, then one line a swap area.
    std::string swaps;
    if (!sys.Read("/proc/swaps", swaps)) return true;
    const std::size_t header = swaps.find('\n');
    return header != std::string::npos && swaps.find_first_not_of(" \t\n", header) != std::string::npos;
}

}  // namespace zk
