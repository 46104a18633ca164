#pragma once
// About windows as a backend would build them, over fake controls that start from the
// design, with the shared pointer router feeding their handlers.

#include <memory>
#include <string>
#include <vector>

#include "about_window/frm_about.h"
#include "forms/router.h"
#include "tests/fakes/fake_window.h"

namespace zk::fake {

class FakeAboutFactory;

class FakeAboutWindow : public AboutWindowHandle {
public:
    FakeAboutWindow(FakeAboutFactory& factory, SingleAboutWindow& about, int serial);
    ~FakeAboutWindow() override;

    void BringToFront() override;
    // The user's close button.
    void UserCloses() { about_.Closed(*this); }

    int serial;
    FakeLabel Lblqelvo;
    FakeControl Shape2;
    frmAbout form;
    PointerRouter router;
    int fronts = 0;
    // Like a window whose destruction reports its own closing on the way out.
    bool reportsClosingWhenDestroyed = false;

private:
    FakeAboutFactory& factory_;
    SingleAboutWindow& about_;
};

class FakeAboutFactory : public AboutWindowFactory {
public:
    std::unique_ptr<AboutWindowHandle> Build(SingleAboutWindow& about) override {
        log.push_back("build " + std::to_string(builds + 1));
        auto w = std::make_unique<FakeAboutWindow>(*this, about, ++builds);
        latest = w.get();
        return w;
    }

    Log log;
    FakeApp app{log};
    FakeShell shell;
    int builds = 0;
    int alive = 0;
    int destroyedWhileOpen = 0;
    FakeAboutWindow* latest = nullptr;  // valid while alive
};

inline FakeAboutWindow::FakeAboutWindow(FakeAboutFactory& factory, SingleAboutWindow& about,
                                        int n)
    : serial(n),
      Lblqelvo(factory.log, "Lblqelvo", true, FrmAboutDesign().Find("Lblqelvo")->backColor),
      Shape2(factory.log, "Shape2", FrmAboutDesign().Find("Shape2")->visible),
      form(AboutControls{factory.app, Lblqelvo, Shape2}, factory.shell),
      router(
          FrmAboutDesign(), FrmAboutDesign().name,
          [this](std::string_view c) {
              if (c == "Lblqelvo") return Lblqelvo.Visible();
              if (c == "Shape2") return Shape2.Visible();
              return FrmAboutDesign().Find(c)->visible;
          },
          [this](std::string_view c, Event e, const MouseArgs& a) { form.Dispatch(c, e, a); }),
      factory_(factory),
      about_(about) {
    ++factory_.alive;
}

inline FakeAboutWindow::~FakeAboutWindow() {
    factory_.log.push_back("destroy " + std::to_string(serial));
    --factory_.alive;
    // A window on its way out must no longer count as the open one.
    if (about_.IsOpen()) ++factory_.destroyedWhileOpen;
    if (reportsClosingWhenDestroyed) about_.Closed(*this);
}

inline void FakeAboutWindow::BringToFront() {
    ++fronts;
    factory_.log.push_back("front " + std::to_string(serial));
}

}  // namespace zk::fake
