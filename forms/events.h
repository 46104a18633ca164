#pragma once
// The events a backend delivers to a window's handlers, by control name.

#include <cstdint>
#include <span>
#include <string_view>

namespace zk {

enum class Event : std::uint8_t { MouseMove, MouseDown, MouseUp, Click, DblClick, Change };

enum MouseButton : int { kNoButton = 0, kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

struct MouseArgs {
    int button = kNoButton;  // the button pressed (MouseDown/Up) or held (MouseMove)
    int shift = 0;
    int x = 0, y = 0;        // twips, in the control's own coordinates
};

// One handler of a window: control, event, and what to call.
template <class Window>
struct Binding {
    std::string_view control;
    Event event;
    void (*call)(Window&, const MouseArgs&);
};

// Calls the bound handler; false when the event has none (it then does nothing).
template <class Window>
bool Dispatch(std::span<const Binding<Window>> table, Window& w, std::string_view control,
              Event event, const MouseArgs& args = {}) {
    for (const auto& b : table)
        if (b.event == event && b.control == control) {
            b.call(w, args);
            return true;
        }
    return false;
}

}  // namespace zk
