// The held folder under Wine, against what a Linux program can put in a folder that
// Windows cannot hold (names ending in a dot or a space, backslashes, reserved
// characters, symbolic links) and against a folder swapped for a link while it is
// held. The fixtures and the swaps are made from the Linux side; every case hashes
// the whole sandbox (names, kinds, link targets, bytes) before and after.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/module1.h"
#include "platform/start.h"
#include "platform/system.h"
#include "platform/common/mountinfo.h"
#include "platform/win32/owners_win32.h"
#include "tests/fakes/engine_rig.h"
#include "tests/fakes/fake_window.h"

namespace zk {
namespace {

using win32::Handle;

using UnixName = char*(CDECL*)(LPCWSTR);
using DosName = WCHAR*(CDECL*)(LPCSTR);

template <typename F>
F Kernel32(const char* name) {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

std::wstring W(const std::string& ansi) {
    if (ansi.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
    return wide;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    Handle h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD done = 0;
    return h && (bytes.empty() || WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                            &done, nullptr)) &&
           done == bytes.size();
}

std::optional<std::string> ReadAll(const std::string& path) {
    Handle h(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr));
    if (!h) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

// A fresh folder of the temporary folder, with its Linux path, and a Linux shell
// that works in it; removed with all it holds, from the Linux side.
class Sandbox {
public:
    Sandbox(const std::string& tag) {
        char temp[MAX_PATH];
        const DWORD n = GetTempPathA(MAX_PATH, temp);
        // Wine reuses small process numbers: the time and a count keep names apart, and
        // with them the Recycle Bin's records of earlier runs.
        static int count = 0;
        path = std::string(temp, n) + "zk-held-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount64()) + "-" + std::to_string(++count) + "-" + tag;
        ok_ = CreateDirectoryA(path.c_str(), nullptr) != FALSE;
        const auto unixName = Kernel32<UnixName>("wine_get_unix_file_name");
        const auto dosName = Kernel32<DosName>("wine_get_dos_file_name");
        if (!ok_ || !unixName || !dosName) return;
        char* u = unixName(W(path).c_str());
        WCHAR* sh = dosName("/bin/sh");
        if (u) unix = u;
        if (sh) shell_ = sh;
        HeapFree(GetProcessHeap(), 0, u);
        HeapFree(GetProcessHeap(), 0, sh);
        ok_ = !unix.empty() && !shell_.empty();
    }
    ~Sandbox() {
        if (ok_) Sh("chmod -R u+w . ; cd / && rm -rf '" + unix + "' '" + unix + ".sh' '" + unix + ".out'");
        RemoveDirectoryA(path.c_str());
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Only Wine has a Linux side to make the fixtures from.
    bool Ready() const { return ok_; }

    // Runs a script in the sandbox with the Linux shell; gives what it printed.
    std::string Sh(const std::string& script) const {
        const std::string file = path + ".sh", out = path + ".out", done = path + ".done";
        DeleteFileA(done.c_str());
        const std::string doneUnix = unix + ".done";
        if (!WriteAll(file, "cd '" + unix + "' || exit 1\n(\n" + script + "\n) > '" + unix +
                                ".out' 2>&1\ntouch '" + doneUnix + "'\n"))
            return "cannot write the script";
        // sh wants the script's Linux path.
        std::wstring line = L"\"" + shell_ + L"\" " + W(unix + ".sh");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started))
            return "cannot start the shell";
        Handle process(started.hProcess), thread(started.hThread);
        // A Linux child's end is not always seen through its handle: it leaves a mark.
        for (int i = 0; i < 1000 && GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(10);
        DeleteFileA(done.c_str());
        return ReadAll(out).value_or("no output");
    }

    // Every name, kind, mode, link target and content under the sandbox.
    std::string Snapshot() const {
        return Sh("LC_ALL=C find . -printf '%p %y %m %l\\n' | LC_ALL=C sort\n"
                  "LC_ALL=C find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum");
    }

    std::string operator/(const std::string& name) const { return path + "\\" + name; }

    std::string path, unix;

private:
    std::wstring shell_;
    bool ok_ = false;
};

using Rig = fake::EngineRig;

class Held : public testing::Test {
protected:
    void SetUp() override {
        const char* data = std::getenv("XDG_DATA_HOME");
        ASSERT_TRUE(data && data[0] == '/') << "XDG_DATA_HOME names no Trash: run this through scripts/wine-run";
        trash_ = std::string(data) + "/Trash";
    }
    // What Wine's Recycle Bin got from the sandbox (other tests share it).
    std::string TrashFrom(const Sandbox& s) const {
        return s.Sh("grep -rlF -- 'Path=" + s.unix + "/' '" + trash_ + "/info' || true");
    }
    std::string trash_;
};

#define NEED_LINUX_SIDE(s)                                                                \
    if (!(s).Ready()) GTEST_SKIP() << "needs Wine, whose Linux side makes the fixtures"

// Names a Linux program can make and Windows cannot hold, each beside the twin the
// system would read it as: the destruction refuses them and nothing changes.
TEST_F(Held, NamesWindowsCannotHoldTouchNoFile) {
    struct Case {
        const char* what;
        std::string chosen;  // as the file list shows it
        const char* fixture;
    };
    const Case cases[] = {
        {"trailing dot", "piege.txt.", "printf 'point' > 'piege.txt.'; printf 'jumeau' > piege.txt"},
        {"trailing space", "espace.txt ", "printf 'espace' > 'espace.txt '; printf 'jumeau' > espace.txt"},
        {"backslash", "anti\\slash.txt",
         "printf 'barre' > 'anti\\slash.txt'; mkdir anti; printf 'sous-dossier' > anti/slash.txt"},
        {"colon, a stream", "co:lon", "printf 'deux-points' > co:lon; printf 'flux' > co"},
        {"star", "st*r", "printf 'etoile' > 'st*r'; printf 'jumeau' > star"},
        {"question mark", "a?b", "printf 'question' > 'a?b'; printf 'jumeau' > a_b"},
        {"quote", "q\"t", "printf 'guillemet' > 'q\"t'"},
        {"angle brackets", "l<g>", "printf 'chevrons' > 'l<g>'"},
        {"bar", "p|p", "printf 'barre' > 'p|p'"},
        {"control character", "ctl\x01.txt", "printf 'controle' > \"$(printf 'ctl\\001.txt')\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox s("name");
        NEED_LINUX_SIDE(s);
        ASSERT_EQ(s.Sh(c.fixture), "");
        const std::string before = s.Snapshot();

        Rig r;
        r.Click(s.path, c.chosen);
        r.m.DestroySelectedFile();
        EXPECT_EQ(r.label.Caption(), text::NotDestroyed(c.chosen, Fail(Fault::BadName)));
        EXPECT_EQ(r.app.beeps, 1);

        // Each step on its own refuses it too, whatever identity it is given.
        std::unique_ptr<Folder> held;
        ASSERT_TRUE(r.files->OpenFolder(s.path, held));
        FileFacts facts;
        std::uint32_t previous = 0;
        std::unique_ptr<OpenFile> open;
        EXPECT_EQ(held->Inspect(c.chosen, facts).fault, Fault::BadName);
        EXPECT_EQ(held->MakeWritable(c.chosen, facts.id, previous).fault, Fault::BadName);
        EXPECT_EQ(held->RenameNoReplace(c.chosen, "a1", facts.id).fault, Fault::BadName);
        EXPECT_EQ(held->OpenForOverwrite(c.chosen, facts.id, open).fault, Fault::BadName);
        Disposal disposal;
        EXPECT_EQ(r.shell->DeleteToRecycleBin(*held, c.chosen, facts.id, disposal).fault, Fault::BadName);

        EXPECT_EQ(s.Snapshot(), before);
        EXPECT_EQ(TrashFrom(s), "");
    }
}

// The twin the system would have taken instead is an ordinary file: it is destroyed,
// and the file whose name ends in a dot stays as it was.
TEST_F(Held, TwinIsDestroyedAndTheDottedFileKept) {
    Sandbox s("twin");
    NEED_LINUX_SIDE(s);
    ASSERT_EQ(s.Sh("printf 'point' > 'piege.txt.'; printf 'jumeau' > piege.txt"), "");
    const std::string dotted = s.Sh("sha256sum 'piege.txt.'");

    Rig r;
    r.Click(s.path, "piege.txt");
    r.m.DestroySelectedFile();
    // Destroyed, or emptied on a host file system that keeps old blocks elsewhere.
    EXPECT_EQ(r.label.Caption().rfind("piege.txt a \xc3\xa9t\xc3\xa9 ", 0), 0u) << r.label.Caption();
    EXPECT_EQ(s.Sh("ls -A"), "piege.txt.\n");
    EXPECT_EQ(s.Sh("sha256sum 'piege.txt.'"), dotted);
}

// A Linux symbolic link shows under Wine as the plain file or folder it leads to:
// no reparse point, the target's identity. The system's name for what was opened
// is the target's, and that is what tells it apart.
TEST_F(Held, SymbolicLinksAreNotFollowed) {
    struct Case {
        const char* what;
        std::string folder;  // inside the sandbox
        std::string chosen;
        Fault fault;
    };
    const Case cases[] = {
        {"file link to another folder", "d", "link.txt", Fault::NotRegular},
        {"file link in the same folder", "d", "alias.txt", Fault::NotRegular},
        {"folder link as the folder", "dlink", "target.txt", Fault::BadName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox s("link");
        NEED_LINUX_SIDE(s);
        ASSERT_EQ(s.Sh("mkdir d else; printf 'cible' > else/target.txt; printf 'vrai' > d/real.txt\n"
                       "ln -s ../else/target.txt d/link.txt; ln -s real.txt d/alias.txt; ln -s else dlink"),
                  "");
        const std::string before = s.Snapshot();

        Rig r;
        r.Click(s / c.folder, c.chosen);
        r.m.DestroySelectedFile();
        EXPECT_EQ(r.label.Caption(), text::NotDestroyed(c.chosen, Fail(c.fault)));
        EXPECT_EQ(r.app.beeps, 1);
        EXPECT_EQ(s.Snapshot(), before);
        EXPECT_EQ(TrashFrom(s), "");
    }
}

// The path given at start is read as a click reads the list: the name as it
// stands, found among the entries its folder lists. Nothing is touched.
TEST_F(Held, StartPathIsReadAsTheListShowsTheFolder) {
    Sandbox s("start");
    NEED_LINUX_SIDE(s);
    const std::string deep(200, 'p');
    ASSERT_EQ(s.Sh("printf 'point' > 'doc.txt.'; printf 'jumeau' > doc.txt; printf 'espace' > 'doc.txt '\n"
                   "printf 'r' > Report.txt; printf 'a' > Twice.txt; printf 'b' > TWICE.txt\n"
                   "printf 'c' > case.txt; printf 'C' > CASE.txt; mkdir dir; mkfifo tube\n"
                   "ln -s doc.txt alias.txt; ln -s dir dlink; ln -s absent dangling; ln -s loop loop\n"
                   "mkdir -p " + deep + "/" + deep + " && printf 'loin' > " + deep + "/" + deep + "/loin.txt"),
              "");
    const std::string before = s.Snapshot();
    const std::string distant = s / (deep + "\\" + deep);
    ASSERT_GT((distant + "\\loin.txt").size(), std::size_t{MAX_PATH});

    std::string upper = s.path;
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    ASSERT_NE(upper, s.path);

    using K = StartPath::Kind;
    struct Case {
        const char* what;
        std::string path;
        K kind;
        std::string folder, name;
        Fault why = Fault::None;
    };
    const Case cases[] = {
        {"a file", s / "doc.txt", K::File, s.path, "doc.txt"},
        {"a trailing dot, beside its twin", s / "doc.txt.", K::Refused, "", "", Fault::BadName},
        {"a trailing space, beside its twin", s / "doc.txt ", K::Refused, "", "", Fault::BadName},
        {"a reserved character", s / "a?b", K::Refused, "", "", Fault::BadName},
        {"a folder's name ending in a dot", s / "dir.\\doc.txt", K::Refused, "", "", Fault::BadName},
        {"another case, one entry like it", s / "REPORT.TXT", K::File, s.path, "Report.txt"},
        {"another case, two entries like it", s / "twice.txt", K::Ambiguous, s.path, ""},
        {"the exact case among entries like it", s / "CASE.txt", K::File, s.path, "CASE.txt"},
        {"folders named in another case", upper + "\\doc.txt", K::File, s.path, "doc.txt"},
        {"a folder named in another case", s / "DIR", K::Folder, s / "dir", ""},
        {"forward slashes", s.path + "/doc.txt", K::File, s.path, "doc.txt"},
        {"the verbatim prefix", "\\\\?\\" + (s / "doc.txt"), K::File, s.path, "doc.txt"},
        {"longer than MAX_PATH", distant + "\\loin.txt", K::File, distant, "loin.txt"},
        {"a folder", s / "dir", K::Folder, s / "dir", ""},
        {"a folder with a trailing separator", s / "dir\\", K::Folder, s / "dir", ""},
        {"dot-dot", s / "dir\\..", K::Folder, s.path, ""},
        {"a link to a folder: the folder it leads to", s / "dlink", K::Folder, s / "dir", ""},
        {"a link to a folder, with a trailing separator", s / "dlink\\", K::Folder, s / "dir", ""},
        {"a link to a file", s / "alias.txt", K::Link, "", ""},
        {"a link to nothing", s / "dangling", K::Missing, "", ""},
        {"a link to itself", s / "loop", K::Missing, "", ""},
        {"a pipe", s / "tube", K::Special, "", ""},
        {"a named pipe of the system", "\\\\.\\pipe\\zk-start", K::Special, "", ""},
        {"nothing of that name", s / "absent.txt", K::Missing, "", ""},
        {"a file taken for a folder", s / "doc.txt\\x", K::Missing, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.path);
        const StartPath got = ResolveStartPath(c.path);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.name, c.name);
        EXPECT_EQ(got.why.fault, c.why);
    }
    // Relative to the current folder, as a terminal gives it.
    char current[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryA(MAX_PATH, current));
    ASSERT_TRUE(SetCurrentDirectoryA((s / "dir").c_str()));
    const StartPath relative = ResolveStartPath("..\\REPORT.TXT");
    SetCurrentDirectoryA(current);
    EXPECT_EQ(relative.kind, K::File);
    EXPECT_EQ(relative.folder, s.path);
    EXPECT_EQ(relative.name, "Report.txt");
    EXPECT_EQ(s.Snapshot(), before);
}

// The folder is moved away and a link to another folder, which holds files of the
// same names, put in its place, at each moment between the click and the Recycle
// Bin. The held folder never leads a step into the other folder: the step is
// refused and neither folder changes.
TEST_F(Held, FolderSwappedForALinkWhileHeld) {
    enum class Step { Click, Attributes, Rename, Open, Trash };
    struct Case {
        const char* what;
        Step step;
    };
    const Case cases[] = {
        {"between the click and OUI", Step::Click},
        {"before the attributes", Step::Attributes},
        {"before the rename", Step::Rename},
        {"before the open for overwriting", Step::Open},
        {"before the Recycle Bin", Step::Trash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox s("swap");
        NEED_LINUX_SIDE(s);
        ASSERT_EQ(s.Sh("mkdir dir victim; printf 'le mien' > dir/notes.txt\n"
                       "printf 'secret' > victim/notes.txt; printf 'autre' > victim/a1; chmod 444 victim/a1"),
                  "");
        const std::string swap = "mv dir dir.moved && ln -s victim dir";
        Rig r;
        r.Click(s / "dir", "notes.txt");

        if (c.step == Step::Click) {
            ASSERT_EQ(s.Sh(swap), "");
            const std::string before = s.Snapshot();
            r.m.DestroySelectedFile();
            EXPECT_EQ(r.app.beeps, 1);
            EXPECT_EQ(r.label.Caption(), text::NotDestroyed("notes.txt", Fail(Fault::Changed)));
            EXPECT_EQ(s.Snapshot(), before);
            EXPECT_EQ(TrashFrom(s), "");
            continue;
        }

        std::unique_ptr<Folder> held;
        ASSERT_TRUE(r.files->OpenFolder(s / "dir", held));
        FileFacts facts;
        ASSERT_TRUE(held->Inspect("notes.txt", facts));
        std::string name = "notes.txt";
        if (c.step == Step::Open || c.step == Step::Trash) {
            ASSERT_TRUE(held->RenameNoReplace("notes.txt", "a1", facts.id));
            name = "a1";
        }
        ASSERT_EQ(s.Sh(swap), "");
        const std::string before = s.Snapshot();

        std::uint32_t previous = 0;
        std::unique_ptr<OpenFile> open;
        Disposal disposal;
        Outcome o;
        switch (c.step) {
        case Step::Attributes: o = held->MakeWritable(name, facts.id, previous); break;
        case Step::Rename: o = held->RenameNoReplace(name, "a2", facts.id); break;
        case Step::Open: o = held->OpenForOverwrite(name, facts.id, open); break;
        case Step::Trash: o = r.shell->DeleteToRecycleBin(*held, name, facts.id, disposal); break;
        case Step::Click: break;
        }
        EXPECT_EQ(o.fault, Fault::Changed);
        EXPECT_EQ(open, nullptr);
        EXPECT_EQ(s.Snapshot(), before);
        EXPECT_EQ(TrashFrom(s), "");
    }
}

// Wine's file system control answers one run at cluster 0 for any file: no place.
// The file system is the Linux host's, from its mount table.
TEST_F(Held, LayoutNamesTheHostFileSystem) {
    Sandbox s("layout");
    NEED_LINUX_SIDE(s);
    const std::string host = s.Sh("findmnt -n -o FSTYPE,OPTIONS -T . | head -n 1");
    if (host.empty() || host.find("not found") != std::string::npos)
        GTEST_SKIP() << "findmnt cannot tell the host's file system: " << host;
    const std::string kind = host.substr(0, host.find(' '));
    const bool journal = host.find("data=journal") != std::string::npos;
    ASSERT_TRUE(WriteAll(s / "data.bin", std::string(256 * 1024, 'x')));

    std::unique_ptr<Folder> held;
    ASSERT_TRUE(MakeSystemFiles()->OpenFolder(s.path, held));
    FileFacts facts;
    ASSERT_TRUE(held->Inspect("data.bin", facts));
    std::unique_ptr<OpenFile> open;
    ASSERT_TRUE(held->OpenForOverwrite("data.bin", facts.id, open));
    Layout layout;
    layout.known = true;
    layout.extents.push_back({});
    ASSERT_TRUE(open->Where(layout));
    EXPECT_EQ(layout.kind, kind) << host;
    EXPECT_EQ(layout.dataJournal, journal) << host;
    EXPECT_FALSE(layout.known);
    EXPECT_TRUE(layout.extents.empty());
    EXPECT_FALSE(layout.encoded);
    // Asked again of the same open file, as after the flush: the same file system.
    Layout again;
    ASSERT_TRUE(open->Where(again));
    EXPECT_EQ(again.kind, kind) << host;
    EXPECT_EQ(again.dataJournal, journal) << host;
    EXPECT_TRUE(open->Close());
}

// A drive letter is a link in the prefix to any host folder: the file's Unix path then
// runs through the prefix's own mount, but the file lies on the folder's.
TEST_F(Held, LayoutFollowsADriveLetterToTheMountThatHoldsTheFile) {
    Sandbox s("drive");
    NEED_LINUX_SIDE(s);
    char letter = 0;
    const DWORD used = GetLogicalDrives();
    for (char l = 'M'; l <= 'Y' && !letter; ++l)
        if (!(used & (1u << (l - 'A')))) letter = l;
    if (!letter) GTEST_SKIP() << "no free drive letter from M to Y";
    const std::string drive(1, static_cast<char>(letter + ('a' - 'A')));
    // The prefix's links to its drives, beside c:.
    const auto unixName = Kernel32<UnixName>("wine_get_unix_file_name");
    char* c = unixName(L"C:\\");
    ASSERT_NE(c, nullptr);
    std::string devices = c;
    HeapFree(GetProcessHeap(), 0, c);
    ASSERT_NE(devices.find("/dosdevices/c:"), std::string::npos) << devices;
    devices.erase(devices.find("/dosdevices/c:") + 12);
    const std::string target =
        s.Sh("[ -d /dev/shm ] && t=$(mktemp -d /dev/shm/zk-drive.XXXXXX) && mkdir \"$t/dossier\" && "
             "ln -s \"$t\" '" + devices + drive + ":' && printf %s \"$t\"");
    struct Unlink {
        const Sandbox& s;
        std::string link, target;
        ~Unlink() { s.Sh("rm -f '" + link + "'; rm -rf '" + target + "'"); }
    } unlink{s, devices + drive + ":", target};
    if (target.empty() || target[0] != '/') GTEST_SKIP() << "no folder in /dev/shm to map: " << target;
    // Wine looks at its drive links again once their folder's time has moved on; from
    // then on the system names the file through the new letter, as it does for a drive
    // made before the program started.
    Sleep(1100);
    const std::string kind = s.Sh("findmnt -n -o FSTYPE -T '" + target + "' | head -n 1 | tr -d '\\n'");
    const std::string home = s.Sh("findmnt -n -o FSTYPE -T '" + devices + "' | head -n 1 | tr -d '\\n'");
    if (kind.empty() || kind == home)
        GTEST_SKIP() << "the mapped folder's file system (" << kind << ") is the prefix's (" << home << ")";

    const std::string folder = std::string(1, letter) + ":\\dossier";
    ASSERT_TRUE(WriteAll(folder + "\\data.bin", std::string(64 * 1024, 'x')));
    std::unique_ptr<Folder> held;
    ASSERT_TRUE(MakeSystemFiles()->OpenFolder(folder, held));
    FileFacts facts;
    ASSERT_TRUE(held->Inspect("data.bin", facts));
    std::unique_ptr<OpenFile> open;
    ASSERT_TRUE(held->OpenForOverwrite("data.bin", facts.id, open));
    Layout layout;
    ASSERT_TRUE(open->Where(layout));
    EXPECT_EQ(layout.kind, kind) << "the prefix lies on " << home;
    EXPECT_TRUE(open->Close());
}

// Real file systems of the host on loop images, each behind a drive letter, as root:
// what the label says after a destruction agrees with a raw search of the image
// once unmounted. The host's extents cannot be asked from here; its kind, options
// and the file's allocated size decide.
TEST_F(Held, VerdictOnTheHostsFileSystemsAgreesWithTheImage) {
    struct Case {
        const char* what;
        const char* mkfs;
        const char* after;  // on the host, in the mounted image, once the file is written
        std::size_t size;
        bool inPlace;
    };
    const Case cases[] = {
        {"ext4", "mkfs.ext4 -q -F", "", 400 * 1000, true},
        {"ext4 with inline data, a small file", "mkfs.ext4 -q -F -O inline_data", "", 30, false},
        {"xfs, a reflinked copy elsewhere", "mkfs.xfs -q -f -m reflink=1",
         "mkdir ailleurs && cp --reflink=always dossier/data.txt ailleurs/copie.txt", 400 * 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox s("fs");
        NEED_LINUX_SIDE(s);
        if (s.Sh("id -u") != "0\n") GTEST_SKIP() << "not root: loop images cannot be mounted";
        const std::string tool = std::string(c.mkfs).substr(0, std::string(c.mkfs).find(' '));
        if (s.Sh("PATH=$PATH:/usr/sbin:/sbin; for t in " + tool +
                 " losetup mount; do command -v $t >/dev/null || echo $t; done; [ -e /dev/loop-control ] || echo loop") != "")
            GTEST_SKIP() << "missing for loop images: " << s.Sh("PATH=$PATH:/usr/sbin:/sbin; command -v " + tool);
        char letter = 0;
        const DWORD used = GetLogicalDrives();
        for (char l = 'M'; l <= 'Y' && !letter; ++l)
            if (!(used & (1u << (l - 'A')))) letter = l;
        if (!letter) GTEST_SKIP() << "no free drive letter from M to Y";
        const auto unixName = Kernel32<UnixName>("wine_get_unix_file_name");
        char* cdrive = unixName(L"C:\\");
        ASSERT_NE(cdrive, nullptr);
        std::string devices = cdrive;
        HeapFree(GetProcessHeap(), 0, cdrive);
        ASSERT_NE(devices.find("/dosdevices/c:"), std::string::npos) << devices;
        devices.erase(devices.find("/dosdevices/c:") + 12);
        const std::string link = devices + std::string(1, static_cast<char>(letter + ('a' - 'A'))) + ":";
        const std::string made =
            s.Sh("PATH=$PATH:/usr/sbin:/sbin; truncate -s 320M disk.img && " + std::string(c.mkfs) +
                 " disk.img >/dev/null && mkdir mnt && mount -o loop disk.img mnt && mkdir mnt/dossier && ln -s \"$PWD/mnt\" '" +
                 link + "' && echo made");
        struct Undo {
            const Sandbox& s;
            std::string link;
            ~Undo() { s.Sh("rm -f '" + link + "'; umount mnt 2>/dev/null"); }
        } undo{s, link};
        ASSERT_NE(made.find("made"), std::string::npos) << made;
        Sleep(1100);  // Wine looks at its drive links again once their folder's time moved on

        const std::string marker = "zk-wine-" + std::to_string(GetTickCount64()) + "-";
        std::string content;
        while (content.size() < c.size) content += marker + std::to_string(content.size()) + "\n";
        content.resize(c.size);
        const std::string folder = std::string(1, letter) + ":\\dossier";
        ASSERT_TRUE(WriteAll(folder + "\\data.txt", content));
        if (*c.after) {
            const std::string log = s.Sh("cd mnt && sync && " + std::string(c.after) + " && echo done");
            ASSERT_NE(log.find("done"), std::string::npos) << log;
        }

        std::string label, done;
        {
            Rig r;  // lets the held folder go at its end
            r.Destroy(folder, "data.txt");
            label = r.label.Caption();
            done = r.Done("data.txt");
        }
        // Wine's server lets go of its descriptors shortly after the handles close.
        ASSERT_EQ(s.Sh("rm -f '" + link + "'; sync; for i in $(seq 50); do umount mnt 2>/dev/null && echo gone && "
                       "break; sleep 0.1; done"),
                  "gone\n");
        const bool left = s.Sh("grep -c -a -F -- '" + marker + "' disk.img") != "0\n";
        const bool destroyed = label == done || label == text::DeletedForGood("data.txt");
        EXPECT_EQ(destroyed, c.inPlace) << label;
        if (destroyed) {
            EXPECT_FALSE(left) << label << ": the old content is still on the image";
        } else {
            EXPECT_EQ(label.rfind("data.txt a été vidé", 0), 0u) << label;
            EXPECT_TRUE(left) << "nothing left on the image, yet: " << label;
        }
    }
}

TEST(MountInfo, TheLongestMountPointHoldingThePath) {
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
        "30 22 0:25 / /home rw,relatime shared:2 master:1 - btrfs /dev/sda2 rw,space_cache=v2\n"
        "31 22 0:26 / /home/with\\040space rw - xfs /dev/sda3 rw\n"
        "32 22 8:4 / /data rw - ext4 /dev/sda4 rw,data=journal\n"
        "33 22 0:40 / /tmp rw,nosuid - tmpfs tmpfs rw\n"
        "34 33 0:41 / /tmp rw - ext4 /dev/sda5 rw\n"
        "malformed line\n";
    const std::vector<MountLine> mounts = ParseMountTable(table);
    ASSERT_EQ(mounts.size(), 6u);
    struct Case {
        const char* path;
        const char* type;
        bool journal;
    };
    const Case cases[] = {
        {"/", "ext4", false},
        {"/etc/passwd", "ext4", false},
        {"/home", "btrfs", false},
        {"/home/user/notes.txt", "btrfs", false},
        {"/homework/notes.txt", "ext4", false},  // not under /home
        {"/home/with space/x", "xfs", false},
        {"/home/with", "btrfs", false},
        {"/data/a1", "ext4", true},
        {"/tmp/x", "ext4", false},  // mounted over the tmpfs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const MountLine* m = MountHolding(mounts, c.path);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, c.type);
        EXPECT_EQ(HasOption(*m, "data=journal"), c.journal);
    }
    EXPECT_EQ(MountHolding(mounts, "relative/path"), nullptr);
    MountLine prefixOnly;
    prefixOnly.superOptions = {"rw", "data=journalx"};
    EXPECT_FALSE(HasOption(prefixOnly, "data=journal"));
}

TEST(MountInfo, TheMountAndInodeOfAnOpenFile) {
    struct Case {
        const char* text;
        bool ok;
        unsigned mount;
        unsigned long long inode;
    };
    const Case cases[] = {
        {"pos:\t0\nflags:\t0100002\nmnt_id:\t31\nino:\t1234567\n", true, 31, 1234567},
        {"pos:\t0\nflags:\t02\nmnt_id:\t7\nino:\t18446744073709551615\n", true, 7, 18446744073709551615ull},
        {"pos:\t0\nflags:\t02\nmnt_id:\t31\n", false, 0, 0},  // a kernel before 5.14: no inode
        {"pos:\t0\nino:\t12\n", false, 0, 0},
        {"mnt_id:\tx1\nino:\t12\n", false, 0, 0},
        {"mnt_id:\t3\nino:\t12a\n", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned mount = 0;
        unsigned long long inode = 0;
        ASSERT_EQ(ParseFdInfo(c.text, mount, inode), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(mount, c.mount);
        EXPECT_EQ(inode, c.inode);
    }
    const std::vector<MountLine> mounts = ParseMountTable(
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "31 22 0:25 /@home /home rw - btrfs /dev/sda2 rw\n");
    ASSERT_NE(MountWithId(mounts, 31), nullptr);
    EXPECT_EQ(MountWithId(mounts, 31)->type, "btrfs");
    EXPECT_EQ(MountWithId(mounts, 31)->parent, 22u);
    EXPECT_EQ(MountWithId(mounts, 23), nullptr);
}

}  // namespace
}  // namespace zk
