// zk_requests.exe REQUEST: asks the main window of Zerkane.exe (class and title
// "Form1") what the system and other programs ask of a window, and prints what came
// back. One line each; exit 2 when there is no such window.
//   post-close        WM_CLOSE posted, as taskkill without /f does: "posted"
//   send-close        WM_CLOSE sent, waiting at most 3 s: "done in N ms" or "timed out"
//   query-end         WM_QUERYENDSESSION sent as at a logoff, waiting at most 3 s:
//                     "refused in N ms", "accepted in N ms" or "timed out"
//   hung MS           IsHungAppWindow asked every 50 ms for MS milliseconds: "hung
//                     after N ms" at the first yes, else "never hung"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

HWND Main() { return FindWindowW(nullptr, L"Form1"); }

int Sent(HWND w, UINT msg, WPARAM wp, LPARAM lp, const char* yes, const char* no) {
    const ULONGLONG start = GetTickCount64();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, 3000, &result)) {
        std::puts("timed out");
        return 0;
    }
    std::printf("%s in %llu ms\n", result ? yes : no, GetTickCount64() - start);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const HWND w = Main();
    if (!w) return 2;
    const wchar_t* what = argv[1];
    if (std::wcscmp(what, L"post-close") == 0) {
        if (!PostMessageW(w, WM_CLOSE, 0, 0)) return 3;
        std::puts("posted");
        return 0;
    }
    if (std::wcscmp(what, L"send-close") == 0) return Sent(w, WM_CLOSE, 0, 0, "done", "done");
    if (std::wcscmp(what, L"query-end") == 0)
        return Sent(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, "accepted", "refused");
    if (std::wcscmp(what, L"hung") == 0 && argc == 3) {
        const ULONGLONG start = GetTickCount64(), span = std::wcstoull(argv[2], nullptr, 10);
        while (GetTickCount64() - start < span) {
            if (IsHungAppWindow(w)) {
                std::printf("hung after %llu ms\n", GetTickCount64() - start);
                return 0;
            }
            Sleep(50);
        }
        std::puts("never hung");
        return 0;
    }
    return 2;
}
