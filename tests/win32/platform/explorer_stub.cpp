// Writes how it was started (command line, show flags) into the file that
// ZK_EXPLORER_RECORD names, then ends.

#include <windows.h>

#include <string>

#include "platform/win32/owners_win32.h"

int main() {
    char record[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ZK_EXPLORER_RECORD", record, sizeof record);
    if (n == 0 || n >= sizeof record) return 2;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const std::string text = std::string(GetCommandLineA()) + "\n" +
                             std::to_string(startup.dwFlags & STARTF_USESHOWWINDOW) + "\n" +
                             std::to_string(startup.wShowWindow) + "\n";

    // Written under another name and renamed, so the reader never sees half of it.
    const std::string part = std::string(record) + ".part";
    zk::win32::Handle h(
        CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!h) return 3;
    DWORD done = 0;
    const BOOL ok = WriteFile(h.get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    h.Close();
    if (!ok || !MoveFileExA(part.c_str(), record, MOVEFILE_REPLACE_EXISTING)) return 4;
    return 0;
}
