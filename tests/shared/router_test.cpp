// Who takes the pointer on the two windows' designs, and the classic events made from
// raw presses, moves and releases.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "about_window/frm_about.h"
#include "forms/router.h"
#include "main_window/form1.h"

namespace zk {
namespace {

using Names = std::vector<std::string_view>;

// Run-time visibility: the design's start state, then the case's changes.
struct Visibility {
    // Starts from the visibility the design gives its controls, then applies show and, after it,
    // hide, so a name in both lists ends up hidden. The at() calls throw for a name the design
    // lacks, so a misspelt control in a test row fails that test instead of adding an entry that
    // nothing reads.
    Visibility(const FormDesign& form, const Names& show, const Names& hide) {
        for (const auto& c : form.controls) state[std::string(c.name)] = c.visible;
        for (auto n : show) state.at(std::string(n)) = true;
        for (auto n : hide) state.at(std::string(n)) = false;
    }
    // The returned function keeps a pointer to this object and looks the name up on each call.
    // Changes made to state later are therefore seen by a router already built on it, and the
    // Visibility must stay where it is for as long as that router is used.
    VisibleFn Fn() {
        return [this](std::string_view n) { return state.at(std::string(n)); };
    }
    std::map<std::string, bool> state;
};

// There is no default label, so a compiler that checks enum switches can point out an Event value
// added later without a name here. The names end up in the expected logs below, so changing one
// breaks those strings.
const char* EventName(Event e) {
    switch (e) {
        case Event::MouseMove: return "MouseMove";
        case Event::MouseDown: return "MouseDown";
        case Event::MouseUp: return "MouseUp";
        case Event::Click: return "Click";
        case Event::DblClick: return "DblClick";
        case Event::Change: return "Change";
    }
    return "?";
}

struct HitCase {
    const char* what;
    const FormDesign& (*form)();
    std::string_view container;
    Names show, hide;
    // In twips, measured from the top left corner of the container and not of the window: the rows
    // for Frame1 give points inside the panel.
    int x, y;
    std::string_view expected;
};

TEST(PointerRouter, HitTesting) {
    // Rectangles are half open. Imquit1 starts at (6195, 480) and is 450 twips wide and high, so x
    // 6644 and y 929 are its last twips inside, while x 6645 or y 930 already belongs to Form1.
    // Where nothing in the container takes the point, the expected answer is the container's own
    // name. Lines and shapes take nothing, so a point on them goes to whatever else lies there.
    const HitCase cases[] = {
        // Form1's surface at start: resting pictures over hover pictures, panel hidden.
        {"resting Quit picture above its hover picture", Form1Design, "Form1", {}, {}, 6300, 600, "Imquit1"},
        {"hidden resting Quit picture: hover picture", Form1Design, "Form1", {}, {"Imquit1"}, 6300, 600, "Imquit2"},
        {"resting About picture", Form1Design, "Form1", {}, {}, 700, 600, "ImAlire1"},
        {"hidden resting About picture", Form1Design, "Form1", {}, {"ImAlire1"}, 700, 600, "ImAlire2"},
        {"resting Destroy picture", Form1Design, "Form1", {}, {}, 4400, 4700, "ImaDetruit1"},
        {"hidden resting Destroy picture", Form1Design, "Form1", {}, {"ImaDetruit1"}, 4400, 4700, "ImaDetruit2"},
        {"open panel covers the Destroy picture", Form1Design, "Form1", {"Frame1"}, {}, 4400, 4700, "Frame1"},
        {"open panel covers the title", Form1Design, "Form1", {"Frame1"}, {}, 1100, 4600, "Frame1"},
        {"grey title above the light one", Form1Design, "Form1", {}, {}, 1100, 4600, "LblTitre2"},
        {"light title where the grey one is not", Form1Design, "Form1", {}, {}, 1085, 4565, "LblTitre1"},
        {"hidden status label leaves its area to the window", Form1Design, "Form1", {}, {}, 3000, 4100, "Form1"},
        {"shown status label, glyphs or not", Form1Design, "Form1", {"Label1"}, {}, 3000, 4100, "Label1"},
        {"progress bar over the status label", Form1Design, "Form1", {"Label1", "ProgressBar1"}, {}, 3000, 4300, "ProgressBar1"},
        {"panel over the progress bar", Form1Design, "Form1", {"Frame1", "ProgressBar1"}, {}, 3000, 4300, "Frame1"},
        {"bare surface", Form1Design, "Form1", {}, {}, 100, 100, "Form1"},
        {"drive list", Form1Design, "Form1", {}, {}, 700, 1300, "Drive1"},
        {"folder list", Form1Design, "Form1", {}, {}, 700, 2000, "Dir1"},
        {"file list", Form1Design, "Form1", {}, {}, 4000, 2000, "File1"},
        {"last twip inside a rectangle", Form1Design, "Form1", {}, {}, 6644, 929, "Imquit1"},
        {"right edge is outside", Form1Design, "Form1", {}, {}, 6645, 600, "Form1"},
        {"bottom edge is outside", Form1Design, "Form1", {}, {}, 6300, 930, "Form1"},
        // Inside the panel, relative to it.
        {"yes button", Form1Design, "Frame1", {}, {}, 5000, 300, "CmdOUI"},
        {"no button", Form1Design, "Frame1", {}, {}, 5000, 700, "Command1"},
        {"silver rule takes nothing", Form1Design, "Frame1", {}, {}, 1000, 120, "Frame1"},
        {"white rule takes nothing", Form1Design, "Frame1", {}, {}, 1000, 130, "Frame1"},
        {"question label", Form1Design, "Frame1", {}, {}, 500, 300, "Label2"},
        {"panel's bare surface", Form1Design, "Frame1", {}, {}, 100, 900, "Frame1"},
        // The About window.
        {"Label14's row inside the link", FrmAboutDesign, "frmAbout", {}, {}, 4000, 5640, "Label14"},
        {"last twip of that row", FrmAboutDesign, "frmAbout", {}, {}, 4000, 5654, "Label14"},
        {"link below that row", FrmAboutDesign, "frmAbout", {}, {}, 4000, 5655, "Lblqelvo"},
        {"link's last row", FrmAboutDesign, "frmAbout", {}, {}, 4000, 5894, "Lblqelvo"},
        {"below the link", FrmAboutDesign, "frmAbout", {}, {}, 4000, 5895, "frmAbout"},
        {"frame outside the link's left edge", FrmAboutDesign, "frmAbout", {}, {}, 3470, 5700, "frmAbout"},
        {"hidden link: the frame beneath takes nothing", FrmAboutDesign, "frmAbout", {}, {"Lblqelvo"}, 4000, 5700, "frmAbout"},
        {"hidden frame changes nothing", FrmAboutDesign, "frmAbout", {}, {"Shape2"}, 4000, 5700, "Lblqelvo"},
        {"white separator takes nothing", FrmAboutDesign, "frmAbout", {}, {}, 1000, 4680, "frmAbout"},
        {"grey separator takes nothing", FrmAboutDesign, "frmAbout", {}, {}, 1000, 4710, "frmAbout"},
        {"grey title", FrmAboutDesign, "frmAbout", {}, {}, 3400, 200, "LblTitre2"},
        {"white title left of the grey one", FrmAboutDesign, "frmAbout", {}, {}, 3100, 200, "LblTitre1"},
        {"grey title above the version", FrmAboutDesign, "frmAbout", {}, {}, 5405, 400, "LblTitre2"},
        {"version above the white title", FrmAboutDesign, "frmAbout", {}, {}, 5500, 400, "Label6"},
        {"skull", FrmAboutDesign, "frmAbout", {}, {}, 4100, 3730, "Image1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the router, which calls back into it, and built anew for each row so
        // that one row's changes don't reach the next. The router's event callback is empty
        // because only the answer of HitTest matters here.
        Visibility v(c.form(), c.show, c.hide);
        PointerRouter r(c.form(), c.container, v.Fn(), [](auto, auto, const auto&) {});
        EXPECT_EQ(r.HitTest(c.x, c.y), c.expected);
    }
}

// The cursor belongs to the control that HitTest would name. The point (700, 600) gives the arrow
// while ImAlire1 covers it and the hand once that picture is hidden and ImAlire2 takes the
// pointer. In the About window, y 5645 is still in Label14's row, which ends at 5654, and gives
// the arrow; 5700 is on the link and gives the hand.
TEST(PointerRouter, CursorFollowsWhatTakesThePointer) {
    struct Row {
        const char* what;
        const FormDesign& (*form)();
        Names hide;
        int x, y;
        Cursor expected;
    };
    const Row rows[] = {
        {"resting picture", Form1Design, {}, 700, 600, Cursor::Arrow},
        {"hover picture uncovered", Form1Design, {"ImAlire1"}, 700, 600, Cursor::Hand},
        {"folder list", Form1Design, {}, 700, 2000, Cursor::Hand},
        {"bare surface", Form1Design, {}, 100, 100, Cursor::Arrow},
        {"link label", FrmAboutDesign, {}, 4000, 5700, Cursor::Hand},
        {"Label14's row over the link", FrmAboutDesign, {}, 4000, 5645, Cursor::Arrow},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Visibility v(row.form(), {}, row.hide);
        // The container is the form itself, so the points in the rows are relative to the window's
        // surface.
        PointerRouter r(row.form(), row.form().name, v.Fn(), [](auto, auto, const auto&) {});
        EXPECT_EQ(r.CursorAt(row.x, row.y), row.expected);
    }
}

TEST(PaintOrder, VisibleWindowlessControlsBackToFront) {
    Visibility form1(Form1Design(), {}, {});
    // Compares pointers, not names: PaintOrder must return the very ControlDesign objects held by
    // the design, the same ones Find returns. The order agrees with the hit tests above: ImAlire1
    // is painted after ImAlire2, so it is on top and takes the pointer first. The drive, folder
    // and file lists don't appear, since they are windows of their own.
    EXPECT_EQ(PaintOrder(Form1Design(), "Form1", form1.Fn()),
              [] {
                  std::vector<const ControlDesign*> v;
                  for (auto n : {"ImAlire2", "ImAlire1", "ImaDetruit2", "ImaDetruit1", "Imquit2",
                                 "Imquit1", "LblTitre1", "LblTitre2"})  // Label1 hidden
                      v.push_back(Form1Design().Find(n));
                  return v;
              }());
    // Inside the panel the two rules are painted although they never take the pointer, and the two
    // buttons are left out as windowed controls. Painting and hit testing thus choose from
    // different sets of controls.
    std::vector<std::string_view> panel;
    for (auto* c : PaintOrder(Form1Design(), "Frame1", form1.Fn())) panel.push_back(c->name);
    EXPECT_EQ(panel, (Names{"Label2", "Line1", "Line2"}));

    // With Shape2 hidden it drops out of the list while the other controls keep their order.
    // Lblqelvo comes before Label14, and LblTitre1 before Label6 before LblTitre2, which is why
    // the later one of each wins where they overlap in the hit tests.
    Visibility about(FrmAboutDesign(), {}, {"Shape2"});
    std::vector<std::string_view> names;
    for (auto* c : PaintOrder(FrmAboutDesign(), "frmAbout", about.Fn())) names.push_back(c->name);
    EXPECT_EQ(names, (Names{"Lblqelvo", "Label14", "Label13", "Label10", "LblTitre1", "Label2",
                            "Line1", "Line2", "Label3", "Label4", "Label5", "Label6", "Label12",
                            "Image1", "LblTitre2"}));
}

// ---- events made from raw input, on Form1's surface ----

enum class Op { Move, Press, DoublePress, Release };
// One raw input as a window would report it, in twips on Form1's surface. The shift state can be
// left out of a step and is then 0.
struct Step {
    Op op;
    int x, y;
    int button;  // the button pressed or released; the buttons held for a move
    int shift = 0;
};

// Joins a router on Form1's surface to a log of the events it sends. The members are initialised
// in the order they are declared, and the router comes last because its arguments use vis and its
// callback writes to got and calls onEvent. That callback holds the address of the Rig, so a Rig
// must not be copied or moved.
struct Rig {
    explicit Rig(const Names& hide) : vis(Form1Design(), {}, hide) {}

    void Run(const std::vector<Step>& steps) {
        for (const auto& s : steps) switch (s.op) {
                case Op::Move: router.Move(s.x, s.y, s.button, s.shift); break;
                case Op::Press: router.Press(s.x, s.y, s.button, false, s.shift); break;
                // The flag only says that the system counted this press as the second of a
                // double-click. Whether a DblClick comes of it is up to the router, which also
                // looks at the control pressed before.
                case Op::DoublePress: router.Press(s.x, s.y, s.button, true, s.shift); break;
                case Op::Release: router.Release(s.x, s.y, s.button, s.shift); break;
            }
    }

    Visibility vis;
    std::vector<std::string> got;
    // Looked up each time an event arrives, so a test can set it after the Rig is built. It stands
    // in for the form's handlers and may change visibility or call the router while an event is
    // being delivered.
    std::function<void(std::string_view, Event)> onEvent = [](auto, auto) {};
    PointerRouter router{Form1Design(), "Form1", vis.Fn(),
                         [this](std::string_view c, Event e, const MouseArgs& a) {
                             // Writes entries such as "ImAlire2 MouseDown b1 s0 100,120": control,
                             // event, button, shift state and the point relative to that control.
                             // The entry is added before onEvent runs, so events that the hook
                             // sets off are logged after the one that caused them.
                             got.push_back(std::string(c) + " " + EventName(e) + " b" +
                                           std::to_string(a.button) + " s" +
                                           std::to_string(a.shift) + " " + std::to_string(a.x) +
                                           "," + std::to_string(a.y));
                             onEvent(c, e);
                         }};
};

constexpr int Lb = kLeftButton, Rb = kRightButton;
// ImAlire2 (uncovered) lies at (600, 480); the point (700, 600) is (100, 120) inside it.
constexpr int kAx = 700, kAy = 600;

TEST(PointerRouter, EventSynthesis) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // The control pressed first keeps getting the input until the release, with coordinates
    // relative to it even outside its box: a release at (100, 100) reaches ImAlire2, whose corner
    // is (600, 480), as (-500, -380). A Click needs a left release over the control that took the
    // press. In a double-click, DblClick stands where the second MouseDown would be, and the
    // release after it gives MouseUp alone. After a move with no button held the press is
    // forgotten, so the next release gives a MouseUp but no Click.
    const Case cases[] = {
        {"move without buttons, to what lies under the pointer",
         {{Op::Move, kAx, kAy, 0}, {Op::Move, 100, 100, 0}},
         {"ImAlire2 MouseMove b0 s0 100,120", "Form1 MouseMove b0 s0 100,100"}},
        {"left click, coordinates relative to the control, shift passed on",
         {{Op::Press, kAx, kAy, Lb, 1}, {Op::Release, kAx, kAy, Lb, 1}},
         {"ImAlire2 MouseDown b1 s1 100,120", "ImAlire2 MouseUp b1 s1 100,120",
          "ImAlire2 Click b1 s1 100,120"}},
        {"released elsewhere: the pressed control gets the release, no Click",
         {{Op::Press, kAx, kAy, Lb}, {Op::Release, 100, 100, Lb}},
         {"ImAlire2 MouseDown b1 s0 100,120", "ImAlire2 MouseUp b1 s0 -500,-380"}},
        {"moves with a button held stay with the pressed control",
         {{Op::Press, 100, 100, Lb}, {Op::Move, kAx, kAy, Lb}, {Op::Release, kAx, kAy, Lb}},
         {"Form1 MouseDown b1 s0 100,100", "Form1 MouseMove b1 s0 700,600",
          "Form1 MouseUp b1 s0 700,600"}},
        {"right button makes no Click",
         {{Op::Press, kAx, kAy, Rb}, {Op::Release, kAx, kAy, Rb}},
         {"ImAlire2 MouseDown b2 s0 100,120", "ImAlire2 MouseUp b2 s0 100,120"}},
        {"double-click: one Click, then DblClick instead of a second Click",
         {{Op::Press, kAx, kAy, Lb}, {Op::Release, kAx, kAy, Lb},
          {Op::DoublePress, kAx, kAy, Lb}, {Op::Release, kAx, kAy, Lb}},
         {"ImAlire2 MouseDown b1 s0 100,120", "ImAlire2 MouseUp b1 s0 100,120",
          "ImAlire2 Click b1 s0 100,120", "ImAlire2 DblClick b1 s0 100,120",
          "ImAlire2 MouseUp b1 s0 100,120"}},
        {"a double press on another control than the first is a plain press",
         {{Op::Press, kAx, kAy, Lb}, {Op::Release, kAx, kAy, Lb},
          {Op::DoublePress, 6300, 600, Lb}, {Op::Release, 6300, 600, Lb}},
         {"ImAlire2 MouseDown b1 s0 100,120", "ImAlire2 MouseUp b1 s0 100,120",
          "ImAlire2 Click b1 s0 100,120", "Imquit1 MouseDown b1 s0 105,120",
          "Imquit1 MouseUp b1 s0 105,120", "Imquit1 Click b1 s0 105,120"}},
        {"a second button goes to the pressed control; the left release still clicks",
         {{Op::Press, kAx, kAy, Lb}, {Op::Press, 100, 100, Rb}, {Op::Release, 100, 100, Rb},
          {Op::Release, kAx, kAy, Lb}},
         {"ImAlire2 MouseDown b1 s0 100,120", "ImAlire2 MouseDown b2 s0 -500,-380",
          "ImAlire2 MouseUp b2 s0 -500,-380", "ImAlire2 MouseUp b1 s0 100,120",
          "ImAlire2 Click b1 s0 100,120"}},
        {"a move with no button after an unseen release forgets the press",
         {{Op::Press, kAx, kAy, Lb}, {Op::Move, 100, 100, 0}, {Op::Release, kAx, kAy, Lb}},
         {"ImAlire2 MouseDown b1 s0 100,120", "Form1 MouseMove b0 s0 100,100",
          "ImAlire2 MouseUp b1 s0 100,120"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ImAlire1 is hidden so that the point (700, 600) falls on ImAlire2. A new Rig for each
        // case is needed because the router remembers the last press and the log only grows.
        Rig rig({"ImAlire1"});
        rig.Run(c.steps);
        EXPECT_EQ(rig.got, c.expected);
    }
}

TEST(PointerRouter, MoveThatUncoversTheHoverPictureLetsItTakeTheClick) {
    Rig rig({});
    // Does what a hover handler does: the resting picture hides itself on the first move over it.
    // The press that follows at the same point is tested against the new visibility and goes to
    // ImAlire2, which then gets the whole click. A router that kept the target of the last move
    // would send the press to a hidden picture.
    rig.onEvent = [&](std::string_view c, Event e) {
        if (c == "ImAlire1" && e == Event::MouseMove) rig.vis.state.at("ImAlire1") = false;
    };
    rig.Run({{Op::Move, kAx, kAy, 0}, {Op::Press, kAx, kAy, Lb}, {Op::Release, kAx, kAy, Lb}});
    EXPECT_EQ(rig.got, (std::vector<std::string>{"ImAlire1 MouseMove b0 s0 100,120",
                                                 "ImAlire2 MouseDown b1 s0 100,120",
                                                 "ImAlire2 MouseUp b1 s0 100,120",
                                                 "ImAlire2 Click b1 s0 100,120"}));
}

TEST(PointerRouter, CaptureLetGoDuringThePressMakesNoClick) {
    // The window move that a press on the bare surface starts gives up the capture.
    Rig rig({});
    rig.onEvent = [&](std::string_view c, Event e) {
        if (c == "Form1" && e == Event::MouseDown) rig.router.ReleaseCapture();
    };
    // With the capture gone, the move goes to ImAlire1 under the pointer although the left button
    // is still down. The release comes back to the point of the press and still makes no Click,
    // since the press was dropped along with the capture. The last press shows that the router is
    // ready for a new one and that nothing of the old press remains.
    rig.Run({{Op::Press, 100, 100, Lb}, {Op::Move, kAx, kAy, Lb}, {Op::Release, 100, 100, Lb},
             {Op::Press, 100, 100, Lb}});
    EXPECT_EQ(rig.got, (std::vector<std::string>{"Form1 MouseDown b1 s0 100,100",
                                                 "ImAlire1 MouseMove b1 s0 100,120",
                                                 "Form1 MouseUp b1 s0 100,100",
                                                 "Form1 MouseDown b1 s0 100,100"}));
}

}  // namespace
}  // namespace zk
