#pragma once
// File operations the destruction needs. Names are the system's own bytes: raw bytes
// on Linux, the ANSI code page on Windows. Sizes are 64-bit.
//
// Everything after the user's click works inside a held folder, never on a path
// joined again: a folder renamed or swapped for a link meanwhile cannot redirect a
// step to another file, and each step checks that it touches the chosen identity.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace zk {

// Identifies one file on one volume (device and inode; volume serial and file index),
// and when the system keeps one, its birth time: an inode number freed and given to
// a new file is then another identity.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t birth = 0;  // nanoseconds; 0 where unknown
    friend bool operator==(const FileId&, const FileId&) = default;
};

enum class Layer : std::uint8_t {
    Own,        // the file lies on the folder's own volume
    Lower,      // in a read-only layer below an overlay
    Uncertain,  // an overlay whose upper layer cannot be looked at
};

struct FileFacts {
    FileId id;
    std::uint32_t links = 1;  // names the file has (hard links)
    // The folder is an overlay and the file lives in a layer below it: writing it
    // would only make a copy in the upper layer.
    Layer layer = Layer::Own;
};

// One run of a file's bytes on its device.
struct Extent {
    enum Flag : std::uint32_t {
        Shared = 1,        // other files or snapshots hold these blocks too
        Encoded = 2,       // compressed or encrypted by the file system
        Inline = 4,        // kept inside the file system's own records
        UnknownPlace = 8,  // delayed allocation, or no physical address given
        Unwritten = 16,    // allocated but never written
    };
    std::uint64_t logical = 0;   // offset in the file
    std::uint64_t physical = 0;  // offset on the device
    std::uint64_t length = 0;
    std::uint32_t flags = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// Where a file's data lies, and what the file system is; what the system said, no
// judgement (the engine judges).
struct Layout {
    bool known = false;           // the system told where the data lies
    std::vector<Extent> extents;  // in file order
    std::string kind;             // file system, lower case: "ext4", "btrfs", "ntfs", ...
    bool dataJournal = false;     // data goes through the journal first (ext3/4 data=journal)
    bool encoded = false;         // the file as a whole is compressed or encrypted
    bool nocow = false;           // written where it lies on request (btrfs chattr +C)
    bool swapped = false;         // its pages in memory may have gone to swap (tmpfs)
    // What the volume lies on, as far as the system shows it, top down: a loop
    // device's backing file (its layout for the range this file's data occupies),
    // or a device-mapper target that keeps or moves old blocks ("dm-snapshot").
    std::vector<Layout> below;
};

class OpenFile {
public:
    virtual ~OpenFile() = default;  // closes the file if Close() was not called
    virtual Outcome Length(std::int64_t& length) = 0;
    // Writes all of data at offset (0-based); on failure `written` tells how much got there.
    virtual Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                            std::size_t& written) = 0;
    // Pushes the written data to the device.
    virtual Outcome Flush() = 0;
    // The first run of data in [from, end): [start, stop), or start == stop == end
    // when only holes are left there. A hole was never written or was given back:
    // it holds nothing of the file. Where the system tells no holes, all is data.
    virtual Outcome NextData(std::int64_t from, std::int64_t end, std::int64_t& start,
                             std::int64_t& stop) = 0;
    // Starts writing [offset, offset + size), written before, out to the device
    // without waiting for it. `started` false: the system cannot do that for this
    // file, and only Flush() brings written data to the device.
    virtual Outcome StartWriteOut(std::int64_t offset, std::int64_t size, bool& started) = 0;
    // Returns once [offset, offset + size), whose write-out was started, is on the
    // device (its own cache aside, which Flush() empties).
    virtual Outcome AwaitWriteOut(std::int64_t offset, std::int64_t size) = 0;
    // Where the data lies now (after pushing pending writes to their place).
    virtual Outcome Where(Layout& layout) = 0;
    virtual Outcome Close() = 0;
};

// Where a file handed to the Recycle Bin went.
enum class Disposal : unsigned char {
    Recycled,        // the Recycle Bin (the desktop Trash) holds it
    DeletedForGood,  // the volume has no Recycle Bin and none can be made: the file was deleted
    TrashRefused,    // the volume's Trash was another user's or a link: the file was deleted
};

// A folder held open from the moment the user chose a file in it. Every operation
// takes a name inside it (no separator) and the identity the name must still have;
// a name that now holds anything else gives Fault::Changed and nothing is done.
class Folder {
public:
    virtual ~Folder() = default;
    // The folder's path as the lists showed it, for messages and the Recycle Bin.
    virtual const std::string& Path() const = 0;
    // The held folder's own identity, as a folder listing reports it.
    virtual Outcome Identity(FileId& id) const = 0;
    // What `name` is, links not followed; anything but a regular file gives
    // Fault::NotRegular.
    virtual Outcome Inspect(const std::string& name, FileFacts& facts) = 0;
    // Lets the owner write the file: Archive alone on Windows, owner write on Linux.
    // `previous` gets what it had (attributes on Windows, mode bits on Linux).
    virtual Outcome MakeWritable(const std::string& name, const FileId& id,
                                 std::uint32_t& previous) = 0;
    virtual Outcome RestoreAttributes(const std::string& name, const FileId& id,
                                      std::uint32_t previous) = 0;
    // Never replaces: a taken target gives Fault::Exists. Made durable before it
    // returns, so that a crash cannot bring the old name back; Fault::NotDurable
    // when the rename was made but could not be pushed to the disk.
    virtual Outcome RenameNoReplace(const std::string& from, const std::string& to,
                                    const FileId& id) = 0;
    // Opens for writing without truncating and without following links.
    virtual Outcome OpenForOverwrite(const std::string& name, const FileId& id,
                                     std::unique_ptr<OpenFile>& file) = 0;
    // Sends `name` to the Recycle Bin (the desktop Trash), undo allowed, no question.
    // Where the volume has none, the file is deleted for good, as the shell does;
    // `disposal` tells which.
    virtual Outcome MoveToRecycleBin(const std::string& name, const FileId& id,
                                     Disposal& disposal) = 0;
};

class Files {
public:
    virtual ~Files() = default;

    // The separator that joins a folder and a name.
    virtual char Separator() const = 0;
    // Holds the folder at path, as the folder lists opened it (a link to a folder is
    // that folder; the click compares the held folder's identity with the listed
    // one). A path or, later, a name that the system would read as another one is
    // refused with BadName.
    virtual Outcome OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) = 0;
    // A name as a person reads it, in UTF-8.
    virtual std::string DisplayName(const std::string& name) const = 0;
};

}  // namespace zk
