/*
 * Converts between UTF-8 and UTF-16 by fixing the code page at CP_UTF8.
 */
#include "platform/win32/gui/text.h"

#include "platform/win32/codepage.h"

namespace zk::win32 {

std::wstring Wide(std::string_view utf8) { return Widen(utf8, CP_UTF8); }

std::string Utf8(std::wstring_view wide) { return Narrow(wide, CP_UTF8); }

}  // namespace zk::win32
