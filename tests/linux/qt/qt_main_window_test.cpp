// The main window as the program wires it: Form1's widgets and its handlers, over an
// in-memory folder tree and files, driven by pointer and keyboard events.

#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/linux/qt/main_window.h"
#include "platform/linux/qt/widgets.h"
#include "tests/fakes/fake_files.h"
#include "tests/linux/qt/qt_harness.h"

using namespace zk;
using namespace zk::qtui;

namespace {

// Checks the main window from the outside: a test sends it input, then compares visible controls,
// grabbed pixels and captions with what the fakes recorded. Each test gets new fakes and a new
// window from init(), and cleanup() takes the window away, so no selection or file change passes
// to the next test. The helpers build on one another: MoveTo() delivers a single pointer move,
// Light() chains moves to light a command, and OpenPanel() adds a file choice and a click to bring
// up the confirmation panel. TestApp sits between the window and the real application object,
// counting or logging some calls and forwarding the others.
struct SlashFiles : fake::FakeFiles {
    // The files, folders and shell fakes must agree on '/', because the tests look files up by
    // whole paths such as /home/ann/docs/a1.
    char Separator() const override { return '/'; }
};

// The real pointer and event pass; beeps written down; no end of the process here.
class TestApp final : public Application {
public:
    // Logged before it is forwarded, so a test can check the order of the calls as well as the
    // cursor that Qt really ends up with.
    void SetPointer(Pointer p) override {
        pointers.push_back(p);
        real.SetPointer(p);
    }
    void Beep() override { ++beeps; }
    void DoEvents() override {
        ++passes;
        real.DoEvents();
    }
    void BeginRun() override { real.BeginRun(); }
    void EndRun() override { real.EndRun(); }
    // The function is noreturn, so it has to leave the process. _Exit skips destructors and exit
    // handlers, and the non-zero status makes the test program count as failed.
    [[noreturn]] void End() override {
        std::fprintf(stderr, "the program was ended during a test\n");
        std::_Exit(3);
    }
    QtApplication real;
    std::vector<Pointer> pointers;
    int beeps = 0, passes = 0;
};

constexpr QPoint kSurface(20, 20);
// Centres of the command pictures, in window coordinates: the about picture is at (40, 32) and
// measures 100 x 30, which gives (40 + 50, 32 + 15) = (90, 47).
constexpr QPoint kAbout(90, 47), kQuit(428, 47), kDestroy(337, 327);

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<fake::FakeFolders> folders_;
    std::unique_ptr<SlashFiles> files_;
    std::unique_ptr<fake::FakeShell> shell_;
    std::map<std::string, std::string> taken_;  // what the shell took, by path
    std::unique_ptr<TestApp> app_;
    // Declared last, so that it is destroyed before the fakes and the application object it was
    // given.
    std::unique_ptr<MainWindow> main_;

    FormWindow& F() { return main_->Form(); }
    QWidget& W() { return F().Window(); }
    Label& Label1() { return F().LabelNamed("Label1"); }
    bool Shown(const char* name) { return F().IsVisible(name); }

    // Pointer moves over the window, to what lies at each point.
    void MoveTo(QPoint p) {
        // childAt finds the widget under the point, and the position is then mapped into that
        // widget's own coordinates. With no child there, the window itself gets the move.
        QWidget* target = W().childAt(p);
        if (!target) target = &W();
        QTest::mouseMove(target, target->mapFrom(&W(), p));
    }
    // Starts from the bare surface, so a command lit earlier is back at rest first. The two
    // surface points differ by one pixel: even if the pointer already rests on kSurface, the way
    // there includes a real change of position.
    void Light(QPoint command) {
        MoveTo(kSurface + QPoint(1, 1));
        MoveTo(kSurface);
        MoveTo(command);
    }
    // Rows count what the list shows, not the order in FillHome: sorted and without the hidden
    // .secret, they are a.txt 0, b.txt 1, rapport.doc 2. The click goes to the viewport, which is
    // the widget that receives a list view's mouse events.
    void ChooseFile(int row) {
        auto& list = F().FileListNamed("File1");
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(list.model()->index(row, 0)).center());
    }
    void OpenPanel() {
        ChooseFile(2);  // rapport.doc
        Light(kDestroy);
        QTest::mouseClick(&W(), Qt::LeftButton, {}, kDestroy);
        QVERIFY(Shown("Frame1"));
    }
    // The cast is unchecked, so the name must be that of a push button.
    QPushButton* Button(const char* name) { return static_cast<QPushButton*>(F().Widget(name)); }

private slots:
    void init() {
        folders_ = std::make_unique<fake::FakeFolders>('/');
        qtest::FillHome(*folders_);
        files_ = std::make_unique<SlashFiles>();
        files_->Add("/home/ann/docs/rapport.doc", "rapport confidentiel");
        files_->Add("/home/ann/docs/a.txt", "a");
        shell_ = std::make_unique<fake::FakeShell>();
        shell_->separator = '/';
        shell_->take = [this](const std::string& path) {
            taken_[path] = files_->Bytes(path);
            files_->nodes.erase(path);
        };
        app_ = std::make_unique<TestApp>();
        main_ = std::make_unique<MainWindow>(*app_, *files_, *shell_, *folders_);
        main_->Show();
        qtest::ShowAndWait(W());
    }
    void cleanup() {
        main_.reset();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }

    void commandsLightUpAndGoBackToRest_data() {
        // Names the control that shows the picture at rest; it is hidden while the command is lit.
        // The column names must match the QFETCH names below.
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("restArt");
        QTest::addColumn<QString>("hoverArt");
        QTest::newRow("about") << "ImAlire1" << kAbout << QRect(40, 32, 100, 30) << "about_rest.bmp"
                               << "about_hover.bmp";
        QTest::newRow("quit") << "Imquit1" << kQuit << QRect(413, 32, 30, 30) << "quit_rest.bmp"
                              << "quit_hover.bmp";
        QTest::newRow("destroy") << "ImaDetruit1" << kDestroy << QRect(287, 312, 100, 30)
                                 << "destroy_rest.bmp" << "destroy_hover.bmp";
    }
    void commandsLightUpAndGoBackToRest() {
        QFETCH(QString, rest);
        QFETCH(QPoint, at);
        QFETCH(QRect, rect);
        QFETCH(QString, restArt);
        QFETCH(QString, hoverArt);
        Surface* face = F().SurfaceOf("Form1");
        Light(at);
        QVERIFY(!Shown(rest.toUtf8().constData()));
        // An exact pixel comparison: both images are converted to RGB32 first, so a difference in
        // format cannot make them unequal.
        QCOMPARE(qtest::Grab(W()).copy(rect), qtest::Art(hoverArt.toLatin1().constData()));
        QCOMPARE(face->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(face->cursor().hotSpot(), QPoint(12, 1));
        // Leaving onto a list changes nothing; the bare surface puts it back to rest.
        MoveTo(QPoint(100, 200));
        QVERIFY(!Shown(rest.toUtf8().constData()));
        MoveTo(kSurface);
        QVERIFY(Shown(rest.toUtf8().constData()));
        QCOMPARE(qtest::Grab(W()).copy(rect), qtest::Art(restArt.toLatin1().constData()));
        QCOMPARE(face->cursor().shape(), Qt::ArrowCursor);
    }

    void reachingDestroyHidesTheStatus() {
        Label1().SetCaption("rapport.doc a été détruit");
        Label1().SetVisible(true);
        // The other two commands are lit first to show that they leave the status alone; only
        // reaching Destroy hides it, and its text is kept.
        Light(kAbout);
        Light(kQuit);
        QVERIFY(Label1().Visible());
        Light(kDestroy);
        QVERIFY(!Label1().Visible());
        QCOMPARE(Label1().Caption(), std::string("rapport.doc a été détruit"));
    }

    void destroyWithNoFileRefuses() {
        Light(kDestroy);
        QTest::mouseClick(&W(), Qt::LeftButton, {}, kDestroy);
        QCOMPARE(app_->beeps, 1);
        QVERIFY(Label1().Visible());
        QCOMPARE(Label1().Caption(), std::string("Vous devez choisir un fichier"));
        QVERIFY(!Shown("Frame1"));
        // The pointer has not moved since the first click, so the command still answers and
        // refuses again with a second beep.
        QTest::mouseClick(&W(), Qt::LeftButton, {}, kDestroy);
        QCOMPARE(app_->beeps, 2);
    }

    void noClosesThePanelAndTouchesNothing() {
        OpenPanel();
        QCOMPARE(app_->beeps, 0);
        QTest::mouseClick(Button("Command1"), Qt::LeftButton);
        QVERIFY(!Shown("Frame1"));
        QCOMPARE(files_->Bytes("/home/ann/docs/rapport.doc"), std::string("rapport confidentiel"));
        QVERIFY(shell_->recycled.empty());
    }

    void yesDestroysTheSelectedFile() {
        OpenPanel();
        QTest::mouseClick(Button("CmdOUI"), Qt::LeftButton);
        QVERIFY(!Shown("Frame1"));
        QCOMPARE(app_->passes, 1);  // the window repainted without the panel first
        QVERIFY(!files_->Has("/home/ann/docs/rapport.doc"));
        QCOMPARE(taken_.at("/home/ann/docs/a1"), std::string(20, ' '));
        QCOMPARE(shell_->recycled, std::vector<std::string>{"/home/ann/docs/a1"});
        QCOMPARE(Label1().Caption(), std::string("rapport.doc a été détruit"));
        QVERIFY(Label1().Visible());
        QVERIFY(!Shown("ProgressBar1"));
        QCOMPARE(app_->pointers, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
        QVERIFY(!QApplication::overrideCursor());
        auto& bar = F().ProgressBarNamed("ProgressBar1");
        QCOMPARE(bar.Max(), 20.0);  // kept for the next run
        QCOMPARE(bar.Value(), 20.0);
    }

    // Qt keeps override cursors on a stack, and one restore removes one layer. If the second
    // Hourglass pushed another, the single Default would leave a wait cursor behind.
    void hourglassCoversEveryWindow() {
        app_->SetPointer(Pointer::Hourglass);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        app_->SetPointer(Pointer::Hourglass);  // no second layer to undo
        app_->SetPointer(Pointer::Default);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Escape must not act as an answer, so the panel stays open. Return presses the focused
    // button, here the one that declines, hence the empty recycled list.
    void escAndEnterOnThePanel() {
        OpenPanel();
        Button("CmdOUI")->setFocus();
        QTest::keyClick(Button("CmdOUI"), Qt::Key_Escape);
        QVERIFY(Shown("Frame1"));
        Button("Command1")->setFocus();
        QTest::keyClick(Button("Command1"), Qt::Key_Return);
        QVERIFY(!Shown("Frame1"));
        QVERIFY(shell_->recycled.empty());
    }

    void keyboardSelectionInTheFileList() {
        Label1().SetCaption("Vous devez choisir un fichier");
        Label1().SetVisible(true);
        auto& list = F().FileListNamed("File1");
        list.setFocus();
        // With nothing chosen yet, Down lands on the first row, a.txt. Choosing a file empties the
        // status text as well as hiding it, unlike reaching Destroy.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(main_->Handlers().module.state.SelectedFileName, std::string("a.txt"));
        QVERIFY(!Label1().Visible());
        QCOMPARE(Label1().Caption(), std::string());
    }

    void openingAFolderMovesTheFileList() {
        auto& dirs = F().DirListNamed("Dir1");
        // Row 4 is "old": the list shows the path /, home, ann, docs as rows 0 to 3, then the
        // subfolders in sorted order. That folder holds only x.bin, hence the single file row
        // below.
        qtest::DoubleClick(dirs.viewport(), dirs.visualRect(dirs.model()->index(4, 0)).center());
        QCOMPARE(dirs.Path(), std::string("/home/ann/docs/old"));
        QCOMPARE(F().FileListNamed("File1").model()->rowCount(), 1);
        QCOMPARE(main_->Handlers().module.state.CurrentFolder, std::string("/home/ann/docs/old"));
    }

    void unreadableDrive() {
        // Marked unreadable only after the window is up, so the failure comes from choosing the
        // drive. Down goes from "/" to the second volume, and the folder list must keep its old
        // path.
        folders_->unreadable.insert("/media/usb");
        auto& drives = F().DriveListNamed("Drive1");
        drives.setFocus();
        QTest::keyClick(&drives, Qt::Key_Down);
        QCOMPARE(app_->beeps, 1);
        QCOMPARE(Label1().Caption(), std::string("périphérique non disponible"));
        QCOMPARE(F().DirListNamed("Dir1").Path(), std::string("/home/ann/docs"));
    }

    void aboutOpensOneWindow() {
        Light(kAbout);
        QTest::mouseClick(&W(), Qt::LeftButton, {}, kAbout);
        QtAboutWindow* about = main_->AboutWindows().Current();
        QVERIFY(about);
        QVERIFY(about->Form().Window().isVisible());
        // Hiding Shape2 marks this window: if it is still hidden after the second click, the
        // window was neither rebuilt nor reset.
        about->Form().ControlNamed("Shape2").SetVisible(false);
        QTest::mouseClick(&W(), Qt::LeftButton, {}, kAbout);
        QCOMPARE(main_->AboutWindows().Current(), about);
        QVERIFY(!about->Form().IsVisible("Shape2"));  // the same window, as it was
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->objectName() == QLatin1String("frmAbout") && w->isVisible();
        QCOMPARE(shown, 1);
        // Closed, then opened again: a new window in its design state.
        about->Form().Window().close();
        QTest::mouseClick(&W(), Qt::LeftButton, {}, kAbout);
        QVERIFY(main_->AboutWindows().Current());
        QVERIFY(main_->AboutWindows().Current()->Form().IsVisible("Shape2"));
    }

    void leftDragMovesAndRaises() {
        QWindow* native = W().windowHandle();
        // Changing flags through QWidget hides the window and may replace its native one.
        // Comparing the id and the handle afterwards shows that raising it kept the same native
        // window.
        const WId id = W().winId();
        QVERIFY(!(native->flags() & Qt::WindowStaysOnTopHint));
        const QPoint start = W().pos();
        QTest::mousePress(&W(), Qt::LeftButton, {}, kSurface);
        QTest::mouseMove(&W(), kSurface + QPoint(30, 20));
        // Released at kSurface, not at the moved point: the window has shifted by (30, 20) under
        // the pointer, so (50, 40) in its old coordinates is (20, 20) again.
        QTest::mouseRelease(&W(), Qt::LeftButton, {}, kSurface);
        // No window manager here: the window followed the pointer by itself.
        QCOMPARE(W().pos(), start + QPoint(30, 20));
        QVERIFY(native->flags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(W().winId(), id);
        QCOMPARE(W().windowHandle(), native);
        QVERIFY(!main_->Placement().MovingByItself());
        // The press made no click, and the window still answers the pointer.
        Light(kAbout);
        QVERIFY(!Shown("ImAlire1"));
    }

    void otherPressesDoNotMove_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("right on the surface") << int(Qt::RightButton) << kSurface;
        QTest::newRow("middle on the surface") << int(Qt::MiddleButton) << kSurface;
        QTest::newRow("left on the title") << int(Qt::LeftButton) << QPoint(100, 320);
        QTest::newRow("left on a picture") << int(Qt::LeftButton) << kAbout;
    }
    void otherPressesDoNotMove() {
        QFETCH(int, button);
        QFETCH(QPoint, at);
        const QPoint start = W().pos();
        const auto b = Qt::MouseButton(button);
        QTest::mousePress(&W(), b, {}, at);
        QTest::mouseMove(&W(), at + QPoint(30, 20));
        // Here the release is at the moved point, since a window that stays put sees the pointer
        // 30 to the right and 20 down.
        QTest::mouseRelease(&W(), b, {}, at + QPoint(30, 20));
        QCOMPARE(W().pos(), start);
        QVERIFY(!(W().windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    }
};

// The test object is built after QApplication and destroyed before it, as its widgets require.
ZK_QT_TEST_MAIN(MainWindowTest)

#include "qt_main_window_test.moc"
