// The About window over Qt, with the system's shell: the web-address opener is a
// recorder placed first in PATH.

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "about_window/frm_about.h"
#include "platform/linux/qt/about.h"
#include "platform/linux/qt/look.h"
#include "platform/system.h"
#include "tests/linux/qt/qt_harness.h"

using namespace zk;
using namespace zk::qtui;

namespace {

// Each pair of link colours equals a value the tests read back as a number: 128, 255, 128 is
// 0x0080FF80 and 192, 255, 192 is 0x00C0FFC0. Red and blue are equal in both, so the byte order of
// the number does not matter.
constexpr QColor kLink(128, 255, 128), kLinkLit(192, 255, 192), kFrame(0, 255, 0),
    kFace(224, 224, 224);
constexpr QPoint kOnLink(236, 379);      // inside Lblqelvo, left of its text
constexpr QPoint kOnFrame(231, 380);     // one pixel left of the link: Shape2's outer edge
constexpr QPoint kBare(20, 20);

}  // namespace

// Drives a real About window through its factory and its one-window wrapper, reading back both
// painted pixels and control state. Each test gets a new window from init, while the shell and the
// fake opener are set up once and shared. A click on the link therefore runs the whole way:
// window, shell, a started process, a line in record_, and Opened reading it back.
class AboutTest : public QObject {
    Q_OBJECT

    QTemporaryDir bin_;
    // The fake opener appends to this file. The path is set once in initTestCase, and init deletes
    // the file so that each test counts from zero.
    QString record_;
    std::unique_ptr<Shell> shell_;
    QtApplication app_;
    std::unique_ptr<QtAboutFactory> factory_;
    std::unique_ptr<SingleAboutWindow> about_;

    // Asks the factory afresh at each call, so after a close and a new Show it yields the new
    // window. It needs Current() to be non-null, which init checks.
    FormWindow& F() { return factory_->Current()->Form(); }
    QWidget& W() { return F().Window(); }
    // Grabs the window again for each pixel, so it shows the state after the latest move.
    QColor At(QPoint p) { return QColor(qtest::Grab(W()).pixel(p)); }
    void MoveTo(QPoint p) { QTest::mouseMove(&W(), p); }
    // A missing file means that nothing was opened yet and gives an empty list. Skipping empty
    // parts drops the one after the final newline, so the size is the number of starts.
    QStringList Opened() {
        QFile f(record_);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() {
        QVERIFY(bin_.isValid());
        record_ = bin_.filePath("opened");
        QFile opener(bin_.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // "$*" joins the arguments into one line and ">>" appends, so one start of the opener
        // leaves exactly one line.
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$ZK_OPENED\"\n");
        opener.close();
        // Without the execute permission the search through PATH would pass over this file and go
        // on to a later xdg-open.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("ZK_OPENED", record_.toLocal8Bit());
        // Being first in PATH makes the recorder win over an installed xdg-open; the old PATH
        // stays behind it so other commands are still found. It is set before the shell is made.
        qputenv("PATH", bin_.path().toLocal8Bit() + ":" + qgetenv("PATH"));
        shell_ = MakeSystemShell();
    }
    // Runs before each test function and again before each data row, so no row sees the link
    // colours or the hidden frame left by another.
    void init() {
        QFile::remove(record_);
        factory_ = std::make_unique<QtAboutFactory>(app_, *shell_);
        about_ = std::make_unique<SingleAboutWindow>(*factory_);
        about_->Show();
        // A failure here skips the test itself, which would otherwise go through a null window in
        // F().
        QVERIFY(factory_->Current());
        qtest::ShowAndWait(W());
        // This is the point 220, 220. Going to kBare itself would already remove the frame that
        // linkColoursAndFrame expects at its start.
        MoveTo(kBare + QPoint(200, 200));  // somewhere new, but not yet the bare surface
    }
    // The wrapper was built on the factory, so it goes first.
    void cleanup() {
        about_.reset();
        factory_.reset();
    }

    void window() {
        QCOMPARE(W().geometry(), QRect(156, 121, 560, 400));
        QCOMPARE(W().minimumSize(), W().maximumSize());
        const Qt::WindowFlags f = W().windowFlags();
        // The mask is needed because the tool and dialog types contain the Qt::Window bit too;
        // testing that bit alone would let them pass.
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Window);  // no tool window: it would be owned
        QVERIFY(f & Qt::WindowCloseButtonHint);
        QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(W().windowTitle().isEmpty());
        QVERIFY(W().windowHandle()->icon().isNull());
        QVERIFY(!W().windowHandle()->transientParent());
        // Row 395 of 400: the face colour has to reach nearly to the bottom left corner.
        QCOMPARE(At(QPoint(5, 395)), kFace);
    }

    void texts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("characters");  // -1: not counted here
        QTest::newRow("Label3") << "Label3" << -1;
        QTest::newRow("Label2") << "Label2" << -1;
        // Counted in QString units after decoding, where an accented letter is one; the bytes of
        // the std::string would give more.
        QTest::newRow("Label4") << "Label4" << 302;
        QTest::newRow("Label5") << "Label5" << 401;
        QTest::newRow("Label12") << "Label12" << 74;
        QTest::newRow("Label6") << "Label6" << -1;
        QTest::newRow("Label10") << "Label10" << -1;
        QTest::newRow("Label13") << "Label13" << -1;
        QTest::newRow("Label14") << "Label14" << -1;
        QTest::newRow("LblTitre1") << "LblTitre1" << -1;
        QTest::newRow("LblTitre2") << "LblTitre2" << -1;
        QTest::newRow("Lblqelvo") << "Lblqelvo" << -1;
    }
    void texts() {
        QFETCH(QString, name);
        QFETCH(int, characters);
        const ControlDesign* d = FrmAboutDesign().Find(name.toStdString());
        QVERIFY(d);
        const std::string caption = F().LabelNamed(d->name).Caption();
        QCOMPARE(caption, std::string(d->text));  // every blank kept
        if (characters >= 0) QCOMPARE(QString::fromStdString(caption).size(), characters);
        // Something of it is painted in its rectangle.
        const QRect r = PixelRect(*d);
        const QImage img = qtest::Grab(W());
        // A label without a colour of its own lets the window's face show through, so the face is
        // its background.
        const QColor back = d->backColor == kNoColor ? kFace : ToColor(d->backColor);
        // If the background filled the rectangle, the count would equal width times height; any
        // fewer means that something was drawn.
        QVERIFY(qtest::CountColour(img, r, back, 8) < r.width() * r.height());
    }

    // The author line shows whole: one line, and nothing of it reaches the label's top
    // row, where the label's edge would cut it (an accent on a capital letter would).
    void authorLineShowsWhole() {
        const ControlDesign* d = FrmAboutDesign().Find("Label13");
        QVERIFY(d);
        QCOMPARE(F().Painted("Label13")->Lines().size(), 1);
        const QRect r = PixelRect(*d);
        // The line above shares that row, and its descenders reach it.
        F().LabelNamed("Label10").SetVisible(false);
        const QImage img = qtest::Grab(W());
        // A strip one pixel high: the face must account for its full width.
        QCOMPARE(qtest::CountColour(img, QRect(r.left(), r.top(), r.width(), 1), kFace, 0), r.width());
        const QRect body(r.left(), r.top() + 1, r.width(), r.height() - 1);
        // More than 50 pixels below the top row must differ from the face, so an empty label
        // cannot pass.
        QVERIFY(qtest::CountColour(img, body, kFace, 0) < body.width() * body.height() - 50);
    }

    void theSecondTitleLiesOverTheFirst() {
        const QImage img = qtest::Grab(W());
        const QRect title(200, 8, 169, 33);
        // Both tones have to be found in the same rectangle, so neither title may blot out the
        // other.
        QVERIFY(qtest::CountColour(img, title, QColor(128, 128, 128)) > 100);
        QVERIFY(qtest::CountColour(img, title, QColor(255, 255, 255)) > 20);
    }

    // The two-tone separator, both ends and both widths as the shared rule has them.
    void separatorLines() {
        const QImage img = qtest::Grab(W());
        for (const char* line : {"Line1", "Line2"}) {
            // The offset is zero because these lines lie on the window itself and not inside a
            // panel.
            const QStringList faults =
                qtest::HorizontalLineFaults(img, *FrmAboutDesign().Find(line), QPoint(0, 0));
            QVERIFY2(faults.isEmpty(), qPrintable(QString(line) + ": " + faults.join(", ")));
        }
    }

    // The steps build on each other: the light survives a move to another label, and the frame,
    // once removed by the bare surface, stays away for the rest of the window's life.
    void linkColoursAndFrame() {
        QCOMPARE(At(kOnLink), kLink);
        QCOMPARE(At(kOnFrame), kFrame);
        MoveTo(kOnLink);  // straight onto the link: lit, frame kept
        QCOMPARE(At(kOnLink), kLinkLit);
        QCOMPARE(At(kOnFrame), kFrame);
        MoveTo(QPoint(300, 200));  // another label: nothing changes
        QCOMPARE(At(kOnLink), kLinkLit);
        MoveTo(kBare);  // the bare surface: back to its colour, the frame gone
        QCOMPARE(At(kOnLink), kLink);
        QCOMPARE(At(kOnFrame), kFace);
        MoveTo(kOnLink);
        QCOMPARE(At(kOnLink), kLinkLit);
        QCOMPARE(At(kOnFrame), kFace);  // and it does not come back
    }

    void leavingTheLink_data() {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("lit");
        QTest::newRow("up into Label14's row") << QPoint(260, 376) << true;
        QTest::newRow("down off the link") << QPoint(260, 394) << false;
        QTest::newRow("sideways onto the frame") << QPoint(330, 385) << false;
    }
    // Lights the link first at 260, 385, then leaves it in one jump. The label's own colour is
    // read instead of a pixel, so the pointer's new place plays no part.
    void leavingTheLink() {
        QFETCH(QPoint, to);
        QFETCH(bool, lit);
        MoveTo(QPoint(260, 385));
        MoveTo(to);
        QCOMPARE(F().LabelNamed("Lblqelvo").BackColor(), lit ? 0x00C0FFC0u : 0x0080FF80u);
    }

    void tooltip() {
        Surface* face = F().SurfaceOf("frmAbout");
        // Sending the help event directly avoids waiting for the hover delay.
        QHelpEvent help(QEvent::ToolTip, kOnLink, face->mapToGlobal(kOnLink));
        QApplication::sendEvent(face, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral(" Bienvenu !  "));
        QHelpEvent elsewhere(QEvent::ToolTip, QPoint(300, 200), face->mapToGlobal(QPoint(300, 200)));
        QApplication::sendEvent(face, &elsewhere);
        // Qt may take a moment to hide a tip, hence the retry.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void linkOpensOncePerClickAndPerDoubleClick() {
        // Passing the size along means the text need not end in a zero byte.
        const QString address = QString::fromUtf8(AuthorSiteAddress().data(), qsizetype(AuthorSiteAddress().size()));
        QTest::mouseClick(&W(), Qt::LeftButton, {}, kOnLink);
        // The opener is a separate process, so its line arrives some time after the click.
        QTRY_COMPARE(Opened(), QStringList{address});
        // Explicit times place the second press 90 ms after the first, followed by the
        // double-click event at that same moment.
        const quint64 t = 5'000'000;
        qtest::Mouse(&W(), QEvent::MouseButtonPress, kOnLink, Qt::LeftButton, t);
        qtest::Mouse(&W(), QEvent::MouseButtonRelease, kOnLink, Qt::LeftButton, t + 40);
        qtest::Mouse(&W(), QEvent::MouseButtonPress, kOnLink, Qt::LeftButton, t + 90);
        qtest::Mouse(&W(), QEvent::MouseButtonDblClick, kOnLink, Qt::LeftButton, t + 90);
        qtest::Mouse(&W(), QEvent::MouseButtonRelease, kOnLink, Qt::LeftButton, t + 130);
        // One line from the single click and one from the whole double-click; a start for each of
        // its two presses would make three.
        QTRY_COMPARE(Opened().size(), 2);
        QTest::qWait(300);  // and no third start on its way
        QCOMPARE(Opened().size(), 2);
        QVERIFY(W().isVisible());
    }

    void oneWindowAtATime() {
        QtAboutWindow* first = factory_->Current();
        // Hiding the frame marks this window: a newly built one would show it again.
        first->Form().ControlNamed("Shape2").SetVisible(false);
        about_->Show();
        QCOMPARE(factory_->Current(), first);
        QVERIFY(!F().IsVisible("Shape2"));
        int shown = 0;
        // Hidden windows are left out, so a closed one still waiting for deletion does not count.
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->objectName() == QLatin1String("frmAbout") && w->isVisible();
        QCOMPARE(shown, 1);
        W().showMinimized();  // where the window manager offers it
        about_->Show();
        QVERIFY(!(W().windowState() & Qt::WindowMinimized));
        W().close();
        QVERIFY(!about_->IsOpen());
        about_->Show();
        QVERIFY(about_->IsOpen());
        // The mark is gone and the link unlit: reopening built a new window in its starting state.
        QVERIFY(F().IsVisible("Shape2"));
        QCOMPARE(F().LabelNamed("Lblqelvo").BackColor(), 0x0080FF80u);
    }
};

ZK_QT_TEST_MAIN(AboutTest)

#include "qt_about_test.moc"
