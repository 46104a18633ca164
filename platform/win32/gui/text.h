#pragma once
// Captions are UTF-8 in the designs and handlers; the window system draws UTF-16.

#include <string>
#include <string_view>

namespace zk::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace zk::win32
