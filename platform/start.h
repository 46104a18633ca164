#pragma once
// The path the program is started with (by a file manager, a menu entry or a
// terminal), as the system sees it.

#include <cstdint>
#include <string>

#include "platform/outcome.h"

namespace zk {

struct StartPath {
    enum class Kind : std::uint8_t {
        None,     // no path: the lists open on the current folder
        Folder,   // the lists open on folder
        File,     // the lists open on folder, with name chosen in the file list
        Missing,  // nothing of that name
        Refused,  // the system would not say what it is (why tells)
        Special,  // a pipe, socket or device
        Link,     // a symbolic link to a file: not followed, nothing is chosen
        Ambiguous,  // the lists open on folder, where several names differ from it
                    // by letter case alone: nothing is chosen
        Unlisted, // no path, and the current folder cannot be listed (why tells)
        NoCurrent,  // no path, and the system cannot name the current folder
        Several,  // more than one path: none is taken, the lists open on the current folder
    };
    Kind kind = Kind::None;
    std::string folder;  // absolute, system bytes
    std::string name;
    Outcome why;

    bool Opens() const { return kind == Kind::Folder || kind == Kind::File || kind == Kind::Ambiguous; }
};

// What the system says the path is; implemented per system. A link to a folder is
// that folder; a link to a file is not followed.
StartPath ResolveStartPath(const std::string& path);

}  // namespace zk
