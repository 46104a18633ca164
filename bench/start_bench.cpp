// How long the program takes to start in a folder of many files, or of many
// subfolders, until its window is mapped and both lists are filled, beside `ls -1`
// of the same folder; and how much resident memory each listed file adds. Each start is a process of its own,
// built as the zerkane program builds itself, that ends as soon as it is shown; each
// starts after a pause, on a display done with the start before it.
//
//   zk_start_bench WORKDIR                    folders of 10,000, 100,000 and
//                                             1,000,000 files and one of 100,000
//                                             subfolders are made once under
//                                             WORKDIR and kept
//   zk_start_bench --child T0 FOLDER ROWS [SUBFOLDERS]
//                                             one start in FOLDER, File1 showing
//                                             ROWS files and Dir1 SUBFOLDERS below
//                                             the current folder at least; prints
//                                             its resident KiB, then when each step
//                                             of the start ended, in ms since T0
//   zk_start_bench --bare T0                  the same for a Qt window of the same
//                                             size with one line of text: what the
//                                             toolkit costs alone
//   zk_start_bench --loaded T0                returns from main at once: starting a
//                                             process that loads the program's
//                                             libraries, before any of their work
//
// T0 is the monotonic clock, in ns, when the parent started the child.
// Qt draws on QT_QPA_PLATFORM's platform, offscreen when it is not set.

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support.h"
#include "main_window/form1.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/main_window.h"
#include "platform/linux/qt/look.h"
#include "platform/linux/qt/widgets.h"
#include "platform/system.h"

namespace {

using namespace zk::bench;

constexpr int kRuns = 7;
constexpr useconds_t kSettleUs = 100000;

std::int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// The steps of a start, each the time since the parent started the process: the
// program's code begins at "main"; what comes before is loading and linking.
constexpr const char* kSteps[] = {"main", "qapp", "style", "built", "exposed", "painted"};
constexpr int kStepCount = int(sizeof kSteps / sizeof kSteps[0]);

class Steps {
public:
    explicit Steps(const char* t0) : t0_(std::strtoll(t0, nullptr, 10)) {}
    void Mark() { at_[n_++] = double(MonotonicNs() - t0_) / 1e6; }
    void Print(long rss) const {
        std::printf("%ld", rss);
        for (int i = 0; i < n_; ++i) std::printf(" %.2f", at_[i]);
        std::printf("\n");
        std::fflush(stdout);
    }

private:
    std::int64_t t0_;
    double at_[kStepCount] = {};
    int n_ = 0;
};

void WaitExposed(QWidget& w) {
    QElapsedTimer waited;
    waited.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents);
}

int Child(const char* t0, const std::string& folder, int rows, int subfolders, int argc, char** argv) {
    Steps steps(t0);
    steps.Mark();
    if (::chdir(folder.c_str()) != 0) Die("chdir " + folder);
    zk::qtui::PrepareQt();
    QApplication qt(argc, argv);
    steps.Mark();
    zk::qtui::StyleApplication();
    steps.Mark();
    const auto files = zk::MakeSystemFiles();
    const auto shell = zk::MakeSystemShell();
    const auto folders = zk::MakeSystemFolders();
    zk::qtui::QtApplication app;
    zk::qtui::MainWindow window(app, *files, *shell, *folders);
    steps.Mark();
    window.Show();
    QWidget& w = window.Form().Window();
    auto& list = window.Form().FileListNamed("File1");
    auto& dirs = window.Form().DirListNamed("Dir1");
    WaitExposed(w);
    steps.Mark();
    // The first picture, rows included.
    QApplication::processEvents(QEventLoop::AllEvents);
    steps.Mark();
    if (list.model()->rowCount() != rows || dirs.model()->rowCount() < 1 + subfolders) {
        std::fprintf(stderr, "zk_start_bench: File1 shows %d rows, not %d; Dir1 %d, not %d at least\n",
                     list.model()->rowCount(), rows, dirs.model()->rowCount(), 1 + subfolders);
        std::_Exit(1);
    }
    steps.Print(RssKib());
    // At once, as the program's own End does: tearing down is not starting.
    std::_Exit(0);
}

// The toolkit's own share: the same preparation, then a borderless window of the
// main window's size holding one line of text in the program's font (the font
// system starts for any text), shown and painted once.
int Bare(const char* t0, int argc, char** argv) {
    Steps steps(t0);
    steps.Mark();
    zk::qtui::PrepareQt();
    QApplication qt(argc, argv);
    steps.Mark();
    steps.Mark();  // no style of its own
    QWidget w(nullptr, Qt::FramelessWindowHint);
    const zk::FormDesign& design = zk::Form1Design();
    w.resize(zk::Px(design.clientWidth), zk::Px(design.clientHeight));
    QLabel line(QStringLiteral("Zerkane"), &w);
    line.setFont(zk::qtui::DesignFont(design.font, 8.25, false));
    steps.Mark();
    w.show();
    WaitExposed(w);
    steps.Mark();
    QApplication::processEvents(QEventLoop::AllEvents);
    steps.Mark();
    steps.Print(RssKib());
    std::_Exit(0);
}

// The floor under any start of the program: the process started and its libraries
// (Qt's and theirs) loaded and linked, as for the program itself.
int Loaded(const char* t0) {
    Steps steps(t0);
    for (int i = 0; i < kStepCount; ++i) steps.Mark();
    steps.Print(RssKib());
    std::_Exit(0);
}

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

struct Case {
    std::string name;  // figure prefix
    std::string folder;
    int rows;  // -1: the blank window; -2: a return from main
    std::vector<double> start, ls;
    std::vector<long> rss;
    std::vector<std::vector<double>> steps;  // per step, its time in each run
    int subfolders = 0;
};

void PrintRuns(const char* name, const std::vector<double>& v) {
    std::printf("%s", name);
    for (double x : v) std::printf(" %.0f", x * 1000);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3], std::atoi(argv[4]), argc == 6 ? std::atoi(argv[5]) : 0, argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--bare") return Bare(argv[2], argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--loaded") return Loaded(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKDIR | --child T0 FOLDER ROWS [SUBFOLDERS] | --bare T0 | --loaded T0\n", argv[0]);
        return 2;
    }
    std::string root = std::filesystem::absolute(argv[1]).string() + "/bench-XXXXXX";
    if (!::mkdtemp(root.data())) Die("mkdtemp under " + std::string(argv[1]));
    PrepareQtEnvironment(root);
    const std::string empty = root + "/empty";
    std::filesystem::create_directory(empty);

    std::vector<Case> cases = {{"start_empty", empty, 0, {}, {}, {}, {}},
                               {"start_10k", FolderOfFiles(argv[1], 10000), 10000, {}, {}, {}, {}},
                               {"start_100k", FolderOfFiles(argv[1], 100000), 100000, {}, {}, {}, {}},
                               {"start_bare", empty, -1, {}, {}, {}, {}},
                               {"start_libs", empty, -2, {}, {}, {}, {}},
                               {"start_dirs", FolderOfFolders(argv[1], 100000), 0, {}, {}, {}, {}, 100000},
                               {"start_1m", FolderOfFiles(argv[1], 1000000), 1000000, {}, {}, {}, {}}};
    std::vector<std::function<void()>> kinds;
    for (Case& c : cases) {
        kinds.push_back([&c] {
            std::string out;
            int rc = 0;
            // The display settles first: the X server is still busy with the last
            // client's end for some 15 ms, and a start made meanwhile waits in its
            // QApplication for it. Without the pause each case would pay for
            // whatever ran before it (start_10k always follows start_empty).
            ::usleep(kSettleUs);
            const std::string t0 = std::to_string(MonotonicNs());
            const std::vector<std::string> args =
                c.rows == -2 ? std::vector<std::string>{Self(), "--loaded", t0}
                : c.rows < 0 ? std::vector<std::string>{Self(), "--bare", t0}
                             : std::vector<std::string>{Self(), "--child", t0, c.folder, std::to_string(c.rows),
                                                        std::to_string(c.subfolders)};
            c.start.push_back(Seconds([&] { rc = Run(args, &out); }));
            if (rc != 0) {
                std::fprintf(stderr, "zk_start_bench: the start in %s failed\n", c.folder.c_str());
                std::exit(1);
            }
            char* at = nullptr;
            c.rss.push_back(std::strtol(out.c_str(), &at, 10));
            c.steps.resize(kStepCount);
            for (auto& step : c.steps) step.push_back(std::strtod(at, &at));
        });
        if (c.rows > 0 || c.subfolders > 0)
            kinds.push_back([&c] {
                int rc = 0;
                c.ls.push_back(Seconds([&] { rc = Run({"ls", "-1", c.folder}); }));
                if (rc != 0) Die("ls -1 " + c.folder);
            });
    }
    for (int round = 0; round < kRuns; ++round)
        for (std::size_t k = 0; k < kinds.size(); ++k) kinds[(k + static_cast<std::size_t>(round)) % kinds.size()]();

    std::printf("the program started in a folder of files, or of subfolders (start_dirs), until shown "
                "with both lists filled (%s), beside ls -1, "
                "a Qt window of its size with one line of text (start_bare), and a return from main "
                "(start_libs), median of %d runs each, interleaved\n",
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
    // Where the time goes: when each step ended, in ms after the process was started.
    for (const Case& c : cases) {
        std::printf("%s_steps_ms", c.name.c_str());
        for (int i = 0; i < kStepCount; ++i) std::printf(" %s=%.1f", kSteps[i], Median(c.steps[std::size_t(i)]));
        std::printf("\n");
    }
    auto rss = [](const Case& c) {
        std::vector<double> v(c.rss.begin(), c.rss.end());
        return Median(v);
    };
    std::printf("rss_empty_kib %.0f\nrss_100k_kib %.0f\n", rss(cases[0]), rss(cases[2]));
    std::printf("start_vs_ls %.3f\n", Median(cases[2].start) / Median(cases[2].ls));
    std::printf("start_vs_ls_10k %.3f\n", Median(cases[1].start) / Median(cases[1].ls));
    std::printf("start_dirs_vs_ls %.3f\n", Median(cases[5].start) / Median(cases[5].ls));
    std::printf("start_vs_ls_1m %.3f\n", Median(cases[6].start) / Median(cases[6].ls));
    // Against the toolkit's own floor: what listing 10,000 files adds to a bare window.
    std::printf("start_vs_bare_10k %.3f\n", Median(cases[1].start) / Median(cases[3].start));
    // The floor the toolkit sets under the ratio above.
    std::printf("start_bare_vs_ls_10k %.3f\n", Median(cases[3].start) / Median(cases[1].ls));
    // And under that, the process and its libraries alone.
    std::printf("start_libs_vs_ls_10k %.3f\n", Median(cases[4].start) / Median(cases[1].ls));
    std::printf("rss_per_file_bytes %.0f\n", (rss(cases[2]) - rss(cases[0])) * 1024 / cases[2].rows);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
