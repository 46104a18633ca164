#pragma once
// What the drive, folder and file lists show, worked out once for both backends.
// A backend's list widget keeps one of these models and draws its items.

#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/outcome.h"

namespace zk {

struct DriveItem {
    std::string text;   // UTF-8, as shown: "c: [SYSTEME]"
    std::string drive;  // Volume::drive
};
std::vector<DriveItem> DriveItems(const std::vector<Volume>& volumes);

struct DirItem {
    std::string text;   // UTF-8 display name: the root's own text, then folder names
    std::string path;   // full path, system bytes
    int indent = 0;     // steps to the right
    bool opened = false;  // the root, an ancestor or the current folder (open-folder look)
};

// The folder tree list: the root and each ancestor opened, indented step by step,
// the current folder, then its subfolders sorted by name.
class DirModel {
public:
    explicit DirModel(Folders& folders) : folders_(folders) {}
    // Opens path; on failure the model keeps its previous folder.
    Outcome Open(const std::string& path);
    const std::string& Path() const { return path_; }
    const std::vector<DirItem>& Items() const { return items_; }
    int CurrentIndex() const { return current_; }

private:
    Folders& folders_;
    std::string path_;
    std::vector<DirItem> items_;
    int current_ = -1;
};

// The file list: names of the folder's files sorted by name, hidden and system files
// left out; one selection at a time.
class FileModel {
public:
    explicit FileModel(Folders& folders) : folders_(folders) {}
    Outcome Open(const std::string& folder);  // none selected afterwards
    void Refresh();                           // keeps the selection when its name is still there
    const std::string& Path() const { return path_; }
    const std::vector<std::string>& Names() const { return names_; }  // system bytes
    std::string Display(int index) const;     // UTF-8
    int Selected() const { return selected_; }
    void Select(int index);                   // -1: none
    std::string FileName() const;             // selected name, empty when none

private:
    Folders& folders_;
    std::string path_;
    std::vector<std::string> names_;
    int selected_ = -1;
};

}  // namespace zk
