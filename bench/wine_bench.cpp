// How fast the Windows build overwrites under Wine: a 256 MiB file destroyed
// through Zerkane.exe's real main window, and the same system calls made by a
// program that does nothing else, each beside dd writing the same file with fsync.
// The second ratio is Wine's own cost; what the first adds to it is the program's,
// and the engine alone over headless controls tells the window's part from the rest.
// A run of the engine with each service call timed says where the engine's time goes.
// A 2 GiB file through the window and the engine gives the window's share of a long run.
//
//   zk_wine_bench WORKDIR WINE_RUN PREFIX WIN_BENCH
//
// WINE_RUN runs a Windows program in the Wine prefix PREFIX; WIN_BENCH is the
// Windows build's zk_win_bench.exe. The window needs an X display.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support.h"

namespace {

using namespace zk::bench;

constexpr std::int64_t kSize = 256 * kMiB;
constexpr int kRuns = 5;
constexpr std::int64_t kLongSize = 2048 * kMiB;
constexpr int kLongRuns = 5;

std::string WindowsPath(const std::string& unix) {
    std::string p = "Z:" + unix;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

void PrintRuns(const char* name, const std::vector<double>& v) {
    std::printf("%s", name);
    for (double x : v) std::printf(" %.0f", x);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WORKDIR WINE_RUN PREFIX WIN_BENCH\n", argv[0]);
        return 2;
    }
    const std::string wineRun = argv[2], prefix = std::filesystem::absolute(argv[3]).string(), exe = argv[4];
    std::string root = std::filesystem::absolute(argv[1]).string() + "/bench-XXXXXX";
    if (!::mkdtemp(root.data())) Die("mkdtemp under " + std::string(argv[1]));
    const std::string folder = root + "/files", file = folder + "/victim.bin";
    std::filesystem::create_directories(folder);
    const std::string trash = prefix + "/xdg-data/Trash";

    // --steps adds the time of each kind of service call: "kind ms" pairs.
    std::map<std::string, std::vector<double>> steps;
    // The times the Windows program measures itself, in ms: Wine's start is not counted.
    // The Recycle Bin's part of a run, when the mode reports it.
    auto timed = [&](const char* mode, std::vector<double>& into, std::vector<double>* recycle = nullptr,
                     std::int64_t size = kSize) {
        MakeFile(file, size);
        std::string out;
        if (Run({wineRun, prefix, exe, mode, WindowsPath(file)}, &out) != 0) {
            std::fprintf(stderr, "zk_wine_bench: zk_win_bench %s failed\n", mode);
            std::exit(1);
        }
        char* rest = nullptr;
        into.push_back(std::strtod(out.c_str(), &rest));
        if (recycle) recycle->push_back(std::strtod(rest, &rest));
        if (std::string(mode) == "--steps") {
            std::istringstream pairs(rest);
            std::string kind;
            double ms = 0;
            while (pairs >> kind >> ms) steps[kind].push_back(ms);
        }
        ::unlink(file.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(trash + "/files", ignored);
        std::filesystem::remove_all(trash + "/info", ignored);
        std::filesystem::create_directories(trash + "/files");
        std::filesystem::create_directories(trash + "/info");
    };
    std::vector<double> window, engine, minimal, dd, windowRecycle, engineRecycle, timedSteps, stepsRecycle;
    const std::string count = std::to_string(kSize / kMiB);
    const std::vector<std::function<void()>> kinds = {
        [&] { timed("--window", window, &windowRecycle); },
        [&] { timed("--engine", engine, &engineRecycle); },
        [&] { timed("--minimal", minimal); },
        [&] { timed("--steps", timedSteps, &stepsRecycle); },
        [&] {
            MakeFile(file, kSize);
            int rc = 0;
            dd.push_back(1000 * Seconds([&] {
                rc = Run({"dd", "if=/dev/zero", "of=" + file, "bs=1M", "count=" + count, "conv=notrunc,fsync"});
            }));
            if (rc != 0) Die("dd");
            ::unlink(file.c_str());
        },
    };
    // The first start of a prefix builds it: not a run.
    MakeFile(file, 1);
    (void)Run({wineRun, prefix, exe, "--minimal", WindowsPath(file)});
    for (int round = 0; round < kRuns; ++round)
        for (std::size_t k = 0; k < kinds.size(); ++k) kinds[(k + static_cast<std::size_t>(round)) % kinds.size()]();

    const double w = Median(window), m = Median(minimal), d = Median(dd);
    std::printf("file %lld MiB overwritten under Wine, through Zerkane's window and by a minimal program, "
                "beside dd with fsync, median of %d runs each, interleaved\n",
                static_cast<long long>(kSize / kMiB), kRuns);
    PrintRuns("win_window_runs_ms", window);
    PrintRuns("win_window_recycle_runs_ms", windowRecycle);
    PrintRuns("win_engine_runs_ms", engine);
    PrintRuns("win_engine_recycle_runs_ms", engineRecycle);
    PrintRuns("win_minimal_runs_ms", minimal);
    PrintRuns("win_dd_runs_ms", dd);
    std::printf("win_window_ms %.1f\nwin_engine_ms %.1f\nwin_minimal_ms %.1f\nwin_dd_ms %.1f\n", w,
                Median(engine), m, d);
    // Wine's Recycle Bin (the desktop Trash) alone, in both: the minimal program
    // has none.
    std::printf("win_window_recycle_ms %.1f\nwin_engine_recycle_ms %.1f\n", Median(windowRecycle),
                Median(engineRecycle));
    // The engine's time by kind of step, each a median of its runs (a run through
    // the timing decorators, apart from the engine's own runs above).
    PrintRuns("win_steps_runs_ms", timedSteps);
    std::printf("win_steps_ms %.1f\nwin_step_recycle_ms %.1f\n", Median(timedSteps), Median(stepsRecycle));
    for (const auto& [kind, v] : steps) std::printf("win_step_%s_ms %.2f\n", kind.c_str(), Median(v));
    std::printf("win_overwrite_vs_dd %.3f\n", w / d);
    std::printf("win_minimal_vs_dd %.3f\n", m / d);

    // A run long enough for the bar to be drawn many times: the window's share of it
    // (median of the paired differences over the engine's run), which the fixed
    // costs of a short run hide.
    std::vector<double> window2, engine2, added2;
    for (int round = 0; round < kLongRuns; ++round) {
        timed("--window", window2, nullptr, kLongSize);
        timed("--engine", engine2, nullptr, kLongSize);
        added2.push_back(window2.back() - engine2.back());
    }
    PrintRuns("win_window_2gib_runs_ms", window2);
    PrintRuns("win_engine_2gib_runs_ms", engine2);
    std::printf("win_window_share_2gib %.3f\n", Median(added2) / Median(engine2));

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
