#pragma once
// What Windows can hold as one name inside a folder.

#include <string>
#include <string_view>

namespace zk::win32 {

// What the system would strip (a trailing dot or space) or read as a separator, a
// wildcard or a stream would lead to another file.
inline bool HoldableName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (const wchar_t c : name)
        if (c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return false;
    return name.back() != L'.' && name.back() != L' ';
}

}  // namespace zk::win32
