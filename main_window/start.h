#pragma once
// How the main window opens on the path it is started with, and the Linux
// program's command line.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/start.h"

namespace zk {

// A folder the lists cannot read is refused before the window is built, so that the
// window opens on the current folder instead of on nothing.
void CheckListable(StartPath& start, Folders& folders);

// The system's folders, with the lists starting on another folder than the
// current one.
class StartFolders final : public Folders {
public:
    StartFolders(Folders& system, std::string start) : system_(system), start_(std::move(start)) {}

    char Separator() const override { return system_.Separator(); }
    Outcome Read(const std::string& folder, std::vector<FolderEntry>& entries,
                 FileId* identity) override {
        return system_.Read(folder, entries, identity);
    }
    std::vector<Volume> Volumes() override { return system_.Volumes(); }
    std::string CurrentFolder() override { return start_; }
    Outcome DriveFolder(const std::string& drive, std::string& folder) override {
        return system_.DriveFolder(drive, folder);
    }
    std::string DisplayName(const std::string& name) const override {
        return system_.DisplayName(name);
    }

private:
    Folders& system_;
    std::string start_;
};

// The arguments of the Linux program, read before any display is opened.
struct CommandLine {
    enum class Action : std::uint8_t { Run, Help, Version, Error };
    Action action = Action::Run;
    bool hasPath = false;
    bool several = false;  // more than one path: the window opens with none chosen
    std::string path;   // system bytes, as given
    std::string error;  // one line, for Action::Error
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);  // without the program's name
std::string HelpText(const std::string& program);
std::string VersionText();

}  // namespace zk
