// The Windows services on real files: the destruction end to end with the system's
// files and shell (and Wine's Recycle Bin, which is a freedesktop Trash), and the
// answers of the file operations where only the system can decide them.

#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/module1.h"
#include "platform/system.h"
#include "platform/win32/owners_win32.h"
#include "tests/fakes/engine_rig.h"
#include "tests/fakes/fake_window.h"

namespace zk {
namespace {

using win32::Handle;

// Runs the destruction and the single file operations on real files, then looks at what is left on
// the disk and in the Recycle Bin. A test makes a temporary Folder, fills it with Put, drives
// either a Rig or the system's own files and shell objects, and reads the result back with Get,
// Names and Trash. The Win32Platform fixture notes the Trash entries before each test, so that
// later arrivals can be told from old ones. Paths are mostly ANSI, as the engine uses them, and go
// through W where a wide call is needed.
std::wstring W(const std::string& ansi) {
    if (ansi.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                      nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
    return wide;
}

// The ANSI spelling of a name, when the code page holds every character of it.
std::optional<std::string> Ansi(const std::wstring& wide, DWORD flags = WC_NO_BEST_FIT_CHARS) {
    // Set by the system when a character had to be replaced by the default one. With the default
    // flags a look-alike is ruled out too; with flags 0 a best-fit letter counts as a good
    // conversion.
    BOOL lossy = FALSE;
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, &lossy);
    // An empty name also ends here, because the conversion answers 0 for a zero length.
    if (n <= 0 || lossy) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), size, ansi.data(), n, nullptr, nullptr);
    return ansi;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves Put alone, and the
// calling test goes on with its failure recorded. CREATE_NEW refuses a file that is already there,
// so a leftover cannot pass for the fixture.
void Put(const std::wstring& path, const std::string& bytes) {
    Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(h) << "cannot create the fixture, error " << GetLastError();
    DWORD done = 0;
    // Empty content skips the write; done then stays 0 and still equals the size below.
    ASSERT_TRUE(bytes.empty() ||
                WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
    ASSERT_EQ(done, bytes.size());
}
void Put(const std::string& path, const std::string& bytes) { Put(W(path), bytes); }

// The attributes set and read back. Hidden and system before read-only: Wine, run by
// an ordinary user, cannot record them on a file it has already made read-only.
bool SetAttributesKept(const std::string& path, DWORD attributes) {
    const DWORD others = attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (others && !SetFileAttributesA(path.c_str(), others)) return false;
    return SetFileAttributesA(path.c_str(), attributes) &&
           (GetFileAttributesA(path.c_str()) & attributes) == attributes;
}

// A file that cannot be opened gives nullopt and an empty file gives an empty string, so a
// comparison with expected bytes fails on a missing file. Sharing for both reading and writing
// lets it read a file that another program still holds for writing.
std::optional<std::string> Get(const std::wstring& path) {
    Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr));
    if (!h) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}
std::optional<std::string> Get(const std::string& path) { return Get(W(path)); }

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A directory search, which only FindClose may end.
class Search {
public:
    // The constructor already fetches the first entry into found; Next gives the second one
    // onward. Callers therefore test the object first and then loop with do and while.
    Search(const std::wstring& pattern, WIN32_FIND_DATAW& found)
        : h_(FindFirstFileW(pattern.c_str(), &found)) {}
    ~Search() { if (h_ != INVALID_HANDLE_VALUE) FindClose(h_); }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAW& found) { return FindNextFileW(h_, &found) != FALSE; }

private:
    HANDLE h_;
};

// A folder that cannot be searched gives an empty list, the same as an empty folder. The two dot
// entries are dropped so that an empty folder really compares as empty, and the names are sorted
// because the system promises no order.
std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    Search search(folder + L"\\*", found);
    if (!search) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (search.Next(found));
    std::sort(names.begin(), names.end());
    return names;
}

// Part of the fixture names, so that two test processes running at once do not meet in the
// temporary folder.
std::string Pid() { return std::to_string(GetCurrentProcessId()); }

// A fresh folder in the temporary folder, removed with whatever it still holds.
class Folder {
public:
    // The tag has to differ between folders alive at the same time in one process, since creating
    // a folder that exists fails. Inside this namespace the bare name Folder means this fixture;
    // the tests write zk::Folder for the held folder of the platform.
    explicit Folder(const std::string& tag) {
        char temp[MAX_PATH];
        const DWORD n = GetTempPathA(MAX_PATH, temp);
        // Kept apart from the path because the Trash records Unix paths: tests look for an ending
        // such as leaf + "/a1", which is the same in both spellings.
        leaf = "zk-" + Pid() + "-" + tag;
        path = std::string(temp, n) + leaf;  // the temporary folder ends with '\'
        created_ = CreateDirectoryA(path.c_str(), nullptr) != FALSE;
        EXPECT_TRUE(created_) << path << ": error " << GetLastError();
    }
    ~Folder() {
        const std::wstring wide = W(path);
        // The qualifier is needed: the member function Names hides the free one here.
        for (const std::wstring& name : zk::Names(wide)) {
            const std::wstring item = wide + L"\\" + name;
            // Windows refuses to delete a read-only file, and several tests leave such files
            // behind.
            SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
            // DeleteFileW fails on a directory, which is then removed as one. This goes one level
            // deep, so a subfolder has to be empty to disappear.
            if (!DeleteFileW(item.c_str())) RemoveDirectoryW(item.c_str());
        }
        RemoveDirectoryW(wide.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string operator/(const std::string& name) const { return path + "\\" + name; }
    std::vector<std::wstring> Names() const { return zk::Names(W(path)); }

    std::string path, leaf;

private:
    bool created_ = false;
};

// Wine's shell32 keeps its Recycle Bin in the freedesktop Trash under $XDG_DATA_HOME,
// which the test harness points into the Wine prefix.
class Trash {
public:
    static std::optional<Trash> FromEnvironment() {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (!data || data[0] != '/') return std::nullopt;
        Trash t;
        // Wine normally maps Z: to the Unix root, so /data becomes Z:\data\Trash once the slashes
        // are turned.
        t.root_ = "Z:" + std::string(data) + "/Trash";
        std::replace(t.root_.begin(), t.root_.end(), '/', '\\');
        return t;
    }

    // Gives the entry names without their suffix: a1.trashinfo is listed as a1, which is also the
    // name of the content under the files folder.
    std::set<std::string> Entries() const {
        std::set<std::string> entries;
        for (const std::wstring& name : Names(W(root_ + "\\info"))) {
            const std::wstring suffix = L".trashinfo";
            // The length is tested first because the subtraction is unsigned and would wrap on a
            // name shorter than the suffix.
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            // Ours are all plain ASCII; an entry the code page cannot spell is not ours.
            if (auto entry = Ansi(name.substr(0, name.size() - suffix.size())))
                entries.insert(*entry);
        }
        return entries;
    }

    // Exactly one entry arrived since `before` from a path that ends with `tail`
    // (the info file holds the Unix path), and it is `length` spaces. The entry is
    // taken out of the Trash afterwards.
    testing::AssertionResult HoldsSpaces(const std::set<std::string>& before,
                                         const std::string& tail, std::size_t length) const {
        std::string bytes;
        if (testing::AssertionResult taken = Take(before, tail, bytes); !taken) return taken;
        if (bytes != std::string(length, ' '))
            return testing::AssertionFailure()
                   << "the entry holds " << bytes.size() << " bytes, "
                   << std::count(bytes.begin(), bytes.end(), ' ') << " of them spaces; expected "
                   << length << " spaces";
        return testing::AssertionSuccess();
    }

    // The bytes of the one entry that arrived since `before` from a path that ends
    // with `tail`; the entry is taken out of the Trash.
    testing::AssertionResult Take(const std::set<std::string>& before, const std::string& tail,
                                  std::string& bytes) const {
        std::vector<std::string> arrived;
        for (const std::string& entry : Entries()) {
            if (before.count(entry)) continue;
            const std::string info = Get(Info(entry)).value_or("");
            if (info.find("Path=") != std::string::npos &&
                info.find(tail + "\n") != std::string::npos)
                arrived.push_back(entry);
        }
        if (arrived.size() != 1)
            return testing::AssertionFailure()
                   << arrived.size() << " entries from a path ending in " << tail << " in " << root_;
        const std::string entry = arrived.front();
        const std::optional<std::string> got = Get(root_ + "\\files\\" + entry);
        DeleteFileA((root_ + "\\files\\" + entry).c_str());
        DeleteFileA(Info(entry).c_str());
        if (!got) return testing::AssertionFailure() << "no file for the entry " << entry;
        bytes = *got;
        return testing::AssertionSuccess();
    }

    // Unlike HoldsSpaces, this neither looks at the content nor takes the entry out. The success
    // carries a message too, so that an EXPECT_FALSE that fails names the entry it found.
    testing::AssertionResult Received(const std::set<std::string>& before,
                                      const std::string& tail) const {
        for (const std::string& entry : Entries())
            if (!before.count(entry) &&
                Get(Info(entry)).value_or("").find(tail + "\n") != std::string::npos)
                return testing::AssertionSuccess() << entry << " came from " << tail;
        return testing::AssertionFailure() << "nothing from " << tail;
    }

private:
    std::string Info(const std::string& entry) const {
        return root_ + "\\info\\" + entry + ".trashinfo";
    }
    std::string root_;
};

using Rig = fake::EngineRig;

std::string Destroyed(const std::string& utf8Name) { return utf8Name + text::kDestroyed; }

// Repeats the capital letters, index 26 being 'A' again. No byte is a space, so a byte the
// overwriting missed shows up in the count that HoldsSpaces prints.
std::string Pattern(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

class Win32Platform : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so trash and before are always
    // set when a test uses them.
    void SetUp() override {
        std::optional<Trash> t = Trash::FromEnvironment();
        ASSERT_TRUE(t) << "XDG_DATA_HOME names no Trash: run this test through scripts/wine-run";
        trash = *t;
        before = trash.Entries();
    }
    Trash trash;
    std::set<std::string> before;
};

TEST_F(Win32Platform, EveryLengthEndsInTheRecycleBinAsSpaces) {
    // Past one block, so that a write at a later offset has to land where it belongs.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, Module1::kBlock + 3}) {
        SCOPED_TRACE(length);
        Folder f("len" + std::to_string(length));
        Put(f / "doc.txt", Pattern(length));

        // A new Rig for each length starts its counter afresh, so the file is renamed to a1 every
        // time; the folder's leaf tells the three entries apart.
        Rig r;
        r.Destroy(f.path, "doc.txt");

        EXPECT_EQ(r.label.Caption(), Destroyed("doc.txt"));
        EXPECT_EQ(r.app.beeps, 0);
        EXPECT_EQ(r.app.pointer, Pointer::Default);
        EXPECT_FALSE(r.progress.Visible());
        if (length > 0) {
            EXPECT_EQ(r.progress.Max(), static_cast<double>(length));
        }
        // The folder is empty: neither the original name nor the temporary a1 is left.
        EXPECT_TRUE(f.Names().empty());
        EXPECT_TRUE(trash.HoldsSpaces(before, f.leaf + "/a1", length));
    }
}

TEST_F(Win32Platform, CounterGoesOnFromOneFolderToTheNext) {
    // A name in the ANSI code page reaches the status label as UTF-8.
    const std::string first = Ansi(L"\u00e9t\u00e9.txt").value_or("ete.txt");
    // On a code page without the accented letter the test falls back to a plain ASCII name, which
    // reads the same in both encodings.
    const std::string firstShown = first == "ete.txt" ? first : "\xc3\xa9t\xc3\xa9.txt";
    Folder a("first"), b("second");
    Put(a / first, "un");
    Put(b / "notes.txt", "deux trois");

    // One Rig serves both folders, because the rename counter lives in its engine. The second file
    // must arrive as a2 although the name a1 is free in its folder.
    Rig r;
    r.Destroy(a.path, first);
    EXPECT_EQ(r.label.Caption(), Destroyed(firstShown));
    EXPECT_TRUE(trash.HoldsSpaces(before, a.leaf + "/a1", 2));

    r.Destroy(b.path, "notes.txt");
    EXPECT_EQ(r.label.Caption(), Destroyed("notes.txt"));
    EXPECT_TRUE(trash.HoldsSpaces(before, b.leaf + "/a2", 10));
    EXPECT_TRUE(a.Names().empty());
    EXPECT_TRUE(b.Names().empty());
}

TEST_F(Win32Platform, RootFolderGivesTwoSeparatorsInARow) {
    const std::string name = "zk-" + Pid() + "-root.txt";
    int n = 1;  // a name left in C:\ by someone else is not ours to take
    while (Exists("C:\\a" + std::to_string(n))) ++n;
    const std::string temporary = "C:\\a" + std::to_string(n);
    struct Cleanup {
        std::string a, b;
        ~Cleanup() { DeleteFileA(a.c_str()); DeleteFileA(b.c_str()); }
    } cleanup{"C:\\" + name, temporary};
    Put("C:\\" + name, "racine");

    Rig r;
    // The engine counts up before it uses the number, so n - 1 makes it pick the free name found
    // above: with a1 and a2 taken, n is 3, the counter starts at 2 and the file becomes a3.
    r.m.state.RenameCounter = static_cast<std::int16_t>(n - 1);
    r.Destroy("C:\\", name);  // the engine asks for C:\\doc and C:\\aN

    EXPECT_EQ(r.label.Caption(), Destroyed(name));
    EXPECT_FALSE(Exists("C:\\" + name));
    EXPECT_FALSE(Exists(temporary));
    // The Unix path runs through Wine's link for the drive, hence an ending such as c:/a3. The
    // length 6 is that of the text put in the file.
    EXPECT_TRUE(trash.HoldsSpaces(before, "c:/a" + std::to_string(n), 6));
}

TEST_F(Win32Platform, ReadOnlyHiddenSystemFileIsDestroyed) {
    Folder f("readonly");
    Put(f / "doc.txt", "lecture seule");
    ASSERT_TRUE(SetAttributesKept(f / "doc.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                     FILE_ATTRIBUTE_SYSTEM));
    Rig r;
    r.Destroy(f.path, "doc.txt");

    EXPECT_EQ(r.label.Caption(), Destroyed("doc.txt"));
    EXPECT_TRUE(f.Names().empty());
    EXPECT_TRUE(trash.HoldsSpaces(before, f.leaf + "/a1", 13));
}

TEST_F(Win32Platform, RenameThatCannotHappenLeavesEveryFileAsItWas) {
    struct Case {
        const char* what;
        bool a1Taken;
        bool heldOpen;
        Fault fault;
    };
    const Case cases[] = {
        {"a1 already in the folder", true, false, Fault::Exists},
        {"held open without sharing by another program", false, true, Fault::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f(c.a1Taken ? "taken" : "held");
        Put(f / "doc.txt", "secret");
        constexpr DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
        ASSERT_TRUE(SetAttributesKept(f / "doc.txt", kept));
        if (c.a1Taken) Put(f / "a1", "mine");
        Handle holder;
        if (c.heldOpen)
            holder = Handle(CreateFileA((f / "doc.txt").c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_EQ(static_cast<bool>(holder), c.heldOpen);

        Rig r;
        r.Destroy(f.path, "doc.txt");
        holder.Close();

        EXPECT_EQ(r.label.Caption(), c.a1Taken ? text::NameTaken("doc.txt", "a1")
                                               : text::NotDestroyed("doc.txt", Fail(c.fault)));
        EXPECT_EQ(r.app.beeps, 1);
        EXPECT_EQ(Get(f / "doc.txt"), "secret");
        EXPECT_EQ(GetFileAttributesA((f / "doc.txt").c_str()) & ~FILE_ATTRIBUTE_ARCHIVE, kept);
        SetFileAttributesA((f / "doc.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        if (c.a1Taken) {
            EXPECT_EQ(Get(f / "a1"), "mine");
        } else {
            EXPECT_FALSE(Exists(f / "a1"));
        }
        EXPECT_FALSE(trash.Received(before, f.leaf + "/a1"));
        EXPECT_FALSE(trash.Received(before, f.leaf + "/doc.txt"));
    }
}

TEST_F(Win32Platform, NameOutsideTheCodePageTouchesNoFile) {
    // A character the ANSI code page lacks but whose best-fit spelling is a plain
    // letter: the twin file carries that spelling.
    std::wstring odd;
    std::string bestFit;
    for (const wchar_t c : {L'\u0151', L'\u0142', L'\u0107', L'\u0161', L'\u03a9'}) {
        const std::wstring one(1, c);
        const std::optional<std::string> fit = Ansi(one, 0);
        // Takes a character that the strict conversion refuses but flags 0 turns into one real
        // letter. On code page 1252 the first candidate already fits: its best fit is a plain o,
        // so the twin is called fo.txt. A '?' would be the default character and not a spelling of
        // a file.
        if (!Ansi(one) && fit && fit->size() == 1 && (*fit)[0] != '?') {
            odd = one;
            bestFit = *fit;
            break;
        }
    }
    if (odd.empty()) GTEST_SKIP() << "the ANSI code page has every candidate character";

    const std::wstring wideName = L"f" + odd + L".txt";
    const std::string twin = "f" + bestFit + ".txt";
    // What the file list shows for it: the name without best fit, '?' in its place.
    char listed[64] = {};
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideName.c_str(), -1, listed, sizeof listed,
                        nullptr, nullptr);
    // Confirms that the list's spelling holds a wildcard, which a search by name would match
    // against the twin as well.
    ASSERT_EQ(std::string(listed), "f?.txt");

    Folder f("nonansi");
    const std::wstring oddPath = W(f.path) + L"\\" + wideName;
    Put(oddPath, "unicode");
    Put(f / twin, "twin");
    // Read-only both: a stray attribute change would show.
    ASSERT_TRUE(SetFileAttributesW(oddPath.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesA((f / twin).c_str(), FILE_ATTRIBUTE_READONLY));

    Rig r;
    r.Destroy(f.path, listed);
    EXPECT_EQ(r.label.Caption(), text::NotDestroyed(listed, Fail(Fault::BadName)));

    // Every operation refuses the name before the system can match it to a file.
    std::unique_ptr<zk::Folder> held;
    ASSERT_TRUE(r.files->OpenFolder(f.path, held));
    FileFacts facts;
    // The identity comes from the twin, a file that exists, so the refusals below are due to the
    // name and not to a worthless identity.
    ASSERT_TRUE(held->Inspect(twin, facts));
    const FileId id = facts.id;
    std::unique_ptr<OpenFile> open;
    std::uint32_t previous = 0;
    EXPECT_EQ(held->Inspect(listed, facts).fault, Fault::BadName);
    EXPECT_EQ(held->MakeWritable(listed, id, previous).fault, Fault::BadName);
    EXPECT_EQ(held->RenameNoReplace(listed, "b", id).fault, Fault::BadName);
    // Here the source is good and the new name is the bad one: both names of a rename are checked.
    EXPECT_EQ(held->RenameNoReplace(twin, listed, id).fault, Fault::BadName);
    EXPECT_EQ(held->OpenForOverwrite(listed, id, open).fault, Fault::BadName);
    EXPECT_EQ(open, nullptr);
    // And a folder path holding it.
    EXPECT_EQ(r.files->OpenFolder(f / listed, held).fault, Fault::BadName);

    EXPECT_EQ(Get(oddPath), "unicode");
    EXPECT_EQ(Get(f / twin), "twin");
    EXPECT_TRUE(GetFileAttributesW(oddPath.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(GetFileAttributesA((f / twin).c_str()) & FILE_ATTRIBUTE_READONLY);
    // Sorted in the same way as Names sorts its result, so that the two lists can be compared
    // directly.
    std::vector<std::wstring> expected = {wideName, W(twin)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(f.Names(), expected);
}

TEST(Win32Files, InspectAcceptsOnlyARegularFileAndKnowsItAfterARename) {
    Folder f("inspect");
    Put(f / "plain", "x");
    Put(f / "other", "y");
    ASSERT_TRUE(CreateDirectoryA((f / "sub").c_str(), nullptr));
    auto files = MakeSystemFiles();
    std::unique_ptr<zk::Folder> held;
    ASSERT_TRUE(files->OpenFolder(f.path, held));
    EXPECT_EQ(held->Path(), f.path);

    struct Case {
        std::string name;
        Fault fault;
    };
    // A name must be one plain component: a separator, a wildcard, the parent folder and the empty
    // name are all refused as BadName, before the question of whether anything exists there.
    const Case cases[] = {
        {"plain", Fault::None},
        {"sub", Fault::NotRegular},
        {"missing", Fault::NotFound},
        {"sub\\plain", Fault::BadName},
        {"pl*n", Fault::BadName},
        {"..", Fault::BadName},
        {"", Fault::BadName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileFacts facts;
        EXPECT_EQ(held->Inspect(c.name, facts).fault, c.fault);
    }

    // Two looks at one file must give equal identities and two files different ones; the later
    // steps rely on that to notice a file that was replaced under its name.
    FileFacts plain, again, other, renamed;
    ASSERT_TRUE(held->Inspect("plain", plain));
    ASSERT_TRUE(held->Inspect("plain", again));
    ASSERT_TRUE(held->Inspect("other", other));
    EXPECT_EQ(plain.id, again.id);
    EXPECT_EQ(plain.links, 1u);
    EXPECT_FALSE(plain.id == other.id);
    // The engine looks at the file under its own name and opens it under a1.
    EXPECT_EQ(held->RenameNoReplace("other", "a1", plain.id).fault, Fault::Changed);
    // With the right identity the rename gets as far as the taken name and stops there: it must
    // not replace the other file.
    EXPECT_EQ(held->RenameNoReplace("plain", "other", plain.id).fault, Fault::Exists);
    ASSERT_TRUE(held->RenameNoReplace("plain", "a1", plain.id));
    ASSERT_TRUE(held->Inspect("a1", renamed));
    EXPECT_EQ(renamed.id, plain.id);

    std::unique_ptr<OpenFile> open;
    EXPECT_EQ(held->OpenForOverwrite("other", plain.id, open).fault, Fault::Changed);
    EXPECT_EQ(open, nullptr);
    // The file is now called a1, so its former name leads nowhere.
    EXPECT_EQ(held->OpenForOverwrite("plain", plain.id, open).fault, Fault::NotFound);
    // The kind is judged before the identity: a folder answers NotRegular although the identity
    // given is not its own.
    EXPECT_EQ(held->OpenForOverwrite("sub", plain.id, open).fault, Fault::NotRegular);
    EXPECT_EQ(open, nullptr);
    std::uint32_t previous = 0;
    EXPECT_EQ(held->MakeWritable("other", plain.id, previous).fault, Fault::Changed);
    EXPECT_EQ(Get(f / "other"), "y");
    EXPECT_EQ(Get(f / "a1"), "x");

    // Not a folder, or not there: nothing is held.
    EXPECT_EQ(files->OpenFolder(f / "other", held).fault, Fault::BadName);
    // An absolute path to nothing is NotFound, while a relative one is refused as BadName,
    // whatever the current folder holds.
    EXPECT_EQ(files->OpenFolder(f / "nowhere", held).fault, Fault::NotFound);
    EXPECT_EQ(files->OpenFolder("nowhere", held).fault, Fault::BadName);
}

TEST(Win32Files, HardLinksAreCounted) {
    Folder f("links");
    Put(f / "one", "shared");
    // Some file systems have no hard links; that is a reason to skip the test, not to fail it.
    if (!CreateHardLinkA((f / "two").c_str(), (f / "one").c_str(), nullptr))
        GTEST_SKIP() << "no hard links here, error " << GetLastError();
    std::unique_ptr<zk::Folder> held;
    ASSERT_TRUE(MakeSystemFiles()->OpenFolder(f.path, held));
    FileFacts one, two;
    ASSERT_TRUE(held->Inspect("one", one));
    ASSERT_TRUE(held->Inspect("two", two));
    // Both names lead to one file, so identity alone cannot tell them apart; the link count of 2
    // is what shows that a second name exists.
    EXPECT_EQ(one.id, two.id);
    EXPECT_EQ(one.links, 2u);
}

TEST(Win32Files, WriteBeyondFourGigabytesLandsAtItsOffset) {
    Folder f("large");
    Put(f / "sparse", "");
    auto files = MakeSystemFiles();
    std::unique_ptr<zk::Folder> held;
    ASSERT_TRUE(files->OpenFolder(f.path, held));
    FileFacts facts;
    ASSERT_TRUE(held->Inspect("sparse", facts));
    std::unique_ptr<OpenFile> open;
    ASSERT_TRUE(held->OpenForOverwrite("sparse", facts.id, open));

    // Holes cost no disk on the file systems Wine runs on.
    const std::int64_t at = (std::int64_t{1} << 32) + 5;
    std::size_t written = 0;
    // The offset is 4294967301, which is 1 in the high half and 5 in the low half. Both parts have
    // to reach the system for the byte to land there.
    const Outcome wrote = open->WriteAt(at, "z", 1, written);
    if (wrote.fault == Fault::NoSpace) GTEST_SKIP() << "no room for a file of 4 GiB";
    ASSERT_TRUE(wrote) << wrote.code;
    EXPECT_EQ(written, 1u);
    std::int64_t length = 0;
    ASSERT_TRUE(open->Length(length));
    // One byte written at the offset makes the file end just after it, at 4294967302. The length
    // passes 32 bits as well.
    EXPECT_EQ(length, at + 1);
    EXPECT_TRUE(open->Flush());
    EXPECT_TRUE(open->Close());
    EXPECT_TRUE(open->Close());  // a second close is harmless

    // The file is shared for reading only, so this open would also fail if the handle used for
    // writing were still open.
    Handle h(CreateFileA((f / "sparse").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h);
    // On a handle opened without overlapped mode, the OVERLAPPED only gives the position to read
    // from. A failed or empty read gives '?', which differs from both bytes expected below.
    auto byteAt = [&](std::int64_t offset) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
        char c = '?';
        DWORD got = 0;
        return ReadFile(h.get(), &c, 1, &got, &where) && got == 1 ? c : '?';
    };
    EXPECT_EQ(byteAt(at), 'z');
    // A write that lost the high half would have put its 'z' here; a byte in the hole reads as
    // zero.
    EXPECT_EQ(byteAt(5), '\0');  // not at the offset's low 32 bits
}

// A sparse file: where the system tells its holes (NTFS), only its data becomes
// spaces and the holes stay; where it does not (Wine 8 accepts FSCTL_SET_SPARSE but
// reports neither the attribute nor the allocated ranges), it is overwritten whole.
TEST_F(Win32Platform, ASparseFileIsOverwrittenWithoutItsHolesWhereTheSystemTellsThem) {
    Folder f("sparse");
    const std::int64_t length = std::int64_t{8} << 20;
    const std::vector<std::int64_t> data{0, std::int64_t{5} << 20};
    bool tellsHoles = false;
    {
        Handle h(CreateFileA((f / "disque.vhd").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(h) << GetLastError();
        DWORD got = 0;
        if (!DeviceIoControl(h.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &got, nullptr))
            GTEST_SKIP() << "no sparse files on this volume, error " << GetLastError();
        LARGE_INTEGER at;
        at.QuadPart = length;
        ASSERT_TRUE(SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(h.get()));
        const std::string run(4096, 'x');
        for (std::int64_t offset : data) {
            at.QuadPart = offset;
            ASSERT_TRUE(SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN));
            ASSERT_TRUE(WriteFile(h.get(), run.data(), 4096, &got, nullptr) && got == 4096);
        }
        BY_HANDLE_FILE_INFORMATION info{};
        ASSERT_TRUE(GetFileInformationByHandle(h.get(), &info));
        FILE_ALLOCATED_RANGE_BUFFER all{}, first{};
        all.Length.QuadPart = length;
        tellsHoles = (info.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) &&
                     (DeviceIoControl(h.get(), FSCTL_QUERY_ALLOCATED_RANGES, &all, sizeof all, &first,
                                      sizeof first, &got, nullptr) ||
                      GetLastError() == ERROR_MORE_DATA);
    }

    Rig r;
    r.Destroy(f.path, "disque.vhd");
    EXPECT_EQ(r.label.Caption(), Destroyed("disque.vhd"));
    std::string bytes;
    ASSERT_TRUE(trash.Take(before, f.leaf + "/a1", bytes));
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), length);
    for (std::int64_t offset : data) EXPECT_EQ(bytes.substr(static_cast<std::size_t>(offset), 4096), std::string(4096, ' '));
    if (!tellsHoles) {
        EXPECT_EQ(bytes, std::string(static_cast<std::size_t>(length), ' '));
        EXPECT_EQ(r.progress.Max(), static_cast<double>(length));
        GTEST_SKIP() << "this system tells no holes of a sparse file: overwritten whole, holes kept untested";
    }
    EXPECT_EQ(bytes.find_first_not_of(std::string(" \0", 2)), std::string::npos);
    EXPECT_EQ(bytes[std::size_t{1} << 20], '\0') << "a hole was filled";
    EXPECT_LT(r.progress.Max(), static_cast<double>(length));
}

TEST_F(Win32Platform, RecycleBinTakesOnlyTheChosenFile) {
    Folder f("recycle");
    Put(f / "a1", "mine");
    Put(f / "a2", "other");
    std::unique_ptr<zk::Folder> held;
    ASSERT_TRUE(MakeSystemFiles()->OpenFolder(f.path, held));
    FileFacts mine, other;
    ASSERT_TRUE(held->Inspect("a1", mine));
    ASSERT_TRUE(held->Inspect("a2", other));
    auto shell = MakeSystemShell();

    // Starts with the other value, so that Recycled further down proves the call has set it.
    Disposal disposal = Disposal::DeletedForGood;
    // Another file under the name, or none: nothing goes.
    EXPECT_EQ(shell->DeleteToRecycleBin(*held, "a2", mine.id, disposal).fault, Fault::Changed);
    EXPECT_EQ(shell->DeleteToRecycleBin(*held, "a3", mine.id, disposal).fault, Fault::NotFound);
    EXPECT_EQ(shell->DeleteToRecycleBin(*held, "a*", mine.id, disposal).fault, Fault::BadName);
    // After the three refusals both files must still be whole, before the one good call is made.
    EXPECT_EQ(Get(f / "a1"), "mine");
    EXPECT_EQ(Get(f / "a2"), "other");
    EXPECT_FALSE(trash.Received(before, f.leaf + "/a2"));

    ASSERT_TRUE(shell->DeleteToRecycleBin(*held, "a1", mine.id, disposal));
    EXPECT_EQ(disposal, Disposal::Recycled);  // a fixed drive
    EXPECT_FALSE(Exists(f / "a1"));
    EXPECT_EQ(Get(f / "a2"), "other");
    EXPECT_TRUE(trash.Received(before, f.leaf + "/a1"));
}

TEST(Win32Shell, ExplorerStartsMinimisedWithTheAddress) {
    // The stub explorer.exe next to this program records how it was started.
    Folder f("explorer");
    const std::string record = f / "explorer.log";
    // The stub finds its log through the environment, which a child process inherits at its start,
    // so this has to come before the address is opened.
    ASSERT_TRUE(SetEnvironmentVariableA("ZK_EXPLORER_LOG", record.c_str()));

    const std::string address = "https://zerkane.example.org/";
    ASSERT_TRUE(MakeSystemShell()->OpenWebAddress(address));

    // The stub creates the log before it writes its line, so an existing file may still be empty;
    // the line end shows that the record is complete.
    auto whole = [](const std::optional<std::string>& s) { return s && !s->empty() && s->back() == '\n'; };
    std::optional<std::string> seen;
    // Explorer runs as a process of its own, so its record is polled for: 400 waits of 25 ms give
    // it about ten seconds.
    for (int i = 0; i < 400 && !whole(seen = Get(record)); ++i) Sleep(25);
    SetEnvironmentVariableA("ZK_EXPLORER_LOG", nullptr);
    ASSERT_TRUE(whole(seen)) << "explorer.exe never ran";
    // Compares the whole log, so a second start would fail the test too. The 1 says the show state
    // was really passed on and is not just a default.
    EXPECT_EQ(*seen, "explorer.exe " + address + "|1|" + std::to_string(SW_SHOWMINIMIZED) + "\n");
}

}  // namespace
}  // namespace zk
