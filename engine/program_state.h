#pragma once
// State shared by the main window's handlers and the destruction; lives as long as
// the process, never saved.

#include <cstdint>
#include <string>

namespace zk {

struct ProgramState {
    std::int16_t RenameCounter = 0;      // runs started; the temporary name is a<N>
    std::int64_t OverwritePosition = 0;  // 1-based position being overwritten
    std::string CurrentFolder;           // the file list's folder at the last folder change
    std::string SelectedFileName;        // the name last clicked in the file list
};

}  // namespace zk
