// Zerkane.exe: builds the main window over the system's services and runs the loop.

#include <windows.h>
#include <commctrl.h>

#include "platform/system.h"
#include "platform/win32/gui/application_win32.h"
#include "platform/win32/gui/art.h"
#include "platform/win32/gui/main_window_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);

    auto files = zk::MakeSystemFiles();
    auto shell = zk::MakeSystemShell();
    auto folders = zk::MakeSystemFolders();

    zk::win32::Art art;
    zk::win32::Win32Application app;
    zk::win32::MainWindow main(art, app, *files, *shell, *folders);
    main.QuitWhenClosed();
    main.Show();
    return zk::win32::RunMessageLoop();
}
