/*
 * Turns the text of a mount table into records, then finds the one that holds a path or looks for
 * an option in a list. Lines are cut at spaces before the escapes are undone, so a mount point
 * with a space in its name stays one field.
 */
#include "platform/win32/mountinfo.h"

#include <algorithm>

namespace zk {

namespace {

// Spaces, tabs, newlines and backslashes of a path come as \ooo.
std::string Unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // The first digit stops at 3 so that the value fits a byte: \040 gives 4 * 8 = 32, a
            // space. Any other backslash is copied as it stands.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

}  // namespace

std::vector<Mount> ParseMountInfo(std::string_view text) {
    std::vector<Mount> mounts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::vector<std::string_view> f = Fields(text.substr(at, end - at));
        // Moved on before the checks below, so that a skipped line cannot hold up the loop.
        at = end + 1;
        // id parent major:minor root point options [optional...] - type source super
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-") ++dash;
        // Without a dash the search ends at f.size(), and the line is dropped like one cut short.
        if (f.size() < 7 || dash + 2 >= f.size()) continue;
        Mount m;
        m.point = Unescape(f[4]);
        m.type = std::string(f[dash + 1]);
        m.options = std::string(f[5]);
        if (dash + 3 < f.size()) {
            // Two appends, not "," + ...: GCC 12 at -O3 warns wrongly of an overlapping copy.
            m.options += ',';
            m.options += f[dash + 3];
        }
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// The result points into `mounts` and is good only while that vector stays unchanged.
const Mount* MountHolding(const std::vector<Mount>& mounts, std::string_view path) {
    const Mount* best = nullptr;
    for (const Mount& m : mounts) {
        const std::string_view point = m.point;
        bool holds = false;
        if (point == "/") {
            holds = !path.empty() && path[0] == '/';
        } else if (path.substr(0, point.size()) == point) {
            // The prefix must end at a whole name: /mnt/a holds /mnt/a/x but not /mnt/ab.
            holds = path.size() == point.size() || path[point.size()] == '/';
        }
        if (holds && (!best || point.size() >= best->point.size())) best = &m;
    }
    return best;
}

bool HasOption(std::string_view options, std::string_view option) {
    std::size_t at = 0;
    while (at <= options.size()) {
        const std::size_t end = std::min(options.find(',', at), options.size());
        // Whole items are compared, so "ro" is not found in "errors=remount-ro".
        if (options.substr(at, end - at) == option) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace zk
