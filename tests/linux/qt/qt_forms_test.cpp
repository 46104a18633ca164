// The forms layer on its own: Form1's design built into widgets over an in-memory
// folder tree, every event written down by a recorder instead of the handlers.

#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <vector>

#include "forms/text_fit.h"
#include "main_window/form1.h"
#include "platform/linux/qt/look.h"
#include "platform/linux/qt/text_lines.h"
#include "platform/linux/qt/widgets.h"
#include "tests/fakes/long_messages.h"
#include "tests/linux/qt/qt_harness.h"

using namespace zk;
using namespace zk::qtui;
using zk::qtest::Recorder;

class FormsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<fake::FakeFolders> folders_;
    // Declared after folders_, so it is destroyed before the tree it points to.
    std::unique_ptr<FormWindow> form_;
    Recorder rec_;

    QWidget& W() { return form_->Window(); }
    // Gives null for a control that has no widget of its own, such as a label or a picture, so
    // callers that take names of both kinds must check.
    QWidget* At(const char* name) { return form_->Widget(name); }

private slots:
    // The recorder is emptied, then attached, then the form is shown, so no line from an earlier
    // test remains. Tests that compare the full event list without clearing it, such as
    // doubleClickOnASurface, also rely on showing the form adding nothing to it.
    void init() {
        folders_ = std::make_unique<fake::FakeFolders>('/');
        qtest::FillHome(*folders_);
        form_ = std::make_unique<FormWindow>(Form1Design(), folders_.get());
        rec_ = {};
        rec_.Attach(*form_);
        form_->Show();
        qtest::ShowAndWait(W());
    }
    // The form goes before the next init replaces folders_, so it is never left pointing to a
    // deleted tree.
    void cleanup() { form_.reset(); }

    void window() {
        QCOMPARE(W().size(), QSize(469, 379));
        QCOMPARE(W().minimumSize(), W().maximumSize());  // no resizing
        QVERIFY(W().windowFlags() & Qt::FramelessWindowHint);
        // Compares the whole window type, since tool and dialog types include the Qt::Window bit.
        QCOMPARE(W().windowFlags() & Qt::WindowType_Mask, Qt::Window);  // no tool window
        QCOMPARE(W().windowTitle(), QStringLiteral("Form1"));
        QVERIFY(W().windowIcon().availableSizes().contains(QSize(32, 32)));
    }

    // Positions are relative to the container: Command1 at 328, 40 in Frame1, itself at 40, 280,
    // lies at 368, 320 in the window.
    void windowedRects_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        // The pixel column of the design, relative to each control's container.
        QTest::newRow("Frame1") << "Frame1" << "Form1" << QRect(40, 280, 401, 65);
        QTest::newRow("ProgressBar1") << "ProgressBar1" << "Form1" << QRect(40, 280, 401, 17);
        QTest::newRow("File1") << "File1" << "Form1" << QRect(232, 80, 209, 188);
        QTest::newRow("Drive1") << "Drive1" << "Form1" << QRect(40, 80, 177, 21);
        QTest::newRow("Dir1") << "Dir1" << "Form1" << QRect(40, 112, 177, 156);
        QTest::newRow("Command1") << "Command1" << "Frame1" << QRect(328, 40, 57, 17);
        QTest::newRow("CmdOUI") << "CmdOUI" << "Frame1" << QRect(328, 16, 57, 17);
    }
    void windowedRects() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QWidget* w = At(name.toUtf8().constData());
        QVERIFY(w);
        // The parent is checked before the rectangle, because the same numbers under another
        // parent would mean another place on the window.
        QCOMPARE(w->parentWidget(), At(parent.toUtf8().constData()));
        QCOMPARE(w->geometry(), rect);
    }

    void stacking() {
        // The panel lies above the progress bar where both are shown...
        At("Frame1")->show();
        At("ProgressBar1")->show();
        // The point 200, 290 lies in both rectangles: the panel covers rows 280 to 344 and the bar
        // rows 280 to 296.
        QWidget* top = W().childAt(200, 290);
        // childAt returns the deepest widget, which may be something inside the panel.
        QVERIFY(top == At("Frame1") || At("Frame1")->isAncestorOf(top));
        // ...and any windowed control above the windowless ones: the shown progress
        // bar hides the part of Label1 it crosses.
        At("Frame1")->hide();
        form_->LabelNamed("Label1").SetCaption("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
        form_->LabelNamed("Label1").SetVisible(true);
        QCOMPARE(W().childAt(200, 285), At("ProgressBar1"));
        const QImage img = qtest::Grab(W());
        // No pixel of the label's text colour may be found where the bar crosses it.
        QCOMPARE(qtest::CountColour(img, QRect(40, 280, 401, 17), QColor(0xC0, 0xFF, 0xFF), 40), 0);
        // The eight rows above the bar must show some of that text; otherwise the zero before
        // would also hold for a label that was not painted at all.
        QVERIFY(qtest::CountColour(img, QRect(40, 272, 401, 8), QColor(0xC0, 0xFF, 0xFF), 40) > 0);
    }

    void startVisibility_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("visible");
        for (const char* shown : {"File1", "Drive1", "Dir1", "LblTitre1", "LblTitre2", "Imquit1",
                                  "Imquit2", "ImaDetruit1", "ImaDetruit2", "ImAlire1", "ImAlire2"})
            QTest::newRow(shown) << shown << true;
        for (const char* hidden : {"Frame1", "ProgressBar1", "Label1"})
            QTest::newRow(hidden) << hidden << false;
    }
    void startVisibility() {
        QFETCH(QString, name);
        QFETCH(bool, visible);
        QCOMPARE(form_->IsVisible(name.toStdString()), visible);
        // Where a control has its own widget, both views must agree. These names sit directly on
        // the form, so no hidden parent can make them differ.
        if (QWidget* w = At(name.toUtf8().constData())) QCOMPARE(w->isVisible(), visible);
    }

    // The form's IsVisible tells the control's own setting, while QWidget's isVisible also needs
    // each parent to be shown. CmdOUI is therefore visible in the first sense and not in the
    // second until Frame1 appears.
    void panelContentsOnlyWithPanel() {
        // Shown inside the hidden panel: they appear with it.
        QVERIFY(form_->IsVisible("CmdOUI"));
        QVERIFY(!At("CmdOUI")->isVisible());
        At("Frame1")->show();
        QVERIFY(At("CmdOUI")->isVisible());
        QVERIFY(At("Command1")->isVisible());
    }

    void fonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("File1") << "File1" << 11 << true;
        QTest::newRow("Drive1") << "Drive1" << 11 << true;
        QTest::newRow("Dir1") << "Dir1" << 11 << true;
        QTest::newRow("CmdOUI") << "CmdOUI" << 13 << true;
        QTest::newRow("Command1") << "Command1" << 13 << true;
        QTest::newRow("Label1") << "Label1" << 13 << true;
        QTest::newRow("LblTitre1") << "LblTitre1" << 32 << true;
        QTest::newRow("LblTitre2") << "LblTitre2" << 32 << true;
        QTest::newRow("Label2") << "Label2" << 16 << true;
    }
    void fonts() {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        const std::string n = name.toStdString();
        // Labels carry their font in the painted control; controls with a widget carry it in the
        // widget.
        const QFont font = form_->Painted(n) ? form_->Painted(n)->Font() : At(n.c_str())->font();
        // QFontInfo describes the font really found, not the one asked for, so a missing family
        // shows up here as a different name.
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(info.pixelSize(), pixels);
        QCOMPARE(info.bold(), bold);
    }

    void listCursorsAreTheHand() {
        for (const char* name : {"File1", "Drive1", "Dir1"}) {
            const QCursor c = At(name)->cursor();
            // Qt reports this shape for a cursor made from a picture, so the hot spot and size
            // below tell which picture it is.
            QCOMPARE(c.shape(), Qt::BitmapCursor);
            QCOMPARE(c.hotSpot(), QPoint(12, 1));
            QCOMPARE(c.pixmap().size(), QSize(32, 32));
        }
        QCOMPARE(At("ProgressBar1")->cursor().shape(), Qt::ArrowCursor);
    }

    void surfaceCursorFollowsWhatIsOnTop() {
        Surface* s = form_->SurfaceOf("Form1");
        // The centre of the About picture, which covers 40 to 139 across and 32 to 61 down.
        const QPoint about(90, 47);
        QCOMPARE(s->CursorAt(about), Cursor::Arrow);  // the resting picture's
        form_->ControlNamed("ImAlire1").SetVisible(false);
        // CursorAt works out its answer from what is visible now, with no pointer event in
        // between.
        QCOMPARE(s->CursorAt(about), Cursor::Hand);  // the hover picture beneath
        // The widget's cursor changes with the next pointer event there.
        QTest::mouseMove(s, about);
        QCOMPARE(s->cursor().shape(), Qt::BitmapCursor);
        QTest::mouseMove(s, QPoint(20, 20));
        QCOMPARE(s->cursor().shape(), Qt::ArrowCursor);
    }

    void focusAndTabOrder() {
        // The window system grants activation and focus in its own time, hence the retry.
        QTRY_COMPARE(QApplication::focusWidget(), At("Dir1"));
        // Hidden buttons take no focus: the chain goes round the three lists.
        QWidget* w = At("Dir1");
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            // The key goes to whichever widget holds the focus at that moment, so each Tab
            // continues from the last stop.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // The fourth stop repeats the first, which shows that the chain closes after three.
        QCOMPARE(order, QStringList({"Drive1", "File1", "Dir1", "Drive1"}));
        At("Frame1")->show();
        // The first round ended on Drive1; starting again from Dir1 makes the two orders
        // comparable.
        w->setFocus();
        order.clear();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // With the panel shown its two buttons join between File1 and Dir1, so the fifth Tab comes
        // back to the start.
        QCOMPARE(order, QStringList({"Drive1", "File1", "CmdOUI", "Command1", "Dir1"}));
    }

    void renderedAtRest() {
        const QImage img = qtest::Grab(W());
        // Column 224 is in the gap between the folder list, which ends at 216, and the file list,
        // which starts at 232.
        QCOMPARE(QColor(img.pixel(224, 200)), QColor(192, 192, 192));  // the silver face
        // The bevel: near black at the edge, a light ridge just before the face.
        QVERIFY(qGray(img.pixel(0, 190)) <= 40);
        // Takes the brightest of columns 1 to 13, so the ridge may lie anywhere in the bevel
        // without failing the test.
        int ridge = 0;
        for (int x = 1; x < 14; ++x) ridge = std::max(ridge, qGray(img.pixel(x, 190)));
        QVERIFY(ridge >= 200);
        // The resting pictures show, exactly, where their controls lie.
        QCOMPARE(img.copy(40, 32, 100, 30), qtest::Art("about_rest.bmp"));
        QCOMPARE(img.copy(413, 32, 30, 30), qtest::Art("quit_rest.bmp"));
        QCOMPARE(img.copy(287, 312, 100, 30), qtest::Art("destroy_rest.bmp"));
        // Guards the equalities above: if the resting and hover pictures were the same, they could
        // not tell which one is showing.
        QVERIFY(img.copy(40, 32, 100, 30) != qtest::Art("about_hover.bmp"));
        // The title in two tones: grey letters edged with light grey.
        const QRect title(72, 304, 131, 41);
        // A minimum count of the exact tone leaves room for the blended pixels at the edges of
        // letters.
        QVERIFY(qtest::CountColour(img, title, QColor(128, 128, 128)) > 150);
        QVERIFY(qtest::CountColour(img, title, QColor(224, 224, 224)) > 20);
    }

    void hiddenPictureShowsTheOneBeneath_data() {
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("hoverArt");
        QTest::newRow("about") << "ImAlire1" << QRect(40, 32, 100, 30) << "about_hover.bmp";
        QTest::newRow("quit") << "Imquit1" << QRect(413, 32, 30, 30) << "quit_hover.bmp";
        QTest::newRow("destroy") << "ImaDetruit1" << QRect(287, 312, 100, 30) << "destroy_hover.bmp";
    }
    // The two pictures share one place, so hiding the upper one must uncover the hover picture
    // pixel for pixel, with no trace of the other.
    void hiddenPictureShowsTheOneBeneath() {
        QFETCH(QString, rest);
        QFETCH(QRect, rect);
        QFETCH(QString, hoverArt);
        form_->ControlNamed(rest.toStdString()).SetVisible(false);
        QCOMPARE(qtest::Grab(W()).copy(rect), qtest::Art(hoverArt.toLatin1().constData()));
    }

    void panelLook() {
        const QImage before = qtest::Grab(W());
        At("Frame1")->show();
        const QImage img = qtest::Grab(W());
        // It covers the title and the Destroy picture.
        QCOMPARE(QColor(img.pixel(100, 340)), QColor(224, 224, 224));
        // This point lies inside the Destroy picture, which covers 287 to 386 across and 312 to
        // 341 down.
        QCOMPARE(QColor(img.pixel(300, 340)), QColor(224, 224, 224));
        // The cast holds because Frame1 is a panel; SurfaceOf itself returns the general surface
        // type.
        auto* panel = static_cast<PanelSurface*>(form_->SurfaceOf("Frame1"));
        // BorderTop counts from the panel's own top, which is row 280 of the window.
        const int border = 280 + panel->BorderTop();
        // The caption in red after its blanks, on the border's line.
        QVERIFY(qtest::CountColour(img, QRect(190, 280, 100, 15), QColor(255, 0, 0), 60) > 20);
        // Columns 48 to 177 hold the caption's leading blanks, so red here would mean that they
        // were trimmed and the words had moved left.
        QCOMPARE(qtest::CountColour(img, QRect(48, 280, 130, 15), QColor(255, 0, 0), 60), 0);
        // The rules carry the top border under the blanks: silver, white beneath.
        for (int x : {60, 120, 183}) {
            QCOMPARE(QColor(img.pixel(x, border)), QColor(192, 192, 192));
            QCOMPARE(QColor(img.pixel(x, border + 1)), QColor(255, 255, 255));
        }
        // Past the rules' end, before the words, the caption's face interrupts it.
        QCOMPARE(QColor(img.pixel(188, border)), QColor(224, 224, 224));
        // Both rules end to the pixel where the shared rule puts them.
        const QPoint panelAt = PixelRect(*Form1Design().Find("Frame1")).topLeft();
        // These lines are placed relative to the panel, so the panel's corner is passed as the
        // offset into the window's picture.
        for (const char* rule : {"Line1", "Line2"}) {
            const QStringList faults =
                qtest::HorizontalLineFaults(img, *Form1Design().Find(rule), panelAt);
            QVERIFY2(faults.isEmpty(), qPrintable(QString(rule) + ": " + faults.join(", ")));
        }
        // Compares against the picture taken before the panel was shown.
        QVERIFY(img != before);
    }

    void labelLinesAndClipping() {
        Label& l1 = form_->LabelNamed("Label1");
        // The running text: its blanks fill the first line, the words go to the second.
        l1.SetCaption(std::string(85, ' ') + "Destruction en cours");
        // The blanks stay as a line of their own and are not dropped, which is what pushes the
        // words down to the second line.
        QCOMPARE(form_->Painted("Label1")->Lines(),
                 QStringList({QString(85, QLatin1Char(' ')), QStringLiteral("Destruction en cours")}));

        // Taken while the label is still hidden, so that any later difference comes from its text.
        const QImage bare = qtest::Grab(W());
        l1.SetVisible(true);
        l1.SetCaption("un deux trois quatre cinq six sept huit neuf dix onze douze treize "
                      "quatorze quinze seize dix-sept dix-huit dix-neuf vingt vingt-et-un "
                      "vingt-deux vingt-trois vingt-quatre vingt-cinq vingt-six");
        // The check below would prove nothing if the text happened to fit in two lines.
        QVERIFY(form_->Painted("Label1")->Lines().size() >= 3);
        const QImage img = qtest::Grab(W());
        // A third line is cut off at the label's height: nothing below row 308 changes.
        QCOMPARE(img.copy(40, 309, 401, 20), bare.copy(40, 309, 401, 20));
        // The label's own 37 rows, 272 to 308, must have changed; without this a label that
        // painted nothing would also pass.
        QVERIFY(img.copy(40, 272, 401, 37) != bare.copy(40, 272, 401, 37));
    }

    // The label's font draws no character wider than the shared budget gives it, and
    // every engine text fitted to that budget takes at most two lines of the label.
    void labelHoldsTheTextBudget() {
        const QFontMetricsF metrics(DesignFont(Form1Design(), *Form1Design().Find("Label1")));
        std::vector<char32_t> points;
        for (char32_t c = 0x20; c < 0x7F; ++c) points.push_back(c);
        for (char32_t c = 0xA0; c <= 0xFF; ++c) points.push_back(c);
        points.push_back(0x2026);
        points.push_back(0x4E2D);
        points.push_back(0xFFFD);
        for (const char32_t c : points) {
            const double real = metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
            if (real > BudgetWidth(c)) QFAIL(qPrintable(QStringLiteral("U+%1 draws %2 px, budget %3")
                                                            .arg(uint(c), 4, 16, QLatin1Char('0'))
                                                            .arg(real)
                                                            .arg(BudgetWidth(c))));
        }
        Label& l1 = form_->LabelNamed("Label1");
        l1.SetVisible(true);
        for (const auto& [kind, name] : fake::LongNames())
            for (const auto& [what, make] : fake::NameMessages()) {
                l1.SetCaption(FitName(make(name), name, kStatusLabel));
                const QStringList lines = form_->Painted("Label1")->Lines();
                const QString where = QString::fromStdString(kind + ", " + what);
                QVERIFY2(lines.size() <= 2, qPrintable(where + ": " + lines.join(QLatin1Char('|'))));
                for (const QString& line : lines)
                    QVERIFY2(metrics.horizontalAdvance(line) <= 401, qPrintable(where + ": " + line));
            }
    }

    void labelCentresItsLines() {
        Label& l1 = form_->LabelNamed("Label1");
        l1.SetVisible(true);
        l1.SetCaption("abc");
        const QImage img = qtest::Grab(W());
        // Starting values outside the scanned columns: if no text pixel is found, right stays
        // below left and the check after the loop fails.
        int left = 1000, right = -1;
        for (int y = 272; y < 309; ++y)
            for (int x = 40; x < 441; ++x)
                if (qtest::Near(img.pixel(x, y), QColor(0xC0, 0xFF, 0xFF), 60)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right > left);
        // The label spans columns 40 to 440, so its middle is 240; the outermost text pixels must
        // centre on that within two pixels.
        QVERIFY(std::abs((left + right) / 2 - (40 + 441) / 2) <= 2);
    }

    // Each row names the controls to show first, the point in window coordinates, and the control
    // expected to receive the move.
    void pointerGoesToWhatIsOnTop_data() {
        QTest::addColumn<QStringList>("show");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("moveTo");  // empty: the surface sees nothing
        QTest::newRow("bare surface") << QStringList() << QPoint(20, 20) << "Form1";
        QTest::newRow("about at rest") << QStringList() << QPoint(60, 45) << "ImAlire1";
        QTest::newRow("quit at rest") << QStringList() << QPoint(420, 45) << "Imquit1";
        QTest::newRow("destroy at rest") << QStringList() << QPoint(300, 320) << "ImaDetruit1";
        QTest::newRow("grey title above") << QStringList() << QPoint(100, 320) << "LblTitre2";
        // Its top left corner is not covered by the other title, so the move reaches this one.
        QTest::newRow("light title's own corner") << QStringList() << QPoint(72, 304) << "LblTitre1";
        // A hidden control lets the pointer through to the form behind it.
        QTest::newRow("hidden label") << QStringList() << QPoint(300, 275) << "Form1";
        QTest::newRow("shown label") << QStringList{"Label1"} << QPoint(300, 275) << "Label1";
        // The list is a widget of its own and takes the move itself, so the surface reports
        // nothing.
        QTest::newRow("folder list") << QStringList() << QPoint(100, 200) << "";
        QTest::newRow("progress bar") << QStringList{"ProgressBar1"} << QPoint(300, 285) << "";
        QTest::newRow("panel face") << QStringList{"Frame1"} << QPoint(432, 330) << "Frame1";
        QTest::newRow("panel question") << QStringList{"Frame1"} << QPoint(100, 310) << "Label2";
    }
    // Finds the widget at the point as the window system would, moves there from one pixel beside
    // it, and compares the move events. Other kinds of event are ignored.
    void pointerGoesToWhatIsOnTop() {
        QFETCH(QStringList, show);
        QFETCH(QPoint, at);
        QFETCH(QString, moveTo);
        for (const QString& n : show) form_->ControlNamed(n.toStdString()).SetVisible(true);
        QWidget* target = W().childAt(at);
        // With no child at the point, the window itself is the target.
        if (!target) target = &W();
        // A move to where the pointer already is would be no move: come from beside.
        QTest::mouseMove(target, target->mapFrom(&W(), at + QPoint(1, 1)));
        // Drops what the approaching move recorded, so only the final one counts.
        rec_.events.clear();
        QTest::mouseMove(target, target->mapFrom(&W(), at));
        const std::vector<std::string> want =
            moveTo.isEmpty() ? std::vector<std::string>{}
                             : std::vector<std::string>{moveTo.toStdString() + " MouseMove"};
        std::vector<std::string> moves;
        for (const auto& e : rec_.events)
            if (e.ends_with("MouseMove")) moves.push_back(e);
        // Turned into string lists so that a failure can print the two texts.
        auto list = [](const std::vector<std::string>& v) {
            QStringList l;
            for (const auto& e : v) l << QString::fromStdString(e);
            return l;
        };
        QCOMPARE(list(moves), list(want));
    }

    void clickGoesToTheShownPicture_data() {
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("clicked");
        // An empty first column hides nothing; in the other rows hiding the resting picture lets
        // the hover picture receive the click.
        QTest::newRow("about at rest") << "" << QPoint(90, 47) << "ImAlire1";
        QTest::newRow("about lit") << "ImAlire1" << QPoint(90, 47) << "ImAlire2";
        QTest::newRow("quit lit") << "Imquit1" << QPoint(428, 47) << "Imquit2";
        QTest::newRow("destroy lit") << "ImaDetruit1" << QPoint(337, 327) << "ImaDetruit2";
    }
    void clickGoesToTheShownPicture() {
        QFETCH(QString, hide);
        QFETCH(QPoint, at);
        QFETCH(QString, clicked);
        if (!hide.isEmpty()) form_->ControlNamed(hide.toStdString()).SetVisible(false);
        rec_.events.clear();
        QTest::mouseClick(&W(), Qt::LeftButton, {}, at);
        const std::string c = clicked.toStdString();
        // Compares the whole list, so a click that also reached the picture beneath or the form
        // would fail.
        QCOMPARE(rec_.events, (std::vector<std::string>{c + " MouseDown", c + " MouseUp", c + " Click"}));
    }

    void doubleClickOnASurface() {
        // As a real double-click comes: two presses, close in time and place.
        const QPoint at(90, 47);
        // The times are given explicitly, so the result does not depend on how fast the test runs.
        const quint64 t = 1'000'000;
        qtest::Mouse(&W(), QEvent::MouseButtonPress, at, Qt::LeftButton, t);
        qtest::Mouse(&W(), QEvent::MouseButtonRelease, at, Qt::LeftButton, t + 50);
        qtest::Mouse(&W(), QEvent::MouseButtonPress, at, Qt::LeftButton, t + 100);
        qtest::Mouse(&W(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, t + 100);
        qtest::Mouse(&W(), QEvent::MouseButtonRelease, at, Qt::LeftButton, t + 150);
        // The second press adds neither a MouseDown nor a Click: DblClick stands in their place,
        // followed by the last MouseUp.
        QCOMPARE(rec_.events, (std::vector<std::string>{"ImAlire1 MouseDown", "ImAlire1 MouseUp",
                                                        "ImAlire1 Click", "ImAlire1 DblClick",
                                                        "ImAlire1 MouseUp"}));
        // A press long after, or far away, starts anew.
        rec_.events.clear();
        // At t + 5000 this press comes 4900 ms after the previous one, too late to pair with it.
        qtest::Mouse(&W(), QEvent::MouseButtonPress, at, Qt::LeftButton, t + 5000);
        qtest::Mouse(&W(), QEvent::MouseButtonRelease, at, Qt::LeftButton, t + 5050);
        // Only 100 ms after the last press but 40 pixels away. The point 130, 47 is still on the
        // same picture, so distance alone must prevent the double-click.
        qtest::Mouse(&W(), QEvent::MouseButtonPress, at + QPoint(40, 0), Qt::LeftButton, t + 5100);
        qtest::Mouse(&W(), QEvent::MouseButtonRelease, at + QPoint(40, 0), Qt::LeftButton, t + 5150);
        // One click from each of the two presses.
        QCOMPARE(rec_.Count("ImAlire1 Click"), 2);
        QCOMPARE(rec_.Count("ImAlire1 DblClick"), 0);
    }

    void rightPressOnTheSurfaceIsNoClick() {
        QTest::mouseClick(&W(), Qt::RightButton, {}, QPoint(20, 20));
        // The press and release are reported as for the left button, but no Click follows.
        QCOMPARE(rec_.events, (std::vector<std::string>{"Form1 MouseDown", "Form1 MouseUp"}));
    }

    void pressOnWindowedControlsIsNotTheWindows() {
        At("ProgressBar1")->show();
        At("Frame1")->show();
        // The event is sent straight to the bar, so it arrives even though the panel now covers
        // it.
        QTest::mouseClick(At("ProgressBar1"), Qt::LeftButton, {}, QPoint(380, 8));
        // Column 390 is to the right of the buttons, which end at 384, so the press lands on the
        // panel's own face.
        QTest::mouseClick(At("Frame1"), Qt::LeftButton, {}, QPoint(390, 50));
        auto& dirs = form_->DirListNamed("Dir1");
        QTest::mouseClick(dirs.viewport(), Qt::LeftButton, {}, dirs.visualRect(dirs.model()->index(1, 0)).center());
        // None of the three presses may pass on to the form behind. The panel still reports its
        // own.
        QCOMPARE(rec_.Count("Form1 MouseDown"), 0);
        QCOMPARE(rec_.Count("Frame1 MouseDown"), 1);
    }

    void panelButtonsAndKeys() {
        At("Frame1")->show();
        auto* yes = static_cast<QPushButton*>(At("CmdOUI"));
        auto* no = static_cast<QPushButton*>(At("Command1"));
        // A default button could be pressed by Enter from elsewhere, so neither may be one; the
        // rest of the test shows that Enter still works on a button with the focus.
        QVERIFY(!yes->autoDefault() && !yes->isDefault() && !no->autoDefault() && !no->isDefault());
        QTest::mouseClick(no, Qt::LeftButton);
        QCOMPARE(rec_.events, std::vector<std::string>{"Command1 Click"});

        rec_.events.clear();
        yes->setFocus();
        QTest::keyClick(yes, Qt::Key_Escape);
        QCOMPARE(rec_.events.size(), 0u);  // Esc presses nothing
        // Return and the keypad's Enter are separate keys in Qt, so each is tried and each must
        // give one click.
        QTest::keyClick(yes, Qt::Key_Return);
        QTest::keyClick(yes, Qt::Key_Enter);
        QCOMPARE(rec_.events, (std::vector<std::string>{"CmdOUI Click", "CmdOUI Click"}));

        // Enter elsewhere presses neither button.
        rec_.events.clear();
        At("File1")->setFocus();
        QTest::keyClick(At("File1"), Qt::Key_Return);
        QTest::keyClick(At("File1"), Qt::Key_Escape);
        // The two counts are added because either button reacting would be wrong. The list's own
        // events are left out of the comparison.
        QCOMPARE(rec_.Count("CmdOUI Click") + rec_.Count("Command1 Click"), 0);
    }

    void fileListSelection() {
        auto& files = form_->FileListNamed("File1");
        QStringList shown;
        for (int i = 0; i < files.model()->rowCount(); ++i) shown << files.model()->index(i, 0).data().toString();
        QCOMPARE(shown, QStringList({"a.txt", "b.txt", "rapport.doc"}));
        // No file is chosen at the start, and that reads as an empty name.
        QCOMPARE(files.FileName(), std::string());

        // Keyboard: the first arrow selects the first file, the next moves on.
        files.setFocus();
        QTest::keyClick(&files, Qt::Key_Down);
        QCOMPARE(files.FileName(), std::string("a.txt"));
        QTest::keyClick(&files, Qt::Key_Down);
        QCOMPARE(files.FileName(), std::string("b.txt"));
        // Choosing by keyboard raises Click as the mouse does, one for each newly chosen file.
        QCOMPARE(rec_.Count("File1 Click"), 2);

        // Mouse: a new file is a click; the same file again, or the space below the
        // names, is none, and the selection stays.
        const QPoint third = files.visualRect(files.model()->index(2, 0)).center();
        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(files.FileName(), std::string("rapport.doc"));
        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, third);
        // Row 150 of the list lies below its three names, where a plain Qt list might drop the
        // selection.
        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, QPoint(50, 150));
        // In many Qt selection modes a click with Control held would unselect the row; here it
        // must stay chosen.
        QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier, third);
        QCOMPARE(files.FileName(), std::string("rapport.doc"));
        // Two from the arrow keys and one from the first mouse click; the three later clicks add
        // nothing.
        QCOMPARE(rec_.Count("File1 Click"), 3);
    }

    void fileListFollowsItsFolder() {
        auto& files = form_->FileListNamed("File1");
        files.setCurrentIndex(files.model()->index(2, 0));
        QCOMPARE(files.FileName(), std::string("rapport.doc"));
        rec_.events.clear();
        // The result is turned into a bool explicitly because the call reports success or failure
        // through an object.
        QVERIFY(bool(files.SetPath("/home/ann/docs/old")));
        QCOMPARE(files.model()->rowCount(), 1);
        // A selection belongs to its folder and is dropped with it.
        QCOMPARE(files.FileName(), std::string());
        QVERIFY(!files.SetPath("/nowhere"));  // a folder that cannot be read
        // A failed change leaves the list on the folder it had, instead of empty or half changed.
        QCOMPARE(files.Path(), std::string("/home/ann/docs/old"));
        // Changes the tree behind the list's back; the list learns of it at Refresh.
        folders_->folders["/home/ann/docs/old"].push_back(fake::File("y.bin"));
        files.setCurrentIndex(files.model()->index(0, 0));
        files.Refresh();
        QCOMPARE(files.model()->rowCount(), 2);
        // Refresh reads the folder again but finds the chosen file once more, so the selection
        // survives the new entry.
        QCOMPARE(files.FileName(), std::string("x.bin"));
        // Changes made by the program are no clicks.
        QCOMPARE(rec_.Count("File1 Click"), 1);
    }

    void folderListOpensOnDoubleClickAndEnter() {
        auto& dirs = form_->DirListNamed("Dir1");
        QStringList shown;
        for (int i = 0; i < dirs.model()->rowCount(); ++i) shown << dirs.model()->index(i, 0).data().toString();
        // The rows are the chain from the root down to the open folder, followed by its
        // subfolders. Row 3, docs, is the open one.
        QCOMPARE(shown, QStringList({"/", "home", "ann", "docs", "old", "photos"}));
        QCOMPARE(dirs.currentIndex().row(), 3);

        // A click only highlights; a double-click opens.
        const QPoint old = dirs.visualRect(dirs.model()->index(4, 0)).center();
        QTest::mouseClick(dirs.viewport(), Qt::LeftButton, {}, old);
        QCOMPARE(rec_.opened.size(), 0u);
        qtest::DoubleClick(dirs.viewport(), old);
        // The earlier single click had left this list empty; the double-click adds exactly one
        // path, built from the whole chain and not from the row's text alone.
        QCOMPARE(rec_.opened, std::vector<std::string>{"/home/ann/docs/old"});
        dirs.setFocus();
        dirs.setCurrentIndex(dirs.model()->index(1, 0));
        QTest::keyClick(&dirs, Qt::Key_Return);
        QCOMPARE(rec_.opened.back(), std::string("/home"));
        // The list reports the wish to open a folder but does not go there itself, so its path has
        // not changed yet.
        QCOMPARE(rec_.Count("Dir1 Change"), 0);  // opening is the handler's business

        // Setting the path shows the folder and raises Change, once.
        QVERIFY(bool(dirs.SetPath("/home/ann/docs/old")));
        QCOMPARE(rec_.Count("Dir1 Change"), 1);
        QCOMPARE(dirs.currentIndex().data().toString(), QStringLiteral("old"));
        // Setting the path it already has succeeds without a second Change, so a handler that sets
        // the path again cannot start a loop.
        QVERIFY(bool(dirs.SetPath("/home/ann/docs/old")));
        QCOMPARE(rec_.Count("Dir1 Change"), 1);
        QVERIFY(!dirs.SetPath("/nowhere"));
        QCOMPARE(dirs.Path(), std::string("/home/ann/docs/old"));
    }

    void folderRowsStepRight() {
        auto& dirs = form_->DirListNamed("Dir1");
        // A highlighted row has another background, which firstInk would take for ink at the row's
        // left edge.
        dirs.clearSelection();
        const QImage img = dirs.viewport()->grab().toImage();
        // The first non-background column of each row moves right by the depth.
        auto firstInk = [&](int row) {
            const QRect r = dirs.visualRect(dirs.model()->index(row, 0));
            // Columns form the outer loop, so the first hit is the leftmost one whatever its
            // height in the row.
            for (int x = 0; x < r.width(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    if (!qtest::Near(img.pixel(x, y), QColor(0x40, 0x40, 0x40), 8)) return x;
            // Stands for a row with no ink at all.
            return -1;
        };
        // Taking differences removes the left margin that the rows share, leaving one step for
        // each level.
        QCOMPARE(firstInk(1) - firstInk(0), kFolderIndent);
        // Row 3 is three levels below the root, so it stands three steps further right.
        QCOMPARE(firstInk(3) - firstInk(0), 3 * kFolderIndent);
        QCOMPARE(firstInk(5), firstInk(4));  // the subfolders share one depth
    }

    void driveListChanges() {
        auto& drives = form_->DriveListNamed("Drive1");
        QCOMPARE(drives.count(), 2);
        QCOMPARE(drives.itemText(1), QStringLiteral("/media/usb [CLE]"));
        // Drive gives the bare path, while the row's text may carry a name in brackets after it,
        // as the second drive's does.
        QCOMPARE(drives.Drive(), std::string("/"));
        drives.setFocus();
        QTest::keyClick(&drives, Qt::Key_Down);
        QCOMPARE(drives.Drive(), std::string("/media/usb"));
        QCOMPARE(rec_.Count("Drive1 Change"), 1);
        // Already on the last of the two drives, so the key changes nothing and must not raise the
        // event again.
        QTest::keyClick(&drives, Qt::Key_Down);  // no further drive: no change
        QCOMPARE(rec_.Count("Drive1 Change"), 1);
    }

    // The drive list looks like the two other lists: their sunken edge, a flat field
    // in their colours, the drive's picture before its name; a plain drop button.
    void driveListLook() {
        const QImage img = qtest::Grab(W());
        const QRect drive(40, 80, 177, 21), files(232, 80, 209, 188);
        // Measures are taken from the widget's own constants, so the checks move along if the edge
        // or the button changes width.
        const int e = DriveCombo::kEdge;
        // The edge, pixel for pixel as File1's: its top left and bottom right corners.
        for (int i = 0; i < e; ++i) {
            // Walks diagonally inwards, one pixel for each ring of the edge.
            QCOMPARE(img.pixel(drive.left() + i, drive.top() + i), img.pixel(files.left() + i, files.top() + i));
            // QRect's right and bottom are the last pixels inside it, so no further one needs to
            // be subtracted.
            QCOMPARE(img.pixel(drive.right() - i, drive.bottom() - i),
                     img.pixel(files.right() - i, files.bottom() - i));
        }
        // The field's first and last rows inside the edge, left of the button, are the
        // list colour and nothing else: no gradient, no frame of the style's own.
        const QColor ground(0x40, 0x40, 0x40);
        // The last column of the field. The combo ends at column 216; taking off the edge and the
        // button's width leaves the pixel just before the button.
        const int fieldRight = drive.right() - e - DriveCombo::kButtonWidth;
        for (int y : {drive.top() + e, drive.bottom() - e})
            QCOMPARE(qtest::CountColour(img, QRect(drive.left() + e, y, fieldRight - drive.left() - e + 1, 1),
                                        ground, 0),
                     fieldRight - drive.left() - e + 1);
        // The drive's picture, then its name in the list's text colour.
        const QRect picture(drive.left() + e + 1, drive.top() + e, 20, drive.height() - 2 * e);
        // These are minimum counts of exact tones, enough to show that the drive's picture is
        // there without fixing its every pixel.
        QVERIFY(qtest::CountColour(img, picture, QColor(192, 192, 192), 0) >= 40);
        QVERIFY(qtest::CountColour(img, picture, QColor(0, 128, 0), 0) >= 4);
        const QRect name(drive.left() + e + kDriveTextLeft, drive.top() + e, 40, drive.height() - 2 * e);
        QVERIFY(qtest::CountColour(img, name, QColor(0xC0, 0xFF, 0xFF), 40) >= 5);
        // The button's arrow.
        const QRect button(fieldRight + 1, drive.top() + e, DriveCombo::kButtonWidth, drive.height() - 2 * e);
        QVERIFY(qtest::CountColour(img, button, QColor(0, 0, 0), 0) >= 7);
        // With the focus, the chosen drive is highlighted, as a list's chosen row.
        At("Drive1")->setFocus();
        // A second grab is needed because the first was taken before the list had the focus.
        const QImage lit = qtest::Grab(W());
        // Measured in the same rectangle as the name, so the highlight has to lie behind the text.
        QVERIFY(qtest::CountColour(lit, name, QColor(0, 0, 128), 0) > 100);
        // Each drive of the open list has its picture too.
        auto& drives = form_->DriveListNamed("Drive1");
        for (int i = 0; i < drives.count(); ++i) QVERIFY(!drives.itemIcon(i).isNull());
    }

    // A name longer than a list is cut at the list's edge, as the other build's lists
    // do, with no ellipsis: its letters run on to the last column.
    void longNamesAreClipped() {
        auto& files = form_->FileListNamed("File1");
        // Sixty wide letters are far more than the list's 209 pixels can hold.
        folders_->folders["/home/ann/docs"].push_back(fake::File(std::string(60, 'M') + ".txt"));
        files.Refresh();
        QCoreApplication::processEvents();  // the list lays its rows out
        const QModelIndexList found = files.model()->match(files.model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("MMM"), -1, Qt::MatchStartsWith);
        // Exactly one row may begin like this, so front() below is surely the new file.
        QCOMPARE(found.size(), 1);
        // A row out of sight would not be in the picture of the viewport.
        files.scrollTo(found.front());
        QCoreApplication::processEvents();
        const QImage img = files.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect row = files.visualRect(found.front());
        // The row must reach the last visible column; if it ended earlier, the strip measured
        // below would not belong to it.
        QVERIFY(row.right() >= files.viewport()->width() - 1);
        // The last columns of the row, above the dots an ellipsis would put on the
        // baseline: letters reach up there.
        const int ascent = QFontMetrics(files.font()).ascent();
        // The last eight columns, from two pixels below the row's top and four pixels shorter than
        // the ascent, which keeps the strip above the baseline.
        const QRect end(files.viewport()->width() - 8, row.top() + 2, 8, ascent - 4);
        QVERIFY(qtest::CountColour(img, end, QColor(0xC0, 0xFF, 0xFF), 60) > 8);
    }

    void progressBar_data() {
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("steps");
        QTest::newRow("start") << 100.0 << 0.0 << 0;
        QTest::newRow("half") << 200.0 << 100.0 << ProgressBarWidget::kSteps / 2;
        QTest::newRow("end") << 7.0 << 7.0 << ProgressBarWidget::kSteps;
        // A value left over from a larger maximum shows as a full bar: 5000 of 10 is held at the
        // last step.
        QTest::newRow("beyond a lowered max") << 10.0 << 5000.0 << ProgressBarWidget::kSteps;
        // Both numbers are kept as doubles: 4.0e9 does not fit a 32-bit int, yet a quarter of it
        // must still give a quarter of the steps.
        QTest::newRow("past int") << 4.0e9 << 1.0e9 << ProgressBarWidget::kSteps / 4;
        // Nothing is divided by a zero maximum; the bar stays empty.
        QTest::newRow("zero max") << 0.0 << 3.0 << 0;
    }
    // Max and Value return the doubles exactly as set, even when the value is beyond the maximum.
    // Only the inner step count, value() in lower case, is scaled and limited to kSteps.
    void progressBar() {
        QFETCH(double, max);
        QFETCH(double, value);
        QFETCH(int, steps);
        auto& bar = form_->ProgressBarNamed("ProgressBar1");
        bar.SetMax(max);
        bar.SetValue(value);
        QCOMPARE(bar.Max(), max);
        QCOMPARE(bar.Value(), value);
        QCOMPARE(bar.value(), steps);
    }

    // Between the two calls the old value 1000 stands above the new maximum 10. That moment must
    // not leave the bar stuck at full: 1 of 10 then gives a tenth of the steps.
    void progressBarGoesOnAfterALongerRun() {
        auto& bar = form_->ProgressBarNamed("ProgressBar1");
        bar.SetMax(1000);
        bar.SetValue(1000);
        // The next run sets a maximum below the value, then its own values.
        bar.SetMax(10);
        bar.SetValue(1);
        QCOMPARE(bar.value(), ProgressBarWidget::kSteps / 10);
        QCOMPARE(bar.Max(), 10.0);
    }

    void progressBarRepaintsWhileBusyAtABoundedRate() {
        auto& bar = form_->ProgressBarNamed("ProgressBar1");
        bar.SetVisible(true);
        // Lets the first painting of the newly shown bar pass before the counting starts.
        QTest::qWait(50);
        int paints = 0;
        struct Counter : QObject {
            int& n;
            explicit Counter(int& c) : n(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                n += e->type() == QEvent::Paint;
                // Returning false lets the event go on to the bar, so counting does not stop it
                // from painting.
                return false;
            }
        } counter(paints);
        bar.installEventFilter(&counter);
        // A busy loop with no event loop, as the engine's.
        QElapsedTimer t;
        t.start();
        bar.SetMax(200000);
        // No events are processed in this loop, so any painting counted has to come from SetValue
        // itself.
        for (int i = 1; i <= 200000; ++i) bar.SetValue(i);
        const qint64 ms = t.elapsed();
        // The end shows before the event loop runs again.
        QCOMPARE(bar.value(), ProgressBarWidget::kSteps);
        bar.removeEventFilter(&counter);
        QVERIFY(paints >= 1);
        // At most one paint for each interval, with two to spare: a loop lasting ten intervals may
        // paint up to 12 times, against 200000 calls.
        QVERIFY2(paints <= ms / ProgressBarWidget::kRepaintMs + 2,
                 qPrintable(QString("%1 paints in %2 ms").arg(paints).arg(ms)));
    }

    // The window repaints only what changed: the screen then shows what a picture of
    // the whole window shows, after each change.
    void partPicturesShowTheWholeWindow() {
        auto& bar = form_->ProgressBarNamed("ProgressBar1");
        auto& label = form_->LabelNamed("Label1");
        // Reads the pixels the screen really holds, which keep any stale part that was not
        // repainted.
        const auto onScreen = [&] {
            return W().screen()->grabWindow(W().winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Processes waiting repaints, then compares the screen with a fresh picture of the whole
        // window. A failed check returns from this lambda only, so the test still goes through the
        // later steps.
        const auto same = [&](const QString& after) {
            QCoreApplication::processEvents();
            const QImage shown = onScreen(), whole = qtest::Grab(W());
            // The loops use the same coordinates in both pictures, so their sizes must match
            // first.
            QCOMPARE(shown.size(), whole.size());
            int differ = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != whole.pixel(x, y);
            QVERIFY2(differ == 0, qPrintable(QString("%1 pixels differ after %2").arg(differ).arg(after)));
        };
        label.SetCaption("Destruction en cours");
        label.SetVisible(true);
        bar.SetVisible(true);
        bar.SetMax(1000);
        same("the bar shown");
        // Forward in small and large steps, to the end, then a new run from the start.
        for (double value : {1.0, 5.0, 240.0, 244.0, 600.0, 999.0, 1000.0, 3.0, 500.0}) {
            // The list mixes a step of 4 units with jumps of hundreds, and falls from 1000 to 3,
            // where part of the filled area has to be cleared again.
            bar.SetValue(value);
            same(QString("the bar at %1").arg(value));
        }
        label.SetCaption("rapport.doc a été détruit");
        same("a new caption");
        form_->ControlNamed("ImaDetruit1").SetVisible(false);
        same("a picture hidden");
        form_->ControlNamed("ImaDetruit1").SetVisible(true);
        // Two separate areas change before one check, so both must be repainted in the same round.
        bar.SetVisible(false);
        same("a picture and the bar shown again");
    }
};

// Line breaking on its own: one character is one pixel wide.
class LinesTest : public QObject {
    Q_OBJECT
private slots:
    // Widths count characters, since the measuring function passed in lines() returns the length
    // of the text.
    void lines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << "ab cd" << 10 << true << QStringList{"ab cd"};
        // "ab cd" is exactly five wide: a line that just fills the width still fits.
        QTest::newRow("between words") << "ab cd ef" << 5 << true << QStringList{"ab cd", "ef"};
        // The three blanks belong to neither line once the break falls on them.
        QTest::newRow("blanks at the break are dropped") << "ab   cd" << 4 << true << QStringList{"ab", "cd"};
        QTest::newRow("inner blanks kept") << "a  b" << 4 << true << QStringList{"a  b"};
        QTest::newRow("word too wide stays whole") << "abcdefgh ij" << 4 << true
                                                   << QStringList{"abcdefgh", "ij"};
        // Six blanks fill the width of six, so the word moves down while the blanks remain as the
        // first line. Blanks at a break inside the text would vanish instead.
        QTest::newRow("opening blanks keep the first line") << "      ab" << 6 << true
                                                            << QStringList{"      ", "ab"};
        QTest::newRow("opening blanks with room") << "  ab" << 6 << true << QStringList{"  ab"};
        // A carriage return with its newline ends one line, not two.
        QTest::newRow("line ends") << "ab\r\ncd\ne" << 10 << true << QStringList{"ab", "cd", "e"};
        // Without wrapping the width of 3 has no effect.
        QTest::newRow("no wrap") << "ab cd ef" << 3 << false << QStringList{"ab cd ef"};
        // Empty text gives one empty line, not an empty list.
        QTest::newRow("empty") << "" << 5 << true << QStringList{""};
    }
    void lines() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, wrap);
        QFETCH(QStringList, lines);
        QCOMPARE(LayOutLines(text, width, wrap, [](const QString& s) { return double(s.size()); }),
                 lines);
    }

    void hotSpotOfACursorFile() {
        // The smallest file of this format: a header of 6 bytes and one entry of 16.
        QByteArray cur(6 + 16, '\0');
        // The type field at byte 2 is 2 for a cursor; byte 4 holds the number of pictures.
        cur[2] = 2;
        cur[4] = 1;
        // In a cursor's entry, bytes 10 and 12 start the two little-endian halves of the hot spot,
        // across and down.
        cur[10] = 12;
        cur[12] = 1;
        QPoint hot;
        QVERIFY(CursorHotSpot(cur, hot));
        QCOMPARE(hot, QPoint(12, 1));
        QByteArray ico = cur;
        ico[2] = 1;  // an icon file has no hot spot
        QVERIFY(!CursorHotSpot(ico, hot));
        // Ten bytes end just before the hot spot begins, so the data must be refused and not read
        // past its end.
        QVERIFY(!CursorHotSpot(cur.left(10), hot));
    }

    // The artwork is decoded without Qt's image plugins: the same pixels as Qt's own
    // readers give, transparency included, and nothing from a file cut short.
    void artDecodedAsQtReadsIt_data() {
        QTest::addColumn<QString>("file");
        for (const char* f : {"background.gif", "hand.cur", "quit_rest.bmp", "quit_hover.bmp", "destroy_rest.bmp",
                              "destroy_hover.bmp", "about_rest.bmp", "about_hover.bmp"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void artDecodedAsQtReadsIt() {
        QFETCH(QString, file);
        QFile f(QStringLiteral(":/zk/art/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        const QByteArray suffix = file.section(QLatin1Char('.'), -1).toLatin1();
        const QImage ours = DecodeArt(data, suffix.toStdString());
        const QImage theirs = QImage::fromData(data, suffix.toUpper().constData());
        QVERIFY(!ours.isNull());
        QVERIFY(!theirs.isNull());
        QCOMPARE(ours.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 theirs.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QVERIFY(DecodeArt(data.left(data.size() / 2), suffix.toStdString()).isNull());
        QVERIFY(DecodeArt(data.left(20), suffix.toStdString()).isNull());
    }
    // The window icon's entries, masked, are the pictures of their PNG copies.
    void windowIconEntriesAreTheirPngCopies() {
        QFile f(QStringLiteral(":/zk/art/shredder.ico"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ico = f.readAll();
        for (int size : {16, 32}) {
            const QImage png(QStringLiteral(":/zk/art/shredder-%1.png").arg(size));
            const QImage entry = DecodeIconEntry(ico, size);
            QVERIFY(!png.isNull());
            QCOMPARE(entry.size(), QSize(size, size));
            QCOMPARE(entry.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     png.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        QVERIFY(DecodeIconEntry(ico, 20).isNull());
        // The directory and the first header, not its pixels.
        QVERIFY(DecodeIconEntry(ico.left(6 + 16 * 5 + 40), 32).isNull());
        const QIcon icon = WindowIcon("shredder");
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    }
};

// Two test classes share one application, so main is written out here. PrepareQt comes before the
// application object is made and StyleApplication after it.
int main(int argc, char** argv) {
    PrepareQt();
    QApplication app(argc, argv);
    StyleApplication();
    int failed = 0;
    {
        LinesTest lines;
        // Combining the results with "or" runs the second class even if the first fails, and keeps
        // the exit code nonzero if either did. It is not a total: 1 and 3 failures give 3.
        failed |= QTest::qExec(&lines, argc, argv);
    }
    {
        FormsTest forms;
        failed |= QTest::qExec(&forms, argc, argv);
    }
    return failed;
}

#include "qt_forms_test.moc"
