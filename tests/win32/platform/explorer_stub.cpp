// Stands in for explorer.exe beside a test program (CreateProcess looks in the
// caller's folder first): appends how it was started, one line per start
// "command line|STARTF_USESHOWWINDOW set (0 or 1)|show state", to the file that
// ZK_EXPLORER_LOG names, then ends.

#include <windows.h>

#include <string>

#include "platform/win32/owners_win32.h"

int main() {
    char log[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ZK_EXPLORER_LOG", log, sizeof log);
    if (n == 0 || n >= sizeof log) return 2;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const std::string line = std::string(GetCommandLineA()) + "|" +
                             std::to_string((startup.dwFlags & STARTF_USESHOWWINDOW) ? 1 : 0) + "|" +
                             std::to_string(startup.wShowWindow) + "\n";
    // One write per start: lines land whole even when two starts overlap, and a
    // reader that sees the line's end has all of it.
    zk::win32::Handle h(CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, 0, nullptr));
    if (!h) return 3;
    DWORD done = 0;
    return WriteFile(h.get(), line.data(), static_cast<DWORD>(line.size()), &done, nullptr) ? 0 : 4;
}
