#pragma once
// Real folders, the private home Trash and the gio tool, for the tests of the
// Linux services. Every test runs inside one fresh temporary folder that main()
// makes, with HOME and XDG_DATA_HOME pointed into it.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zk::test {

// The temporary folder of this run; HOME and the data folder lie inside it.
const std::string& Root();
void SetRoot(const std::string& root);

// A fresh folder under Root(), removed with what it still holds.
class Folder {
public:
    explicit Folder(const std::string& leaf = "folder");
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> Names() const;

    std::string path;  // no '/' at the end
};

void Put(const std::string& path, const std::string& bytes, unsigned mode = 0644);
std::optional<std::string> Get(const std::string& path);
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

std::string PercentDecode(const std::string& text);
std::string Quote(const std::string& text);  // for a sh command line

}  // namespace zk::test
