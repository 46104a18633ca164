// zerkane [PATH]: the main window over the system's files, Trash and folders; the
// lists start in the folder the program was started in, or on the path given.

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main_window/start.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/end_signals.h"
#include "platform/linux/qt/main_window.h"
#include "platform/linux/qt/no_display.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    // Before any library can start a thread: each one inherits the mask.
    zk::qtui::HoldEndSignals();
    // Read before Qt starts: the help and the version need no display, and Qt does
    // not take its own options out of a path such as "-style".
    const zk::CommandLine line = zk::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case zk::CommandLine::Action::Help:
        std::fputs(zk::HelpText("zerkane").c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case zk::CommandLine::Action::Version:
        std::fputs(zk::VersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case zk::CommandLine::Action::Error:
        std::fprintf(stderr, "zerkane: %s\n", line.error.c_str());
        return 2;
    case zk::CommandLine::Action::Run: break;
    }

    zk::qtui::PrepareQt();
    int qtArgc = 1;
    zk::qtui::WatchForNoDisplay();
    QApplication qt(qtArgc, argv);
    zk::qtui::DisplayFound();
    zk::qtui::StyleApplication();

    const auto files = zk::MakeSystemFiles();
    const auto shell = zk::MakeSystemShell();
    const auto folders = zk::MakeSystemFolders();
    zk::StartPath start;
    if (line.several)
        start.kind = zk::StartPath::Kind::Several;
    else if (line.hasPath)
        start = zk::ResolveStartPath(line.path);
    zk::CheckListable(start, *folders);
    std::unique_ptr<zk::Folders> lists;
    if (start.Opens()) lists = std::make_unique<zk::StartFolders>(*folders, start.folder);

    zk::qtui::QtApplication app;
    zk::qtui::MainWindow window(app, *files, *shell, lists ? *lists : *folders);
    window.Show();
    window.Handlers().Open(start);
    return QApplication::exec();
}
