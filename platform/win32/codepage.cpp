/*
 * Converts in two passes, one to measure and one to fill a string of that size; a failure gives an
 * empty string, just as empty input does.
 */
#include "platform/win32/codepage.h"

namespace zk::win32 {

std::wstring Widen(std::string_view text, UINT codePage, DWORD flags) {
    if (text.empty()) return {};
    // With an explicit length no terminator is needed, and embedded nulls are converted too.
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), n) != n) return {};
    return wide;
}

std::string Narrow(std::wstring_view wide, UINT codePage, DWORD flags) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // For CP_UTF8 the last two arguments must be null, or the call fails.
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), n, nullptr, nullptr) != n)
        return {};
    return text;
}

}  // namespace zk::win32
