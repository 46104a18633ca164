#pragma once
// This system's own /proc and /sys, read as files.

#include <string>
#include <vector>

#include "platform/common/sys_reader.h"

namespace zk::linuxfs {

class LocalSys final : public SysReader {
public:
    bool Read(const std::string& path, std::string& text) override;
    std::vector<std::string> List(const std::string& path) override;
};

}  // namespace zk::linuxfs
