#pragma once
// The destruction: rename the chosen file to a<N> in its folder, overwrite every byte
// it holds with a space, push it to the disk, and send it to the Recycle Bin.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/overwrite.h"
#include "engine/program_state.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/shell.h"

namespace zk {

// The controls of the main window that the destruction uses.
struct EngineWindow {
    Application& app;
    FileList& File1;
    ProgressBar& ProgressBar1;
    Label& Label1;
};

class Module1 {
public:
    static constexpr std::size_t kBlock = Overwrite::kBlock;

    Module1(EngineWindow window, Files& files, Shell& shell)
        : window_(window), files_(files), shell_(shell) {}

    // Passes over a file that grows while it is overwritten, before giving up on it.
    static constexpr int kPasses = Overwrite::kPasses;

    ProgramState state;

    // The user chose `name` in the file list showing `folder`: the folder is held
    // and the file's identity taken now, so that the destruction reaches this file
    // and no other, whatever happens to the paths meanwhile.
    // `listed` is the folder's identity from the reading that showed the name (zero
    // when the list cannot tell): a folder swapped since is not held.
    void Choose(const std::string& folder, const std::string& name, const FileId& listed = {});
    // Lets the held folder go (the file list moved to another folder).
    void Forget();

    // Destroys the file selected in File1, the one chosen by the last click. Never
    // throws and never ends the program: a failure is reported in Label1 with a beep.
    void DestroySelectedFile();
    Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                               Disposal& disposal) {
        return shell_.DeleteToRecycleBin(folder, name, id, disposal);
    }

private:
    struct Choice {
        std::string name;  // as the file list showed it
        std::unique_ptr<Folder> folder;
        FileFacts facts;
        Outcome held = Fail(Fault::NotFound);
    };

    // How far a run got: what a failure leaves behind.
    enum class Stage : unsigned char {
        Untouched,  // the file has its own name and content
        Renamed,    // under its temporary name, content intact
        Touched,    // overwriting has begun
        Emptied,    // overwritten to its end and pushed to the disk
    };
    struct RunState {
        Stage stage = Stage::Untouched;
        std::string shown;      // the chosen name as the label shows it
        std::string temporary;  // a<N>
        Folder* folder = nullptr;
        FileId id;
    };

    void Run();
    void Finish(const std::string& message, bool failed);
    // Words a failure by how far the run got.
    void Failed(Outcome why);
    // The temporary name when the chosen file still lies under it in the held
    // folder; empty when it left (moved away, another file put there).
    std::string WhereNow();
    // The held folder no longer lies at the path it was listed under.
    bool Moved(const Folder& held);

    Choice chosen_;
    RunState run_;

    EngineWindow window_;
    Files& files_;
    Shell& shell_;
};

}  // namespace zk
