#pragma once
// Doubles for the location lists and the window's other services: an in-memory
// folder tree, the drive list, the shared list controls without a toolkit, window
// placement and the About command.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls.h"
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

// A window for the shared list controls, with no toolkit: it reads folders through a
// shared listing, as a built window does, and hands on what the controls raise.
class FakeHost final : public ControlHost {
public:
    explicit FakeHost(Folders& folders) : listing(folders) {}

    SharedListing& Listing() override { return listing; }
    void Invalidate(const ControlDesign& control) override {
        invalidated.emplace_back(control.name);
    }
    void Raise(std::string_view control, Event event) override {
        if (raised) raised(control, event);
    }
    void OpenFolder(std::string_view control, const std::string& path) override {
        if (opened) opened(control, path);
    }

    SharedListing listing;
    std::vector<std::string> invalidated;  // the controls, in the order asked
    std::function<void(std::string_view control, Event event)> raised;
    std::function<void(std::string_view control, const std::string& path)> opened;
};

// The shared list controls with a view that draws nothing: it counts what it was
// asked to show, and the user's actions are its methods. An echoing view reports
// its own highlight back as a selection, as a toolkit's list does.
class HeadlessDriveList final : public DriveListControl {
public:
    HeadlessDriveList(ControlHost& host, const ControlDesign& design)
        : DriveListControl(host, design) {
        Start();
    }
    void UserChooses(int row) { UserChose(row); }
    int shown = 0;

private:
    void ShowDrives() override { ++shown; }
};

class HeadlessDirList final : public DirListControl {
public:
    HeadlessDirList(ControlHost& host, const ControlDesign& design, const std::string& start)
        : DirListControl(host, design) {
        Start(start);
    }
    void UserOpens(int row) { UserOpened(row); }
    int shown = 0;
    std::string shownPath;  // the path it was showing when last asked

private:
    void ShowFolders() override {
        ++shown;
        shownPath = Path();
    }
};

class HeadlessFileList final : public FileListControl {
public:
    using FileListControl::Read;
    HeadlessFileList(ControlHost& host, const ControlDesign& design, const std::string& start,
                     bool echoing = false)
        : FileListControl(host, design), echoing_(echoing) {
        Start(start);
    }
    void UserSelects(int row) { UserSelected(row); }
    // The user clicks the row that shows the name; false when no row does.
    bool UserClicks(const std::string& name) {
        const auto& names = Model().Names();
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) return false;
        UserSelected(static_cast<int>(it - names.begin()));
        return true;
    }
    std::vector<Read> reads;  // what each read left to show
    std::vector<int> chosen;  // the rows Choose showed

private:
    void AfterRead(Read read) override {
        reads.push_back(read);
        if (echoing_) UserSelected(Model().Selected());
    }
    void ShowChosen(int row) override {
        chosen.push_back(row);
        if (echoing_) UserSelected(row);
    }
    bool echoing_;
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
