// What the real main window adds to a destruction: a 256 MiB file destroyed through
// Form1's Qt window (the folder list on its folder, the file chosen in File1,
// Destroy, then OUI) beside the engine alone over headless controls, on the same
// file size and into the same private Trash.
//
//   zk_gui_bench WORKDIR    its files live in a fresh folder under WORKDIR
//
// Qt draws on QT_QPA_PLATFORM's platform, offscreen when it is not set.

#include <QApplication>
#include <QEvent>
#include <QAbstractItemView>
#include <QPushButton>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/qt_window.h"
#include "bench/support.h"
#include "engine/messages.h"
#include "platform/linux/qt/widgets.h"

namespace {

using namespace zk::bench;

constexpr std::int64_t kSize = 256 * kMiB;
// Each run is a few tenths of a second of disk writes, whose time varies more between
// runs than the window adds: more runs give a steadier median.
constexpr int kRuns = 9;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "zk_gui_bench: %s\n", what.c_str());
    std::exit(1);
}

// Counts the pictures of one widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

class Window {
public:
    Window() { Form().Window().installEventFilter(&counter_); }

    zk::qtui::FormWindow& Form() { return window_.Form(); }

    // As a user does it: the folder list onto the folder (from its parent, so the
    // file list reads it again), the file clicked in File1, Destroy. Then the timed
    // part: OUI, until the window has shown the outcome.
    double Destroy(const std::string& folder, const std::string& name, int& paints) {
        auto& dir = Form().DirListNamed("Dir1");
        auto& list = Form().FileListNamed("File1");
        const std::string parent = folder.substr(0, folder.rfind('/'));
        if (!dir.SetPath(parent) || !dir.SetPath(folder) || list.Path() != folder)
            Fail("the lists did not open " + folder);
        const auto found = list.model()->match(list.model()->index(0, 0), Qt::DisplayRole,
                                               QString::fromStdString(name), 2, Qt::MatchExactly);
        if (found.size() != 1) Fail("File1 does not show " + name);
        list.setCurrentIndex(found.front());
        if (window_.Main().Handlers().module.state.SelectedFileName != name) Fail("File1 Click did not come");
        Form().Deliver("ImaDetruit2", zk::Event::Click);
        if (!Form().IsVisible("Frame1")) Fail("the panel did not open");
        Settle();

        auto* yes = static_cast<QPushButton*>(Form().Widget("CmdOUI"));
        counter_.paints = 0;
        const double s = Seconds([&] {
            yes->click();
            Settle();
        });
        paints = counter_.paints;
        if (Form().LabelNamed("Label1").Caption() != name + zk::text::kDestroyed)
            Fail("the window did not destroy " + name + ": " + Form().LabelNamed("Label1").Caption());
        return s;
    }

    // One synchronous picture of the whole window with the bar showing, as the
    // bar asks for while the engine runs.
    double RepaintMs(int times) {
        auto& bar = Form().ProgressBarNamed("ProgressBar1");
        bar.SetVisible(true);
        bar.SetMax(100);
        bar.SetValue(50);
        Settle();
        QWidget& w = Form().Window();
        const double s = Seconds([&] {
            for (int i = 0; i < times; ++i) w.repaint();
        });
        bar.SetVisible(false);
        Settle();
        return s * 1000 / times;
    }

    // One turn of the event loop that a run allows itself at the bar's rate, with
    // nothing waiting: its time, in microseconds.
    double KeepAliveUs(int times) {
        auto& bar = Form().ProgressBarNamed("ProgressBar1");
        bar.SetVisible(true);
        Settle();
        window_.App().BeginRun();
        const double s = Seconds([&] {
            for (int i = 0; i < times; ++i) zk::qtui::KeepAliveDuringRun();
        });
        window_.App().EndRun();
        bar.SetVisible(false);
        Settle();
        return s * 1e6 / times;
    }

private:
    SystemMainWindow window_;
    PaintCounter counter_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKDIR\n", argv[0]);
        return 2;
    }
    // Before Qt and GIO read the environment.
    const std::string root = PrivateRoot(argv[1]);
    PrepareQtEnvironment(root);
    zk::qtui::PrepareQt();
    QApplication qt(argc, argv);
    zk::qtui::StyleApplication();

    const std::string folder = root + "/files", name = "victim.bin", file = folder + "/" + name;
    std::filesystem::create_directories(folder);
    Window window;

    std::vector<double> gui, engine;
    std::vector<double> paints;
    const std::vector<std::function<void()>> kinds = {
        [&] {
            MakeFile(file, kSize);
            int n = 0;
            gui.push_back(window.Destroy(folder, name, n));
            paints.push_back(n);
            EmptyTrash();
        },
        [&] {
            MakeFile(file, kSize);
            bool ok = false;
            engine.push_back(Seconds([&] { ok = DestroyWithEngine(file); }));
            if (!ok) Fail("the engine did not destroy " + file);
            EmptyTrash();
        },
    };
    for (int round = 0; round < kRuns; ++round)
        for (std::size_t k = 0; k < kinds.size(); ++k) kinds[(k + static_cast<std::size_t>(round)) % kinds.size()]();

    const double g = Median(gui), e = Median(engine);
    // What the window adds, run by run against the engine's run of the same round.
    std::vector<double> extra;
    for (std::size_t i = 0; i < gui.size(); ++i) extra.push_back(gui[i] - engine[i]);
    std::printf("file %lld MiB through the window (%s) and the engine alone, median of %d runs each, interleaved\n",
                static_cast<long long>(kSize / kMiB), qPrintable(QGuiApplication::platformName()), kRuns);
    std::printf("gui_runs_ms");
    for (double v : gui) std::printf(" %.0f", v * 1000);
    std::printf("\ngui_engine_runs_ms");
    for (double v : engine) std::printf(" %.0f", v * 1000);
    std::printf("\ngui_ms %.1f\n", g * 1000);
    std::printf("gui_engine_ms %.1f\n", e * 1000);
    std::printf("gui_added_ms %.1f (median of the rounds' differences)\n", Median(extra) * 1000);
    std::printf("gui_window_paints %.0f\n", Median(paints));
    std::printf("gui_window_repaint_ms %.2f\n", window.RepaintMs(50));
    const double alive = window.KeepAliveUs(2000);
    std::printf("gui_keepalive_us %.1f (one turn of the event loop during a run, nothing waiting)\n", alive);
    // At most one turn per repaint of the bar: the share of a run it can take.
    std::printf("gui_keepalive_share %.5f\n",
                alive / (zk::qtui::ProgressBarWidget::kRepaintMs * 1000.0));
    std::printf("gui_vs_engine %.3f\n", g / e);
    // The window's own part of a run, free of the flush's swings that both sides share.
    std::printf("gui_added_share %.3f\n", Median(extra) / e);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
