#pragma once
// Text between a code page (CP_ACP, CP_UTF8) and the system's UTF-16. Empty when
// the system cannot convert it; the flags are MultiByteToWideChar's and
// WideCharToMultiByte's own.

#include <windows.h>

#include <string>
#include <string_view>

namespace zk::win32 {

std::wstring Widen(std::string_view text, UINT codePage, DWORD flags = 0);
std::string Narrow(std::wstring_view wide, UINT codePage, DWORD flags = 0);

}  // namespace zk::win32
