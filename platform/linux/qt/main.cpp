// zerkane: the main window over the system's files, Trash and folders; the lists
// start in the folder the program was started in.

#include <QApplication>

#include "platform/linux/qt/application.h"
#include "platform/linux/qt/main_window.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    zk::qtui::PrepareQt();
    QApplication qt(argc, argv);
    zk::qtui::StyleApplication();

    const auto files = zk::MakeSystemFiles();
    const auto shell = zk::MakeSystemShell();
    const auto folders = zk::MakeSystemFolders();
    zk::qtui::QtApplication app;
    zk::qtui::MainWindow window(app, *files, *shell, *folders);
    window.Show();
    return QApplication::exec();
}
