#pragma once
// What a block device lies on, as Linux's /sys tells it: loop devices and their
// backing files, device-mapper targets. Plain text in, plain data out: the Linux
// services read their own /sys with it, and the Windows build under Wine its host's.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/sys_reader.h"

namespace zk {

// One layer below a volume that decides where its blocks end up.
struct DeviceLayer {
    std::string backingFile;   // a loop device: the file that holds it
    std::uint64_t offset = 0;  // where the volume begins in that file
    // Otherwise a device-mapper mapping that keeps or moves old blocks, or cannot be
    // told: "dm-snapshot", "dm-thin", "dm-cache", "device-mapper".
    std::string mapper;
};

// The layers under the block device major:minor, top down. Linear and crypt
// mappings and partitions are followed to what lies below them; a plain disk
// adds nothing.
std::vector<DeviceLayer> DeviceLayers(unsigned major, unsigned minor, SysReader& sys);

// How a device-mapper device's uuid names its mapping (LVM and cryptsetup name
// theirs); `slaves` are the uuids of the devices it maps onto ("" for a plain disk).
// "follow" for a mapping that writes in place onto its slaves.
std::string MapperKind(const std::string& uuid, const std::vector<std::string>& slaves);

}  // namespace zk
