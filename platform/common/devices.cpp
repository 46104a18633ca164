#include "platform/common/devices.h"

#include <string_view>

namespace zk {

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

bool Number(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

bool Device(std::string_view text, unsigned& major, unsigned& minor) {
    const std::size_t colon = text.find(':');
    std::uint64_t a = 0, b = 0;
    if (colon == std::string_view::npos || !Number(text.substr(0, colon), a) ||
        !Number(text.substr(colon + 1), b) || a > 0xFFFFFFFFu || b > 0xFFFFFFFFu)
        return false;
    major = static_cast<unsigned>(a);
    minor = static_cast<unsigned>(b);
    return true;
}

std::string_view SuffixOf(std::string_view uuid) {
    // LVM-<32 characters of the group><32 of the volume>[-suffix]
    constexpr std::size_t kLvm = 4 + 64;
    return uuid.size() > kLvm + 1 && uuid[kLvm] == '-' ? uuid.substr(kLvm + 1) : std::string_view{};
}

void Walk(unsigned major, unsigned minor, SysReader& sys, std::uint64_t start, int depth,
          std::vector<DeviceLayer>& layers) {
    if (depth > 8) {
        layers.push_back({"", 0, "device-mapper"});  // deeper than anything sound
        return;
    }
    const std::string at = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    std::string text;
    // A partition: its place in the whole device, then the whole device.
    if (sys.Read(at + "/partition", text)) {
        std::string first, parent;
        std::uint64_t sectors = 0;
        unsigned a = 0, b = 0;
        if (!sys.Read(at + "/start", first) || !Number(Trimmed(first), sectors) ||
            !sys.Read(at + "/../dev", parent) || !Device(Trimmed(parent), a, b)) {
            layers.push_back({"", 0, "device-mapper"});
            return;
        }
        return Walk(a, b, sys, start + sectors * 512, depth + 1, layers);
    }
    if (sys.Read(at + "/loop/backing_file", text)) {
        std::string offset;
        std::uint64_t from = 0;
        if (sys.Read(at + "/loop/offset", offset)) Number(Trimmed(offset), from);
        layers.push_back({Trimmed(text), from + start, ""});
        return;
    }
    std::string uuid;
    if (!sys.Read(at + "/dm/uuid", uuid)) {
        if (sys.Read(at + "/dm/name", text)) layers.push_back({"", 0, "device-mapper"});
        return;  // a disk of its own
    }
    const std::vector<std::string> names = sys.List(at + "/slaves");
    std::vector<std::string> slaves;
    std::vector<std::pair<unsigned, unsigned>> devices;
    for (const std::string& name : names) {
        std::string dev, slaveUuid;
        unsigned a = 0, b = 0;
        if (!sys.Read("/sys/class/block/" + name + "/dev", dev) || !Device(Trimmed(dev), a, b)) {
            layers.push_back({"", 0, "device-mapper"});
            return;
        }
        sys.Read("/sys/class/block/" + name + "/dm/uuid", slaveUuid);
        slaves.push_back(Trimmed(slaveUuid));
        devices.emplace_back(a, b);
    }
    const std::string kind = MapperKind(Trimmed(uuid), slaves);
    if (kind != "follow" || devices.empty()) {
        layers.push_back({"", 0, kind == "follow" ? "device-mapper" : kind});
        return;
    }
    // Where the volume lies inside the devices below only the mapping's table says:
    // each is judged as a whole.
    for (const auto& [a, b] : devices) Walk(a, b, sys, 0, depth + 1, layers);
}

}  // namespace

std::string MapperKind(const std::string& uuid, const std::vector<std::string>& slaves) {
    const std::string_view id = uuid;
    if (id.starts_with("CRYPT-")) return "follow";  // ciphertext rewritten where it lies
    if (!id.starts_with("LVM-")) return "device-mapper";
    const std::string_view own = SuffixOf(id);
    // The pieces of a snapshot, a thin pool or a cache, mounted on their own.
    if (own == "real" || own == "cow") return "dm-snapshot";
    if (own == "tpool" || own == "tdata" || own == "tmeta" || own == "pool") return "dm-thin";
    if (own == "cdata" || own == "cmeta" || own == "cpool" || own == "cvol") return "dm-cache";
    if (!own.empty()) return "device-mapper";
    for (const std::string& slave : slaves) {
        const std::string_view below = SuffixOf(slave);
        // An origin with a snapshot, the snapshot itself, or a cached volume all
        // map onto a "-real" device; a thin volume onto its pool.
        if (below == "real" || below == "cow") return "dm-snapshot";
        if (below == "tpool" || below == "pool") return "dm-thin";
        if (below == "cdata" || below == "cpool" || below == "cvol") return "dm-cache";
        if (!below.empty() && slave.starts_with("LVM-")) return "device-mapper";
    }
    return "follow";  // a linear, striped or mirrored volume
}

std::vector<DeviceLayer> DeviceLayers(unsigned major, unsigned minor, SysReader& sys) {
    std::vector<DeviceLayer> layers;
    if (major != 0) Walk(major, minor, sys, 0, 0, layers);
    return layers;
}

}  // namespace zk
