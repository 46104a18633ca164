#pragma once
// Pointer input of one container (a window's surface, or a panel such as Frame1) turned
// into the events of classic forms, for the windowless controls painted on it.
//
// Who takes the pointer: the first visible control of the container, in the design's
// front-to-back order and windowed controls before windowless ones, whose rectangle
// holds the point. Labels and pictures take their whole rectangle; lines and shapes
// never take the pointer; a hidden control leaves its area to what lies beneath. A
// windowed control also holds its rectangle: its native widget gets those events
// itself, and the router only names it. Where nothing takes the point, the container
// itself does, by its own name ("Form1", "Frame1", "frmAbout").
//
// A backend feeds the raw input of the container's surface (twips from the container's
// top-left corner) and delivers what comes out to the window's Dispatch():
//   - Move: MouseMove to the control under the pointer; while a button is held, to the
//     control that was pressed.
//   - Press: MouseDown to the control under the pointer, which keeps the mouse until
//     every button is released. The second press of a double-click (double = true)
//     gives DblClick instead, when the first click went to the same control.
//   - Release: MouseUp to the pressed control, then Click when it was the left button
//     and the pointer is still over that control; not after a DblClick.
// The handlers may run anything, window moves included, from inside the delivery.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/design.h"
#include "forms/events.h"

namespace zk {

// Whether a control is visible now; the backend holds the run-time state.
using VisibleFn = std::function<bool(std::string_view control)>;
// Where the events go: control name, event, arguments in twips relative to that control.
using EventSink = std::function<void(std::string_view control, Event event, const MouseArgs& args)>;

// The container's visible windowless controls that are drawn, back to front.
std::vector<const ControlDesign*> PaintOrder(const FormDesign& form, std::string_view container,
                                             const VisibleFn& visible);

class PointerRouter {
public:
    PointerRouter(const FormDesign& form, std::string_view container, VisibleFn visible,
                  EventSink sink);

    // The control that takes the point; nullptr for the container itself.
    const ControlDesign* ControlAt(int x, int y) const;
    // The name of what takes the point: a control, or the container.
    std::string_view HitTest(int x, int y) const;
    // The pointer shape there: the taking control's, or the arrow over the container.
    Cursor CursorAt(int x, int y) const;

    // `buttons` are the buttons held (MouseButton bits); `button` the one that changed.
    void Move(int x, int y, int buttons, int shift = 0);
    void Press(int x, int y, int button, bool isDouble, int shift = 0);
    void Release(int x, int y, int button, int shift = 0);

    // Lets the pressed control go: what follows until every button is up belongs to
    // the control under the pointer, and the release makes no Click. For the window
    // move that a press on the bare surface starts, and for a capture the system took.
    void ReleaseCapture();

    const std::string& Container() const { return container_; }

private:
    // nullptr stands for the container itself.
    std::string_view NameOf(const ControlDesign* target) const;
    void Send(const ControlDesign* target, Event event, int x, int y, int button, int shift);

    std::string container_;
    std::vector<const ControlDesign*> hitOrder_;  // windowed first, then windowless
    VisibleFn visible_;
    EventSink sink_;

    bool captured_ = false;                // a pressed control holds the mouse
    const ControlDesign* pressed_ = nullptr;
    int held_ = 0;                         // buttons down since the first press
    bool afterDouble_ = false;             // the held press was the second of a double-click
    bool hasLastPress_ = false;
    const ControlDesign* lastPressed_ = nullptr;  // target of the last left press
};

}  // namespace zk
