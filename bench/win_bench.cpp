// The Windows build's side of the Wine benchmark: one timed overwrite, its time in
// milliseconds on standard output, then (but for --minimal) the part of it the
// Recycle Bin call took.
//
//   zk_win_bench --window FILE   FILE destroyed through the real main window, as the
//                                user does it: the file chosen in File1, Destroy, OUI
//   zk_win_bench --engine FILE   FILE destroyed by the engine alone, over headless
//                                controls: what the window adds is the difference
//   zk_win_bench --minimal FILE  the same system calls without the program: open,
//                                write spaces block by block, flush, close

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/module1.h"
#include "platform/system.h"
#include "platform/win32/gui/application_win32.h"
#include "platform/win32/gui/art.h"
#include "platform/win32/gui/main_window_win32.h"
#include "tests/fakes/fake_window.h"

namespace {

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

int Minimal(const std::string& path) {
    const double start = Now();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    const std::vector<char> spaces(zk::Module1::kBlock, ' ');
    for (std::int64_t at = 0; at < size.QuadPart; at += static_cast<std::int64_t>(spaces.size())) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
        const auto n = static_cast<DWORD>(std::min<std::int64_t>(static_cast<std::int64_t>(spaces.size()), size.QuadPart - at));
        DWORD done = 0;
        if (!WriteFile(h, spaces.data(), n, &done, &where) || done != n) return 1;
    }
    if (!FlushFileBuffers(h) || !CloseHandle(h)) return 1;
    std::printf("%.1f\n", (Now() - start) * 1000);
    return 0;
}

// The system's shell, the time of its Recycle Bin call kept: Wine's own part of
// the run's end, beside the program's.
class TimedShell final : public zk::Shell {
public:
    TimedShell() : shell_(zk::MakeSystemShell()) {}
    zk::Outcome DeleteToRecycleBin(zk::Folder& folder, const std::string& name, const zk::FileId& id,
                                   zk::Disposal& disposal) override {
        const double start = Now();
        const zk::Outcome o = shell_->DeleteToRecycleBin(folder, name, id, disposal);
        recycleMs += (Now() - start) * 1000;
        return o;
    }
    zk::Outcome OpenWebAddress(const std::string& address) override { return shell_->OpenWebAddress(address); }

    double recycleMs = 0;

private:
    std::unique_ptr<zk::Shell> shell_;
};

// The bar is set twice per block; the fake's log would grow with the file.
class QuietProgress : public zk::ProgressBar {
public:
    void SetVisible(bool v) override { visible_ = v; }
    bool Visible() const override { return visible_; }
    void SetMax(double m) override { max_ = m; }
    double Max() const override { return max_; }
    void SetValue(double v) override { value_ = v; }
    double Value() const override { return value_; }

private:
    bool visible_ = false;
    double max_ = 100, value_ = 0;
};

int Engine(const std::string& path) {
    const auto cut = path.find_last_of('\\');
    const std::string folder = path.substr(0, cut), name = path.substr(cut + 1);
    zk::fake::Log log;
    zk::fake::FakeApp app{log};
    zk::fake::FakeDirList dir{log, folder};
    zk::fake::FakeFileList list{log, folder};
    QuietProgress progress;
    zk::fake::FakeLabel label{log, "Label1"};
    auto files = zk::MakeSystemFiles();
    TimedShell shell;
    zk::Module1 m{zk::EngineWindow{app, dir, list, progress, label}, *files, shell};
    list.selected = m.state.SelectedFileName = name;
    m.Choose(folder, name);
    const double start = Now();
    m.DestroySelectedFile();
    const double ms = (Now() - start) * 1000;
    if (label.Caption() != name + zk::text::kDestroyed) return 1;
    std::printf("%.1f %.1f\n", ms, shell.recycleMs);
    return 0;
}

int Window(const std::string& path) {
    const auto cut = path.find_last_of('\\');
    const std::string folder = path.substr(0, cut), name = path.substr(cut + 1);
    if (!SetCurrentDirectoryA(folder.c_str())) return 1;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    auto files = zk::MakeSystemFiles();
    TimedShell shell;
    auto folders = zk::MakeSystemFolders();
    zk::win32::Art art;
    zk::win32::Win32Application app;
    zk::win32::MainWindow main(art, app, *files, shell, *folders);
    main.Show();
    app.DoEvents();

    // The folder holds the one file: the first row.
    const HWND hwnd = main.Form().Hwnd(), list = main.Form().ChildNamed("File1");
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    if (main.Handlers().module.state.SelectedFileName != name) return 1;
    main.Handlers().ImaDetruit2_Click();
    if (!main.Form().ControlNamed("Frame1").Visible()) return 1;
    app.DoEvents();

    const double start = Now();
    main.Handlers().CmdOUI_Click();
    app.DoEvents();
    const double ms = (Now() - start) * 1000;
    if (main.Form().LabelNamed("Label1").Caption() != name + zk::text::kDestroyed) return 1;
    std::printf("%.1f %.1f\n", ms, shell.recycleMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zk_win_bench --window FILE | --engine FILE | --minimal FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "--window") return Window(argv[2]);
    if (mode == "--minimal") return Minimal(argv[2]);
    if (mode == "--engine") return Engine(argv[2]);
    return 2;
}
