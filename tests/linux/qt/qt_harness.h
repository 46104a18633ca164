#pragma once
// What the Qt backend's tests share: the application set up as the program sets it
// up, a folder tree in memory, a sink that writes events down, and ways to look at pictures.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "forms/strokes.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/form_window.h"
#include "tests/fakes/fake_lists.h"

namespace zk::qtest {

// The folders of an imagined home: the lists start in /home/ann/docs.
inline void FillHome(fake::FakeFolders& f) {
    using fake::Dir;
    using fake::File;
    f.current = "/home/ann/docs";
    f.Add("/", {Dir("home"), Dir("tmp"), Dir("media")});
    f.Add("/home", {Dir("ann")});
    f.Add("/home/ann", {Dir("docs")});
    f.Add("/home/ann/docs", {Dir("photos"), Dir("old"), File("b.txt"), File("a.txt"),
                             File(".secret", true), File("rapport.doc")});
    f.Add("/home/ann/docs/old", {File("x.bin")});
    f.Add("/home/ann/docs/photos", {});
    f.Add("/media", {Dir("usb")});
    f.Add("/media/usb", {File("cle.txt")});
    f.volumes = {{"/", "/", ""}, {"/media/usb", "/media/usb", "CLE"}};
}

// Every event a form delivers, as "control Event".
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::string> opened;  // folders opened in a folder list

    void Attach(qtui::FormWindow& form) {
        form.SetSink([this](std::string_view control, Event e, const MouseArgs&) {
            events.push_back(std::string(control) + " " + Name(e));
        });
        form.SetOnDirOpen([this](std::string_view, const std::string& path) { opened.push_back(path); });
    }
    static const char* Name(Event e) {
        switch (e) {
            case Event::MouseMove: return "MouseMove";
            case Event::MouseDown: return "MouseDown";
            case Event::MouseUp: return "MouseUp";
            case Event::Click: return "Click";
            case Event::DblClick: return "DblClick";
            case Event::Change: return "Change";
        }
        return "?";
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }
};

inline QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where a horizontal line shows against where the shared pixel rule puts it, its
// container's top-left at origin: every pixel of it in its colour, none of that colour
// in the rows just above and below it or in the column past its second end.
inline QStringList HorizontalLineFaults(const QImage& img, const ControlDesign& d, QPoint origin) {
    QStringList faults;
    const Strokes s = StrokesOf(d);
    if (s.count != 1) return {QStringLiteral("not one box")};
    const QRect box = QRect(QPoint(s.boxes[0].left, s.boxes[0].top),
                            QPoint(s.boxes[0].right - 1, s.boxes[0].bottom - 1))
                          .translated(origin);
    const QColor colour(int(d.foreColor & 0xFF), int(d.foreColor >> 8 & 0xFF), int(d.foreColor >> 16 & 0xFF));
    const auto expect = [&](QRect r, bool in, const char* where) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((QColor(img.pixel(x, y)) == colour) != in)
                    faults << QStringLiteral("%1 (%2, %3)").arg(where).arg(x).arg(y);
    };
    expect(box, true, "missing at");
    expect(QRect(box.left(), box.top() - 1, box.width(), 1), false, "above at");
    expect(QRect(box.left(), box.bottom() + 1, box.width(), 1), false, "below at");
    const int past = d.x2 > d.left ? box.right() + 1 : box.left() - 1;
    expect(QRect(past, box.top(), 1, box.height()), false, "past the end at");
    return faults;
}

inline QImage Art(const char* file) {
    return QImage(QStringLiteral(":/zk/art/") + QLatin1String(file)).convertToFormat(QImage::Format_RGB32);
}

inline bool Near(QRgb a, QColor b, int tolerance = 2) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// How many pixels of the rectangle are (nearly) of the colour.
inline int CountColour(const QImage& img, QRect r, QColor c, int tolerance = 2) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += Near(img.pixel(x, y), c, tolerance);
    return n;
}

// One mouse event with its own time stamp (milliseconds), as a window system sends it.
inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, quint64 time) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}

// QTest's double-click sends the double-click event alone and leaves the button held
// for the tests that follow; this gives the whole sequence and lets the button go.
inline void DoubleClick(QWidget* w, QPoint pos) {
    QTest::mouseClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

inline void ShowAndWait(QWidget& w) {
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

}  // namespace zk::qtest

// The program's own set-up around a test object.
#define ZK_QT_TEST_MAIN(TestClass)                \
    int main(int argc, char** argv) {             \
        zk::qtui::PrepareQt();                    \
        QApplication app(argc, argv);             \
        zk::qtui::StyleApplication();             \
        TestClass test;                           \
        return QTest::qExec(&test, argc, argv);   \
    }
