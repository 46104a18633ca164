// What the program makes of the path it is started with, on real names: files and
// folders by absolute and relative paths, names of blanks, non-UTF-8 bytes and a
// leading dash, and everything that is neither a folder nor a regular file.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/owners_linux.h"
#include "platform/start.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using K = StartPath::Kind;
using test::TempFolder;

std::string Real(const std::string& path) {
    const linuxfs::Malloced<char> r(realpath(path.c_str(), nullptr));
    return r ? r.get() : "";
}

// Runs in the folder given, and goes back.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : before_(Real(".")) {
        EXPECT_EQ(::chdir(folder.c_str()), 0);
    }
    ~InFolder() { [[maybe_unused]] const int back = ::chdir(before_.c_str()); }

private:
    std::string before_;
};

TEST(ResolveStartPath, TellsFoldersFilesAndTheRestAsTheTableSays) {
    TempFolder f("start");
    TempFolder outside("outside");
    const std::string sub = f / "sous dossier";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    test::Put(f / "notes.txt", "abc");
    test::Put(sub + "/rapport final.doc", "abc");
    test::Put(f / "caf\xe9 \xff.txt", "abc");  // not UTF-8
    test::Put(f / "-tiret.txt", "abc");
    test::Put(f / ".cache", "abc");
    test::Put(outside / "cible.txt", "abc");
    ASSERT_EQ(::mkfifo((f / "tube").c_str(), 0644), 0);
    ASSERT_EQ(::symlink((outside / "cible.txt").c_str(), (f / "lien").c_str()), 0);
    ASSERT_EQ(::symlink(outside.path.c_str(), (f / "lien dossier").c_str()), 0);
    ASSERT_EQ(::symlink((f / "absent").c_str(), (f / "lien mort").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = f / "prise";
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    const std::string real = Real(f.path), realSub = Real(sub), realOutside = Real(outside.path);
    struct Case {
        std::string path;
        K kind;
        std::string folder, name;
    };
    const std::vector<Case> cases = {
        {f.path, K::Folder, real, ""},
        {f.path + "/", K::Folder, real, ""},
        {sub + "/../sous dossier/.", K::Folder, realSub, ""},
        {".", K::Folder, real, ""},  // relative to the folder the program runs in
        {"sous dossier", K::Folder, realSub, ""},
        {f / "notes.txt", K::File, real, "notes.txt"},
        {"notes.txt", K::File, real, "notes.txt"},
        {"./sous dossier/rapport final.doc", K::File, realSub, "rapport final.doc"},
        {f / "caf\xe9 \xff.txt", K::File, real, "caf\xe9 \xff.txt"},
        {"-tiret.txt", K::File, real, "-tiret.txt"},
        {f / ".cache", K::File, real, ".cache"},  // the list leaves it out; the window says so
        {"/", K::Folder, "/", ""},
        {f / "absent.txt", K::Missing, "", ""},
        {f / "notes.txt/", K::Missing, "", ""},
        {"", K::Missing, "", ""},
        {f / "lien mort", K::Missing, "", ""},
        {f / "tube", K::Special, "", ""},
        {sockPath, K::Special, "", ""},
        {"/dev/null", K::Special, "", ""},
        {f / "lien", K::Link, "", ""},
        {f / "lien dossier", K::Folder, realOutside, ""},
    };
    InFolder here(f.path);
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.path + "]");
        const StartPath s = ResolveStartPath(c.path);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.folder, c.folder);
        EXPECT_EQ(s.name, c.name);
    }
    ::close(sock);
}

}  // namespace
}  // namespace zk
