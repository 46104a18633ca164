#pragma once
// Doubles for the location lists and the window's other services: an in-memory
// folder tree, the drive list, window placement and the About command.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "platform/folders.h"
#include "platform/placement.h"
#include "tests/fakes/fake_window.h"

namespace zk::fake {

// Folders held in memory, keyed by their full path. Names are Latin-1 bytes, as an
// ANSI code page would give them; DisplayName turns them into UTF-8.
class FakeFolders : public Folders {
public:
    explicit FakeFolders(char separator = '\\') : sep_(separator) {}

    std::map<std::string, std::vector<FolderEntry>> folders;
    std::map<std::string, std::string> driveFolders;  // "d:" -> its current folder
    std::set<std::string> unreadable;
    std::map<std::string, FileId> identities;  // a folder swapped for another under its path                 // List fails with Denied
    std::vector<Volume> volumes;
    std::string current;
    int lists = 0;

    void Add(const std::string& folder, std::vector<FolderEntry> entries) {
        folders[folder] = std::move(entries);
    }

    char Separator() const override { return sep_; }
    Outcome Read(const std::string& folder, std::vector<FolderEntry>& entries, FileId* identity) override {
        ++lists;
        if (identity) {
            const auto swapped = identities.find(folder);
            *identity = swapped != identities.end() ? swapped->second
                                                    : FileId{7, std::hash<std::string>{}(folder)};
        }
        if (unreadable.count(folder)) return Fail(Fault::Denied, 5);
        auto it = folders.find(folder);
        if (it == folders.end()) return Fail(Fault::NotFound, 3);
        entries = it->second;
        return Outcome::Ok();
    }
    std::vector<Volume> Volumes() override { return volumes; }
    std::string CurrentFolder() override { return current; }
    Outcome DriveFolder(const std::string& drive, std::string& folder) override {
        auto it = driveFolders.find(drive);
        if (it == driveFolders.end()) return Fail(Fault::Unavailable, 21);
        folder = it->second;
        return Outcome::Ok();
    }
    std::string DisplayName(const std::string& name) const override {
        std::string utf8;
        for (char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80) {
                utf8.push_back(c);
            } else {
                utf8.push_back(static_cast<char>(0xC0 | (u >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (u & 0x3F)));
            }
        }
        return utf8;
    }

private:
    char sep_;
};

inline FolderEntry File(std::string name, bool hidden = false, bool system = false) {
    return {std::move(name), false, hidden, system};
}
inline FolderEntry Dir(std::string name, bool hidden = false, bool system = false) {
    return {std::move(name), true, hidden, system};
}

class FakeDriveList : public DriveList {
public:
    explicit FakeDriveList(std::string start) : drive(std::move(start)) {}
    std::string Drive() const override { return drive; }
    std::string drive;
};

class FakePlacement : public WindowPlacement {
public:
    explicit FakePlacement(Log& log) : log_(log) {}
    void MakeTopmost() override { log_.push_back("topmost"); }
    void ReleaseCapture() override { log_.push_back("release capture"); }
    void StartMove() override { log_.push_back("move"); }

private:
    Log& log_;
};

class FakeAbout : public AboutCommand {
public:
    explicit FakeAbout(Log& log) : log_(log) {}
    void Show() override {
        ++shows;
        log_.push_back("about show");
    }
    int shows = 0;

private:
    Log& log_;
};

}  // namespace zk::fake
