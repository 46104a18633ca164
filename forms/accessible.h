#pragma once
// What assistive technology is told of a window's painted controls, the same in both
// builds: which of them it sees, and by what name.

#include <string>

#include "forms/design.h"

namespace zk {

// A painted control a screen reader is told of: a label, or a picture that is a
// command; never one the design marks hidden (a title's shadow copy).
constexpr bool IsAccessible(const ControlDesign& c) {
    if (!IsWindowless(c.kind) || c.access == Access::Hidden) return false;
    return c.kind == Kind::Label || (c.kind == Kind::Picture && c.access == Access::Command);
}

// Commands and links act on the user's behalf; the rest is read.
constexpr bool Acts(const ControlDesign& c) { return c.access == Access::Command || c.access == Access::Link; }

// The design's French name, or the caption as it reads: its blank runs made one, no
// blank at either end.
std::string AccessibleName(const ControlDesign& c, const std::string& caption);

// The tooltip, without the blanks at either end that the design keeps around it.
std::string AccessibleDescription(const ControlDesign& c);

}  // namespace zk
