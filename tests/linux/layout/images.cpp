#include "tests/linux/layout/images.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zk::test {

namespace {

bool OnPath(const std::string& tool) {
    return Sh("command -v " + tool + " >/dev/null 2>&1 || test -x /usr/sbin/" + tool +
              " || test -x /sbin/" + tool) == 0;
}

// The system folders go after the caller's PATH, so tools found there keep precedence.
std::string Tools() { return "PATH=$PATH:/usr/sbin:/sbin; "; }

// mkfs.xfs -> xfs
std::string FileSystemOf(const std::string& tool) {
    const std::size_t dot = tool.find('.');
    return dot == std::string::npos ? tool : tool.substr(dot + 1);
}

}  // namespace

// Made under the current folder, not the temporary one. `path` stays empty when creation fails,
// which callers test.
Scratch::Scratch(const std::string& leaf) {
    std::string pattern = (std::filesystem::current_path() / ("zk-" + leaf + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path = pattern;
}

Scratch::~Scratch() {
    if (path.empty()) return;
    // The overload taking an error code reports failures without throwing, as a destructor needs.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// The parentheses make `2>&1` cover every command of an `&&` chain. Output is appended, not
// replaced, so callers reusing a string clear it first. A command ended by a signal gives -1.
int Sh(const std::string& command, std::string* output) {
    FILE* pipe = ::popen((Tools() + "( " + command + " ) 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char chunk[4096];
    std::size_t got;
    // The pipe is drained even when no output is wanted, so the command never blocks on a full
    // pipe.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        if (output) output->append(chunk, got);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string MissingForImages(const std::string& mkfs) {
    if (::geteuid() != 0) return "not root: loop devices cannot be attached or mounted";
    if (::access("/dev/loop-control", F_OK) != 0) return "no loop devices (/dev/loop-control)";
    for (const char* tool : {"losetup", "mount", "umount"})
        if (!OnPath(tool)) return std::string(tool) + " is not installed";
    if (!mkfs.empty() && !OnPath(mkfs)) return mkfs + " is not installed";
    return {};
}

std::unique_ptr<Image> Image::Make(const std::string& mkfs, const std::string& mountOptions,
                                   std::string& why, bool& missing, const std::string& type) {
    const std::string tool = mkfs.substr(0, mkfs.find(' '));
    why = MissingForImages(tool);
    missing = !why.empty();
    if (missing) return nullptr;

    std::unique_ptr<Image> image(new Image);
    image->scratch_ = std::make_unique<Scratch>("image");
    if (image->scratch_->path.empty()) {
        why = "cannot make a folder for the image";
        return nullptr;
    }
    image->file_ = *image->scratch_ / "disk.img";
    image->point_ = *image->scratch_ / "mnt";
    std::string log;
    // 320 MiB: xfs refuses less than 300; the file stays sparse.
    if (Sh("truncate -s 320M '" + image->file_ + "' && mkdir '" + image->point_ + "'", &log) != 0 ||
        Sh(mkfs + " '" + image->file_ + "'", &log) != 0) {
        why = "cannot make the image with " + mkfs + ": " + log;
        return nullptr;
    }
    log.clear();
    if (Sh("losetup --find --show '" + image->file_ + "'", &log) != 0) {
        why = "cannot attach a loop device: " + log;
        missing = true;
        return nullptr;
    }
    image->device_ = log.substr(0, log.find('\n'));
    log.clear();
    const std::string options =
        (type.empty() ? "" : " -t " + type) + (mountOptions.empty() ? "" : " -o " + mountOptions);
    // fusefat mounts only by its own command, and takes "rw+" to write.
    const std::string mount = type == "fusefat" ? "fusefat -o rw+" : "mount" + options;
    if (Sh(mount + " '" + image->device_ + "' '" + image->point_ + "'", &log) != 0) {
        why = "cannot mount the image (" + mkfs + options + "): " + log;
        // A kernel without this file system (or these options) cannot run the case.
        missing = (type.empty() && Sh("grep -qw '" + FileSystemOf(tool) + "' /proc/filesystems") != 0) ||
                  (!type.empty() && !OnPath(type == "fusefat"          ? type
                                            : type.starts_with("fuse.") ? type.substr(5)
                                                                        : "mount." + type)) ||
                  log.find("unknown filesystem") != std::string::npos ||
                  log.find("bad option") != std::string::npos ||
                  log.find("Invalid argument") != std::string::npos;
        return nullptr;  // the destructor detaches the device
    }
    image->mounted_ = true;
    return image;
}

// Can be called twice: each finished step clears its mark, so the destructor does nothing after an
// explicit call. The mount goes before the device that carries it.
bool Image::Unmount() {
    bool ok = true;
    // A new device is probed by the system for a moment after it appears; a mount
    // or a device still held then is given back shortly.
    auto retried = [](const std::string& command) {
        // Up to 30 tries with 100 ms between them, about 3 seconds of waiting.
        for (int i = 0; i < 30; ++i) {
            if (Sh(command) == 0) return true;
            ::usleep(100 * 1000);
        }
        return false;
    };
    if (mounted_) {
        if (!retried("umount '" + point_ + "' 2>/dev/null")) {
            // Something still holds it: detach it lazily so that nothing stays behind.
            Sh("umount -l '" + point_ + "'");
            // Still reported as a failure, since a lazily detached file system may go on writing
            // to the image.
            ok = false;
        }
        mounted_ = false;
    }
    if (!device_.empty()) {
        if (!retried("losetup -d '" + device_ + "' 2>/dev/null")) ok = false;
        device_.clear();
    }
    return ok;
}

// Runs before the members are destroyed, so the image is unmounted before scratch_ deletes its
// folder.
Image::~Image() { Unmount(); }

bool Image::Contains(std::string_view needle) const {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    // An empty needle is turned away here because `needle.size() - 1` below would wrap around.
    if (fd < 0 || needle.empty()) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Read in blocks that overlap by the needle's length, so no match is cut in two.
    std::vector<char> buffer((8u << 20) + needle.size());
    std::size_t kept = 0;
    bool found = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + kept, buffer.size() - kept);
        if (got <= 0) break;
        const std::size_t have = kept + static_cast<std::size_t>(got);
        if (::memmem(buffer.data(), have, needle.data(), needle.size())) {
            found = true;
            break;
        }
        // One byte less than the needle is carried over: for 23 characters, the last 22 bytes. A
        // match across the border is then whole in the next round. The minimum covers reads
        // shorter than that.
        kept = std::min(have, needle.size() - 1);
        std::memmove(buffer.data(), buffer.data() + have - kept, kept);
    }
    ::close(fd);
    return found;
}

}  // namespace zk::test
