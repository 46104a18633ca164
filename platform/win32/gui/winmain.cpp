// Zerkane.exe [PATH]: builds the main window over the system's services and runs the
// loop. The lists start on the current folder, or on the path given (Explorer's
// "Send To" passes the chosen file, quoted).

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "main_window/start.h"
#include "platform/system.h"
#include "platform/win32/gui/application_win32.h"
#include "platform/win32/gui/art.h"
#include "platform/win32/gui/main_window_win32.h"

namespace {

// The first argument in the ANSI code page, as the program's paths are; a name the
// code page cannot hold gets '?' and reaches no file. Returns how many were given.
int FirstArgument(std::string& path) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 0;
    const bool has = argc > 1;
    if (has) {
        const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
        const int n = WideCharToMultiByte(CP_ACP, flags, argv[1], -1, nullptr, 0, nullptr, nullptr);
        std::string text(n > 0 ? std::size_t(n) : 1, '\0');
        if (n > 0) WideCharToMultiByte(CP_ACP, flags, argv[1], -1, text.data(), n, nullptr, nullptr);
        text.resize(std::char_traits<char>::length(text.c_str()));
        path = text;
    }
    LocalFree(argv);
    return argc > 1 ? argc - 1 : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The user-interface thread's apartment: the window's accessible objects reach a
    // screen reader's process through COM, and the shell's calls expect one.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    struct Apartment {
        bool own;
        ~Apartment() {
            if (own) CoUninitialize();
        }
    } const apartment{SUCCEEDED(com)};
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);

    auto files = zk::MakeSystemFiles();
    auto shell = zk::MakeSystemShell();
    auto folders = zk::MakeSystemFolders();
    zk::StartPath start;
    // "Envoyer vers" hands over every file chosen: one at a time, or none.
    if (std::string path; const int given = FirstArgument(path)) {
        if (given > 1)
            start.kind = zk::StartPath::Kind::Several;
        else
            start = zk::ResolveStartPath(path);
    }
    zk::CheckListable(start, *folders);
    std::unique_ptr<zk::Folders> lists;
    if (start.Opens()) lists = std::make_unique<zk::StartFolders>(*folders, start.folder);

    zk::win32::Art art;
    zk::win32::Win32Application app;
    zk::win32::MainWindow main(art, app, *files, *shell, lists ? *lists : *folders);
    main.QuitWhenClosed();
    main.Show();
    main.Handlers().Open(start);
    return zk::win32::RunMessageLoop();
}
