#pragma once
// A window built from its design table, the way a forms runtime builds a form.
//
// Windowless controls (labels, pictures, lines, shapes) have no widget: they are
// painted on their container, back to front, beneath every windowed control of that
// container, and the container's pointer input goes through the shared router, which
// names the control that takes it. Windowed controls (panel, progress bar, lists,
// buttons) are real widgets placed by the design. Every event ends in one sink, keyed
// by the design's control names, where the window's handlers take it.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls.h"
#include "forms/design.h"
#include "forms/events.h"
#include "forms/lookup.h"
#include "forms/lists.h"
#include "forms/router.h"
#include "platform/folders.h"
#include "platform/forms.h"

class QPainter;

namespace zk::qtui {

class FormWindow;

// A windowless control: its run-time state, and how it is painted.
class PaintedControl final : public WindowlessControl {
public:
    PaintedControl(FormWindow& form, const ControlDesign& design);

    // The caption broken into the lines that are painted, before clipping.
    QStringList Lines() const;
    QFont Font() const { return font_; }
    void Paint(QPainter& painter) const;
    // Every pixel of its container that it paints, in pixels of the container.
    QRect Reach() const;

private:
    void PaintLabel(QPainter& painter) const;
    void PaintStrokes(QPainter& painter) const;  // lines and outlines

    QFont font_;
    QPixmap picture_;
};

// The face of a container (the window itself, or a panel): its own look, then its
// windowless controls; its pointer input turned into the design's events.
class Surface : public QWidget {
public:
    Surface(FormWindow& form, std::string_view container, QWidget* parent);
    ~Surface() override;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    std::string_view Container() const { return container_; }
    FormWindow& Form() const { return form_; }
    PointerRouter& Router() { return router_; }
    // The pointer shape the surface shows at a point of its own (pixels).
    Cursor CursorAt(QPoint pixel) const;

protected:
    virtual void PaintFace(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

    FormWindow& form_;

private:
    void Press(QMouseEvent* event, bool isDouble);
    void ShowCursorAt(QPoint pixel);

    std::string container_;
    PointerRouter router_;
    QCursor hand_;
    Cursor shown_ = Cursor::Arrow;
    // The last press, to tell the second press of a double-click.
    bool hasPress_ = false;
    bool lastWasDouble_ = false;
    Qt::MouseButton lastButton_ = Qt::NoButton;
    quint64 lastPressTime_ = 0;
    QPointF lastPressAt_;
};

// Visibility of a windowed control: the widget's own hidden flag, as the design's
// Visible property is the control's own whatever its container does.
class WidgetControl final : public Control {
public:
    explicit WidgetControl(QWidget* widget) : widget_(widget) {}
    void SetVisible(bool visible) override { widget_->setVisible(visible); }
    bool Visible() const override { return !widget_->isHidden(); }

private:
    QWidget* widget_;
};

class ProgressBarWidget;
class DriveCombo;
class DirListWidget;
class FileListWidget;

class FormWindow final : public ControlLookup, public ControlHost {
public:
    using Sink = std::function<void(std::string_view control, Event event, const MouseArgs& args)>;
    // The user opened a folder in a folder list (double-click or Enter).
    using DirOpenFn = std::function<void(std::string_view control, const std::string& path)>;

    // folders serves the drive, folder and file lists, which start on its current
    // folder; a design without lists may pass nullptr.
    explicit FormWindow(const FormDesign& design, Folders* folders = nullptr);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    const FormDesign& Design() const { return design_; }
    QWidget& Window();
    // The window's own face, or a panel's.
    Surface* SurfaceOf(std::string_view container) const;
    // A windowed control's widget, or the window by its own name; nullptr otherwise.
    QWidget* Widget(std::string_view name) const;
    PaintedControl* Painted(std::string_view name) const;

    // The controls as the handlers see them; these abort on a name that the design
    // does not have with that kind, as a form file that does not load would.
    Control& ControlNamed(std::string_view name);
    Label& LabelNamed(std::string_view name);
    ProgressBarWidget& ProgressBarNamed(std::string_view name);
    DriveCombo& DriveListNamed(std::string_view name);
    DirListWidget& DirListNamed(std::string_view name);
    FileListWidget& FileListNamed(std::string_view name);
    ControlViews Find(std::string_view name) override;

    bool IsVisible(std::string_view name) const;
    SharedListing& Listing() override { return *listing_; }

    void SetSink(Sink sink) { sink_ = std::move(sink); }
    void SetOnDirOpen(DirOpenFn onDirOpen) { onDirOpen_ = std::move(onDirOpen); }
    // The user closed the window (its close button, or the system's close command).
    void SetOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    void Deliver(std::string_view control, Event event, const MouseArgs& args = {});
    void Raise(std::string_view control, Event event) override { Deliver(control, event); }
    void OpenFolder(std::string_view control, const std::string& path) override;
    void Closed();
    // Repaints the pixels the control paints, at the next paint.
    void Invalidate(const ControlDesign& control) override;

    // Shows the window where the design puts it (or where the system places new
    // windows), with the focus on the first control of the tab order.
    void Show();

private:
    void Build(Folders* folders);
    QWidget* MakeWidget(const ControlDesign& c, QWidget* parent);

    const FormDesign& design_;
    Sink sink_;
    DirOpenFn onDirOpen_;
    std::function<void()> onClose_;
    std::unique_ptr<SharedListing> listing_;

    std::map<std::string, std::unique_ptr<PaintedControl>, std::less<>> painted_;
    std::map<std::string, std::unique_ptr<WidgetControl>, std::less<>> widgetControls_;
    std::map<std::string, QWidget*, std::less<>> widgets_;
    // The lists and the progress bar by their own types, as they were made.
    struct Typed {
        ProgressBarWidget* progressBar = nullptr;
        DriveCombo* driveList = nullptr;
        DirListWidget* dirList = nullptr;
        FileListWidget* fileList = nullptr;
    };
    Typed TypedNamed(std::string_view name) const;
    std::map<std::string, Typed, std::less<>> typed_;
    std::map<std::string, Surface*, std::less<>> surfaces_;
    // Last: the widgets go first, while everything they paint from still exists.
    std::unique_ptr<Surface> window_;
};

}  // namespace zk::qtui
