#pragma once
// The pixels of a line or an outline, worked out once from the design so that every
// backend fills the same ones. A line follows the system's line drawing: its first end
// is drawn, its second is not, and a wide pen grows from the line downwards (or
// rightwards) first. An outline is centred on the rectangle's edge, the edge being the
// rectangle's outermost pixel row and column.

#include "forms/design.h"

namespace zk {

// Pixels from left to right - 1 and from top to bottom - 1.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct Strokes {
    // Horizontal and vertical lines and outlines: boxes to fill, in the line's colour.
    int count = 0;
    PixelBox boxes[4];
    // A slanted line has no boxes: it is drawn as a pen of this width from the first
    // end to the second, the second end left out.
    bool slanted = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 1;
};

// The control's pixel rectangle: its twips rounded to the nearest pixel, edge by edge.
PixelBox PixelBoxOf(const ControlDesign& c);

// For a Line or a Shape; any other kind has no strokes.
Strokes StrokesOf(const ControlDesign& c);

// Every pixel the strokes may touch (for a slanted line, its pen's reach).
PixelBox StrokeBounds(const ControlDesign& c);

// A frame's etched border runs through the middle of its caption's line: the row of
// its top edge for a caption font this many pixels high.
constexpr int FrameBorderTop(int fontHeight) { return (fontHeight + 1) / 2; }
// Where a frame's caption starts on that line, in pixels from its left edge.
inline constexpr int kFrameCaptionLeft = 8;

}  // namespace zk
