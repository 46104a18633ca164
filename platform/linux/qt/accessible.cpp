#include "platform/linux/qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <map>
#include <vector>

#include "forms/accessible.h"
#include "platform/linux/qt/form_window.h"
#include "platform/linux/qt/look.h"

namespace zk::qtui {
namespace {

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

class SurfaceAccessible;

// The surfaces alive, by the object Qt asks about (its factory is handed a bare
// QObject), each with the interface made for it once one is.
struct KnownSurface {
    Surface* surface = nullptr;
    SurfaceAccessible* accessible = nullptr;
};
std::map<const QObject*, KnownSurface>& Surfaces() {
    static std::map<const QObject*, KnownSurface> surfaces;
    return surfaces;
}

// One painted control of a surface.
class PaintedAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedAccessible(Surface& surface, const PaintedControl& control)
        : surface_(&surface), control_(control) {}

    std::string_view Name() const { return control_.Design().name; }

    bool isValid() const override { return !surface_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return surface_ ? surface_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return surface_ ? QAccessible::queryAccessibleInterface(surface_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const ControlDesign& d = control_.Design();
        switch (t) {
            case QAccessible::Name: return QString::fromStdString(AccessibleName(d, control_.Caption()));
            case QAccessible::Description: return QString::fromStdString(AccessibleDescription(d));
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!surface_) return {};
        const QRect r = PixelRect(control_.Design());
        return QRect(surface_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        switch (control_.Design().access) {
            case Access::Command: return QAccessible::Button;
            case Access::Status: return QAccessible::StatusBar;
            case Access::Link: return QAccessible::Link;
            default: return QAccessible::StaticText;
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!control_.Visible() || !surface_ || !surface_->isVisible()) s.invisible = true;
        if (Acts(control_.Design())) s.focusable = false;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && Acts(control_.Design()))
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionDescription(const QString&) const override {
        return QStringLiteral("Activer");
    }
    void doAction(const QString& action) override {
        // As a click on it: the window's handler decides what follows.
        if (action == pressAction() && surface_ && control_.Visible())
            surface_->Form().Deliver(Name(), Event::Click);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<Surface> surface_;
    const PaintedControl& control_;
};

// A surface: its widgets, then its painted controls in the design's order.
class SurfaceAccessible final : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(Surface* surface)
        : QAccessibleWidget(surface, RoleOf(*surface)), surface_(surface) {
        if (const auto it = Surfaces().find(surface); it != Surfaces().end()) it->second.accessible = this;
        const FormDesign& design = surface->Form().Design();
        for (const ControlDesign& c : design.controls) {
            if (c.container != surface->Container() || !IsAccessible(c)) continue;
            if (const PaintedControl* p = surface->Form().Painted(c.name)) {
                auto* child = new PaintedAccessible(*surface, *p);
                QAccessible::registerAccessibleInterface(child);
                painted_.push_back(child);
            }
        }
    }
    ~SurfaceAccessible() override {
        if (const auto it = Surfaces().find(surface_); it != Surfaces().end() && it->second.accessible == this)
            it->second.accessible = nullptr;
        for (PaintedAccessible* p : painted_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(p));
    }

    PaintedAccessible* Find(std::string_view name) const {
        for (PaintedAccessible* p : painted_)
            if (p->Name() == name) return p;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const Surface* s = surface_;
        if (s->Container() == s->Form().Design().name) return Utf8(s->Form().Design().accessibleName);
        if (const ControlDesign* c = s->Form().Design().Find(s->Container()))
            return QString::fromStdString(AccessibleName(*c, std::string(c->text)));
        return {};
    }
    int childCount() const override { return QAccessibleWidget::childCount() + int(painted_.size()); }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) return QAccessibleWidget::child(index);
        index -= widgets;
        return index < int(painted_.size()) ? painted_[std::size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < painted_.size(); ++i)
            if (painted_[i] == child) return QAccessibleWidget::childCount() + int(i);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    static QAccessible::Role RoleOf(const Surface& s) {
        return s.Container() == s.Form().Design().name ? QAccessible::Window : QAccessible::Grouping;
    }

    Surface* surface_;
    std::vector<PaintedAccessible*> painted_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    const auto it = Surfaces().find(object);
    return it == Surfaces().end() ? nullptr : new SurfaceAccessible(it->second.surface);
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

void SurfaceMade(Surface& surface) { Surfaces()[&surface] = {&surface, nullptr}; }
void SurfaceGone(Surface& surface) { Surfaces().erase(&surface); }

void AnnounceChange(Surface& surface, const PaintedControl& control) {
    if (!QAccessible::isActive() || !IsAccessible(control.Design())) return;
    (void)QAccessible::queryAccessibleInterface(&surface);  // made here if it is not yet
    const auto it = Surfaces().find(&surface);
    SurfaceAccessible* s = it == Surfaces().end() ? nullptr : it->second.accessible;
    PaintedAccessible* p = s ? s->Find(control.Design().name) : nullptr;
    if (!p) return;
    QAccessibleEvent shown(p, control.Visible() ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent named(p, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

}  // namespace zk::qtui
