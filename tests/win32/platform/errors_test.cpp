// The one GetLastError table of the Windows services, the owners of their handles
// and the code-page conversion.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/messages.h"
#include "platform/win32/codepage.h"
#include "platform/win32/owners_win32.h"
#include "platform/win32/win32_fault.h"

namespace zk {
namespace {

TEST(FromError, EachCodeHasOneMeaningAndIsKept) {
    const struct {
        DWORD error;
        Fault fault;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, Fault::NotFound},     {ERROR_PATH_NOT_FOUND, Fault::NotFound},
        {ERROR_ALREADY_EXISTS, Fault::Exists},       {ERROR_FILE_EXISTS, Fault::Exists},
        {ERROR_ACCESS_DENIED, Fault::Denied},        {ERROR_WRITE_PROTECT, Fault::ReadOnly},
        {ERROR_SHARING_VIOLATION, Fault::Busy},      {ERROR_LOCK_VIOLATION, Fault::Busy},
        {ERROR_DISK_FULL, Fault::NoSpace},           {ERROR_HANDLE_DISK_FULL, Fault::NoSpace},
        {ERROR_INVALID_NAME, Fault::BadName},        {ERROR_FILENAME_EXCED_RANGE, Fault::TooLong},
        {ERROR_FILE_TOO_LARGE, Fault::TooLarge},     {ERROR_CRC, Fault::Io},
        {ERROR_GEN_FAILURE, Fault::Io},              {ERROR_IO_DEVICE, Fault::Io},
        {ERROR_NOT_READY, Fault::Unavailable},       {ERROR_DEV_NOT_EXIST, Fault::Unavailable},
        {ERROR_NETNAME_DELETED, Fault::Unavailable}, {ERROR_BAD_NETPATH, Fault::Unavailable},
        {ERROR_SEM_TIMEOUT, Fault::Unavailable},     {ERROR_INVALID_PARAMETER, Fault::Other},
    };
    for (const auto& c : cases) {
        const Outcome o = win32::FromError(c.error);
        EXPECT_EQ(o.fault, c.fault) << "error " << c.error;
        EXPECT_EQ(o.code, static_cast<int>(c.error)) << "error " << c.error;
    }
    EXPECT_EQ(text::Cause(win32::FromError(ERROR_NETNAME_DELETED)), "périphérique non disponible");
    EXPECT_FALSE(win32::FromError(ERROR_SUCCESS));
}

TEST(Owners, ResetClosesTheOldHandleButNeverTheOneItTakes) {
    const HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    DWORD flags = 0;
    win32::Handle h(raw);
    h.Reset(raw);  // the same handle again: still open, still held
    EXPECT_NE(GetHandleInformation(raw, &flags), FALSE);
    EXPECT_EQ(h.get(), raw);

    HANDLE other = nullptr;
    // The duplicate is a second handle value for the same event, so the test can see the first one
    // closed while the second lives on.
    ASSERT_NE(DuplicateHandle(GetCurrentProcess(), raw, GetCurrentProcess(), &other, 0, FALSE,
                              DUPLICATE_SAME_ACCESS), FALSE);
    h.Reset(other);
    // GetHandleInformation fails on a closed handle. No handle is created since the Reset, so the
    // old value cannot have been given out again.
    EXPECT_EQ(GetHandleInformation(raw, &flags), FALSE);
    EXPECT_TRUE(h.Close());
    EXPECT_EQ(GetHandleInformation(other, &flags), FALSE);

    // A failed search is held as none, not as a handle to close.
    WIN32_FIND_DATAW found{};
    // FindFirstFileW reports failure with INVALID_HANDLE_VALUE, which is not null, so a plain null
    // test would take it for a real search.
    const win32::FindHandle none(FindFirstFileW(L"C:\\no-such-folder-here\\*", &found));
    EXPECT_FALSE(none);
}

TEST(CodePage, Utf8GoesThereAndBackAndBrokenBytesGiveNothing) {
    const std::string utf8 = "D\xc3\xa9truire \xe2\x82\xac";  // "Détruire €"
    // The 13 bytes become 10 wide characters: the accented letter shrinks from two bytes to one
    // unit and the euro sign from three.
    const std::wstring wide = win32::Widen(utf8, CP_UTF8);
    EXPECT_EQ(wide, L"D\u00e9truire \u20ac");
    EXPECT_EQ(win32::Narrow(wide, CP_UTF8), utf8);
    // The byte C3 opens a two-byte sequence and '(' cannot continue it; with MB_ERR_INVALID_CHARS
    // the conversion fails instead of putting in a replacement character.
    EXPECT_EQ(win32::Widen("\xc3(", CP_UTF8, MB_ERR_INVALID_CHARS), L"");
    EXPECT_EQ(win32::Widen("", CP_ACP), L"");
}

}  // namespace
}  // namespace zk
