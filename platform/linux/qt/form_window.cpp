#include "platform/linux/qt/form_window.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStyleHints>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "forms/strokes.h"
#include "platform/linux/qt/accessible.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/look.h"
#include "platform/linux/qt/text_lines.h"
#include "platform/linux/qt/widgets.h"
#include "platform/linux/qt/x11.h"

namespace zk::qtui {
namespace {

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Does not return, so callers use what they looked up without another check. The names are
// string_views with no closing zero, hence the explicit lengths.
[[noreturn]] void NoSuchControl(const FormDesign& form, std::string_view name, const char* kind) {
    std::fprintf(stderr, "%.*s has no %s named %.*s\n", int(form.name.size()), form.name.data(),
                 kind, int(name.size()), name.data());
    std::abort();
}

// Takes a single button as well as a set: presses and releases pass the button that changed, moves
// pass the ones held down.
int Buttons(Qt::MouseButtons b) {
    int bits = kNoButton;
    if (b & Qt::LeftButton) bits |= kLeftButton;
    if (b & Qt::RightButton) bits |= kRightButton;
    if (b & Qt::MiddleButton) bits |= kMiddleButton;
    return bits;
}

// One bit per key: Ctrl and Alt together give 2 | 4 = 6.
int Shift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// ---- windowless controls ----

PaintedControl::PaintedControl(FormWindow& form, const ControlDesign& design)
    : WindowlessControl(form, design) {
    if (design.fontSize > 0) font_ = DesignFont(form.Design(), design);
    if (!design.picture.empty()) picture_ = Picture(design.picture);
}

// The pixels the control may touch, which Invalidate repaints. Were it smaller than what Paint
// draws, stale pixels would stay behind when the control changes or is hidden.
QRect PaintedControl::Reach() const {
    QRect r = PixelRect(Design());
    // A picture is drawn at its own size from the corner; strokes may pass the edges.
    if (!picture_.isNull()) r |= QRect(r.topLeft(), picture_.deviceIndependentSize().toSize());
    const PixelBox strokes = StrokeBounds(Design());
    if (!strokes.Empty())
        r |= QRect(strokes.left, strokes.top, strokes.right - strokes.left, strokes.bottom - strokes.top);
    return r;
}

// Measured with the font PaintLabel draws in, so a line that fits here also fits when painted.
QStringList PaintedControl::Lines() const {
    const QFontMetricsF metrics(font_);
    return LayOutLines(QString::fromStdString(Caption()), PixelRect(Design()).width(),
                       Design().wordWrap,
                       [&](const QString& s) { return metrics.horizontalAdvance(s); });
}

void PaintedControl::Paint(QPainter& painter) const {
    switch (Design().kind) {
        case Kind::Label: PaintLabel(painter); break;
        case Kind::Picture:
            painter.drawPixmap(PixelRect(Design()).topLeft(), picture_);
            break;
        case Kind::Line:
        case Kind::Shape: PaintStrokes(painter); break;
        default: break;
    }
}

void PaintedControl::PaintLabel(QPainter& painter) const {
    const ControlDesign& design = Design();
    const QRect r = PixelRect(design);
    // The clip, font and pen set below must not reach the next control, which is painted with the
    // same painter.
    painter.save();
    painter.setClipRect(r);
    // Without a back colour, whatever was painted underneath shows through.
    if (BackColor() != kNoColor) painter.fillRect(r, ToColor(BackColor()));
    painter.setFont(font_);
    painter.setPen(ToColor(design.foreColor));
    const QFontMetricsF metrics(font_);
    // height() leaves out the font's leading, so lines follow each other without an extra gap.
    const int step = QFontMetrics(font_).height();
    int top = r.top();
    // Drawn from the top edge, line by line; what passes the bottom is clipped.
    for (const QString& line : Lines()) {
        // QRect::bottom() is the last row inside, so bottom() + 1 is the first one below. A box at
        // 10 that is 26 high has bottom() 35: with a step of 13, lines start at 10 and 23, and 36
        // ends the loop.
        if (top >= r.bottom() + 1) break;
        const int width = int(metrics.horizontalAdvance(line));
        int x = r.left();
        // A line wider than the box gets a negative offset and is cut on both sides: 80 in a box
        // of 60 starts 10 pixels left of it. Right-aligned, it would start 20 pixels left and lose
        // only its beginning.
        if (design.align == Align::Center) x += (r.width() - width) / 2;
        if (design.align == Align::Right) x = r.left() + r.width() - width;
        // drawText takes the baseline, not the top of the line, so the ascent is added.
        painter.drawText(QPointF(x, top + metrics.ascent()), line);
        top += step;
    }
    painter.restore();
}

// Straight strokes are filled as whole-pixel boxes, which needs no pen; only a slanted line is
// drawn with one, and only that part has painter state to restore. A box's right and bottom are
// exclusive: 2 to 5 is 3 pixels wide.
void PaintedControl::PaintStrokes(QPainter& painter) const {
    const Strokes s = StrokesOf(Design());
    const QColor color = ToColor(Design().foreColor);
    for (int i = 0; i < s.count; ++i) {
        const PixelBox& b = s.boxes[i];
        painter.fillRect(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top), color);
    }
    if (s.slanted) {
        painter.save();
        painter.setPen(QPen(color, s.width));
        painter.drawLine(s.x1, s.y1, s.x2, s.y2);
        painter.restore();
    }
}

// ---- surfaces ----

Surface::Surface(FormWindow& form, std::string_view container, QWidget* parent)
    : QWidget(parent),
      form_(form),
      container_(container),
      router_(
          form.Design(), container, [&form](std::string_view name) { return form.IsVisible(name); },
          [&form](std::string_view name, Event event, const MouseArgs& args) {
              form.Deliver(name, event, args);
          }),
      hand_(HandCursor()) {
    setMouseTracking(true);
    // What happens on a surface is its own: a press on a panel is no press on the window.
    setAttribute(Qt::WA_NoMousePropagation);
    SurfaceMade(*this);
}

Surface::~Surface() { SurfaceGone(*this); }

Cursor Surface::CursorAt(QPoint pixel) const {
    return router_.CursorAt(PixelToTwips(pixel.x()), PixelToTwips(pixel.y()));
}

// Touches the widget's cursor only when it changes, since this runs on every move. shown_ has to
// match what was last set here.
void Surface::ShowCursorAt(QPoint pixel) {
    const Cursor c = CursorAt(pixel);
    if (c == shown_) return;
    shown_ = c;
    if (c == Cursor::Hand)
        setCursor(hand_);
    else
        unsetCursor();
}

// The face goes first because it lies under everything. Child widgets are painted by Qt after
// their parent, so a windowed control covers the painted ones whatever their order in the design.
void Surface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFace(painter);
    for (const ControlDesign* c :
         PaintOrder(form_.Design(), container_,
                    [this](std::string_view name) { return form_.IsVisible(name); }))
        if (const PaintedControl* p = form_.Painted(c->name)) p->Paint(painter);
}

void Surface::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint p = event->position().toPoint();
    router_.Move(PixelToTwips(p.x()), PixelToTwips(p.y()), Buttons(event->buttons()),
                 Shift(event->modifiers()));
    // Asked after the router has run: a handler may have shown or hidden the control under the
    // pointer.
    ShowCursorAt(p);
}

void Surface::Press(QMouseEvent* event, bool isDouble) {
    event->accept();
    const QPoint p = event->position().toPoint();
    router_.Press(PixelToTwips(p.x()), PixelToTwips(p.y()), Buttons(event->button()), isDouble,
                  Shift(event->modifiers()));
    ShowCursorAt(p);
}

void Surface::mousePressEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double-click as a press and then once more as a
    // double-click; the router wants it once, marked. So the double-click is told here,
    // from the presses themselves, by the platform's own interval and distance.
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF at = event->globalPosition();
    // A press that completed a double-click cannot begin another, so four quick presses go out as
    // single, double, single, double. The time must be below the interval, while the distance may
    // equal its limit; it is the sum of both axes, so 3 across and 2 down count as 5.
    const bool isDouble =
        hasPress_ && !lastWasDouble_ && event->button() == lastButton_ &&
        event->timestamp() - lastPressTime_ < quint64(hints->mouseDoubleClickInterval()) &&
        (at - lastPressAt_).manhattanLength() <= hints->mouseDoubleClickDistance();
    // Recorded before Press runs any handler: one that processes events may bring in the next
    // press before Press returns.
    hasPress_ = true;
    lastWasDouble_ = isDouble;
    lastButton_ = event->button();
    lastPressTime_ = event->timestamp();
    lastPressAt_ = at;
    Press(event, isDouble);
}

// An equal timestamp means mousePressEvent has already handled this same click, so it is only
// accepted; passing it on would give the router the press twice.
void Surface::mouseDoubleClickEvent(QMouseEvent* event) {
    // Alone, without its press (the control pressed first has gone), it is the press.
    if (!hasPress_ || event->timestamp() != lastPressTime_)
        mousePressEvent(event);
    else
        event->accept();
}

void Surface::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QPoint p = event->position().toPoint();
    router_.Release(PixelToTwips(p.x()), PixelToTwips(p.y()), Buttons(event->button()),
                    Shift(event->modifiers()));
    ShowCursorAt(p);
}

// Painted controls are no widgets and have no tooltip of their own in Qt, so the surface finds the
// control under the pointer and shows its text.
bool Surface::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const ControlDesign* c =
            router_.ControlAt(PixelToTwips(help->pos().x()), PixelToTwips(help->pos().y()));
        if (c && !c->tooltip.empty()) {
            // The rectangle makes Qt take the tip away once the pointer leaves the control.
            QToolTip::showText(help->globalPos(), Utf8(c->tooltip), this, PixelRect(*c));
        } else {
            // A tip still showing from a control the pointer has left goes away here.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

// ---- the window ----

FormWindow::FormWindow(const FormDesign& design, Folders* folders) : design_(design) {
    InstallAccessibility();
    Build(folders);
}

FormWindow::~FormWindow() = default;

QWidget& FormWindow::Window() { return *window_; }

void FormWindow::Build(Folders* folders) {
    // The lists start on one folder: it is read once.
    if (folders) listing_ = std::make_unique<SharedListing>(*folders);
    std::optional<SharedListing::Hold> start;
    if (listing_) start.emplace(*listing_);
    auto window = std::make_unique<WindowSurface>(*this, design_);
    surfaces_.emplace(std::string(design_.name), window.get());
    widgets_.emplace(std::string(design_.name), window.get());
    window_ = std::move(window);

    for (const ControlDesign& c : design_.controls)
        if (IsWindowless(c.kind))
            painted_.emplace(std::string(c.name), std::make_unique<PaintedControl>(*this, c));

    // Panels before what they hold; the table lists each container front to back.
    std::vector<const ControlDesign*> pending;
    for (const ControlDesign& c : design_.controls)
        if (!IsWindowless(c.kind)) pending.push_back(&c);
    std::stable_partition(pending.begin(), pending.end(),
                          [](const ControlDesign* c) { return c->kind == Kind::Frame; });
    for (const ControlDesign* c : pending) {
        Surface* parent = SurfaceOf(c->container);
        if (!parent) NoSuchControl(design_, c->container, "container");
        QWidget* w = MakeWidget(*c, parent);
        w->setObjectName(Utf8(c->name));
        // The description too: a drop-down list reads its value as its name.
        if (!c->accessibleName.empty()) {
            w->setAccessibleName(Utf8(c->accessibleName));
            w->setAccessibleDescription(Utf8(c->accessibleName));
        }
        w->setGeometry(PixelRect(*c));
        // A windowed control's pointer input is its own, never its container's.
        w->setAttribute(Qt::WA_NoMousePropagation);
        if (!c->visible) w->hide();
        widgets_.emplace(std::string(c->name), w);
        widgetControls_.emplace(std::string(c->name), std::make_unique<WidgetControl>(w));
    }
    // Raised from back to front, so the first row of each container ends on top.
    for (auto it = design_.controls.rbegin(); it != design_.controls.rend(); ++it)
        if (!IsWindowless(it->kind)) widgets_.at(std::string(it->name))->raise();

    // The focus goes round the lists and buttons in the design's order.
    const std::vector<const ControlDesign*> order = TabOrder(design_);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(Widget(order[i - 1]->name), Widget(order[i]->name));
    if (!order.empty()) Widget(order.front()->name)->setFocus(Qt::OtherFocusReason);
}

QWidget* FormWindow::MakeWidget(const ControlDesign& c, QWidget* parent) {
    const bool list = c.kind == Kind::FileList || c.kind == Kind::DriveList || c.kind == Kind::DirList;
    if (list && !listing_) NoSuchControl(design_, c.name, "folder service for the list");
    switch (c.kind) {
        case Kind::Frame: {
            auto* panel = new PanelSurface(*this, c, parent);
            surfaces_.emplace(std::string(c.name), panel);
            return panel;
        }
        case Kind::ProgressBar: return typed_[std::string(c.name)].progressBar = new ProgressBarWidget(parent);
        case Kind::FileList: return typed_[std::string(c.name)].fileList = new FileListWidget(*this, c, parent);
        case Kind::DriveList: return typed_[std::string(c.name)].driveList = new DriveCombo(*this, c, parent);
        case Kind::DirList: return typed_[std::string(c.name)].dirList = new DirListWidget(*this, c, parent);
        case Kind::Button: return new PanelButton(*this, c, parent);
        default: NoSuchControl(design_, c.name, "windowed control");
    }
}

Surface* FormWindow::SurfaceOf(std::string_view container) const {
    const auto it = surfaces_.find(container);
    return it == surfaces_.end() ? nullptr : it->second;
}

QWidget* FormWindow::Widget(std::string_view name) const {
    const auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

PaintedControl* FormWindow::Painted(std::string_view name) const {
    const auto it = painted_.find(name);
    return it == painted_.end() ? nullptr : it->second.get();
}

// The zk:: is needed: inside the class the plain name finds the member, which hides the free
// function.
Control& FormWindow::ControlNamed(std::string_view name) { return zk::ControlNamed(*this, name); }
Label& FormWindow::LabelNamed(std::string_view name) { return zk::LabelNamed(*this, name); }

FormWindow::Typed FormWindow::TypedNamed(std::string_view name) const {
    const auto it = typed_.find(name);
    return it == typed_.end() ? Typed{} : it->second;
}

namespace {
template <class T>
T& Present(const FormWindow& form, T* widget, std::string_view name, const char* kind) {
    if (!widget) NoSuchControl(form.Design(), name, kind);
    return *widget;
}
}  // namespace

ProgressBarWidget& FormWindow::ProgressBarNamed(std::string_view name) {
    return Present(*this, TypedNamed(name).progressBar, name, "progress bar");
}
DriveCombo& FormWindow::DriveListNamed(std::string_view name) {
    return Present(*this, TypedNamed(name).driveList, name, "drive list");
}
DirListWidget& FormWindow::DirListNamed(std::string_view name) {
    return Present(*this, TypedNamed(name).dirList, name, "folder list");
}
FileListWidget& FormWindow::FileListNamed(std::string_view name) {
    return Present(*this, TypedNamed(name).fileList, name, "file list");
}

ControlViews FormWindow::Find(std::string_view name) {
    ControlViews v;
    if (PaintedControl* p = Painted(name)) {
        v.control = p;
        if (p->Design().kind == Kind::Label) v.label = p;
        return v;
    }
    const auto it = widgetControls_.find(name);
    if (it != widgetControls_.end()) v.control = it->second.get();
    const Typed t = TypedNamed(name);
    v.progressBar = t.progressBar;
    v.driveList = t.driveList;
    v.dirList = t.dirList;
    v.fileList = t.fileList;
    return v;
}

// Tells the control's own state. isVisible() would be false for all children until the window is
// shown, and for those in a hidden panel; isHidden() is not affected by the parents.
bool FormWindow::IsVisible(std::string_view name) const {
    if (const PaintedControl* p = Painted(name)) return p->Visible();
    if (const QWidget* w = Widget(name)) return !w->isHidden();
    return false;
}

// While a run goes on the event loop turns only for repaints and the window
// manager; whatever else still reaches a window (an assistive technology's action)
// does not run a handler in the middle of the overwrite.
void FormWindow::Deliver(std::string_view control, Event event, const MouseArgs& args) {
    if (sink_ && !RunGoingOn()) sink_(control, event, args);
}

void FormWindow::OpenFolder(std::string_view control, const std::string& path) {
    if (onDirOpen_ && !RunGoingOn()) onDirOpen_(control, path);
}

void FormWindow::Closed() {
    if (onClose_) onClose_();
}

void FormWindow::Invalidate(const ControlDesign& control) {
    Surface* s = SurfaceOf(control.container);
    if (!s) return;
    // Only the control's own pixels: nothing else of the window needs a new picture.
    if (const PaintedControl* painted = Painted(control.name)) {
        s->update(painted->Reach());
        AnnounceChange(*s, *painted);
    } else {
        s->update();
    }
}

void FormWindow::Show() {
    QWidget& w = *window_;
    // Without the window system's scaling: the design's pixels are the screen's.
    w.setFixedSize(Px(design_.clientWidth), Px(design_.clientHeight));
    // A negative left or top in the design leaves the placing to the window system.
    if (design_.left >= 0 && design_.top >= 0)
        w.setGeometry(Px(design_.left), Px(design_.top), Px(design_.clientWidth),
                      Px(design_.clientHeight));
    KeepOffTaskbar(&w);
    if (design_.border == Border::FixedTool) MakeToolWindow(&w);
    if (design_.title.empty()) ClearTitle(&w);
    w.show();
    // A window the program opens is the one the user works in next, as a newly
    // shown form is; window managers do not all give the focus to it by themselves.
    w.activateWindow();
}

}  // namespace zk::qtui
