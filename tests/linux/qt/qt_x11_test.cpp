// The program's main window in a real X server under a window manager, driven by real
// pointer input (xdotool, through the XTEST extension), over real files and the
// freedesktop Trash of a private home. Run by with_x11.sh.
//
// Each action waits for the state it leads to (the event delivered to the program, a
// property, a position), never for a time, so that a loaded machine only makes it
// slower; a pause is left only where nothing must happen.

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QMouseEvent>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/linux/qt/main_window.h"
#include "platform/linux/qt/widgets.h"
#include "platform/system.h"
#include "tests/fakes/forwarding.h"
#include "tests/linux/qt/qt_harness.h"

using namespace zk;
using namespace zk::qtui;

namespace {

QString g_root;  // the private home and the folder the program starts in, beneath it

const QByteArray kSecret = "tout ce qui doit disparaitre\n";

// How long a state may take to come, on a machine that may be loaded.
constexpr int kStateWait = 20000;

bool WindowManager() { return qgetenv("ZK_X11_WM") != "none"; }

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        qWarning() << program << args << "failed:" << p.readAllStandardError();
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void Xdo(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    QVERIFY2(p.waitForFinished(10000) && p.exitCode() == 0,
             qPrintable(args.join(' ') + QStringLiteral(": ") + p.readAllStandardError()));
}

// The X windows from the bottom of the stacking order to its top.
QList<WId> Stacking() {
    const QString out = Run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<WId> ids;
    const qsizetype hash = out.indexOf(QLatin1Char('#'));
    if (hash < 0) return ids;
    for (const QString& part : out.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

bool Above(WId upper, WId lower) {
    const QList<WId> s = Stacking();
    return s.contains(upper) && s.contains(lower) && s.indexOf(upper) > s.indexOf(lower);
}

QString Property(WId id, const char* name) {
    return Run(QStringLiteral("xprop"), {"-id", QString::number(id), QString::fromLatin1(name)});
}

// Where the X server has the window now, as its top-left corner on the screen.
QPoint ServerPosition(WId id) {
    const QString out = Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::number(id)});
    QPoint at(-1, -1);
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("X="))) at.setX(line.mid(2).toInt());
        if (line.startsWith(QStringLiteral("Y="))) at.setY(line.mid(2).toInt());
    }
    return at;
}

// The system's files, with every block's write slowed down while `slow` is set, so
// that a run lasts long enough; `during`, when set, runs once at the first slowed
// block, from within the run: input it sends arrives while the run works.
class SlowFiles final : public fake::ForwardingFiles {
public:
    explicit SlowFiles(std::unique_ptr<Files> real)
        : ForwardingFiles(std::move(real), [this](std::unique_ptr<OpenFile> file) {
              return std::make_unique<SlowFile>(std::move(file), *this);
          }) {}
    bool slow = false;
    std::function<void()> during;

private:
    class SlowFile final : public fake::ForwardingOpenFile {
    public:
        SlowFile(std::unique_ptr<OpenFile> real, SlowFiles& files)
            : ForwardingOpenFile(std::move(real)), files_(files) {}
        Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                        std::size_t& written) override {
            if (files_.slow) {
                if (files_.during) std::exchange(files_.during, nullptr)();
                ::usleep(150000);
            }
            return ForwardingOpenFile::WriteAt(offset, data, size, written);
        }

    private:
        SlowFiles& files_;
    };
};

// The pointer input Qt has delivered to this program's windows, counted as each event
// reaches its window (once for each event of the X server), and whether another
// client (the window manager, for a move) has taken the pointer from them.
class InputSeen final : public QObject, public QAbstractNativeEventFilter {
public:
    int moves = 0, presses = 0, releases = 0, taken = 0;
    QPoint lastMove{-1, -1};

    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (!receiver->isWindowType()) return false;
        switch (e->type()) {
        case QEvent::MouseMove:
            ++moves;
            lastMove = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            break;
        case QEvent::MouseButtonPress: ++presses; break;
        case QEvent::MouseButtonRelease: ++releases; break;
        default: break;
        }
        return false;
    }
    // Qt drops the pointer's leaving for a grab; the X server tells it all the same.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) == XCB_LEAVE_NOTIFY &&
            reinterpret_cast<const xcb_leave_notify_event_t*>(e)->mode == XCB_NOTIFY_MODE_GRAB)
            ++taken;
        return false;
    }
};

// The pictures of _NET_WM_ICON as the X server holds them: width, height, then
// width x height ARGB pixels, for each size.
struct IconPicture {
    int width = 0, height = 0;
    QList<quint32> argb;
};
QList<IconPicture> Icons(WId id) {
    const QString out = Run(QStringLiteral("xprop"), {"-id", QString::number(id), "-notype", "-f",
                                                      "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    QList<quint32> values;
    const qsizetype eq = out.indexOf(QLatin1Char('='));
    if (eq < 0) return {};
    for (const QString& v : out.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << v.trimmed().toUInt();
    QList<IconPicture> icons;
    for (qsizetype at = 0; at + 2 <= values.size();) {
        IconPicture icon{int(values[at]), int(values[at + 1]), {}};
        const qsizetype n = qsizetype(icon.width) * icon.height;
        if (n <= 0 || at + 2 + n > values.size()) return {};
        icon.argb = values.mid(at + 2, n);
        icons << icon;
        at += 2 + n;
    }
    return icons;
}

}  // namespace

class X11Test : public QObject {
    Q_OBJECT

    std::unique_ptr<SlowFiles> files_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Folders> folders_;
    QtApplication app_;
    std::unique_ptr<MainWindow> main_;

    InputSeen input_;

    FormWindow& F() { return main_->Form(); }
    QWidget& W() { return F().Window(); }
    WId Id() { return W().winId(); }

    static void Exposed(QWidget& w) {
        QVERIFY2(QTest::qWaitForWindowExposed(&w, kStateWait),
                 qPrintable(QStringLiteral("window \"%1\" not shown on the screen within %2 ms")
                                .arg(w.windowTitle()).arg(kStateWait)));
    }
    // Waits until the program has been given a move of the pointer to `g`.
    void MoveSeen(QPoint g, int movesBefore) {
        QVERIFY2(QTest::qWaitFor([&] { return input_.moves > movesBefore && input_.lastMove == g; }, kStateWait),
                 qPrintable(QStringLiteral("the pointer's move to %1,%2 did not reach the program within %3 ms "
                                           "(last move seen at %4,%5)")
                                .arg(g.x()).arg(g.y()).arg(kStateWait).arg(input_.lastMove.x())
                                .arg(input_.lastMove.y())));
    }
    void PointerTo(QWidget* w, QPoint local) {
        const QPoint g = w->mapToGlobal(local);
        // A pointer already there makes no move to wait for (and --sync would wait forever).
        if (QCursor::pos() == g) return;
        const int before = input_.moves;
        Xdo({"mousemove", QString::number(g.x()), QString::number(g.y())});
        MoveSeen(g, before);
    }
    void PointerTo(QPoint local) { PointerTo(&W(), local); }
    // Waits until the program has been given `n` more button releases than it had.
    void ReleasesSeen(int before, int n, const char* what) {
        QVERIFY2(QTest::qWaitFor([&] { return input_.releases >= before + n; }, kStateWait),
                 qPrintable(QStringLiteral("%1: %2 of %3 releases reached the program within %4 ms")
                                .arg(QLatin1String(what)).arg(input_.releases - before).arg(n).arg(kStateWait)));
    }
    // An ordinary window of another kind over the lower right of the main window,
    // active and on top.
    void ShowOtherWindow(QWidget& other) {
        other.setWindowTitle(QStringLiteral("Other"));
        other.setGeometry(W().x() + 200, W().y() + 150, 400, 300);
        other.show();
        Exposed(other);
        Xdo({"windowactivate", "--sync", QString::number(other.winId())});
        Xdo({"windowraise", QString::number(other.winId())});
        QTRY_VERIFY_WITH_TIMEOUT(Above(other.winId(), Id()), kStateWait);
    }
    // A click where the pointer is, once the program has been given its release.
    void Click(int button = 1) {
        const int before = input_.releases;
        Xdo({"click", QString::number(button)});
        ReleasesSeen(before, 1, "a click");
    }
    void DoubleClick() {
        const int before = input_.releases;
        Xdo({"click", "--repeat", "2", "--delay", "60", "1"});
        ReleasesSeen(before, 2, "a double click");
    }
    // A press, then moves by (dx, dy) in `steps` steps, then the release, by a program
    // that gives the pointer on to the window manager, which moves the window.
    void DragByTheWindowManager(int dx, int dy, int steps) {
        const int taken = input_.taken;
        Xdo({"mousedown", "1"});
        // The press has reached the handler once the window is raised; the move is
        // handed over in the same handler. Moves made before the window manager takes
        // the pointer would be lost to it.
        QTRY_VERIFY_WITH_TIMEOUT(W().windowHandle()->flags() & Qt::WindowStaysOnTopHint, kStateWait);
        QVERIFY2(QTest::qWaitFor([&] { return input_.taken > taken; }, kStateWait),
                 "the window manager did not take the pointer for the move");
        for (int i = 0; i < steps; ++i)
            Xdo({"mousemove_relative", "--sync", QString::number(dx / steps), QString::number(dy / steps)});
        Xdo({"mouseup", "1"});
    }

private slots:
    void initTestCase() {
        files_ = std::make_unique<SlowFiles>(MakeSystemFiles());
        shell_ = MakeSystemShell();
        folders_ = MakeSystemFolders();
        main_ = std::make_unique<MainWindow>(app_, *files_, *shell_, *folders_);
        qApp->installEventFilter(&input_);
        qApp->installNativeEventFilter(&input_);
        main_->Show();
        Exposed(W());
        // Placed: the window manager has taken it (its frame extents are set) and the
        // window knows the place the server gives it.
        if (WindowManager())
            QTRY_VERIFY_WITH_TIMEOUT(Property(Id(), "_NET_FRAME_EXTENTS").contains(QLatin1Char('=')), kStateWait);
        QTRY_COMPARE_WITH_TIMEOUT(W().pos(), ServerPosition(Id()), kStateWait);
    }
    void cleanupTestCase() {
        main_.reset();
        qApp->removeNativeEventFilter(&input_);
        qApp->removeEventFilter(&input_);
    }

    void windowAsTheDesktopSeesIt() {
        if (!WindowManager()) QSKIP("needs a window manager");
        QVERIFY(Property(Id(), "WM_NAME").contains(QStringLiteral("\"Form1\"")));
        QVERIFY(Property(Id(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
        QVERIFY(Property(Id(), "_NET_FRAME_EXTENTS").contains(QStringLiteral("0, 0, 0, 0")));
        QVERIFY(Property(Id(), "_NET_WM_ICON").contains(QStringLiteral("32 x 32")));
        // The shredder on a transparent ground, at each size: clear corners, an opaque
        // body, as the desktop draws it over its own colours.
        const QList<IconPicture> icons = Icons(Id());
        QVERIFY(!icons.isEmpty());
        for (const IconPicture& icon : icons) {
            const int w = icon.width, h = icon.height;
            for (qsizetype corner : {qsizetype(0), qsizetype(w - 1), qsizetype(w) * (h - 1),
                                     qsizetype(w) * h - 1})
                QCOMPARE(icon.argb[corner] >> 24, 0u);
            int clear = 0, opaque = 0;
            for (quint32 px : icon.argb) {
                clear += (px >> 24) == 0;
                opaque += (px >> 24) == 0xFF;
            }
            QVERIFY2(clear > w * h / 10 && opaque > w * h / 4,
                     qPrintable(QStringLiteral("%1 x %2: %3 clear, %4 opaque").arg(w).arg(h).arg(clear).arg(opaque)));
        }
        QCOMPARE(W().frameGeometry().size(), QSize(469, 379));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), F().Widget("Dir1"), kStateWait);
    }

    void rightPressNeitherMovesNorRaises() {
        if (!WindowManager()) QSKIP("needs a window manager");
        QWidget other;
        ShowOtherWindow(other);
        if (QTest::currentTestFailed()) return;

        const QPoint start = W().pos();
        PointerTo(QPoint(20, 20));
        const int presses = input_.presses, releases = input_.releases, moves = input_.moves;
        Xdo({"mousedown", "3"});
        QVERIFY2(QTest::qWaitFor([&] { return input_.presses > presses; }, kStateWait),
                 "the right press did not reach the program");
        Xdo({"mousemove_relative", "--sync", "60", "30"});
        // The program still has the pointer: no window manager took it for a move.
        MoveSeen(W().mapToGlobal(QPoint(80, 50)), moves);
        Xdo({"mouseup", "3"});
        ReleasesSeen(releases, 1, "the right release");
        // Nothing may happen here: time for a wrong move or raise to land before looking.
        QTest::qWait(300);
        QCOMPARE(W().pos(), start);
        QVERIFY(!Property(Id(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
        // The window manager raised the clicked window, as any click does; still an
        // ordinary window, it goes beneath the other one again.
        Xdo({"windowactivate", "--sync", QString::number(other.winId())});
        Xdo({"windowraise", QString::number(other.winId())});
        QTRY_VERIFY_WITH_TIMEOUT(Above(other.winId(), Id()), kStateWait);
    }

    void destroyAFileWithThePointer() {
        // Open the folder in the folder list.
        auto& dirs = F().DirListNamed("Dir1");
        const QModelIndexList found = dirs.model()->match(dirs.model()->index(0, 0), Qt::DisplayRole,
                                                          QStringLiteral("victims"), -1, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        dirs.scrollTo(found.front());  // a deep temporary folder gives many rows
        QTRY_VERIFY_WITH_TIMEOUT(dirs.viewport()->rect().contains(dirs.visualRect(found.front()).center()),
                                 kStateWait);
        PointerTo(dirs.viewport(), dirs.visualRect(found.front()).center());
        DoubleClick();
        const std::string folder = (g_root + QStringLiteral("/start/victims")).toStdString();
        QTRY_COMPARE_WITH_TIMEOUT(dirs.Path(), folder, kStateWait);

        // Click the file.
        auto& list = F().FileListNamed("File1");
        QTRY_COMPARE_WITH_TIMEOUT(list.model()->rowCount(), 1, kStateWait);
        PointerTo(list.viewport(), list.visualRect(list.model()->index(0, 0)).center());
        Click();
        QTRY_COMPARE_WITH_TIMEOUT(list.FileName(), std::string("rapport.doc"), kStateWait);

        // Over the bare surface onto the Destroy command, which lights up; click it.
        PointerTo(QPoint(20, 20));
        PointerTo(QPoint(337, 327));
        QTRY_VERIFY_WITH_TIMEOUT(!F().IsVisible("ImaDetruit1"), kStateWait);
        Click();
        QTRY_VERIFY_WITH_TIMEOUT(F().IsVisible("Frame1"), kStateWait);

        // "OUI".
        PointerTo(F().Widget("CmdOUI"), F().Widget("CmdOUI")->rect().center());
        Click();
        QTRY_COMPARE_WITH_TIMEOUT(F().LabelNamed("Label1").Caption(), std::string("rapport.doc a été détruit"),
                                  kStateWait);
        QVERIFY(F().IsVisible("Label1"));
        QVERIFY(!F().IsVisible("Frame1"));
        QVERIFY(!QFile::exists(g_root + QStringLiteral("/start/victims/rapport.doc")));
        QCOMPARE(list.model()->rowCount(), 0);

        QFile trashed(g_root + QStringLiteral("/home/.local/share/Trash/files/a1"));
        QVERIFY(trashed.open(QIODevice::ReadOnly));
        QCOMPARE(trashed.readAll(), QByteArray(kSecret.size(), ' '));
        QVERIFY(QFile::exists(g_root + QStringLiteral("/home/.local/share/Trash/info/a1.trashinfo")));
    }

    void leftDragMovesAndStaysAbove() {
        if (!WindowManager()) QSKIP("needs a window manager");
        QWidget other;
        ShowOtherWindow(other);
        if (QTest::currentTestFailed()) return;

        const WId id = Id();
        QWindow* native = W().windowHandle();
        const QPoint start = W().pos();
        PointerTo(QPoint(20, 20));
        DragByTheWindowManager(60, 30, 6);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE_WITH_TIMEOUT(W().pos(), start + QPoint(60, 30), kStateWait);

        // Above the other window, and it stays there when that one is raised; the
        // same native window throughout.
        QTRY_VERIFY_WITH_TIMEOUT(Property(Id(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                                 kStateWait);
        QCOMPARE(Id(), id);
        QCOMPARE(W().windowHandle(), native);
        QTRY_VERIFY_WITH_TIMEOUT(Above(Id(), other.winId()), kStateWait);
        other.raise();
        other.activateWindow();
        Xdo({"windowactivate", "--sync", QString::number(other.winId())});
        // Nothing may happen here: time for a wrong raise to land before looking.
        QTest::qWait(300);
        QVERIFY(Above(Id(), other.winId()));

        // The pointer still works after the move: the About command lights up and
        // opens its window, which stays beneath the main window too.
        PointerTo(QPoint(20, 20));
        PointerTo(QPoint(90, 47));
        QTRY_VERIFY_WITH_TIMEOUT(!F().IsVisible("ImAlire1"), kStateWait);
        Click();
        QTRY_VERIFY_WITH_TIMEOUT(main_->AboutWindows().Current(), kStateWait);
        QWidget& about = main_->AboutWindows().Current()->Form().Window();
        Exposed(about);
        QTRY_VERIFY_WITH_TIMEOUT(Above(Id(), about.winId()), kStateWait);
        Click();  // once more: brought to the front, still beneath
        // Nothing may happen here: time for a wrong raise to land before looking.
        QTest::qWait(300);
        QVERIFY(Above(Id(), about.winId()));
        QCOMPARE(about.geometry().topLeft(), QPoint(156, 121));
        about.close();
    }

    // The About window's frame as the window manager makes it: a fixed tool window
    // with the close button only, and a title that shows nothing.
    void aboutWindowFrame() {
        if (!WindowManager()) QSKIP("needs a window manager");
        PointerTo(QPoint(20, 20));
        PointerTo(QPoint(90, 47));
        QTRY_VERIFY_WITH_TIMEOUT(!F().IsVisible("ImAlire1"), kStateWait);
        Click();
        // A window closed before stays the current one until the next opening.
        QTRY_VERIFY_WITH_TIMEOUT(main_->AboutWindows().Current() &&
                                     main_->AboutWindows().Current()->Form().Window().isVisible(),
                                 kStateWait);
        QWidget& about = main_->AboutWindows().Current()->Form().Window();
        Exposed(about);
        const WId id = about.winId();
        QTRY_VERIFY_WITH_TIMEOUT(Property(id, "_NET_FRAME_EXTENTS").contains(QLatin1Char('=')), kStateWait);
        QTRY_VERIFY_WITH_TIMEOUT(Property(id, "_NET_WM_ALLOWED_ACTIONS").contains(QLatin1Char('=')), kStateWait);

        QVERIFY(Property(id, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
        // What the window manager offers for it.
        const QString actions = Property(id, "_NET_WM_ALLOWED_ACTIONS");
        for (const char* offered : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"})
            QVERIFY2(actions.contains(QLatin1String(offered)), qPrintable(actions));
        for (const char* refused : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                    "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE",
                                    "_NET_WM_ACTION_FULLSCREEN"})
            QVERIFY2(!actions.contains(QLatin1String(refused)), qPrintable(actions));
        QVERIFY(Property(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
        // Blank titles: nothing for the title bar to write, and no name of the window
        // manager's own either.
        static const QRegularExpression blank(QStringLiteral("= \"\\s*\"\n?$"));
        for (const char* title : {"WM_NAME", "_NET_WM_NAME"})
            QVERIFY2(blank.match(Property(id, title)).hasMatch(), qPrintable(Property(id, title)));
        // The title the window manager shows, where it says so.
        const QString visible = Property(id, "_NET_WM_VISIBLE_NAME");
        QVERIFY2(!visible.contains(QLatin1Char('"')) || blank.match(visible).hasMatch(),
                 qPrintable(visible));
        about.close();
        QTRY_VERIFY_WITH_TIMEOUT(!about.isVisible(), kStateWait);
    }

    void dragWithoutAWindowManager() {
        if (WindowManager()) QSKIP("for a display without a window manager");
        const QPoint start = W().pos();
        PointerTo(QPoint(20, 20));
        const int releases = input_.releases;
        Xdo({"mousedown", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(W().windowHandle()->flags() & Qt::WindowStaysOnTopHint, kStateWait);
        // The program follows the pointer itself: each step is seen before the next.
        for (int i = 0; i < 6; ++i) {
            const int moves = input_.moves;
            const QPoint to = QCursor::pos() + QPoint(10, 5);
            Xdo({"mousemove_relative", "--sync", "10", "5"});
            MoveSeen(to, moves);
        }
        Xdo({"mouseup", "1"});
        ReleasesSeen(releases, 1, "the release that ends the move");
        QTRY_COMPARE_WITH_TIMEOUT(W().pos(), start + QPoint(60, 30), kStateWait);
        QTRY_VERIFY_WITH_TIMEOUT(!main_->Placement().MovingByItself(), kStateWait);
    }

    // Clicks made while a run works (on the next row, Détruire, OUI, as one queues the
    // next file) are dropped: after the run the rows have moved up, and the click
    // meant for b.txt would land on c.txt.
    void clicksDuringARunAreDropped() {
        const QString folder = g_root + QStringLiteral("/start/file");
        QDir().mkpath(folder);
        const QByteArray big(8 << 20, 'A');
        for (const auto& [name, body] : {std::pair{"a.txt", big}, std::pair{"b.txt", QByteArray("b\n")},
                                         std::pair{"c.txt", QByteArray("c\n")}}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(body) == body.size());
        }
        QVERIFY(F().DirListNamed("Dir1").SetPath(folder.toStdString()));
        auto& list = F().FileListNamed("File1");
        QTRY_COMPARE_WITH_TIMEOUT(list.model()->rowCount(), 3, kStateWait);

        PointerTo(list.viewport(), list.visualRect(list.model()->index(0, 0)).center());
        Click();
        QTRY_COMPARE_WITH_TIMEOUT(list.FileName(), std::string("a.txt"), kStateWait);
        PointerTo(QPoint(20, 20));
        PointerTo(QPoint(337, 327));
        QTRY_VERIFY_WITH_TIMEOUT(!F().IsVisible("ImaDetruit1"), kStateWait);
        Click();
        QTRY_VERIFY_WITH_TIMEOUT(F().IsVisible("Frame1"), kStateWait);

        const QPoint rowB = list.viewport()->mapToGlobal(list.visualRect(list.model()->index(1, 0)).center());
        const QPoint surface = W().mapToGlobal(QPoint(20, 20));
        const QPoint destroy = W().mapToGlobal(QPoint(337, 327));
        QWidget* oui = F().Widget("CmdOUI");
        const QPoint yes = oui->mapToGlobal(oui->rect().center());
        auto at = [](QPoint p) { return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())}; };
        // The user's clicks, sent by the run itself at its first slowed block: they come
        // while it works. The last word asks where the pointer is, which the X server
        // answers once it has made the events of all the words before.
        const QStringList queued = at(rowB) + QStringList{"click", "1"} + at(surface) + at(destroy) +
                                   QStringList{"click", "1"} + at(yes) + QStringList{"click", "1"} +
                                   QStringList{"getmouselocation"};
        bool sent = false;
        files_->during = [&] {
            QProcess user;
            user.start(QStringLiteral("xdotool"), queued);
            sent = user.waitForFinished(kStateWait) && user.exitCode() == 0;
        };
        // Whatever fails below, no later write is slowed or sends these clicks.
        struct Restore {
            SlowFiles& files;
            ~Restore() {
                files.slow = false;
                files.during = nullptr;
            }
        } restore{*files_};

        files_->slow = true;
        const int presses = input_.presses;
        PointerTo(oui, oui->rect().center());
        Click();
        QTRY_COMPARE_WITH_TIMEOUT(F().LabelNamed("Label1").Caption(), std::string("a.txt a été détruit"),
                                  kStateWait);
        files_->slow = false;
        QVERIFY2(!files_->during, "the run wrote no slowed block");
        QVERIFY2(sent, "the clicks during the run could not be sent");
        // Anything not dropped would land now: time for it before looking.
        QTest::qWait(500);
        QCOMPARE(input_.presses, presses + 1);  // OUI's own press alone reached the program

        QCOMPARE(list.FileName(), std::string());
        QVERIFY(!F().IsVisible("Frame1"));
        QCOMPARE(F().LabelNamed("Label1").Caption(), std::string("a.txt a été détruit"));
        for (const char* name : {"b.txt", "c.txt"}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), name);
            QCOMPARE(f.readAll(), QByteArray(name, 1) + "\n");
        }
        QCOMPARE(list.model()->rowCount(), 2);
    }
};

int main(int argc, char** argv) {
    // A private home, set before anything reads it: its Trash receives the file.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/zk-x11-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 2;
    g_root = QString::fromLocal8Bit(pattern);
    QDir().mkpath(g_root + QStringLiteral("/home/.local/share"));
    QDir().mkpath(g_root + QStringLiteral("/start/victims"));
    ::setenv("HOME", qPrintable(g_root + QStringLiteral("/home")), 1);
    ::setenv("XDG_DATA_HOME", qPrintable(g_root + QStringLiteral("/home/.local/share")), 1);
    {
        QFile f(g_root + QStringLiteral("/start/victims/rapport.doc"));
        if (!f.open(QIODevice::WriteOnly) || f.write(kSecret) != kSecret.size()) return 2;
    }
    if (::chdir(qPrintable(g_root + QStringLiteral("/start"))) != 0) return 2;

    PrepareQt();
    int rc;
    {
        QApplication app(argc, argv);
        StyleApplication();
        X11Test test;
        rc = QTest::qExec(&test, argc, argv);
    }
    QDir(g_root).removeRecursively();
    return rc;
}

#include "qt_x11_test.moc"
