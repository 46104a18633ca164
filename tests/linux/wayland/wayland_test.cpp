// zk_wayland_test xcb|wayland
//
// The main window as the program builds it, in a Wayland session (run by
// with_weston.sh): the platform that the program's own set-up picks is the one
// expected (XWayland's X server when there is one, Wayland itself otherwise); the
// window maps, started on a file as from the command line, with the file chosen;
// Détruire and OUI, pressed with pointer events on the window, make it a1 of spaces
// in the Trash. A press on the bare surface hands the move to the compositor.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main_window/start.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/main_window.h"
#include "platform/linux/qt/widgets.h"
#include "platform/system.h"

namespace {

int failures = 0, passes = 0;
void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    ++(ok ? passes : failures);
}

template <typename F>
bool Until(F done, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done()) return true;
        QTest::qWait(20);
    }
    return done();
}

// Pointer events straight to the widget: QTest's moves warp the system's pointer,
// which a Wayland client may not do and which brings down an XWayland without a seat.
void Send(QWidget* w, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Move(QWidget* w, QPoint at) { Send(w, QEvent::MouseMove, at); }
void Click(QWidget* w, QPoint at) {
    Move(w, at);
    Send(w, QEvent::MouseButtonPress, at);
    Send(w, QEvent::MouseButtonRelease, at);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString expected = QString::fromLatin1(argv[1]);
    QTemporaryDir root;
    if (!root.isValid()) return 3;
    const QString home = root.path() + "/home", folder = root.path() + "/docs";
    QDir().mkpath(home + "/.local/share");
    QDir().mkpath(folder);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    const QByteArray secret(1500, 'z');
    {
        QFile f(folder + "/lettre.txt");
        if (!f.open(QIODevice::WriteOnly) || f.write(secret) != secret.size()) return 3;
    }

    zk::qtui::PrepareQt();
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    zk::qtui::StyleApplication();
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    Check(QGuiApplication::platformName() == expected, "the program's set-up picks the expected platform");

    const auto files = zk::MakeSystemFiles();
    const auto shell = zk::MakeSystemShell();
    const auto folders = zk::MakeSystemFolders();
    zk::StartPath start = zk::ResolveStartPath((folder + "/lettre.txt").toStdString());
    zk::CheckListable(start, *folders);
    zk::StartFolders lists(*folders, start.folder);
    zk::qtui::QtApplication app;
    zk::qtui::MainWindow window(app, *files, *shell, lists);
    window.Show();
    window.Handlers().Open(start);
    zk::qtui::FormWindow& form = window.Form();
    QWidget& w = form.Window();
    Check(QTest::qWaitForWindowExposed(&w, 10000), "the window maps");
    Check(form.FileListNamed("File1").FileName() == "lettre.txt", "the file given is chosen in File1");

    // Onto the Destroy command over the bare surface, then OUI.
    Move(&w, QPoint(20, 20));
    Move(&w, QPoint(337, 327));
    Check(Until([&] { return !form.IsVisible("ImaDetruit1"); }), "Détruire lights up under the pointer");
    Click(&w, QPoint(337, 327));
    Check(Until([&] { return form.IsVisible("Frame1"); }), "Détruire opens the panel");
    Check(QFile::exists(folder + "/lettre.txt"), "nothing is destroyed before OUI");
    QWidget* yes = form.Widget("CmdOUI");
    if (yes) Click(yes, yes->rect().center());
    Check(Until([&] { return form.LabelNamed("Label1").Caption() == "lettre.txt a été détruit"; }),
          "OUI destroys it and says so");
    QFile trashed(home + "/.local/share/Trash/files/a1");
    Check(trashed.open(QIODevice::ReadOnly) && trashed.readAll() == QByteArray(secret.size(), ' '),
          "the file is a1 of spaces in the Trash");
    Check(!QFile::exists(folder + "/lettre.txt") && !QFile::exists(folder + "/a1"),
          "the folder holds neither the file nor a1");

    // A press on the bare surface: the window goes above others where the platform
    // allows it and the move is handed to the system; the window stays up.
    Click(&w, QPoint(20, 20));
    QTest::qWait(100);
    Check(w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed(),
          "after a press on the bare surface the window is still shown");
    std::printf("startSystemMove accepted by the compositor here: %s\n",
                w.windowHandle() && w.windowHandle()->startSystemMove() ? "yes" : "no");

    std::printf("%d passed, %d failed\n", passes, failures);
    return failures == 0 ? 0 : 1;
}
