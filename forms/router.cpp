// Hit-testing and the synthesis of classic mouse events for windowless controls.

#include "forms/router.h"

#include <utility>

namespace zk {
namespace {

// Lines and shapes let the pointer through to whatever lies beneath them.
bool TakesPointer(Kind k) { return k != Kind::Line && k != Kind::Shape; }

// Right and bottom edges are outside: left 300 and width 150 hold x from 300 to 449, so touching
// neighbours never share a point.
bool Holds(const ControlDesign& c, int x, int y) {
    return x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
}

}  // namespace

// The design lists controls front to back, so walking it backwards paints the front one last, on
// top.
std::vector<const ControlDesign*> PaintOrder(const FormDesign& form, std::string_view container,
                                             const VisibleFn& visible) {
    std::vector<const ControlDesign*> order;
    for (auto it = form.controls.rbegin(); it != form.controls.rend(); ++it)
        if (it->container == container && IsWindowless(it->kind) && visible(it->name))
            order.push_back(&*it);
    return order;
}

// The hit order points into the form's controls, so the design must outlive the router.
PointerRouter::PointerRouter(const FormDesign& form, std::string_view container,
                             VisibleFn visible, EventSink sink)
    : container_(container), visible_(std::move(visible)), sink_(std::move(sink)) {
    // Windowed controls always lie above the windowless ones of their container.
    for (bool windowless : {false, true})
        for (const auto& c : form.controls)
            if (c.container == container && IsWindowless(c.kind) == windowless &&
                TakesPointer(c.kind))
                hitOrder_.push_back(&c);
}

// First hit wins. Visibility is asked on each call, so a control hidden at run time stops taking
// the pointer at once.
const ControlDesign* PointerRouter::ControlAt(int x, int y) const {
    for (const ControlDesign* c : hitOrder_)
        if (Holds(*c, x, y) && visible_(c->name)) return c;
    return nullptr;
}

std::string_view PointerRouter::HitTest(int x, int y) const { return NameOf(ControlAt(x, y)); }

Cursor PointerRouter::CursorAt(int x, int y) const {
    const ControlDesign* c = ControlAt(x, y);
    return c ? c->cursor : Cursor::Arrow;
}

std::string_view PointerRouter::NameOf(const ControlDesign* target) const {
    return target ? target->name : std::string_view(container_);
}

// Container coordinates become the target's own: x 450 over a control at left 300 arrives as 150.
// During a capture they can be negative or exceed its size.
void PointerRouter::Send(const ControlDesign* target, Event event, int x, int y, int button,
                         int shift) {
    MouseArgs args{.button = button, .shift = shift, .x = x, .y = y};
    if (target) {
        args.x -= target->left;
        args.y -= target->top;
    }
    sink_(NameOf(target), event, args);
}

void PointerRouter::Move(int x, int y, int buttons, int shift) {
    if (buttons == kNoButton && held_ != kNoButton) {
        // The release happened where we could not see it: forget the press, no Click.
        captured_ = false;
        held_ = kNoButton;
        afterDouble_ = false;
    }
    Send(captured_ ? pressed_ : ControlAt(x, y), Event::MouseMove, x, y, buttons, shift);
}

void PointerRouter::Press(int x, int y, int button, bool isDouble, int shift) {
    if (held_ != kNoButton) {
        // Another button while one is down: the pressed control keeps the mouse.
        held_ |= button;
        Send(captured_ ? pressed_ : ControlAt(x, y), Event::MouseDown, x, y, button, shift);
        return;
    }
    const ControlDesign* target = ControlAt(x, y);
    // A null target means the container itself, so hasLastPress_ is what tells a press there from
    // no press yet. A double click whose two presses hit different controls counts as a plain
    // MouseDown.
    const bool dbl = isDouble && button == kLeftButton && hasLastPress_ && lastPressed_ == target;
    if (button == kLeftButton) {
        hasLastPress_ = true;
        lastPressed_ = target;
    }
    // Set before delivering: the handler may let the capture go or run a window move.
    captured_ = true;
    pressed_ = target;
    held_ = button;
    afterDouble_ = dbl;
    Send(target, dbl ? Event::DblClick : Event::MouseDown, x, y, button, shift);
}

// A plain click gives MouseUp then Click. The release after a DblClick gives MouseUp alone, as
// does one after the capture was let go, which goes to the control under the pointer.
void PointerRouter::Release(int x, int y, int button, int shift) {
    if (!captured_) {
        held_ &= ~button;
        if (held_ == kNoButton) afterDouble_ = false;
        Send(ControlAt(x, y), Event::MouseUp, x, y, button, shift);
        return;
    }
    const ControlDesign* target = pressed_;
    // Worked out before held_ loses the button's bit and before the MouseUp handler can move or
    // hide controls.
    const bool click = button == kLeftButton && !afterDouble_ && (held_ & kLeftButton) &&
                       ControlAt(x, y) == target;
    // With left and right down held_ is 3; releasing left leaves 2, and the capture lasts until
    // the right button is up too.
    held_ &= ~button;
    if (held_ == kNoButton) {
        captured_ = false;
        afterDouble_ = false;
    }
    Send(target, Event::MouseUp, x, y, button, shift);
    if (click) Send(target, Event::Click, x, y, button, shift);
}

// held_ stays set, so a further press before the release still counts as an additional button.
void PointerRouter::ReleaseCapture() { captured_ = false; }

}  // namespace zk
