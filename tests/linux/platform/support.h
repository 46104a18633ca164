#pragma once
// Real folders, the private home Trash and the gio tool, for the tests of the
// Linux services. Every test runs inside one fresh temporary folder that main()
// makes, with HOME and XDG_DATA_HOME pointed into it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zk::test {

// The temporary folder of this run; HOME and the data folder lie inside it.
const std::string& Root();
void SetRoot(const std::string& root);

// A fresh folder under Root(), removed with what it still holds.
class TempFolder {
public:
    // Under base when given (another volume's temporary folder), else under Root().
    explicit TempFolder(const std::string& leaf = "folder", const std::string& base = "");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> Names() const;

    std::string path;  // no '/' at the end
};

void Put(const std::string& path, const std::string& bytes, unsigned mode = 0644);
std::optional<std::string> Get(const std::string& path);
std::vector<std::string> Names(const std::string& folder);  // sorted; empty if missing
bool IsTmpfs(const std::string& path);
bool Exists(const std::string& path);  // the name itself, links not followed
unsigned Mode(const std::string& path);  // permission bits; links not followed

// The home Trash under $XDG_DATA_HOME.
class Trash {
public:
    static std::string Dir();
    static void Clear();
    // Names in info/ without ".trashinfo", sorted.
    static std::vector<std::string> Entries();
    static std::optional<std::string> Info(const std::string& entry);
    // Path= of the entry, its %XX escapes undone; empty when missing.
    static std::string OriginalPath(const std::string& entry);
    static std::string FilePath(const std::string& entry) { return Dir() + "/files/" + entry; }

    // A .trashinfo text: the header, an escaped Path= and DeletionDate=YYYY-MM-DDThh:mm:ss.
    static testing::AssertionResult Valid(const std::string& infoText);
};

// Runs `gio trash ARGS` in a session bus of its own (the gvfs trash backend lives
// there), with this process's environment. Returns the lines that name trash:///
// entries; rc gets the exit status.
std::vector<std::string> GioTrash(const std::string& args, int& rc, std::string& all);

// "trash:///<entry>\t" appears among the lines of `gio trash --list`.
testing::AssertionResult GioListShows(const std::string& entry);

// A file of `length` bytes that are all 0x20, read in large blocks.
testing::AssertionResult AllSpaces(const std::string& path, std::int64_t length);

// The original paths that `gio trash --list` shows, its \xNN escapes undone.
std::vector<std::string> GioOriginalPaths();

// The folder at path held by the system's files service; null (and a failure) when
// it cannot be held.
std::unique_ptr<zk::Folder> Hold(const std::string& path);
// What the held folder says of name; a failure when it cannot say.
FileFacts Facts(zk::Folder& folder, const std::string& name);
FileId IdOf(const std::string& path);  // links not followed; {0, 0} when missing

// Everything below a folder, by name relative to it: the kind, the permission bits
// and a hash of the content or the link's target. The identity rides along so that
// the one chosen file can be left out when comparing.
struct Node {
    std::string what;
    FileId id;
    friend bool operator==(const Node& a, const Node& b) { return a.what == b.what; }
};
using Tree = std::map<std::string, Node>;
Tree Snapshot(const std::string& root);
Tree Without(Tree tree, const FileId& id);
// Names and bytes alike; the difference listed otherwise.
testing::AssertionResult SameTree(const Tree& expected, const Tree& actual);

// What some volumes lack, imposed on one thread: RENAME_NOREPLACE (EINVAL) and
// hard links (EPERM), as FUSE volumes and FAT answer.
struct Lacks {
    bool noReplace = false;
    bool hardLinks = false;
};
// Runs call on a thread of its own where the system answers so; why gets the
// reason when that cannot be arranged (and call is not run).
Outcome WithLacks(const Lacks& lacks, const std::function<Outcome()>& call, std::string& why);

// A volume of its own mounted under Root() (only root mounts), unmounted and removed
// with the object. A btrfs volume also gets a subvolume "sub" that is no mount point.
class Volume {
public:
    enum class Kind { Ext4, Btrfs, Tmpfs, FuseFat };
    Volume(Kind kind, int megabytes);
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;
    explicit operator bool() const { return mounted_; }

    std::string point, why;

private:
    Kind kind_;
    std::string image_;
    bool mounted_ = false;
};

std::string PercentDecode(const std::string& text);
std::string Quote(const std::string& text);  // for a sh command line

}  // namespace zk::test
