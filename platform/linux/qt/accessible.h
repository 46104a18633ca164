#pragma once
// What screen readers see of a window built from its design: the windowless
// controls that a person reads or uses (labels, the command pictures, the link) as
// children of the surface they are painted on, with the design's roles and French
// names; a command's or a link's action is its click.

#include <string_view>

namespace zk::qtui {

class Surface;
class PaintedControl;

// Once, before the first window: surfaces get their interface from here.
void InstallAccessibility();
// A surface is made, or goes: only the surfaces alive get an interface.
void SurfaceMade(Surface& surface);
void SurfaceGone(Surface& surface);
// A painted control's text or visibility changed: told to assistive technology (a
// status label's new text is announced).
void AnnounceChange(Surface& surface, const PaintedControl& control);

}  // namespace zk::qtui
