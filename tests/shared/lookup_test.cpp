// The windows' handlers bound to a built window through the lookup by name, over a
// window of fakes built from each design as a backend builds its own.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "about_window/frm_about.h"
#include "forms/design.h"
#include "forms/lookup.h"
#include "main_window/form1.h"
#include "tests/fakes/fake_lists.h"
#include "tests/fakes/fake_window.h"

namespace zk {
namespace {

using fake::Log;

// One fake per control of the design, offering what a control of its kind offers.
class FakeForm final : public ControlLookup {
public:
    // Every control of the design gets an entry under its name. The typed view is filled only for
    // a matching kind, and the lookup functions rely on that to refuse a control of another kind.
    explicit FakeForm(const FormDesign& design) {
        for (const ControlDesign& c : design.controls) {
            const std::string name(c.name);
            ControlViews v;
            switch (c.kind) {
                case Kind::Label: {
                    auto* l = Keep(std::make_unique<fake::FakeLabel>(log_, name));
                    // Label and progress bar fakes serve as both views, so both pointers lead to
                    // one object. The list kinds below need two objects, one for the list and one
                    // for the plain control.
                    v.control = l, v.label = l;
                    break;
                }
                case Kind::ProgressBar: {
                    auto* p = Keep(std::make_unique<fake::FakeProgress>(log_));
                    v.control = p, v.progressBar = p;
                    break;
                }
                case Kind::DriveList:
                    v.driveList = Keep(std::make_unique<fake::FakeDriveList>("c:"));
                    v.control = Keep(std::make_unique<fake::FakeControl>(log_, name));
                    break;
                case Kind::DirList:
                    v.dirList = Keep(std::make_unique<fake::FakeDirList>(log_, "C:\\"));
                    v.control = Keep(std::make_unique<fake::FakeControl>(log_, name));
                    break;
                case Kind::FileList:
                    v.fileList = Keep(std::make_unique<fake::FakeFileList>(log_, "C:\\"));
                    v.control = Keep(std::make_unique<fake::FakeControl>(log_, name));
                    break;
                default: v.control = Keep(std::make_unique<fake::FakeControl>(log_, name));
            }
            views_[name] = v;
        }
    }

    // An unknown name gives empty views rather than an error; ending the program is left to
    // callers such as LabelNamed.
    ControlViews Find(std::string_view name) override {
        const auto it = views_.find(name);
        return it == views_.end() ? ControlViews{} : it->second;
    }
    ControlViews Of(std::string_view name) { return Find(name); }

private:
    // Kept alive with the window, each by its own type.
    template <class T>
    T* Keep(std::unique_ptr<T> p) {
        // The shared pointer is made for T before it is stored as void, so it remembers how to
        // destroy a T. That lets fakes without a common base share one vector, and the returned
        // pointer stays valid when the vector grows.
        std::shared_ptr<T> kept = std::move(p);
        owned_.push_back(kept);
        return kept.get();
    }

    // Members are destroyed in reverse order, so the log, declared first, outlives the fakes that
    // were given it.
    Log log_;
    std::map<std::string, ControlViews, std::less<>> views_;
    std::vector<std::shared_ptr<void>> owned_;
};

TEST(BindForm1, EachControlIsTheOneOfItsName) {
    FakeForm form(Form1Design());
    Log log;
    fake::FakeApp app(log);
    fake::FakePlacement placement(log);
    // The result refers to the form's controls, the app and the placement, so all of them must
    // outlive it.
    const Form1Controls c = BindForm1(form, app, placement);
    EXPECT_EQ(&c.app, &app);
    EXPECT_EQ(&c.placement, &placement);
    // Addresses are compared, since a control bound to the wrong name could still look equal in
    // its contents.
    EXPECT_EQ(&c.Drive1, form.Of("Drive1").driveList);
    EXPECT_EQ(&c.Dir1, form.Of("Dir1").dirList);
    EXPECT_EQ(&c.File1, form.Of("File1").fileList);
    EXPECT_EQ(&c.ProgressBar1, form.Of("ProgressBar1").progressBar);
    EXPECT_EQ(&c.Label1, form.Of("Label1").label);
    const struct { Control& bound; const char* name; } controls[] = {
        {c.Frame1, "Frame1"},
        {c.ImAlire1, "ImAlire1"},
        {c.ImaDetruit1, "ImaDetruit1"},
        {c.Imquit1, "Imquit1"},
    };
    for (const auto& b : controls) EXPECT_EQ(&b.bound, form.Of(b.name).control) << b.name;
}

TEST(BindFrmAbout, EachControlIsTheOneOfItsName) {
    FakeForm form(FrmAboutDesign());
    Log log;
    fake::FakeApp app(log);
    // This window is bound without a placement; only the app is passed beside the lookup.
    const AboutControls c = BindFrmAbout(form, app);
    EXPECT_EQ(&c.app, &app);
    EXPECT_EQ(&c.Lblqelvo, form.Of("Lblqelvo").label);
    EXPECT_EQ(&c.Shape2, form.Of("Shape2").control);
}

// A window that lacks a control, or has it of another kind, does not load.
TEST(ControlLookupDeathTest, AMissingOrMistypedControlEndsTheProgramSayingWhich) {
    // EXPECT_DEATH runs each statement in a child process and matches its error output, so one
    // form serves all four checks. Label9 is absent, while ImAlire1 exists but is no label; both
    // give the same wording.
    FakeForm form(Form1Design());
    EXPECT_DEATH(LabelNamed(form, "Label9"), "no label named Label9");
    EXPECT_DEATH(LabelNamed(form, "ImAlire1"), "no label named ImAlire1");
    EXPECT_DEATH(FileListNamed(form, "Dir1"), "no file list named Dir1");
    EXPECT_DEATH(ProgressBarNamed(form, "Label1"), "no progress bar named Label1");
}

}  // namespace
}  // namespace zk
