// How fast the destruction overwrites a file (with its check of where the data
// lies), beside dd writing the same amount over a file of the same size, for 256 MiB
// and 2 GiB; during the 2 GiB runs, how far the bar runs ahead of what reached the
// device and how much dirty memory the run adds; a sparse file of 1 TiB holding
// 64 MiB beside dd of 64 MiB; what the check alone costs; and how much memory one
// destruction takes.
//
//   zk_overwrite_bench WORKDIR    the whole run; its files live in a fresh folder under WORKDIR
//   zk_overwrite_bench --one FILE one destruction of FILE, for the memory figures

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <sys/syscall.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/quiet_progress.h"
#include "bench/support.h"
#include "platform/linux/layout_linux.h"

namespace {

using namespace zk::bench;

constexpr std::int64_t kSize = 256 * kMiB;
constexpr std::int64_t kLarge = 2048 * kMiB;
constexpr std::int64_t kSparse = std::int64_t{4} << 30;
constexpr std::int64_t kHuge = std::int64_t{1} << 40;  // sparse, holding kHugeData
constexpr std::int64_t kHugeData = 64 * kMiB;
constexpr int kRuns = 5;
constexpr int kLargeRuns = 5;
constexpr int kExtents = 10000;

void MakeSparse(const std::string& path, std::int64_t size) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0 || ::ftruncate(fd.get(), size) != 0) Die("sparse " + path);
}

// A sparse file of `size` bytes holding `data` bytes in 64 runs spread evenly.
void MakeSparseWithData(const std::string& path, std::int64_t size, std::int64_t data) {
    MakeSparse(path, size);
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    const std::int64_t run = data / 64;
    const std::vector<char> bytes(static_cast<std::size_t>(run), 'D');
    for (int i = 0; i < 64; ++i)
        if (::pwrite(fd.get(), bytes.data(), bytes.size(), size / 64 * i) < 0) Die("write " + path);
    if (::fsync(fd.get()) != 0) Die("fsync " + path);
}

// A bar whose value another thread may read while the engine sets it.
class SharedProgress : public QuietProgress {
public:
    void SetValue(double v) override {
        QuietProgress::SetValue(v);
        value.store(v, std::memory_order_relaxed);
    }
    std::atomic<double> value{0};
};

std::int64_t FieldOf(const std::string& path, const char* key) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[256];
    long long v = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            v = std::atoll(line + n);
            break;
        }
    std::fclose(f);
    return v;
}

// The system's memory not yet on its disks (dirty, and being written back), in KiB.
std::int64_t UnwrittenKib() {
    return FieldOf("/proc/meminfo", "Dirty:") + FieldOf("/proc/meminfo", "Writeback:");
}

// Sectors the device holding `path` has written since it started.
std::int64_t SectorsWritten(const std::string& stat) {
    std::FILE* f = std::fopen(stat.c_str(), "r");
    if (!f) return -1;
    long long fields[7] = {};
    const int n = std::fscanf(f, "%lld %lld %lld %lld %lld %lld %lld", &fields[0], &fields[1], &fields[2],
                              &fields[3], &fields[4], &fields[5], &fields[6]);
    std::fclose(f);
    return n == 7 ? fields[6] : -1;
}

// Pages of the file's cache not on the device yet (cachestat, Linux 6.5), -1 unknown.
std::int64_t UnwrittenPages(int fd) {
    struct {
        std::uint64_t offset, length;
    } range{0, 0};
    std::uint64_t state[5] = {};  // cached, dirty, writeback, evicted, recently evicted
    if (::syscall(451, fd, &range, state, 0) != 0) return -1;
    return static_cast<std::int64_t>(state[1] + state[2]);
}

struct Watched {
    double leadDevice = 0, leadFile = -1;  // shares of the file
    double dirtyMib = 0;                   // peak over the level before
};

// One destruction of `file` while a thread samples, every 2 ms, the bar against the
// bytes on the device (its written sectors; and the bytes this process wrote less
// what of the file is still in the cache), and the system's unwritten memory.
Watched WatchOneRun(const std::string& file, std::int64_t size, double& seconds) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) Die("stat " + file);
    const std::string stat = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                             std::to_string(minor(st.st_dev)) + "/stat";
    Fd cache(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    SharedProgress bar;
    std::atomic<bool> done{false};
    Watched w;
    const std::int64_t dirty0 = UnwrittenKib(), sectors0 = SectorsWritten(stat);
    const std::int64_t wrote0 = FieldOf("/proc/self/io", "wchar:");
    std::int64_t dirtyPeak = dirty0;
    std::thread sampler([&] {
        while (!done.load()) {
            const double value = bar.value.load(std::memory_order_relaxed);
            const std::int64_t sectors = SectorsWritten(stat);
            if (sectors >= 0 && sectors0 >= 0)
                w.leadDevice = std::max(w.leadDevice, (value - static_cast<double>(sectors - sectors0) * 512) /
                                                          static_cast<double>(size));
            const std::int64_t pages = UnwrittenPages(cache.get());
            const std::int64_t wrote = FieldOf("/proc/self/io", "wchar:") - wrote0;
            if (pages >= 0)
                w.leadFile = std::max(w.leadFile, (value - static_cast<double>(wrote - pages * 4096)) /
                                                      static_cast<double>(size));
            dirtyPeak = std::max(dirtyPeak, UnwrittenKib());
            ::usleep(2000);
        }
    });
    bool ok = false;
    seconds = Seconds([&] { ok = DestroyWithEngine(file, &bar); });
    done = true;
    sampler.join();
    if (!ok) {
        std::fprintf(stderr, "the engine did not destroy %s\n", file.c_str());
        std::exit(1);
    }
    w.dirtyMib = static_cast<double>(dirtyPeak - dirty0) / 1024;
    return w;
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

    // 2 GiB, each engine run watched.
    std::vector<double> engine2, dd2, leadDevice, leadFile, dirty;
    const std::vector<std::function<void()>> large = {
        [&] {
            MakeFile(file, kLarge);
            double s = 0;
            const Watched w = WatchOneRun(file, kLarge, s);
            engine2.push_back(s);
            leadDevice.push_back(w.leadDevice);
            leadFile.push_back(w.leadFile);
            dirty.push_back(w.dirtyMib);
            EmptyTrash();
        },
        [&] {
            MakeFile(file, kLarge);
            int rc = 0;
            dd2.push_back(Seconds([&] {
                rc = Run({"dd", "if=/dev/zero", "of=" + file, "bs=1M", "count=" + std::to_string(kLarge / kMiB),
                          "conv=notrunc,fsync"});
            }));
            if (rc != 0) Die("dd");
            ::unlink(file.c_str());
        },
    };
    for (int round = 0; round < kLargeRuns; ++round)
        for (std::size_t k = 0; k < large.size(); ++k) large[(k + static_cast<std::size_t>(round)) % large.size()]();
    std::printf("file %lld MiB, median of %d runs each, interleaved\n", static_cast<long long>(kLarge / kMiB),
                kLargeRuns);
    std::printf("engine_2GiB_ms %.1f\n", Median(engine2) * 1000);
    std::printf("dd_2GiB_ms %.1f\n", Median(dd2) * 1000);
    std::printf("overwrite_vs_dd_2gib %.3f\n", Median(engine2) / Median(dd2));
    // The worst of the runs: the bar over the device's written sectors (other
    // programs' writes count there too), and over this file's bytes out of the cache.
    std::printf("bar_lead_device %.3f\n", *std::max_element(leadDevice.begin(), leadDevice.end()));
    const double file_lead = *std::max_element(leadFile.begin(), leadFile.end());
    if (file_lead >= -0.5) std::printf("bar_lead_file %.3f\n", file_lead);
    std::printf("bar_lead %.3f\n", std::max(file_lead, *std::max_element(leadDevice.begin(), leadDevice.end())));
    std::printf("dirty_peak_runs_mib");
    for (double mib : dirty) std::printf(" %.0f", mib);
    std::printf("\ndirty_peak_mib %.0f\n", Median(dirty));

    // A sparse file of 1 TiB holding 64 MiB, beside dd of 64 MiB.
    std::vector<double> sparse, dd64;
    const std::vector<std::function<void()>> holes = {
        [&] {
            MakeSparseWithData(file, kHuge, kHugeData);
            bool ok = false;
            sparse.push_back(Seconds([&] { ok = DestroyWithEngine(file); }));
            if (!ok) {
                std::fprintf(stderr, "the engine did not destroy the sparse %s\n", file.c_str());
                std::exit(1);
            }
            EmptyTrash();
        },
        [&] {
            MakeFile(file, kHugeData);
            int rc = 0;
            dd64.push_back(Seconds([&] {
                rc = Run({"dd", "if=/dev/zero", "of=" + file, "bs=1M", "count=" + std::to_string(kHugeData / kMiB),
                          "conv=notrunc,fsync"});
            }));
            if (rc != 0) Die("dd");
            ::unlink(file.c_str());
        },
    };
    for (int round = 0; round < kRuns; ++round)
        for (std::size_t k = 0; k < holes.size(); ++k) holes[(k + static_cast<std::size_t>(round)) % holes.size()]();
    std::printf("sparse file of 1 TiB holding 64 MiB beside dd of 64 MiB, median of %d runs each, interleaved\n", kRuns);
    std::printf("sparse_1TiB_ms %.1f\n", Median(sparse) * 1000);
    std::printf("dd_64MiB_ms %.1f\n", Median(dd64) * 1000);
    std::printf("sparse_vs_dd %.3f\n", Median(sparse) / Median(dd64));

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
