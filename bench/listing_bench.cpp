// How long File1 of the real main window takes to show a folder of 100,000 files,
// through the list's own path (the model reads and sorts the folder, the view
// lays out and paints its rows), and to show it again after a destruction took
// the chosen file away, beside `ls -1` listing the same folder into /dev/null, as
// a process.
//
//   zk_listing_bench WORKDIR    the folder of files is made once under WORKDIR and kept
//
// Qt draws on QT_QPA_PLATFORM's platform, offscreen when it is not set.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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


}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKDIR\n", argv[0]);
        return 2;
    }
    const std::string folder = FolderOfFiles(argv[1], kFiles);
    std::string root = std::filesystem::absolute(argv[1]).string() + "/bench-XXXXXX";
    if (!::mkdtemp(root.data())) Die("mkdtemp under " + std::string(argv[1]));
    const std::string empty = root + "/empty";
    std::filesystem::create_directory(empty);

    PrepareQtEnvironment(root);
    zk::qtui::PrepareQt();
    QApplication qt(argc, argv);
    zk::qtui::StyleApplication();
    SystemMainWindow window;
    auto& list = window.Form().FileListNamed("File1");
    auto folders = zk::MakeSystemFolders();

    auto shows = [&](int rows) {
        const int shown = list.model()->rowCount();
        if (shown != rows || int(list.Model().Names().size()) != rows)
            Fail("File1 shows " + std::to_string(shown) + " rows, not " + std::to_string(rows));
    };
    // The file a destruction takes away: chosen in the list, then gone.
    const std::string extra = folder + "/zz-victim";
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
            // As after a destruction: the chosen file has gone from the folder, which
            // is read again.
            { Fd fd(::open(extra.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)); }
            if (!list.SetPath(folder)) Fail("File1 cannot open " + folder);
            Settle();
            list.setCurrentIndex(list.model()->index(kFiles, 0));
            if (list.FileName() != "zz-victim") Fail("File1 did not select zz-victim");
            if (::unlink(extra.c_str()) != 0) Die("unlink " + extra);
            refill.push_back(Seconds([&] {
                list.Refresh();
                Settle();
            }));
            shows(kFiles);
            if (!list.FileName().empty()) Fail("File1 kept a file that has gone");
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
    std::printf("\nlisting_refresh_runs_ms");
    for (double v : refill) std::printf(" %.0f", v * 1000);
    std::printf("\nlisting_file1_ms %.1f\n", f * 1000);
    std::printf("listing_ls_ms %.1f\n", l * 1000);
    std::printf("listing_model_ms %.1f\n", Median(model) * 1000);
    std::printf("listing_refresh_ms %.1f\n", Median(refill) * 1000);
    std::printf("listing_vs_ls %.3f\n", f / l);
    std::printf("refresh_vs_ls %.3f\n", Median(refill) / l);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
