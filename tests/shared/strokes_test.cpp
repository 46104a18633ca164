// The pixels both backends fill for lines and outlines, worked out from the designs.

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

#include "about_window/frm_about.h"
#include "forms/design.h"
#include "forms/strokes.h"
#include "main_window/form1.h"

namespace zk {

std::ostream& operator<<(std::ostream& os, const PixelBox& b) {
    return os << "[" << b.left << "," << b.top << " .. " << b.right << "," << b.bottom << ")";
}

namespace {

std::vector<PixelBox> Boxes(const Strokes& s) { return {s.boxes, s.boxes + s.count}; }

const ControlDesign& Get(const FormDesign& f, std::string_view name) {
    const ControlDesign* c = f.Find(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
}

ControlDesign LineFrom(int x1, int y1, int x2, int y2, int width = 1) {
    return {.name = "L", .kind = Kind::Line, .container = "F", .left = x1, .top = y1, .x2 = x2,
            .y2 = y2, .lineWidth = width};
}

ControlDesign ShapeAt(int left, int top, int width, int height, int lineWidth) {
    return {.name = "S", .kind = Kind::Shape, .container = "F", .left = left, .top = top,
            .width = width, .height = height, .lineWidth = lineWidth};
}

struct Case {
    const char* what;
    ControlDesign design;
    std::vector<PixelBox> boxes;
};

TEST(Strokes, LinesAndOutlinesFillTheseBoxes) {
    const FormDesign& main = Form1Design();
    const FormDesign& about = FrmAboutDesign();
    const Case cases[] = {
        // The panel's rules: 115..2160 at 120 and 120..2165 at 130 twips.
        {"Form1 Line1", Get(main, "Line1"), {{8, 8, 144, 9}}},
        {"Form1 Line2", Get(main, "Line2"), {{8, 9, 144, 10}}},
        // The separator runs right to left: its left end (x 600) is its second, not drawn.
        {"About Line2, 2 px", Get(about, "Line2"), {{41, 312, 513, 314}}},
        {"About Line1", Get(about, "Line1"), {{41, 314, 513, 315}}},
        // 3 px centred on the edge of 232..328 by 376..392.
        {"About Shape2, 3 px",
         Get(about, "Shape2"),
         {{231, 375, 330, 378}, {231, 391, 330, 394}, {231, 378, 234, 391}, {327, 378, 330, 391}}},
        {"down, 3 px: one column each side", LineFrom(150, 150, 150, 600, 3), {{9, 10, 12, 40}}},
        {"up: the top end left out", LineFrom(150, 600, 150, 150), {{10, 11, 11, 41}}},
        {"left to right, 4 px: two rows below", LineFrom(0, 300, 150, 300, 4),
         {{0, 19, 10, 23}}},
        {"both ends on one pixel: nothing", LineFrom(150, 150, 155, 152), {}},
        {"width 0 counts as 1", LineFrom(0, 0, 30, 0, 0), {{0, 0, 2, 1}}},
        {"1 px outline: the edge pixels", ShapeAt(150, 150, 150, 75, 1),
         {{10, 10, 20, 11}, {10, 14, 20, 15}, {10, 11, 11, 14}, {19, 11, 20, 14}}},
        {"2 px outline: the extra one outside", ShapeAt(150, 150, 150, 75, 2),
         {{9, 9, 21, 11}, {9, 14, 21, 16}, {9, 11, 11, 14}, {19, 11, 21, 14}}},
        {"outline thicker than its box: one filled box", ShapeAt(150, 150, 15, 15, 3),
         {{9, 9, 12, 12}}},
        {"empty box: no outline", ShapeAt(150, 150, 0, 75, 3), {}},
        {"a label has no strokes", Get(about, "Lblqelvo"), {}},
    };
    for (const Case& c : cases) {
        const Strokes s = StrokesOf(c.design);
        EXPECT_FALSE(s.slanted) << c.what;
        EXPECT_EQ(Boxes(s), c.boxes) << c.what;
    }
}

TEST(Strokes, SlantedLineKeepsItsEndsForThePen) {
    const Strokes s = StrokesOf(LineFrom(150, 150, 600, 300, 2));
    EXPECT_TRUE(s.slanted);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ((std::vector<int>{s.x1, s.y1, s.x2, s.y2, s.width}),
              (std::vector<int>{10, 10, 40, 20, 2}));
    EXPECT_EQ(StrokeBounds(LineFrom(150, 150, 600, 300, 2)), (PixelBox{8, 8, 43, 23}));
}

// What the designs mean by their lines holds in pixels.
TEST(Strokes, TheDesignsLinesMeetAsDrawn) {
    const FormDesign& main = Form1Design();
    const FormDesign& about = FrmAboutDesign();
    // The panel's rules: silver directly above white, over the same columns.
    const PixelBox silver = StrokesOf(Get(main, "Line1")).boxes[0];
    const PixelBox white = StrokesOf(Get(main, "Line2")).boxes[0];
    EXPECT_EQ(silver.bottom, white.top);
    EXPECT_EQ(silver.left, white.left);
    EXPECT_EQ(silver.right, white.right);
    // The separator has no gap between its white and its grey rows.
    EXPECT_EQ(StrokesOf(Get(about, "Line2")).boxes[0].bottom,
              StrokesOf(Get(about, "Line1")).boxes[0].top);
    // The link label covers the outline but for one pixel all round.
    PixelBox link = PixelBoxOf(Get(about, "Lblqelvo"));
    link = {link.left - 1, link.top - 1, link.right + 1, link.bottom + 1};
    EXPECT_EQ(StrokeBounds(Get(about, "Shape2")), link);
}

// The panel's rules lie at its 8th and 9th pixel rows: its border must run there for
// the font heights the panel's 9.75 pt caption gets (16 px, 15 where a font is smaller).
TEST(Strokes, FrameBorderRunsWhereThePanelsRulesCarryIt) {
    const int rule = StrokesOf(Get(Form1Design(), "Line1")).boxes[0].top;
    for (int fontHeight : {15, 16}) EXPECT_EQ(FrameBorderTop(fontHeight), rule) << fontHeight;
    const struct { int fontHeight, top; } cases[] = {{0, 0}, {1, 1}, {12, 6}, {13, 7}, {20, 10}};
    for (const auto& c : cases) EXPECT_EQ(FrameBorderTop(c.fontHeight), c.top) << c.fontHeight;
}

TEST(Strokes, BoundsCoverEveryBox) {
    EXPECT_EQ(StrokeBounds(Get(FrmAboutDesign(), "Shape2")), (PixelBox{231, 375, 330, 394}));
    EXPECT_EQ(StrokeBounds(Get(FrmAboutDesign(), "Line2")), (PixelBox{41, 312, 513, 314}));
    EXPECT_TRUE(StrokeBounds(Get(FrmAboutDesign(), "Lblqelvo")).Empty());
}

}  // namespace
}  // namespace zk
