#pragma once
// What the drive, folder and file lists show, worked out once for both backends.
// A backend's list widget keeps one of these models and draws its items.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "platform/outcome.h"

namespace zk {

// The order of every list: letters compared without case, then byte by byte, so
// the order is stable and the same on both systems.
bool NameLess(std::string_view a, std::string_view b);

struct DriveItem {
    std::string text;   // UTF-8, as shown: "c: [SYSTEME]", "/media/usb [CLE]"
    std::string drive;  // Volume::drive
};
std::vector<DriveItem> DriveItems(const std::vector<Volume>& volumes, const Folders& folders);
// The volume that holds folder (the longest root that contains it); -1 when none does.
int DriveIndex(const std::vector<Volume>& volumes, const std::string& folder, char separator);

struct DirItem {
    std::string text;   // UTF-8 display name: the root's own text, then folder names
    std::string path;   // full path, system bytes
    int indent = 0;     // steps to the right
    bool opened = false;  // the root, an ancestor or the current folder (open-folder look)
};

// The folder tree list: the root and each ancestor opened, indented step by step,
// the current folder, then its subfolders sorted by name. Hidden and system
// folders are left out of the subfolders.
class DirModel {
public:
    explicit DirModel(Folders& folders) : folders_(folders) {}
    // Opens a folder, or a bare drive ("d:") at the folder the system keeps for it.
    // On failure the model keeps its previous folder and raises nothing; on success
    // it raises the change callback when the path differs from the previous one.
    Outcome Open(const std::string& path);
    // Called after the model took a new path: the backend raises Dir1 Change here.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    const std::string& Path() const { return path_; }
    const std::vector<DirItem>& Items() const { return items_; }
    int CurrentIndex() const { return current_; }

private:
    Folders& folders_;
    std::string path_;
    std::vector<DirItem> items_;
    int current_ = -1;
    std::function<void()> onChange_;
};

// The folder list and the file list both read the folder they show. While a Hold
// lasts (one change: a folder opened, the window built) the folder read last is
// kept and handed to the next list that asks for it, so a folder of many files is
// read once per change. Without a Hold every List reads the folder again.
class SharedListing final : public Folders {
public:
    explicit SharedListing(Folders& system) : system_(system) {}

    class Hold {
    public:
        explicit Hold(SharedListing& listing) : listing_(listing) { ++listing_.holds_; }
        ~Hold() {
            if (--listing_.holds_ == 0) listing_.Forget();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SharedListing& listing_;
    };

    char Separator() const override { return system_.Separator(); }
    Outcome Read(const std::string& folder, std::vector<FolderEntry>& entries,
                 FileId* identity) override;
    std::vector<Volume> Volumes() override { return system_.Volumes(); }
    std::string CurrentFolder() override { return system_.CurrentFolder(); }
    Outcome DriveFolder(const std::string& drive, std::string& folder) override {
        return system_.DriveFolder(drive, folder);
    }
    std::string DisplayName(const std::string& name) const override { return system_.DisplayName(name); }

private:
    void Forget();

    Folders& system_;
    int holds_ = 0;
    bool kept_ = false;
    std::string folder_;
    std::vector<FolderEntry> entries_;
    FileId identity_;
};

// The file list: names of the folder's files sorted by name, hidden and system files
// left out; one selection at a time.
class FileModel {
public:
    explicit FileModel(Folders& folders) : folders_(folders) {}
    // Shows the folder with none selected; on failure everything stays as it was.
    Outcome Open(const std::string& folder);
    // Reads the folder again; keeps the selection when its name is still there in the
    // same folder. A folder that can no longer be read shows nothing.
    void Refresh();
    const std::string& Path() const { return path_; }
    const std::vector<std::string>& Names() const { return names_; }  // system bytes
    std::string Display(int index) const;     // UTF-8
    int Selected() const { return selected_; }
    void Select(int index);                   // -1 or out of range: none
    std::string FileName() const;             // selected name, empty when none
    // The folder whose names are shown, as the system identified it when it read
    // them; all zero when it could not say.
    const FileId& Identity() const { return identity_; }

private:
    Outcome Read(const std::string& folder, std::vector<std::string>& names, FileId& identity);

    Folders& folders_;
    std::string path_;
    FileId identity_;
    std::vector<std::string> names_;
    int selected_ = -1;
};

}  // namespace zk
