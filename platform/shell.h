#pragma once
// What the program asks of the desktop shell.

#include <string>

#include "platform/files.h"
#include "platform/outcome.h"

namespace zk {

// Where a file handed to the Recycle Bin went.
enum class Disposal : unsigned char {
    Recycled,        // the Recycle Bin (the desktop Trash) holds it
    DeletedForGood,  // the volume has no Recycle Bin and none can be made: the file was deleted
    TrashRefused,    // the volume's Trash was another user's or a link: the file was deleted
};

class Shell {
public:
    virtual ~Shell() = default;
    // Sends the file `name` of the held folder to the Recycle Bin (the desktop Trash),
    // undo allowed, no question; it must still be the file `id`, else Fault::Changed.
    // Where the volume has none, the file is deleted for good, as the shell does.
    virtual Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                                       Disposal& disposal) = 0;
    // Opens a web address in the user's browser, without waiting for it.
    virtual Outcome OpenWebAddress(const std::string& address) = 0;
};

}  // namespace zk
