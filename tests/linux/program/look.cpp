// zk_program_look X Y CONTROL [--caption TEXT] [--path FOLDER] [--select NAME] [--panel]
//                             [--hide NAME] [--row NAME] [--wait SECONDS] [--save DIR]
//
// Tells whether the main window whose top-left corner is at X, Y on the screen shows
// CONTROL (a control of the window itself: Label1, Dir1, File1, Frame1, ImaDetruit2...)
// as the backend draws it in a given state: the window is built here from its design,
// put in that state, drawn off screen, and its CONTROL rectangle compared with the
// screen's pixels until they agree or the wait runs out. The state starts as the
// program starts; --caption shows Label1 with TEXT, --path opens FOLDER in both lists,
// --select selects NAME in File1, --panel shows Frame1, --hide hides the control NAME
// (a resting picture: the lit one beneath shows). With --row, prints the screen
// position of the middle of the row NAME of CONTROL, for the pointer to go there.
// Exit 0 when the pixels agree, 1 when not (with both pictures in DIR when --save is
// given), 2 on a bad request.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QAbstractItemView>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/form_window.h"
#include "platform/linux/qt/look.h"
#include "platform/linux/qt/widgets.h"
#include "platform/system.h"
#include "tests/linux/program/offscreen_form.h"

using namespace zk;
using namespace zk::qtui;

namespace {

struct Request {
    int x = 0, y = 0;
    std::string control;
    std::optional<std::string> caption, path, select, row;
    std::vector<std::string> hide;
    bool panel = false;
    double wait = 10;
    QString save;
};

int Bad(const char* why) {
    std::fprintf(stderr, "zk_program_look: %s\n", why);
    return 2;
}

bool Parse(int argc, char** argv, Request& r) {
    if (argc < 4) return false;
    r.x = std::atoi(argv[1]);
    r.y = std::atoi(argv[2]);
    r.control = argv[3];
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--panel") {
            r.panel = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--caption") r.caption = v;
        else if (a == "--path") r.path = v;
        else if (a == "--select") r.select = v;
        else if (a == "--row") r.row = v;
        else if (a == "--hide") r.hide.push_back(v);
        else if (a == "--wait") r.wait = std::atof(v.c_str());
        else if (a == "--save") r.save = QString::fromLocal8Bit(v.c_str());
        else return false;
    }
    return true;
}

QModelIndex Row(QAbstractItemView& list, const std::string& name) {
    const auto found = list.model()->match(list.model()->index(0, 0), Qt::DisplayRole,
                                           QString::fromUtf8(name.c_str()), 2, Qt::MatchExactly);
    return found.size() == 1 ? found.front() : QModelIndex();
}

QImage Draw(QWidget& window, QRect r) {
    QImage image(r.size(), QImage::Format_RGB32);
    window.render(&image, QPoint(), QRegion(r));
    return image;
}

// Pixels that differ, and the largest difference of one colour channel.
int Differ(const QImage& a, const QImage& b, int& worst) {
    int n = 0;
    worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            n += d != 0;
            worst = std::max(worst, d);
        }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    Request r;
    if (!Parse(argc, argv, r)) return Bad("bad arguments");

    PrepareQt();
    QApplication qt(argc, argv);
    StyleApplication();

    // Whatever folder this runs in: the lists are put at --path explicitly, so a
    // program that ignored the folder it was started in would not look the same.
    const auto folders = MakeSystemFolders();
    FormWindow form(Form1Design(), folders.get());
    QWidget& window = ShowOffscreen(form);

    auto& dirs = form.DirListNamed("Dir1");
    auto& files = form.FileListNamed("File1");
    if (r.path) {
        if (!dirs.SetPath(*r.path) || !files.SetPath(*r.path)) return Bad("cannot open --path");
        if (dirs.Path() != *r.path || files.Path() != *r.path) return Bad("--path not taken as is");
    }
    if (r.select) {
        const QModelIndex item = Row(files, *r.select);
        if (!item.isValid()) return Bad("no such file to select");
        files.setCurrentIndex(item);
        if (files.FileName() != *r.select) return Bad("the selection did not take");
    }
    if (r.panel) form.ControlNamed("Frame1").SetVisible(true);
    for (const std::string& name : r.hide) form.ControlNamed(name).SetVisible(false);

    QWidget* widget = form.Widget(r.control);
    const ControlDesign* design = nullptr;
    for (const ControlDesign& c : Form1Design().controls)
        if (c.name == r.control && c.container == "Form1") design = &c;
    if (!design) return Bad("no such control on the window");
    const QRect rect = PixelRect(*design);
    if (widget && widget->geometry() != rect) return Bad("the control is not where its design puts it");

    // What the control looks like without the caption, to be sure the caption shows.
    QCoreApplication::processEvents();
    const QImage bare = Draw(window, rect);
    if (r.caption) {
        form.LabelNamed("Label1").SetCaption(*r.caption);
        form.LabelNamed("Label1").SetVisible(true);
    }
    QCoreApplication::processEvents();
    const QImage expected = Draw(window, rect);
    int worst = 0;
    if (r.caption && !r.caption->empty() && Differ(bare, expected, worst) == 0)
        return Bad("the caption leaves no mark in the label's rectangle");

    QScreen* screen = QGuiApplication::primaryScreen();
    QElapsedTimer clock;
    clock.start();
    QImage actual;
    int differ = 0;
    for (;;) {
        actual = screen->grabWindow(0, r.x + rect.x(), r.y + rect.y(), rect.width(), rect.height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
        if (actual.size() != expected.size()) return Bad("the rectangle is not on the screen");
        differ = Differ(actual, expected, worst);
        if (differ == 0 || static_cast<double>(clock.elapsed()) > r.wait * 1000) break;
        QThread::msleep(40);
    }

    if (differ != 0) {
        std::fprintf(stderr, "%s differs from its expected drawing in %d of %d pixels (largest step %d)\n",
                     r.control.c_str(), differ, rect.width() * rect.height(), worst);
        if (!r.save.isEmpty()) {
            QDir().mkpath(r.save);
            static const QString stamp = QString::number(QCoreApplication::applicationPid());
            const QString base = r.save + QStringLiteral("/") + QString::fromStdString(r.control) +
                                 QStringLiteral("-") + stamp;
            expected.save(base + QStringLiteral("-expected.png"));
            actual.save(base + QStringLiteral("-actual.png"));
            std::fprintf(stderr, "pictures: %s-{expected,actual}.png\n", qPrintable(base));
        }
        return 1;
    }

    if (r.row) {
        auto* list = qobject_cast<QAbstractItemView*>(widget);
        if (!list) return Bad("--row needs a list");
        const QModelIndex item = Row(*list, *r.row);
        if (!item.isValid()) return Bad("no such row");
        const QRect at = list->visualRect(item);
        if (!list->viewport()->rect().contains(at)) return Bad("the row is scrolled out of sight");
        const QPoint p = list->viewport()->mapTo(&window, at.center());
        std::printf("%d %d\n", r.x + p.x(), r.y + p.y());
    }
    return 0;
}
