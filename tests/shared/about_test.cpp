// The About window over fakes: the link's colour and the frame along pointer paths, the
// link click, a failing opener, and the one-window rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about_window/frm_about.h"
#include "tests/fakes/fake_about.h"

namespace zk {
namespace {

// The link's back colour at rest and with the pointer on it. The first is the design's own value,
// so expecting kLink also means that the link was put back or never lit.
constexpr std::uint32_t kLink = 0x0080FF80, kLit = 0x00C0FFC0;

// One open About window, driven through the pointer router like a backend does.
struct Open {
    // Showing the window at once gives the factory its latest window, which W() dereferences
    // without a check.
    Open() { about.Show(); }
    // Asks the factory each time, so after a close and a new Show it gives the new window. A
    // reference kept from before would point to a destroyed one.
    fake::FakeAboutWindow& W() { return *factory.latest; }
    void Moves(const std::vector<std::pair<int, int>>& points) {
        for (auto [x, y] : points) W().router.Move(x, y, kNoButton);
    }
    // Press and release at the same point. A double-click is made of two calls, the second with
    // isDouble set.
    void Click(int x, int y, bool isDouble = false, int button = kLeftButton) {
        W().router.Press(x, y, button, isDouble);
        W().router.Release(x, y, button);
    }

    // Declared before about, which refers to it: the members are destroyed in reverse order, so
    // the factory is still there when about lets its window go.
    fake::FakeAboutFactory factory;
    SingleAboutWindow about{factory};
};

// Points on the About window.
constexpr std::pair<int, int> kOnLink{4000, 5750}, kLabel14Row{4000, 5645},
    kAboveLink{4000, 5500}, kBelowLink{4000, 5920}, kLeftOfLink{3465, 5750},
    kSkull{4100, 3800}, kText{500, 1000}, kDisclaimer{3000, 4400}, kSeparator{1000, 4680},
    kSurface{200, 200};

// A move on the link lights it; a move on the bare surface restores the colour and hides the
// frame, and no move shows the frame again. Label14 reaches down to 5400 + 255 = 5655 while the
// link starts at 5640, so y 5645 lies in both. Label14 is in front and has no move handler, so the
// link stays lit there.
TEST(FrmAbout, LinkColourAndFrameAlongPointerPaths) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> path;
        std::uint32_t color;
        bool frame;
    };
    // Only the state at the end of a path is compared, so a path needs its earlier points to show
    // what is carried over from one move to the next.
    const Case cases[] = {
        {"as it opens", {}, kLink, true},
        {"entering straight onto the link", {kOnLink}, kLit, true},
        {"link, then the bare surface", {kOnLink, kBelowLink}, kLink, false},
        {"back onto the link does not bring the frame back", {kOnLink, kSurface, kOnLink}, kLit,
         false},
        {"leaving upwards through Label14's row", {kOnLink, kLabel14Row, kAboveLink}, kLit, true},
        {"leaving sideways onto the visible frame", {kOnLink, kLeftOfLink}, kLink, false},
        {"the separator lines are bare surface", {kOnLink, kSeparator}, kLink, false},
        {"other labels and the skull change nothing",
         {kOnLink, kSkull, kText, kDisclaimer, kLabel14Row}, kLit, true},
        {"every move over the surface counts, not only the first",
         {kSurface, kOnLink, kSurface}, kLink, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, since a frame hidden by one path would stay hidden for the
        // next.
        Open o;
        o.Moves(c.path);
        EXPECT_EQ(o.W().Lblqelvo.BackColor(), c.color);
        EXPECT_EQ(o.W().Shape2.Visible(), c.frame);
    }
}

TEST(FrmAbout, LinkOpensTheSiteOncePerClick) {
    struct Case {
        const char* what;
        void (*act)(Open&);
        std::size_t opened;
    };
    // A click counts when the left button goes down and up on the link itself. The second press of
    // a double-click arrives as DblClick, which has no handler, so that pair opens the site once.
    const Case cases[] = {
        {"one click", [](Open& o) { o.Click(kOnLink.first, kOnLink.second); }, 1},
        {"two clicks", [](Open& o) {
             o.Click(kOnLink.first, kOnLink.second);
             o.Click(kOnLink.first, kOnLink.second);
         }, 2},
        {"a double-click: its second press is a DblClick", [](Open& o) {
             o.Click(kOnLink.first, kOnLink.second);
             o.Click(kOnLink.first, kOnLink.second, true);
         }, 1},
        {"right button", [](Open& o) {
             o.Click(kOnLink.first, kOnLink.second, false, kRightButton);
         }, 0},
        {"pressed on the link, released on the surface", [](Open& o) {
             o.W().router.Press(kOnLink.first, kOnLink.second, kLeftButton, false);
             o.W().router.Release(kBelowLink.first, kBelowLink.second, kLeftButton);
         }, 0},
        {"a click in Label14's row belongs to Label14", [](Open& o) {
             o.Click(kLabel14Row.first, kLabel14Row.second);
         }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open o;
        c.act(o);
        // The expected list is the address repeated c.opened times. For 0 it is empty, so the same
        // comparison also proves that nothing was opened.
        EXPECT_EQ(o.factory.shell.opened,
                  std::vector<std::string>(c.opened, std::string(AuthorSiteAddress())));
        // The windows stay as they were.
        EXPECT_EQ(o.factory.app.beeps, 0);
        EXPECT_TRUE(o.about.IsOpen());
        // The actions press and release without a move before them, so the link is never lit here
        // and the frame is never hidden.
        EXPECT_EQ(o.W().Lblqelvo.BackColor(), kLink);
        EXPECT_TRUE(o.W().Shape2.Visible());
    }
}

TEST(FrmAbout, FailingOpenerBeepsAndTheProgramGoesOn) {
    Open o;
    o.factory.shell.openResult = Fail(Fault::Unavailable);
    EXPECT_NO_THROW(o.Click(kOnLink.first, kOnLink.second));  // FakeApp::End throws
    EXPECT_EQ(o.factory.shell.opened.size(), 1u);
    EXPECT_EQ(o.factory.app.beeps, 1);
    // The log holds nothing beyond the build and the beep: the window was neither rebuilt nor
    // destroyed, and its frame was not hidden.
    EXPECT_EQ(o.factory.log, (fake::Log{"build 1", "beep"}));
    // Still answering the pointer, and the next click tries again.
    o.Moves({kSurface});
    EXPECT_FALSE(o.W().Shape2.Visible());
    o.factory.shell.openResult = Outcome::Ok();
    o.Click(kOnLink.first, kOnLink.second);
    EXPECT_EQ(o.factory.shell.opened.size(), 2u);
    // Still one beep, because the second attempt succeeded.
    EXPECT_EQ(o.factory.app.beeps, 1);
}

// Sends events straight to the form by control name, past the router, so that the result tells
// whether a handler exists and not whether the pointer could reach the control.
TEST(FrmAbout, OnlyThreeEventsHaveHandlers) {
    struct Row {
        std::string_view control;
        Event event;
        bool handled;
    };
    for (const auto& r : std::vector<Row>{{"frmAbout", Event::MouseMove, true},
                                          {"Lblqelvo", Event::MouseMove, true},
                                          {"Lblqelvo", Event::Click, true},
                                          {"Lblqelvo", Event::DblClick, false},
                                          {"Lblqelvo", Event::MouseDown, false},
                                          {"frmAbout", Event::Click, false},
                                          {"Label14", Event::MouseMove, false},
                                          {"Shape2", Event::MouseMove, false}}) {
        SCOPED_TRACE(std::string(r.control) + " " + std::to_string(static_cast<int>(r.event)));
        Open o;
        o.factory.shell.openResult = Fail(Fault::Other);  // a click shows as a beep
        EXPECT_EQ(o.W().form.Dispatch(r.control, r.event), r.handled);
        // An event without a handler must also leave no trace. For the handled ones only the
        // answer is checked, as their effects are covered by the tests above.
        if (!r.handled) {
            EXPECT_EQ(o.W().Lblqelvo.BackColor(), kLink);
            EXPECT_TRUE(o.W().Shape2.Visible());
            EXPECT_TRUE(o.factory.shell.opened.empty());
        }
    }
}

// ---- one About window ----

TEST(SingleAboutWindow, ReopeningBringsTheOpenWindowForwardWithItsState) {
    Open o;
    o.Moves({kSurface});  // frame gone
    o.about.Show();
    o.about.Show();
    // Show has run three times, counting the one in Open's constructor: the first built the window
    // and the other two brought it forward.
    EXPECT_EQ(o.factory.builds, 1);
    EXPECT_EQ(o.factory.alive, 1);
    EXPECT_EQ(o.W().fronts, 2);
    EXPECT_FALSE(o.W().Shape2.Visible());
}

TEST(SingleAboutWindow, AfterClosingTheNextShowBuildsItAnew) {
    Open o;
    // Ends with the link lit and the frame hidden, both different from the design. A window reused
    // by mistake would therefore fail the colour and frame checks below.
    o.Moves({kOnLink, kSurface, kOnLink});
    o.W().UserCloses();
    EXPECT_FALSE(o.about.IsOpen());
    EXPECT_EQ(o.factory.alive, 1);  // kept until it is safe to let go

    o.about.Show();
    EXPECT_EQ(o.factory.builds, 2);
    EXPECT_EQ(o.factory.alive, 1);
    EXPECT_EQ(o.W().serial, 2);
    // A window that has just been built is not brought forward as well; that is done for one
    // already open.
    EXPECT_EQ(o.W().fronts, 0);
    EXPECT_EQ(o.W().Lblqelvo.BackColor(), kLink);  // design state again
    EXPECT_TRUE(o.W().Shape2.Visible());
    // The old window goes before the new one is made.
    EXPECT_EQ(o.factory.log,
              (fake::Log{"build 1", "Shape2 hide", "destroy 1", "build 2"}));
}

TEST(SingleAboutWindow, ClosingReportsAboutOtherWindowsAreIgnored) {
    Open o;
    // Built directly and not through the factory's Build, so about never held it and the build
    // count does not include it. Its closing report has to be told apart from that of the window
    // about does hold.
    fake::FakeAboutWindow stranger(o.factory, o.about, 99);
    stranger.UserCloses();
    EXPECT_TRUE(o.about.IsOpen());
    o.W().UserCloses();
    // A second report from a window already closed must change nothing, and must not prevent the
    // next Show from building.
    o.W().UserCloses();  // twice
    EXPECT_FALSE(o.about.IsOpen());
    o.about.Show();
    EXPECT_TRUE(o.about.IsOpen());
    EXPECT_EQ(o.factory.builds, 2);
}

TEST(SingleAboutWindow, WindowsThatReportClosingAsTheyAreDestroyed) {
    fake::FakeAboutFactory factory;
    {
        // The inner block destroys about before the factory, so the factory's counters can still
        // be read afterwards.
        SingleAboutWindow about(factory);
        about.Show();
        factory.latest->reportsClosingWhenDestroyed = true;
        factory.latest->UserCloses();
        about.Show();  // the old one reports again while it goes: the new one stays open
        EXPECT_TRUE(about.IsOpen());
        EXPECT_EQ(factory.alive, 1);
        // The flag belongs to one window, so it is set again on the second. That one is still open
        // when the block ends, which tests a report arriving while about itself is being
        // destroyed.
        factory.latest->reportsClosingWhenDestroyed = true;
    }  // the program ends with the window open
    EXPECT_EQ(factory.alive, 0);
    EXPECT_EQ(factory.destroyedWhileOpen, 0);
    EXPECT_EQ(factory.builds, 2);
}

TEST(SingleAboutWindow, AWindowThatCannotBeMadeIsTriedAgain) {
    struct Failing : fake::FakeAboutFactory {
        std::unique_ptr<AboutWindowHandle> Build(SingleAboutWindow& about) override {
            // With fails at 1 the first call returns null and lowers it to 0; later calls find it
            // at 0 or below and build.
            if (fails-- > 0) return nullptr;
            return FakeAboutFactory::Build(about);
        }
        int fails = 1;
    } factory;
    SingleAboutWindow about(factory);
    about.Show();
    EXPECT_FALSE(about.IsOpen());
    about.Show();
    EXPECT_TRUE(about.IsOpen());
    // The failed attempt returned before the base Build, which does the counting, so only the
    // second Show is counted.
    EXPECT_EQ(factory.builds, 1);
}

}  // namespace
}  // namespace zk
