#pragma once
// The destruction: rename the chosen file to a<N> in its folder, overwrite every byte
// with a space, push it to the disk, and send it to the Recycle Bin.

#include <cstddef>
#include <string>

#include "engine/program_state.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/shell.h"

namespace zk {

// The controls of the main window that the destruction uses.
struct EngineWindow {
    Application& app;
    DirList& Dir1;
    FileList& File1;
    ProgressBar& ProgressBar1;
    Label& Label1;
};

class Module1 {
public:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    Module1(EngineWindow window, Files& files, Shell& shell)
        : window_(window), files_(files), shell_(shell) {}

    ProgramState state;

    // Destroys the file selected in File1, in the folder of Dir1. Never throws and
    // never ends the program: a failure is reported in Label1 with a beep.
    void DestroySelectedFile();
    bool DeleteToRecycleBin(const std::string& path) { return shell_.DeleteToRecycleBin(path); }

private:
    void Finish(const std::string& message, bool failed);

    EngineWindow window_;
    Files& files_;
    Shell& shell_;
};

}  // namespace zk
