// Folder listings, drives and display names on the real Windows file system.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "forms/lists.h"
#include "platform/system.h"
#include "platform/win32/folders_win32.h"

namespace zk {
namespace {

using win32::Win32Folders;

// Checks folder listings, drive lookups and display names against the real Windows file system.
// Tests that need files fill a TempFolder, ask Win32Folders about it, and in several cases open a
// FileModel or DirModel over the same object to see what the forms would show. Paths whose case
// may differ go through Lower before they are compared. The current folder belongs to the whole
// process, so the test that changes it has to put it back.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    // The process id keeps two runs apart and the counter keeps folders within one run apart.
    // CreateDirectoryA fails on a name that exists, so leftovers are reported and not quietly
    // reused. EXPECT is used because ASSERT returns from its function, which a constructor does
    // not allow.
    TempFolder() {
        char base[MAX_PATH + 1] = {};
        GetTempPathA(sizeof base, base);
        path = std::string(base) + "zk-folders-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(counter_++);
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << GetLastError();
        wide = std::wstring(path.begin(), path.end());  // the temporary folder is plain ASCII
    }
    ~TempFolder() { Remove(wide); }
    // Two copies would each remove the same folder when destroyed.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Sub(const std::string& name) const { return path + "\\" + name; }
    // CREATE_NEW fails when the name is already there, so a test cannot reuse a file by mistake. A
    // failed ASSERT here leaves this helper alone; the calling test runs on.
    void File(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
        HANDLE h = CreateFileW((wide + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               attributes, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
        CloseHandle(h);
    }
    void Folder(const std::wstring& name, DWORD attributes = 0) const {
        const std::wstring p = wide + L"\\" + name;
        ASSERT_TRUE(CreateDirectoryW(p.c_str(), nullptr));
        // CreateDirectoryW takes no attributes, so they are set in a second step.
        if (attributes) SetFileAttributesW(p.c_str(), attributes);
    }

    std::string path;
    std::wstring wide;

private:
    // Works depth first, because RemoveDirectoryW takes empty folders alone. Failures are ignored.
    static void Remove(const std::wstring& folder) {
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring n = d.cFileName;
                // In a do-while loop, continue goes to the FindNextFileW condition, so the search
                // moves on. Without this test the recursion would enter the same folder again
                // through "." and climb out through "..".
                if (n == L"." || n == L"..") continue;
                const std::wstring p = folder + L"\\" + n;
                // DeleteFileW refuses a read-only file, so the attributes are cleared first.
                SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(p);
                else
                    DeleteFileW(p.c_str());
            } while (FindNextFileW(h, &d));
            // The search handle is closed before the folder is removed, since an open handle can
            // hold the folder in place.
            FindClose(h);
        }
        RemoveDirectoryW(folder.c_str());
    }
    static inline int counter_ = 0;
};

// folder, hidden, system
using Kind = std::tuple<bool, bool, bool>;

TEST(Win32Folders, ListsEveryEntryWithItsAttributes) {
    TempFolder t;
    t.File(L"visible.txt");
    t.File(L"hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    t.File(L"system.sys", FILE_ATTRIBUTE_SYSTEM);
    t.File(L"with space.txt");
    t.Folder(L"sub");
    t.Folder(L"secret", FILE_ATTRIBUTE_HIDDEN);
    Win32Folders f;
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(f.List(t.path, entries));
    // Keyed by name, so the order in which the file system reports entries does not matter.
    std::map<std::string, Kind> listed;
    for (const auto& e : entries) listed[e.name] = {e.folder, e.hidden, e.system};
    const std::map<std::string, Kind> expected = {
        {"visible.txt", {false, false, false}}, {"hidden.txt", {false, true, false}},
        {"system.sys", {false, false, true}},   {"with space.txt", {false, false, false}},
        {"sub", {true, false, false}},          {"secret", {true, true, false}},
    };
    // Equality of the whole maps also shows that "." and ".." are not listed.
    EXPECT_EQ(listed, expected);

    // The model is stricter than the raw listing: of the six entries, the hidden file, the system
    // file and both folders drop out.
    FileModel files(f);
    ASSERT_TRUE(files.Open(t.path));
    EXPECT_EQ(files.Names(), (std::vector<std::string>{"visible.txt", "with space.txt"}));
}

// A name the ANSI code page cannot spell is listed with '?', which the file
// operations refuse: it can never lead them to another file.
TEST(Win32Folders, NameOutsideTheCodePageCannotReachAnotherFile) {
    TempFolder t;
    t.File(L"\u4e2d.txt");
    t.File(L"x.txt");
    Win32Folders f;
    FileModel files(f);
    ASSERT_TRUE(files.Open(t.path));
    ASSERT_EQ(files.Names().size(), 2u);
    // Either name may come first, so the odd one is found as the one that is not x.txt.
    const std::string odd = files.Names()[0] == "x.txt" ? files.Names()[1] : files.Names()[0];
    EXPECT_NE(odd.find('?'), std::string::npos) << odd;
    EXPECT_EQ(f.DisplayName(odd), odd);  // plain ASCII either way

    auto system = MakeSystemFiles();
    std::unique_ptr<Folder> held;
    ASSERT_TRUE(system->OpenFolder(t.path, held));
    FileFacts facts;
    EXPECT_EQ(held->Inspect(odd, facts).fault, Fault::BadName);
}

TEST(Win32Folders, CodePageNamesShowInUtf8) {
    // The bytes expected below hold for code page 1252, where e with an acute accent is the single
    // byte E9; in UTF-8 it is C3 A9.
    if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
    TempFolder t;
    t.File(L"caf\u00e9.txt");
    Win32Folders f;
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(f.List(t.path, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "caf\xe9.txt");
    EXPECT_EQ(f.DisplayName(entries[0].name), "caf\xc3\xa9.txt");
}

TEST(Win32Folders, FolderThatCannotBeReadFails) {
    TempFolder t;
    t.File(L"plain.txt");
    t.Folder(L"gone");
    // Created and then removed, so the path is well formed but leads nowhere.
    ASSERT_TRUE(RemoveDirectoryA(t.Sub("gone").c_str()));
    Win32Folders f;
    std::vector<FolderEntry> entries;
    EXPECT_EQ(f.List(t.Sub("gone"), entries).fault, Fault::NotFound);
    EXPECT_FALSE(f.List(t.Sub("plain.txt"), entries));

    DirModel dirs(f);
    ASSERT_TRUE(dirs.Open(t.path));
    EXPECT_FALSE(dirs.Open(t.Sub("gone")));
    // A failed Open must leave the model on the folder it had.
    EXPECT_EQ(dirs.Path(), t.path);
}

TEST(Win32Folders, RootListsWithItsBackslash) {
    Win32Folders f;
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(f.List("C:\\", entries));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const FolderEntry& e) {
        return e.folder && Lower(e.name) == "windows";
    }));
    DirModel dirs(f);
    ASSERT_TRUE(dirs.Open("C:\\"));
    EXPECT_EQ(dirs.Path(), "C:\\");
    // The path keeps the case it was opened with, while the row shown for the drive is in lower
    // case.
    EXPECT_EQ(dirs.Items().front().text, "c:\\");
}

TEST(Win32Folders, VolumesHoldDriveC) {
    Win32Folders f;
    const auto volumes = f.Volumes();
    const auto c = std::find_if(volumes.begin(), volumes.end(),
                                [](const Volume& v) { return v.drive == "c:"; });
    ASSERT_NE(c, volumes.end());
    EXPECT_EQ(c->root, "C:\\");
    const auto items = DriveItems(volumes, f);
    const auto shown = std::find_if(items.begin(), items.end(),
                                    [](const DriveItem& i) { return i.drive == "c:"; });
    ASSERT_NE(shown, items.end());
    EXPECT_EQ(shown->text.substr(0, 2), "c:");
}

TEST(Win32Folders, DriveOpensAtItsCurrentFolder) {
    TempFolder t;
    ASSERT_EQ(Lower(t.path.substr(0, 2)), "c:") << "the temporary folder is expected on C:";
    char before[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof before, before);
    // Windows keeps a current folder for each drive, and the lookups of "c:" below should find
    // this one.
    ASSERT_TRUE(SetCurrentDirectoryA(t.path.c_str()));

    Win32Folders f;
    EXPECT_EQ(Lower(f.CurrentFolder()), Lower(t.path));
    std::string folder;
    ASSERT_TRUE(f.DriveFolder("c:", folder));
    EXPECT_EQ(Lower(folder), Lower(t.path));
    DirModel dirs(f);
    ASSERT_TRUE(dirs.Open("c:"));
    EXPECT_EQ(Lower(dirs.Path()), Lower(t.path));

    // Put back before t goes out of scope: Windows does not remove a folder that is a process's
    // current one.
    SetCurrentDirectoryA(before);
}

TEST(Win32Folders, DriveThatIsNotThereIsUnavailable) {
    const DWORD mask = GetLogicalDrives();
    int free = -1;
    // Bit 0 of the mask is A:, so the search runs from Z: (25) down to D: (3) and leaves A:, B:
    // and C: alone.
    for (int i = 25; i >= 3 && free < 0; --i)
        if (!(mask & (DWORD{1} << i))) free = i;
    if (free < 0) GTEST_SKIP() << "every drive letter is in use";
    // The braces list two characters: 25 gives "z:".
    const std::string drive{static_cast<char>('a' + free), ':'};
    Win32Folders f;
    // Preset so that a failing call which still wrote to its output would be noticed.
    std::string folder = "unchanged";
    EXPECT_EQ(f.DriveFolder(drive, folder).fault, Fault::Unavailable);
    EXPECT_EQ(folder, "unchanged");
    DirModel dirs(f);
    EXPECT_EQ(dirs.Open(drive).fault, Fault::Unavailable);
}

}  // namespace
}  // namespace zk
