/*
 * Builds and shows the main window over the system's services, turning Qt's event loop by hand
 * through Settle().
 */
#include "bench/qt_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "platform/system.h"

namespace zk::bench {

void Settle() { QApplication::processEvents(QEventLoop::AllEvents); }

SystemMainWindow::SystemMainWindow()
    : files_(zk::MakeSystemFiles()),
      shell_(zk::MakeSystemShell()),
      folders_(zk::MakeSystemFolders()),
      main_(app_, *files_, *shell_, *folders_) {
    main_.Show();
    QElapsedTimer waited;
    waited.start();
    QWidget& w = main_.Form().Window();
    // windowHandle() can be null, so it is tested first; after 5000 ms construction goes on even
    // if unexposed.
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        Settle();
    Settle();
}

}  // namespace zk::bench
