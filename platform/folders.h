#pragma once
// Folder listings and drives for the three location lists. Names and paths are
// the system's own bytes.

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/outcome.h"

namespace zk {

struct FolderEntry {
    std::string name;
    bool folder = false;
    bool hidden = false;  // Windows: the hidden attribute; Linux: a dot file
    bool system = false;  // Windows: the system attribute
};

// A drive: on Windows a drive letter, on Linux a mounted volume a user would pick.
struct Volume {
    std::string drive;  // what the drive list hands to the folder list: "c:" or a mount point
    std::string root;   // its root folder: "c:\" or the mount point
    std::string label;  // volume name, may be empty
};

class Folders {
public:
    virtual ~Folders() = default;
    virtual char Separator() const = 0;
    // Every entry of the folder but "." and ".."; `identity`, when given, gets the
    // folder's own identity, from the same opening of it as the entries.
    virtual Outcome Read(const std::string& folder, std::vector<FolderEntry>& entries,
                         FileId* identity) = 0;
    Outcome List(const std::string& folder, std::vector<FolderEntry>& entries) {
        return Read(folder, entries, nullptr);
    }
    virtual std::vector<Volume> Volumes() = 0;
    virtual std::string CurrentFolder() = 0;
    // The folder a bare drive opens at: the drive's current folder on Windows,
    // the mount point on Linux. Fails when the drive cannot be read.
    virtual Outcome DriveFolder(const std::string& drive, std::string& folder) = 0;
    virtual std::string DisplayName(const std::string& name) const = 0;
};

}  // namespace zk
