// The Windows build's side of the Wine benchmark: one timed overwrite, its time in
// milliseconds on standard output, then (but for --minimal) the part of it the
// Recycle Bin call took.
//
//   zk_win_bench --window FILE   FILE destroyed through the real main window, as the
//                                user does it: the file chosen in File1, Destroy, OUI
//   zk_win_bench --engine FILE   FILE destroyed by the engine alone, over headless
//                                controls: what the window adds is the difference
//   zk_win_bench --minimal FILE  the same system calls without the program: open,
//                                write spaces block by block (placed by the file
//                                pointer), flush, close
//   zk_win_bench --steps FILE    as --engine, each service call timed: after the
//                                total, the milliseconds of each kind of step
//
// Each mode waits half a second, as a person would, before its timed part.

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/quiet_progress.h"
#include "engine/messages.h"
#include "engine/module1.h"
#include "platform/system.h"
#include "platform/win32/gui/application_win32.h"
#include "platform/win32/gui/art.h"
#include "platform/win32/gui/main_window_win32.h"
#include "tests/fakes/fake_window.h"
#include "tests/fakes/forwarding.h"

namespace {

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// What Wine does in the first tenth of a second or so after a program starts and
// maps its window (the window's first pictures reach the X server, Wine's desktop
// process answers) makes every window call then cost two to three times as much.
// No person answers OUI that soon after the question shows: each mode starts its
// timed part after the same pause, its messages handled meanwhile.
void Pause() {
    constexpr DWORD kPauseMs = 500;
    const ULONGLONG end = GetTickCount64() + kPauseMs;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) zk::win32::Deliver(msg);
    }
}

int Minimal(const std::string& path) {
    Pause();
    const double start = Now();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    const std::vector<char> spaces(zk::Module1::kBlock, ' ');
    for (std::int64_t at = 0; at < size.QuadPart; at += static_cast<std::int64_t>(spaces.size())) {
        LARGE_INTEGER where;
        where.QuadPart = at;
        if (!SetFilePointerEx(h, where, nullptr, FILE_BEGIN)) return 1;
        const auto n = static_cast<DWORD>(std::min<std::int64_t>(static_cast<std::int64_t>(spaces.size()), size.QuadPart - at));
        DWORD done = 0;
        if (!WriteFile(h, spaces.data(), n, &done, nullptr) || done != n) return 1;
    }
    if (!FlushFileBuffers(h) || !CloseHandle(h)) return 1;
    std::printf("%.1f\n", (Now() - start) * 1000);
    return 0;
}

// The system's shell, the time of its Recycle Bin call kept: Wine's own part of
// the run's end, beside the program's.
class TimedShell final : public zk::Shell {
public:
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
    std::unique_ptr<zk::Shell> shell_ = zk::MakeSystemShell();
};

// Where the engine's time goes: each service call's time, summed by kind.
using Steps = std::map<std::string, double>;

template <typename F>
zk::Outcome Timed(Steps& steps, const char* kind, F&& call) {
    const double start = Now();
    const zk::Outcome o = call();
    steps[kind] += (Now() - start) * 1000;
    return o;
}

class TimedFile final : public zk::fake::ForwardingOpenFile {
public:
    TimedFile(std::unique_ptr<zk::OpenFile> real, Steps& steps)
        : ForwardingOpenFile(std::move(real)), steps_(steps) {}
    zk::Outcome Length(std::int64_t& length) override {
        return Timed(steps_, "length", [&] { return ForwardingOpenFile::Length(length); });
    }
    zk::Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                        std::size_t& written) override {
        return Timed(steps_, "write", [&] { return ForwardingOpenFile::WriteAt(offset, data, size, written); });
    }
    zk::Outcome Flush() override { return Timed(steps_, "flush", [&] { return ForwardingOpenFile::Flush(); }); }
    zk::Outcome Where(zk::Layout& layout) override {
        return Timed(steps_, "where", [&] { return ForwardingOpenFile::Where(layout); });
    }
    zk::Outcome Close() override { return Timed(steps_, "close", [&] { return ForwardingOpenFile::Close(); }); }

private:
    Steps& steps_;
};

class TimedFolder final : public zk::fake::ForwardingFolder {
public:
    TimedFolder(std::unique_ptr<zk::Folder> real, Steps& steps)
        : ForwardingFolder(std::move(real),
                           [&steps](std::unique_ptr<zk::OpenFile> f) -> std::unique_ptr<zk::OpenFile> {
                               return std::make_unique<TimedFile>(std::move(f), steps);
                           }),
          steps_(steps) {}
    zk::Outcome Inspect(const std::string& name, zk::FileFacts& facts) override {
        return Timed(steps_, "inspect", [&] { return ForwardingFolder::Inspect(name, facts); });
    }
    zk::Outcome MakeWritable(const std::string& name, const zk::FileId& id, std::uint32_t& previous) override {
        return Timed(steps_, "attributes", [&] { return ForwardingFolder::MakeWritable(name, id, previous); });
    }
    zk::Outcome RenameNoReplace(const std::string& from, const std::string& to, const zk::FileId& id) override {
        return Timed(steps_, "rename", [&] { return ForwardingFolder::RenameNoReplace(from, to, id); });
    }
    zk::Outcome OpenForOverwrite(const std::string& name, const zk::FileId& id,
                                 std::unique_ptr<zk::OpenFile>& file) override {
        return Timed(steps_, "open", [&] { return ForwardingFolder::OpenForOverwrite(name, id, file); });
    }

private:
    Steps& steps_;
};

class TimedFiles final : public zk::Files {
public:
    explicit TimedFiles(Steps& steps) : real_(zk::MakeSystemFiles()), steps_(steps) {}
    char Separator() const override { return real_->Separator(); }
    std::string DisplayName(const std::string& name) const override { return real_->DisplayName(name); }
    zk::Outcome OpenFolder(const std::string& path, std::unique_ptr<zk::Folder>& folder) override {
        std::unique_ptr<zk::Folder> real;
        const zk::Outcome o = real_->OpenFolder(path, real);
        if (o) folder = std::make_unique<TimedFolder>(std::move(real), steps_);
        return o;
    }

private:
    std::unique_ptr<zk::Files> real_;
    Steps& steps_;
};

int Engine(const std::string& path, bool steps = false) {
    const auto cut = path.find_last_of('\\');
    const std::string folder = path.substr(0, cut), name = path.substr(cut + 1);
    zk::fake::Log log;
    zk::fake::FakeApp app{log};
    zk::fake::FakeFileList list{log, folder};
    zk::bench::QuietProgress progress;
    zk::fake::FakeLabel label{log, "Label1"};
    Steps took;
    std::unique_ptr<zk::Files> files =
        steps ? std::unique_ptr<zk::Files>(std::make_unique<TimedFiles>(took)) : zk::MakeSystemFiles();
    TimedShell shell;
    zk::Module1 m{zk::EngineWindow{app, list, progress, label}, *files, shell};
    list.selected = m.state.SelectedFileName = name;
    m.Choose(folder, name);
    Pause();
    took.clear();
    const double start = Now();
    m.DestroySelectedFile();
    const double ms = (Now() - start) * 1000;
    if (label.Caption() != name + zk::text::kDestroyed) return 1;
    std::printf("%.1f %.1f", ms, shell.recycleMs);
    for (const auto& [kind, t] : took) std::printf(" %s %.2f", kind.c_str(), t);
    std::printf("\n");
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
    Pause();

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
        std::fprintf(stderr, "usage: zk_win_bench --window FILE | --engine FILE | --steps FILE | --minimal FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "--window") return Window(argv[2]);
    if (mode == "--minimal") return Minimal(argv[2]);
    if (mode == "--engine") return Engine(argv[2]);
    if (mode == "--steps") return Engine(argv[2], true);
    return 2;
}
