// How fast the destruction overwrites a file (with its check of where the data
// lies), beside dd writing the same amount over a file of the same size; what that
// check alone costs; and how much memory one destruction takes.
//
//   zk_overwrite_bench WORKDIR    the whole run; its files live in a fresh folder under WORKDIR
//   zk_overwrite_bench --one FILE one destruction of FILE, for the memory figures

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support.h"
#include "platform/linux/layout_linux.h"

namespace {

using namespace zk::bench;

constexpr std::int64_t kSize = 256 * kMiB;
constexpr std::int64_t kSparse = std::int64_t{4} << 30;
constexpr int kRuns = 5;
constexpr int kExtents = 10000;

void MakeSparse(const std::string& path, std::int64_t size) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0 || ::ftruncate(fd.get(), size) != 0) Die("sparse " + path);
}

// The plain write loop the engine is built around, without the engine: what the
// block size alone costs.
void RawOverwrite(const std::string& path, std::int64_t size, std::int64_t block) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) Die("open " + path);
    const std::vector<char> spaces(static_cast<std::size_t>(block), ' ');
    for (std::int64_t at = 0; at < size; at += block)
        if (::pwrite(fd.get(), spaces.data(), static_cast<std::size_t>(std::min(block, size - at)), at) < 0)
            Die("write " + path);
    if (::fdatasync(fd.get()) != 0) Die("fdatasync " + path);
}

// Every other 4 KiB block written: a file of `count` extents, on the disk.
void MakeFragmented(const std::string& path, int count) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) Die("create " + path);
    const std::vector<char> block(4096, 'x');
    for (int i = 0; i < count; ++i)
        if (::pwrite(fd.get(), block.data(), block.size(), static_cast<off_t>(2 * i) * 4096) < 0)
            Die("write " + path);
    if (::fsync(fd.get()) != 0) Die("fsync " + path);
}

// The check a destruction adds: where the data lies before the first write and
// after the flush, two reads of the layout of one open file. Median in ms; `layout`
// keeps what the last read said.
double VerifyMs(const std::string& path, zk::Layout& layout) {
    std::vector<double> times;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) Die("open " + path);
    for (int run = 0; run < kRuns; ++run) {
        zk::Layout before;
        bool ok = true;
        times.push_back(Seconds([&] {
            ok = zk::linuxfs::ReadLayout(fd.get(), before) &&
                 zk::linuxfs::ReadLayout(fd.get(), layout);
        }));
        if (!ok) Die("read the layout of " + path);
    }
    return Median(times) * 1000;
}

void PrintVerify(const char* name, const std::string& path) {
    zk::Layout layout;
    const double ms = VerifyMs(path, layout);
    std::printf("%s %.2f (%s, %zu extents%s)\n", name, ms, layout.kind.c_str(),
                layout.extents.size(), layout.known ? "" : ", no extent map here");
}

std::string Self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The peak resident size of this process's own address space, in KiB. Not
// getrusage's ru_maxrss: a spawned child starts out with its parent's high-water
// mark there, which would hide what the destruction itself takes.
long PeakKib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

// One destruction in a process of its own; its peak memory in KiB.
long PeakOfOneRun(const std::string& file) {
    std::string out;
    if (Run({Self(), "--one", file}, &out) != 0) {
        std::fprintf(stderr, "the engine did not destroy %s\n", file.c_str());
        std::exit(1);
    }
    EmptyTrash();
    return std::strtol(out.c_str(), nullptr, 10);
}

int Bench(const std::string& workdir) {
    const std::string root = PrivateRoot(workdir);
    const std::string folder = root + "/files";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/victim.bin";

    std::vector<double> engine, dd, raw1, raw8;
    const std::string count = std::to_string(kSize / kMiB);
    const std::vector<std::function<void()>> kinds = {
        [&] {
            MakeFile(file, kSize);
            bool ok = false;
            engine.push_back(Seconds([&] { ok = DestroyWithEngine(file); }));
            if (!ok) {
                std::fprintf(stderr, "the engine did not destroy %s\n", file.c_str());
                std::exit(1);
            }
            EmptyTrash();
        },
        [&] {
            MakeFile(file, kSize);
            int rc = 0;
            dd.push_back(Seconds([&] {
                rc = Run({"dd", "if=/dev/zero", "of=" + file, "bs=1M", "count=" + count,
                          "conv=notrunc,fsync"});
            }));
            if (rc != 0) Die("dd");
            ::unlink(file.c_str());
        },
        [&] {
            MakeFile(file, kSize);
            raw1.push_back(Seconds([&] { RawOverwrite(file, kSize, kMiB); }));
            ::unlink(file.c_str());
        },
        [&] {
            MakeFile(file, kSize);
            raw8.push_back(Seconds([&] { RawOverwrite(file, kSize, 8 * kMiB); }));
            ::unlink(file.c_str());
        },
    };
    // Side by side: each round runs every kind once, starting with another kind
    // each time, so that a drift of the disk touches them all alike.
    for (int round = 0; round < kRuns; ++round)
        for (std::size_t k = 0; k < kinds.size(); ++k) kinds[(k + static_cast<std::size_t>(round)) % kinds.size()]();

    const double e = Median(engine), d = Median(dd);
    std::printf("file %lld MiB, median of %d runs each, interleaved\n",
                static_cast<long long>(kSize / kMiB), kRuns);
    std::printf("engine_ms %.1f\n", e * 1000);
    std::printf("dd_ms %.1f\n", d * 1000);
    std::printf("overwrite_vs_dd %.3f\n", e / d);
    std::printf("raw_pwrite_1MiB_ms %.1f\n", Median(raw1) * 1000);
    std::printf("raw_pwrite_8MiB_ms %.1f\n", Median(raw8) * 1000);
    std::printf("engine_vs_raw_1MiB %.3f\n", e / Median(raw1));

    MakeFile(file, kSize);
    PrintVerify("verify_ms_256MiB", file);
    MakeFragmented(file, kExtents);
    PrintVerify("verify_ms_10000_extents", file);
    ::unlink(file.c_str());

    // Peak memory of one destruction, for one byte and for the full size.
    MakeFile(file, 1);
    std::printf("peak_rss_kib_1_byte %ld\n", PeakOfOneRun(file));
    MakeFile(file, kSize);
    std::printf("peak_rss_kib_256MiB %ld\n", PeakOfOneRun(file));

    struct statvfs vfs {};
    const std::int64_t room = ::statvfs(root.c_str(), &vfs) == 0
                                  ? static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize)
                                  : 0;
    if (room < kSparse + 512 * kMiB) {
        std::printf("peak_rss_kib_4GiB skipped: %lld MiB free, about 4600 MiB needed\n",
                    static_cast<long long>(room / kMiB));
    } else {
        MakeSparse(file, kSparse);
        std::printf("peak_rss_kib_4GiB_sparse %ld\n", PeakOfOneRun(file));
    }

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--one") {
        if (!DestroyWithEngine(argv[2])) return 1;
        std::printf("%ld\n", PeakKib());
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKDIR | --one FILE\n", argv[0]);
        return 2;
    }
    return Bench(argv[1]);
}
