// zk_verb.exe VERB FILE: runs the Explorer verb VERB of files on FILE as Explorer runs
// a per-user verb: its command read from HKCU\Software\Classes\*\shell\VERB\command,
// %1 replaced by the file's path, started with CreateProcess. Waits for the program
// and exits with its exit code; 2 when the verb is not there.

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring key = std::wstring(L"Software\\Classes\\*\\shell\\") + argv[1] + L"\\command";
    wchar_t value[2048];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return 2;
    std::wstring command = value;
    const std::size_t at = command.find(L"%1");
    if (at == std::wstring::npos) return 2;
    command.replace(at, 2, argv[2]);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 3;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}
