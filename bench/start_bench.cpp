// How long the program takes to start in a folder of many files, until its window
// is mapped and both lists are filled, beside `ls -1` of the same folder; and how
// much resident memory each listed file adds. Each start is a process of its own,
// built as the zerkane program builds itself, that ends as soon as it is shown.
//
//   zk_start_bench WORKDIR              folders of 10,000 and 100,000 files are made
//                                       once under WORKDIR and kept
//   zk_start_bench --child FOLDER ROWS  one start in FOLDER; prints its resident KiB
//
// Qt draws on QT_QPA_PLATFORM's platform, offscreen when it is not set.

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/main_window.h"
#include "platform/linux/qt/widgets.h"
#include "platform/system.h"

namespace {

using namespace zk::bench;

constexpr int kRuns = 7;

int Child(const std::string& folder, int rows, int argc, char** argv) {
    if (::chdir(folder.c_str()) != 0) Die("chdir " + folder);
    zk::qtui::PrepareQt();
    QApplication qt(argc, argv);
    zk::qtui::StyleApplication();
    const auto files = zk::MakeSystemFiles();
    const auto shell = zk::MakeSystemShell();
    const auto folders = zk::MakeSystemFolders();
    zk::qtui::QtApplication app;
    zk::qtui::MainWindow window(app, *files, *shell, *folders);
    window.Show();
    QWidget& w = window.Form().Window();
    auto& list = window.Form().FileListNamed("File1");
    auto& dirs = window.Form().DirListNamed("Dir1");
    QElapsedTimer waited;
    waited.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents);
    // The first picture, rows included.
    QApplication::processEvents(QEventLoop::AllEvents);
    if (list.model()->rowCount() != rows || dirs.model()->rowCount() < 1) {
        std::fprintf(stderr, "zk_start_bench: File1 shows %d rows, not %d\n", list.model()->rowCount(), rows);
        std::_Exit(1);
    }
    std::printf("%ld\n", RssKib());
    std::fflush(stdout);
    // At once, as the program's own End does: tearing down is not starting.
    std::_Exit(0);
}

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

struct Case {
    std::string name;  // figure prefix
    std::string folder;
    int rows;
    std::vector<double> start, ls;
    std::vector<long> rss;
};

void PrintRuns(const char* name, const std::vector<double>& v) {
    std::printf("%s", name);
    for (double x : v) std::printf(" %.0f", x * 1000);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") return Child(argv[2], std::atoi(argv[3]), argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKDIR | --child FOLDER ROWS\n", argv[0]);
        return 2;
    }
    std::string root = std::filesystem::absolute(argv[1]).string() + "/bench-XXXXXX";
    if (!::mkdtemp(root.data())) Die("mkdtemp under " + std::string(argv[1]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string run = root + "/run";
        std::filesystem::create_directory(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", run.c_str());
    }
    const std::string empty = root + "/empty";
    std::filesystem::create_directory(empty);

    std::vector<Case> cases = {{"start_empty", empty, 0, {}, {}, {}},
                               {"start_10k", FolderOfFiles(argv[1], 10000), 10000, {}, {}, {}},
                               {"start_100k", FolderOfFiles(argv[1], 100000), 100000, {}, {}, {}}};
    std::vector<std::function<void()>> kinds;
    for (Case& c : cases) {
        kinds.push_back([&c] {
            std::string out;
            int rc = 0;
            c.start.push_back(Seconds([&] { rc = Run({Self(), "--child", c.folder, std::to_string(c.rows)}, &out); }));
            if (rc != 0) {
                std::fprintf(stderr, "zk_start_bench: the start in %s failed\n", c.folder.c_str());
                std::exit(1);
            }
            c.rss.push_back(std::strtol(out.c_str(), nullptr, 10));
        });
        if (c.rows > 0)
            kinds.push_back([&c] {
                int rc = 0;
                c.ls.push_back(Seconds([&] { rc = Run({"ls", "-1", c.folder}); }));
                if (rc != 0) Die("ls -1 " + c.folder);
            });
    }
    for (int round = 0; round < kRuns; ++round)
        for (std::size_t k = 0; k < kinds.size(); ++k) kinds[(k + static_cast<std::size_t>(round)) % kinds.size()]();

    std::printf("the program started in a folder until shown with both lists filled (%s), beside ls -1, "
                "median of %d runs each, interleaved\n",
                qgetenv("QT_QPA_PLATFORM").constData(), kRuns);
    for (const Case& c : cases) {
        PrintRuns((c.name + "_runs_ms").c_str(), c.start);
        if (!c.ls.empty()) PrintRuns((c.name + "_ls_runs_ms").c_str(), c.ls);
        std::printf("%s", (c.name + "_rss_runs_kib").c_str());
        for (long v : c.rss) std::printf(" %ld", v);
        std::printf("\n");
    }
    for (const Case& c : cases) {
        std::printf("%s_ms %.1f\n", c.name.c_str(), Median(c.start) * 1000);
        if (!c.ls.empty()) std::printf("%s_ls_ms %.1f\n", c.name.c_str(), Median(c.ls) * 1000);
    }
    auto rss = [](const Case& c) {
        std::vector<double> v(c.rss.begin(), c.rss.end());
        return Median(v);
    };
    std::printf("rss_empty_kib %.0f\nrss_100k_kib %.0f\n", rss(cases[0]), rss(cases[2]));
    std::printf("start_vs_ls %.3f\n", Median(cases[2].start) / Median(cases[2].ls));
    std::printf("start_vs_ls_10k %.3f\n", Median(cases[1].start) / Median(cases[1].ls));
    std::printf("rss_per_file_bytes %.0f\n", (rss(cases[2]) - rss(cases[0])) * 1024 / cases[2].rows);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
