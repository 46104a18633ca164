#pragma once
// Disk images made, attached to a loop device and mounted for one test, and their
// raw bytes searched afterwards. Everything is undone by the destructor, also when
// the test fails half-way. Needs root, loop devices, mount and the mkfs tool.

#include <memory>
#include <string>
#include <string_view>

namespace zk::test {

// A fresh folder in the current directory (the build tree, a real disk more often
// than the temporary folder), removed with what it holds.
class Scratch {
public:
    explicit Scratch(const std::string& leaf);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Runs a sh command line; `output` gets stdout and stderr. Returns the exit status.
int Sh(const std::string& command, std::string* output = nullptr);

// What a test that needs loop-mounted images lacks here, or empty.
std::string MissingForImages(const std::string& mkfs);

class Image {
public:
    // mkfs: the tool and its arguments, the image path is appended ("mkfs.xfs -q -f").
    // Fails with `why` saying what went wrong; `missing` tells that it was something
    // this machine lacks (root, loop devices, a tool, the kernel's file system), so
    // that the test is skipped rather than failed.
    // `type`: mount -t, for a file system that mount cannot tell by itself.
    static std::unique_ptr<Image> Make(const std::string& mkfs, const std::string& mountOptions,
                                       std::string& why, bool& missing, const std::string& type = "");
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const std::string& Point() const { return point_; }
    std::string operator/(const std::string& name) const { return point_ + "/" + name; }
    // Unmounts and detaches, keeping the image file for Contains(); true on success.
    bool Unmount();
    // The unmounted image holds `needle` somewhere.
    bool Contains(std::string_view needle) const;
    const std::string& File() const { return file_; }
    const std::string& Device() const { return device_; }

private:
    Image() = default;
    std::unique_ptr<Scratch> scratch_;
    std::string file_, point_, device_;
    bool mounted_ = false;
};

}  // namespace zk::test

// Makes `var`, an Image, or skips the test saying what this machine lacks.
#define ZK_IMAGE_OR_SKIP(var, mkfs, options)                                        \
    std::string var##_why;                                                         \
    bool var##_missing = false;                                                    \
    const auto var = ::zk::test::Image::Make(mkfs, options, var##_why, var##_missing); \
    if (!var && var##_missing) GTEST_SKIP() << var##_why;                          \
    ASSERT_TRUE(var) << var##_why
