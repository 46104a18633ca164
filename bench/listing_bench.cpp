// How long File1 of the real main window takes to show a folder of 100,000 files,
// through the list's own path (the model reads and sorts the folder, the widget
// takes the names as its rows, the event loop lays out and paints them), beside
// `ls -1` listing the same folder into /dev/null, as a process.
//
//   zk_listing_bench WORKDIR    the folder of files is made once under WORKDIR and kept
//
// Qt draws on QT_QPA_PLATFORM's platform, offscreen when it is not set.

#include <fcntl.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/qt_window.h"
#include "bench/support.h"
#include "platform/system.h"
#include "forms/lists.h"
#include "platform/linux/qt/widgets.h"

namespace {

using namespace zk::bench;

constexpr int kFiles = 100000;
constexpr int kRuns = 7;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "zk_listing_bench: %s\n", what.c_str());
    std::exit(1);
}


// Empty files f000000, f000001, ...; a mark beside the folder says it is whole, so
// a later run finds it ready.
std::string FolderOfFiles(const std::string& workdir) {
    const std::string folder = std::filesystem::absolute(workdir).string() + "/files-" + std::to_string(kFiles);
    const std::string ready = folder + ".ready";
    if (std::filesystem::exists(ready)) return folder;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    char name[16];
    for (int i = 0; i < kFiles; ++i) {
        std::snprintf(name, sizeof name, "f%06d", i);
        Fd fd(::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        if (fd.get() < 0) Die("create in " + folder);
    }
    Fd mark(::open(ready.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKDIR\n", argv[0]);
        return 2;
    }
    const std::string folder = FolderOfFiles(argv[1]);
    std::string root = std::filesystem::absolute(argv[1]).string() + "/bench-XXXXXX";
    if (!::mkdtemp(root.data())) Die("mkdtemp under " + std::string(argv[1]));
    const std::string empty = root + "/empty";
    std::filesystem::create_directory(empty);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string run = root + "/run";
        std::filesystem::create_directory(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", run.c_str());
    }
    zk::qtui::PrepareQt();
    QApplication qt(argc, argv);
    zk::qtui::StyleApplication();
    SystemMainWindow window;
    auto& list = window.Form().FileListNamed("File1");
    auto folders = zk::MakeSystemFolders();

    auto shows = [&](int rows) {
        if (list.count() != rows || int(list.Model().Names().size()) != rows)
            Fail("File1 shows " + std::to_string(list.count()) + " rows, not " + std::to_string(rows));
    };
    std::vector<double> fill, refill, model, ls;
    const std::vector<std::function<void()>> kinds = {
        [&] {
            // From an empty list, as when the user opens the folder.
            if (!list.SetPath(empty)) Fail("File1 cannot open " + empty);
            Settle();
            shows(0);
            fill.push_back(Seconds([&] {
                if (!list.SetPath(folder)) Fail("File1 cannot open " + folder);
                Settle();
            }));
            shows(kFiles);
            // Over its own rows, as the refresh after a destruction does.
            refill.push_back(Seconds([&] {
                list.Refresh();
                Settle();
            }));
            shows(kFiles);
        },
        [&] {
            int rc = 0;
            ls.push_back(Seconds([&] { rc = Run({"ls", "-1", folder}); }));
            if (rc != 0) Fail("ls -1 " + folder + " failed");
        },
        [&] {
            zk::FileModel m(*folders);
            model.push_back(Seconds([&] {
                if (!m.Open(folder)) Fail("the model cannot read " + folder);
            }));
        },
    };
    for (int round = 0; round < kRuns; ++round)
        for (std::size_t k = 0; k < kinds.size(); ++k) kinds[(k + static_cast<std::size_t>(round)) % kinds.size()]();

    const double f = Median(fill), l = Median(ls);
    std::printf("folder of %d empty files into File1 (%s) and through ls -1, median of %d runs each, interleaved\n",
                kFiles, qPrintable(QGuiApplication::platformName()), kRuns);
    std::printf("listing_file1_runs_ms");
    for (double v : fill) std::printf(" %.0f", v * 1000);
    std::printf("\nlisting_ls_runs_ms");
    for (double v : ls) std::printf(" %.0f", v * 1000);
    std::printf("\nlisting_file1_ms %.1f\n", f * 1000);
    std::printf("listing_ls_ms %.1f\n", l * 1000);
    std::printf("listing_model_ms %.1f\n", Median(model) * 1000);
    std::printf("listing_refresh_ms %.1f\n", Median(refill) * 1000);
    std::printf("listing_vs_ls %.3f\n", f / l);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
