#pragma once
// The engine over headless window controls and a system's files and shell (the
// running system's own unless others are given), with the click and the run as the
// main window makes them.

#include <memory>
#include <string>
#include <utility>

#include "engine/messages.h"
#include "engine/module1.h"
#include "platform/system.h"
#include "tests/fakes/fake_window.h"

namespace zk::fake {

struct EngineRig {
    Log log;
    FakeApp app{log};
    FakeFileList file{log, ""};
    FakeProgress progress{log};
    FakeLabel label{log, "Label1"};
    std::unique_ptr<Files> files;
    std::unique_ptr<Shell> shell;
    Module1 m{EngineWindow{app, file, progress, label}, *files, *shell};

    EngineRig() : EngineRig(MakeSystemFiles(), MakeSystemShell()) {}
    EngineRig(std::unique_ptr<Files> f, std::unique_ptr<Shell> s)
        : files(std::move(f)), shell(std::move(s)) {}

    // The click on name in the list of folder.
    void Click(const std::string& folder, const std::string& name) {
        file.path = folder;
        file.selected = name;
        m.state.CurrentFolder = folder;
        m.state.SelectedFileName = name;
        m.Choose(folder, name);
    }
    // The click, then Détruire and OUI.
    void Destroy(const std::string& folder, const std::string& name) {
        Click(folder, name);
        m.DestroySelectedFile();
    }
    // The label of a file destroyed in full.
    std::string Done(const std::string& name) const { return files->DisplayName(name) + text::kDestroyed; }
};

}  // namespace zk::fake
