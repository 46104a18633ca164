#pragma once
// The main window's handlers over fakes: every control, the files, the shell and the
// About window, on a drive and folder of the test's choice. Folder changes in Dir1
// come back as its Change event, as a backend raises it.

#include <map>
#include <string>

#include "main_window/form1.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_lists.h"
#include "tests/fakes/fake_window.h"

namespace zk::fake {

struct Form1Rig {
    Log log;
    FakeApp app{log};
    FakeDriveList drive;
    FakeDirList dir;
    FakeFileList file;
    FakeProgress progress{log};
    FakeLabel label{log, "Label1"};
    FakeControl frame{log, "Frame1", false};
    FakeControl alire{log, "ImAlire1"};
    FakeControl detruit{log, "ImaDetruit1"};
    FakeControl quit{log, "Imquit1"};
    FakePlacement placement{log};
    FakeFiles files;
    FakeShell shell;
    FakeAbout about{log};
    std::map<std::string, std::string> taken;  // what the shell took away, by path
    Form1 form{Form1Controls{app, drive, dir, file, progress, label, frame, alire, detruit, quit,
                             placement},
               files, shell, about};

    Form1Rig(const std::string& driveName, const std::string& folder)
        : drive(driveName), dir(log, folder), file(log, folder) {
        dir.changed = [this] { form.Dispatch("Dir1", Event::Change); };
        files.shared = &log;
        shell.take = [this](const std::string& path) {
            taken[path] = files.Bytes(path);
            files.nodes.erase(path);
        };
    }
};

}  // namespace zk::fake
