#pragma once
// The kernel's tables as files (/proc, /sys): the Linux services read their own
// through it, the Windows build under Wine its host's.

#include <string>
#include <vector>

namespace zk {

class SysReader {
public:
    virtual ~SysReader() = default;
    // The whole file at `path`; false when it cannot be read.
    virtual bool Read(const std::string& path, std::string& text) = 0;
    // The names in the folder at `path`; empty when it cannot be read.
    virtual std::vector<std::string> List(const std::string& path) = 0;
};

}  // namespace zk
