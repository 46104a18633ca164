// What a screen reader's own process reads of Zerkane's main window through the
// system's accessibility interface: the window's elements, then each visible child
// window's own, one line each ("depth role name"), in UTF-8.
//
//   zk_reader.exe                 the lines
//   zk_reader.exe --do NAME       the default action of the window's element NAME
//
// Exits 1 when the window or its object cannot be had, 2 when NAME is not there.

#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "tests/win32/msaa.h"

namespace {

std::string Utf8(const wchar_t* w) {
    if (!w) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(std::char_traits<char>::length(s.c_str()));
    return s;
}

std::string NameOf(IAccessible* acc, long id) { return Utf8(zk::test::AccName(acc, id).c_str()); }

// The object itself, then its elements: the children it answers for itself.
void Print(IAccessible* acc, int depth) {
    std::printf("%d %ld %s\n", depth, zk::test::AccRole(acc, CHILDID_SELF), NameOf(acc, CHILDID_SELF).c_str());
    long count = 0;
    if (acc->get_accChildCount(&count) != S_OK) return;
    for (long i = 1; i <= count; ++i) {
        IDispatch* window = nullptr;
        if (acc->get_accChild(zk::test::ChildId(i), &window) == S_OK && window) {
            window->Release();
            continue;
        }
        std::printf("%d %ld %s\n", depth + 1, zk::test::AccRole(acc, i), NameOf(acc, i).c_str());
    }
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    if (!IsWindowVisible(child)) return TRUE;
    if (IAccessible* acc = zk::test::ClientObjectOf(child)) {
        Print(acc, 1);
        acc->Release();
    }
    return TRUE;
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The arguments as typed: NAME may hold letters the ANSI code page lacks.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const HWND window = FindWindowW(nullptr, L"Form1");
    IAccessible* acc = window ? zk::test::ClientObjectOf(window) : nullptr;
    if (!acc) {
        std::fprintf(stderr, "zk_reader: no main window, or no object for it\n");
        return 1;
    }
    int status = 0;
    if (argv && argc == 3 && std::wstring(argv[1]) == L"--do") {
        long count = 0;
        acc->get_accChildCount(&count);
        status = 2;
        for (long i = 1; i <= count && status == 2; ++i)
            if (NameOf(acc, i) == Utf8(argv[2])) status = SUCCEEDED(acc->accDoDefaultAction(zk::test::ChildId(i))) ? 0 : 1;
    } else {
        Print(acc, 0);
        EnumChildWindows(window, PrintChild, 0);
    }
    acc->Release();
    LocalFree(argv);
    CoUninitialize();
    return status;
}
