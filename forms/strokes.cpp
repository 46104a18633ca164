/*
 * Turns a line or shape control into pixel boxes to fill, or into two end points and a pen width
 * when the line slants. StrokesOf converts twips to pixels first and computes the rest in whole
 * pixels. StrokeBounds starts from its result, so the two stay in step.
 */
#include "forms/strokes.h"

#include <algorithm>

namespace zk {
namespace {

// A line adds at most one box and an outline at most four, which is all the array holds.
void Add(Strokes& s, PixelBox b) {
    if (!b.Empty()) s.boxes[s.count++] = b;
}

// From a to b, b left out.
void Span(int a, int b, int& from, int& to) {
    // From 10 to 4 the pixels are 10 down to 5, so from = 5 and to = 11; equal ends give an empty
    // span.
    from = b < a ? b + 1 : a;
    to = b < a ? a + 1 : b;
}

}  // namespace

PixelBox PixelBoxOf(const ControlDesign& c) {
    return {Px(c.left), Px(c.top), Px(c.left + c.width), Px(c.top + c.height)};
}

Strokes StrokesOf(const ControlDesign& c) {
    Strokes s;
    const int w = std::max(1, c.lineWidth);
    s.width = w;
    if (c.kind == Kind::Line) {
        const int x1 = Px(c.left), y1 = Px(c.top), x2 = Px(c.x2), y2 = Px(c.y2);
        // A pen 4 wide gives 1: one row above the line, the line's own row and two below.
        const int across = (w - 1) / 2;  // of the pen, above or left of the line
        PixelBox b;
        if (y1 == y2) {
            Span(x1, x2, b.left, b.right);
            b.top = y1 - across;
            b.bottom = b.top + w;
            Add(s, b);
        } else if (x1 == x2) {
            Span(y1, y2, b.top, b.bottom);
            b.left = x1 - across;
            b.right = b.left + w;
            Add(s, b);
        } else {
            s.slanted = true;
            s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
        }
    } else if (c.kind == Kind::Shape) {
        const PixelBox r = PixelBoxOf(c);
        if (r.Empty()) return s;
        const int out = w / 2;
        const PixelBox o{r.left - out, r.top - out, r.right + out, r.bottom + out};
        // Top and bottom bands span the whole width; the sides fill the rows between.
        const int innerTop = std::min(o.top + w, o.bottom);
        // Kept at or below innerTop, so that in a shape thinner than two pens the bands do not
        // overlap.
        const int innerBottom = std::max(o.bottom - w, innerTop);
        Add(s, {o.left, o.top, o.right, innerTop});
        Add(s, {o.left, innerBottom, o.right, o.bottom});
        const int leftEnd = std::min(o.left + w, o.right);
        Add(s, {o.left, innerTop, leftEnd, innerBottom});
        Add(s, {std::max(o.right - w, leftEnd), innerTop, o.right, innerBottom});
    }
    return s;
}

PixelBox StrokeBounds(const ControlDesign& c) {
    const Strokes s = StrokesOf(c);
    if (s.slanted) {
        // The extra 1 is there because right and bottom are exclusive.
        return {std::min(s.x1, s.x2) - s.width, std::min(s.y1, s.y2) - s.width,
                std::max(s.x1, s.x2) + s.width + 1, std::max(s.y1, s.y2) + s.width + 1};
    }
    if (s.count == 0) return {};
    PixelBox u = s.boxes[0];
    for (int i = 1; i < s.count; ++i) {
        u.left = std::min(u.left, s.boxes[i].left);
        u.top = std::min(u.top, s.boxes[i].top);
        u.right = std::max(u.right, s.boxes[i].right);
        u.bottom = std::max(u.bottom, s.boxes[i].bottom);
    }
    return u;
}

}  // namespace zk
