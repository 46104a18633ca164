#pragma once
// File operations the destruction needs. Paths and names are the system's own bytes:
// raw bytes on Linux, the ANSI code page on Windows. Sizes are 64-bit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/outcome.h"

namespace zk {

// Identifies one file on one volume (device and inode; volume serial and file index).
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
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
    virtual Outcome Close() = 0;
};

class Files {
public:
    virtual ~Files() = default;

    // The separator that joins a folder and a name.
    virtual char Separator() const = 0;
    // Identity of the regular file at path; links are not followed, and anything
    // but a regular file gives Fault::NotRegular.
    virtual Outcome Inspect(const std::string& path, FileId& id) = 0;
    // Lets the owner write the file: Archive alone on Windows, owner write on Linux.
    // `previous` gets what it had (attributes on Windows, mode bits on Linux).
    virtual Outcome MakeWritable(const std::string& path, std::uint32_t& previous) = 0;
    // Gives the file back what MakeWritable took, links not followed.
    virtual Outcome RestoreAttributes(const std::string& path, std::uint32_t previous) = 0;
    // Never replaces: an existing target gives Fault::Exists.
    virtual Outcome RenameNoReplace(const std::string& from, const std::string& to) = 0;
    // Opens for writing without truncating and without following links; the opened
    // file must be the regular file `expected`, else Fault::Changed or NotRegular.
    virtual Outcome OpenForOverwrite(const std::string& path, const FileId& expected,
                                     std::unique_ptr<OpenFile>& file) = 0;
    // A name as a person reads it, in UTF-8.
    virtual std::string DisplayName(const std::string& name) const = 0;
};

}  // namespace zk
