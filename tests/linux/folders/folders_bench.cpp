// How long the file list takes to fill from a folder of many files, beside `ls -1`
// on the same folder. Usage: linux_folders_bench [files] (default 100000).

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/lists.h"
#include "platform/linux/folders_linux.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times each run separately and returns the middle value, so one slow run, such as the first on a
// cold cache, does not move the result. With 7 runs the sorted index is 7 / 2 = 3, the fourth
// fastest. `runs` must be at least 1, or there is no element to return.
template <class F>
double MedianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/zk-bench-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;

    // The multiplier 7919 shares no factor with the default 100000, so the numbers come out
    // scattered but distinct: i = 1 gives File_7919.jpg, i = 2 gives File_15838.TXT and i = 3
    // gives photo-23757.jpg. The listing therefore has real sorting to do.
    for (int i = 0; i < count; ++i) {
        // Mixed case and lengths, as real folders have.
        const std::string name = folder + "/" + (i % 3 ? "File_" : "photo-") +
                                 std::to_string((i * 7919) % count) + (i % 2 ? ".jpg" : ".TXT");
        const int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    }

    zk::linuxfs::LinuxFolders folders;
    zk::FileModel model(folders);
    std::size_t shown = 0;
    // The same model is reopened in each run, so what is timed is a complete refill including the
    // sort.
    const double list = MedianMs(7, [&] {
        (void)model.Open(folder);
        shown = model.Names().size();
    });
    const std::string ls = "ls -1 '" + folder + "' > /dev/null";
    // This time includes starting a shell and `ls`, which the in-process figure above does not pay
    // for.
    const double lsMs = MedianMs(7, [&] { (void)!system(ls.c_str()); });
    const std::string lsC = "LC_ALL=C ls -1 '" + folder + "' > /dev/null";
    const double lsCMs = MedianMs(7, [&] { (void)!system(lsC.c_str()); });

    std::printf("files in folder          %d (listed %zu)\n", count, shown);
    std::printf("FileModel::Open          %8.1f ms\n", list);
    std::printf("ls -1                    %8.1f ms   ratio %.2f\n", lsMs, list / lsMs);
    std::printf("LC_ALL=C ls -1           %8.1f ms   ratio %.2f\n", lsCMs, list / lsCMs);

    (void)!system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
