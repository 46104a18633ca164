// The main window's handlers over fakes, driven the way a backend drives them:
// through Dispatch by control and event, and Dir1_Open for a folder the user opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "tests/fakes/form1_rig.h"

namespace zk {
namespace {

using fake::Log;

// The texts are written out here instead of being taken from the program, so a change of wording
// there makes these tests fail.
const std::string kDestroyedText = "rapport.doc a été détruit";
const std::string kDriveText = "périphérique non disponible";
const std::string kFolderText = "dossier inaccessible";
const std::string kChooseText = "Vous devez choisir un fichier";

struct Rig : fake::Form1Rig {
    // Starts on drive c: with both lists in C:\Docs. Opening that same folder again therefore
    // counts as no change.
    Rig() : Form1Rig("c:", "C:\\Docs") {}
    // Passes on what Dispatch returns: true when a handler is bound to this control and event,
    // false when there is none. It says nothing about whether the handler succeeded.
    bool Send(std::string_view control, Event event, const MouseArgs& args = {}) {
        return form.Dispatch(control, event, args);
    }
    // The state a destruction leaves: its message shown.
    void AfterDestruction() {
        label.SetCaption(kDestroyedText);
        label.SetVisible(true);
        // Setting the label writes to the log, so it is emptied here and the test sees just what
        // its own events add.
        log.clear();
    }
    // Compares whole lines, so the text must match exactly, path or caption included.
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // A destruction inspects the file before it renames it, so a log with neither line shows that
    // the file was left alone. The match is on the start of the line because the path follows.
    bool TouchedFiles() const {
        return std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("inspect", 0) == 0 || l.rfind("rename", 0) == 0;
        });
    }
};

// Every event that switches Label1, and those that must leave it alone, starting
// from a shown destruction message.
struct LabelCase {
    const char* event;
    std::function<void(Rig&)> act;
    // Visibility and caption are checked apart, since an event may hide the label and keep its
    // text: reaching Destroy with the pointer does so, while a click on a file also empties it.
    bool visible;
    std::string caption;
    int beeps;
};

TEST(Form1Label, EachEventLeavesTheStatusLabelAsTheTableSays) {
    const std::vector<LabelCase> cases = {
        {"folder opened", [](Rig& r) { r.form.Dir1_Open("C:\\Docs\\Sub"); }, false, "", 0},
        {"drive chosen", [](Rig& r) { r.drive.drive = "d:"; r.Send("Drive1", Event::Change); },
         false, "", 0},
        {"drive unreadable",
         [](Rig& r) {
             // The drive box already shows the new choice when its Change event arrives, so the
             // test sets the drive first and sends the event second.
             r.drive.drive = "e:";
             r.dir.fault = Fail(Fault::Unavailable, 21);
             r.Send("Drive1", Event::Change);
         },
         true, kDriveText, 1},
        {"folder refused by the folder list",
         [](Rig& r) {
             r.dir.fault = Fail(Fault::Denied, 5);
             r.form.Dir1_Open("C:\\Secret");
         },
         true, kFolderText, 1},
        {"folder refused by the file list",
         [](Rig& r) {
             // Only the file list fails here. The folder list has already accepted the folder,
             // which is a different path through the handler from the case above, with the same
             // message at the end.
             r.file.fault = Fail(Fault::NotFound, 3);
             r.form.Dir1_Open("C:\\Gone");
         },
         true, kFolderText, 1},
        {"drive whose folder the file list refuses",
         [](Rig& r) {
             // The drive itself can be read and the failure comes from the file list, so the
             // message is the one for folders and not the one for drives.
             r.drive.drive = "d:";
             r.file.fault = Fail(Fault::Denied, 5);
             r.Send("Drive1", Event::Change);
         },
         true, kFolderText, 1},
        {"file clicked", [](Rig& r) { r.file.selected = "x.txt"; r.Send("File1", Event::Click); },
         false, "", 0},
        {"pointer reaches Destroy", [](Rig& r) { r.Send("ImaDetruit1", Event::MouseMove); }, false,
         kDestroyedText, 0},
        {"pointer reaches About", [](Rig& r) { r.Send("ImAlire1", Event::MouseMove); }, true,
         kDestroyedText, 0},
        {"pointer reaches Quit", [](Rig& r) { r.Send("Imquit1", Event::MouseMove); }, true,
         kDestroyedText, 0},
        {"pointer over the window", [](Rig& r) { r.Send("Form1", Event::MouseMove); }, true,
         kDestroyedText, 0},
        {"Destroy with no file", [](Rig& r) { r.Send("ImaDetruit2", Event::Click); }, true,
         kChooseText, 1},
        {"Destroy with a file",
         [](Rig& r) { r.file.selected = "x.txt"; r.Send("ImaDetruit2", Event::Click); }, true,
         kDestroyedText, 0},
        {"NON", [](Rig& r) { r.Send("Command1", Event::Click); }, true, kDestroyedText, 0},
        {"OUI with no file", [](Rig& r) { r.Send("CmdOUI", Event::Click); }, true, kChooseText, 1},
        {"About", [](Rig& r) { r.Send("ImAlire2", Event::Click); }, true, kDestroyedText, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        Rig r;
        // The shown message has to be in place before the event. Otherwise an event that leaves
        // the label alone would look the same as one that clears it.
        r.AfterDestruction();
        c.act(r);
        EXPECT_EQ(r.label.Visible(), c.visible);
        EXPECT_EQ(r.label.Caption(), c.caption);
        EXPECT_EQ(r.app.beeps, c.beeps);
    }
}

TEST(Form1Label, DriveChangeRunsTheFolderChangeInsideItThenClearsAgain) {
    Rig r;
    r.drive.drive = "d:";
    r.Send("Drive1", Event::Change);
    // Setting the folder list's path raises its Change event inside the drive handler. The first
    // hide and empty caption come from that inner handler, the second pair from the drive handler
    // once it resumes.
    const Log expected = {"Dir1 path d:", "File1 path d:", "Label1 hide", "Label1 caption ",
                          "Label1 hide", "Label1 caption "};
    EXPECT_EQ(r.log, expected);
}

TEST(Form1Label, FailuresBeepBeforeShowingTheirMessage) {
    Rig r;
    r.drive.drive = "e:";
    r.dir.fault = Fail(Fault::Unavailable, 21);
    r.Send("Drive1", Event::Change);
    // No File1 line appears: when the folder list refuses the drive, the file list is not asked at
    // all and keeps what it shows.
    const Log expected = {"Dir1 path e:", "beep", "Label1 show", "Label1 caption " + kDriveText};
    EXPECT_EQ(r.log, expected);
}

TEST(Form1Commands, PointerOnARestingPictureLightsThatCommandOnly) {
    struct Case {
        const char* control;
        // Hiding a resting picture is what lights its command, so false marks the lit one. The
        // Form1 row lights none and leaves all three visible.
        bool alire, detruit, quit;  // resting pictures visible afterwards
    };
    const Case cases[] = {
        {"ImAlire1", false, true, true},
        {"ImaDetruit1", true, false, true},
        {"Imquit1", true, true, false},
        {"Form1", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        Rig r;
        EXPECT_TRUE(r.Send(c.control, Event::MouseMove));
        EXPECT_EQ(r.alire.Visible(), c.alire);
        EXPECT_EQ(r.detruit.Visible(), c.detruit);
        EXPECT_EQ(r.quit.Visible(), c.quit);
    }
}

TEST(Form1Commands, PointerOverTheWindowPutsEveryLitCommandBackToRest) {
    Rig r;
    // The pointer goes from picture to picture without crossing the window. Nothing puts the
    // earlier ones back, so all three are lit at once by the end.
    r.Send("ImAlire1", Event::MouseMove);
    r.Send("Imquit1", Event::MouseMove);
    r.Send("ImaDetruit1", Event::MouseMove);
    EXPECT_FALSE(r.alire.Visible() || r.quit.Visible() || r.detruit.Visible());
    r.log.clear();
    // A held button and a position are passed on purpose: the handler must reset the pictures
    // whatever the mouse arguments say.
    r.Send("Form1", Event::MouseMove, MouseArgs{kLeftButton, 1, 30, 40});
    const Log expected = {"ImAlire1 show", "Imquit1 show", "ImaDetruit1 show"};
    EXPECT_EQ(r.log, expected);
    EXPECT_TRUE(r.alire.Visible() && r.quit.Visible() && r.detruit.Visible());
}

TEST(Form1Commands, AboutShowsTheAboutWindowAtEveryClick) {
    Rig r;
    r.Send("ImAlire2", Event::Click);
    r.Send("ImAlire2", Event::Click);
    EXPECT_EQ(r.about.shows, 2);
}

TEST(Form1Commands, EventsWithoutHandlerDoNothing) {
    // The two pictures of a command share the work: the one ending in 1 reacts to the pointer, the
    // one ending in 2 to the click. The opposite pairs are listed here and must stay unbound.
    const std::pair<const char*, Event> unbound[] = {
        {"ImAlire1", Event::Click},    {"ImaDetruit1", Event::Click}, {"Imquit1", Event::Click},
        {"ImAlire2", Event::MouseMove}, {"Imquit2", Event::MouseMove}, {"Form1", Event::Click},
        {"Form1", Event::DblClick},   {"Form1", Event::MouseUp},     {"File1", Event::DblClick},
        {"Dir1", Event::Click},       {"Label1", Event::Click},      {"Frame1", Event::MouseMove},
        {"CmdOUI", Event::MouseDown}, {"Drive1", Event::Click},
    };
    for (const auto& [control, event] : unbound) {
        SCOPED_TRACE(control);
        Rig r;
        // With a file selected, a handler bound by mistake would have something to act on and
        // would leave a trace in the log.
        r.file.selected = "rapport.doc";
        EXPECT_FALSE(r.Send(control, event, MouseArgs{kLeftButton}));
        EXPECT_TRUE(r.log.empty());
        EXPECT_EQ(r.about.shows, 0);
    }
}

// The backends deliver events under the design's names: a handler bound under any
// other name would never run.
TEST(Form1Commands, EveryHandledEventIsBoundUnderADesignName) {
    const std::pair<const char*, Event> handled[] = {
        {"Form1", Event::MouseDown},     {"Form1", Event::MouseMove},   {"Drive1", Event::Change},
        {"Dir1", Event::Change},         {"File1", Event::Click},       {"ImAlire1", Event::MouseMove},
        {"ImaDetruit1", Event::MouseMove}, {"Imquit1", Event::MouseMove}, {"ImAlire2", Event::Click},
        {"ImaDetruit2", Event::Click},   {"CmdOUI", Event::Click},      {"Command1", Event::Click},
        {"Imquit2", Event::Click},
    };
    const FormDesign& design = Form1Design();
    for (const auto& [control, event] : handled) {
        SCOPED_TRACE(control);
        // The window is known by the design's own name, while its controls are found through Find,
        // so either match will do.
        EXPECT_TRUE(design.name == control || design.Find(control) != nullptr);
        Rig r;
        // Quit ends the program, which the fake shows by throwing Ended. Send then returns no
        // value to check, and the exception itself proves that the handler ran.
        if (std::string_view(control) == "Imquit2")
            EXPECT_THROW(r.Send(control, event), fake::FakeApp::Ended);
        else
            EXPECT_TRUE(r.Send(control, event));
    }
}

TEST(Form1Panel, DestroyWithAFileOpensThePanelQuietly) {
    Rig r;
    r.file.selected = "rapport.doc";
    r.Send("ImaDetruit2", Event::Click);
    EXPECT_TRUE(r.frame.Visible());
    // The panel's appearance is the sole entry: no beep, no message and no access to the file
    // before the user has answered.
    EXPECT_EQ(r.log, Log{"Frame1 show"});
}

TEST(Form1Panel, DestroyWithNoFileKeepsThePanelClosedAndBeepsEachTime) {
    Rig r;
    r.Send("ImaDetruit2", Event::Click);
    r.Send("ImaDetruit2", Event::Click);
    EXPECT_FALSE(r.frame.Visible());
    EXPECT_EQ(r.app.beeps, 2);
    EXPECT_EQ(r.label.Caption(), kChooseText);
}

TEST(Form1Panel, NonClosesThePanelAndDestroysNothing) {
    Rig r;
    r.files.Add("C:\\Docs\\rapport.doc", "abc");
    r.file.selected = "rapport.doc";
    r.Send("ImaDetruit2", Event::Click);
    r.Send("Command1", Event::Click);
    EXPECT_FALSE(r.frame.Visible());
    EXPECT_FALSE(r.TouchedFiles());
    // NON leaves the selection in place, so Destroy can open the panel again straight away without
    // another click on the file.
    EXPECT_EQ(r.file.selected, "rapport.doc");
    r.Send("ImaDetruit2", Event::Click);
    EXPECT_TRUE(r.frame.Visible());
}

TEST(Form1Panel, QuitEndsTheProgramEvenWithThePanelOpen) {
    Rig r;
    r.files.Add("C:\\Docs\\rapport.doc", "abc");
    r.file.selected = "rapport.doc";
    r.Send("ImaDetruit2", Event::Click);
    // The exception stands for the end of the program. The open panel must neither hold it back
    // nor count as a yes.
    EXPECT_THROW(r.Send("Imquit2", Event::Click), fake::FakeApp::Ended);
    EXPECT_FALSE(r.TouchedFiles());
    EXPECT_EQ(r.files.Bytes("C:\\Docs\\rapport.doc"), "abc");
}

TEST(Form1Panel, LocationChangesLeaveThePanelOpen) {
    const std::vector<std::pair<const char*, std::function<void(Rig&)>>> changes = {
        {"drive", [](Rig& r) { r.drive.drive = "d:"; r.Send("Drive1", Event::Change); }},
        {"unreadable drive",
         [](Rig& r) { r.dir.fault = Fail(Fault::Unavailable); r.Send("Drive1", Event::Change); }},
        {"folder", [](Rig& r) { r.form.Dir1_Open("C:\\Docs\\Sub"); }},
        {"file", [](Rig& r) { r.file.selected = "b.txt"; r.Send("File1", Event::Click); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        Rig r;
        r.file.selected = "rapport.doc";
        r.Send("ImaDetruit2", Event::Click);
        // Drops the lines from opening the panel, so the search below covers the location change
        // alone.
        r.log.clear();
        change(r);
        EXPECT_TRUE(r.frame.Visible());
        // Visible at the end would also be true if the panel had been hidden and shown again. The
        // log rules out that flicker.
        EXPECT_FALSE(r.Logged("Frame1 hide"));
    }
}

TEST(Form1Panel, OuiClosesThePanelLetsEventsRunThenDestroys) {
    Rig r;
    r.files.Add("C:\\Docs\\rapport.doc", "abc");
    r.file.selected = "rapport.doc";
    r.Send("File1", Event::Click);
    r.Send("ImaDetruit2", Event::Click);
    r.log.clear();
    r.Send("CmdOUI", Event::Click);
    ASSERT_GE(r.log.size(), 3u);
    EXPECT_EQ(r.log[0], "Frame1 hide");
    EXPECT_EQ(r.log[1], "doevents");
    EXPECT_EQ(r.log[2], "pointer 11");
    EXPECT_EQ(r.shell.recycled, std::vector<std::string>{"C:\\Docs\\a1"});
    EXPECT_EQ(r.taken.at("C:\\Docs\\a1"), "   ");
    EXPECT_EQ(r.label.Caption(), kDestroyedText);
}

TEST(Form1Panel, OuiAfterTheSelectionWentAwayRefusesLikeDestroy) {
    Rig r;
    r.files.Add("C:\\Docs\\rapport.doc", "abc");
    r.file.selected = "rapport.doc";
    // Both the module's recorded name and the held file come from this click, and the recorded
    // name outlives the folder change below. The refusal must therefore look at what the list has
    // selected now.
    r.Send("File1", Event::Click);
    r.Send("ImaDetruit2", Event::Click);
    r.form.Dir1_Open("C:\\Docs\\Sub");  // the panel stays open; the new folder has no selection
    r.log.clear();
    r.Send("CmdOUI", Event::Click);
    EXPECT_FALSE(r.frame.Visible());
    EXPECT_EQ(r.app.beeps, 1);
    EXPECT_TRUE(r.label.Visible());
    EXPECT_EQ(r.label.Caption(), kChooseText);
    EXPECT_FALSE(r.TouchedFiles());
    // The hourglass was not set, so the refusal came before the run began. The counter at 0
    // confirms that no temporary name was used up.
    EXPECT_FALSE(r.Logged("pointer 11"));
    EXPECT_EQ(r.form.module.state.RenameCounter, 0);
}

TEST(Form1Browsing, UnreadableDriveKeepsThePreviousFolderEverywhere) {
    Rig r;
    r.form.Dir1_Open("C:\\Docs\\Sub");
    r.file.selected = "rapport.doc";
    r.drive.drive = "e:";
    r.dir.fault = Fail(Fault::Unavailable, 21);
    r.Send("Drive1", Event::Change);
    // Both lists, the selection and the recorded folder must agree after a failure. If one of them
    // had moved, a later destruction could join a folder and a file name that do not belong
    // together.
    EXPECT_EQ(r.dir.path, "C:\\Docs\\Sub");
    EXPECT_EQ(r.file.path, "C:\\Docs\\Sub");
    EXPECT_EQ(r.file.selected, "rapport.doc");
    EXPECT_EQ(r.form.module.state.CurrentFolder, "C:\\Docs\\Sub");

    // A readable drive afterwards moves both lists and takes the message off.
    r.dir.fault = Outcome::Ok();
    // The earlier failure must leave nothing behind: once the drive can be read, the change goes
    // through and the message disappears.
    r.drive.drive = "d:";
    r.Send("Drive1", Event::Change);
    EXPECT_EQ(r.dir.path, "d:");
    EXPECT_EQ(r.file.path, "d:");
    EXPECT_EQ(r.form.module.state.CurrentFolder, "d:");
    EXPECT_FALSE(r.label.Visible());
    EXPECT_EQ(r.label.Caption(), "");
}

TEST(Form1Browsing, FolderTheFolderListRefusesChangesNothing) {
    Rig r;
    r.form.Dir1_Open("C:\\Docs\\Sub");
    r.file.selected = "rapport.doc";
    r.dir.fault = Fail(Fault::Denied, 5);
    // The folder list itself refuses, so nothing has moved yet and nothing has to be put back. The
    // next test covers the case where something has.
    r.form.Dir1_Open("C:\\Secret");
    EXPECT_EQ(r.dir.path, "C:\\Docs\\Sub");
    EXPECT_EQ(r.file.path, "C:\\Docs\\Sub");
    EXPECT_EQ(r.file.selected, "rapport.doc");
    EXPECT_EQ(r.form.module.state.CurrentFolder, "C:\\Docs\\Sub");
}

// The folder list took the folder but the file list could not: the folder list goes
// back, so a destruction never joins one folder with a name listed in another.
TEST(Form1Browsing, FolderTheFileListRefusesPutsTheFolderListBack) {
    // Both ways in must give the same log. The drive route could differ, as its handler still has
    // work to do after the inner folder change has failed.
    const std::vector<std::pair<const char*, std::function<void(Rig&)>>> ways = {
        {"opened", [](Rig& r) { r.form.Dir1_Open("C:\\Gone"); }},
        {"by drive", [](Rig& r) { r.drive.drive = "C:\\Gone"; r.Send("Drive1", Event::Change); }},
    };
    for (const auto& [how, open] : ways) {
        SCOPED_TRACE(how);
        Rig r;
        r.form.Dir1_Open("C:\\Docs\\Sub");
        r.file.selected = "rapport.doc";
        r.file.fault = Fail(Fault::NotFound, 3);
        r.log.clear();
        open(r);
        // The folder list goes back last, after the message is shown. No File1 line and no hiding
        // of the label follow, so this return does not set off another folder change, which would
        // wipe the message.
        const Log expected = {"Dir1 path C:\\Gone", "File1 path C:\\Gone", "beep", "Label1 show",
                              "Label1 caption " + kFolderText, "Dir1 path C:\\Docs\\Sub"};
        EXPECT_EQ(r.log, expected);
        EXPECT_EQ(r.dir.path, "C:\\Docs\\Sub");
        EXPECT_EQ(r.file.path, "C:\\Docs\\Sub");
        EXPECT_EQ(r.file.selected, "rapport.doc");
        EXPECT_EQ(r.form.module.state.CurrentFolder, "C:\\Docs\\Sub");
    }
}

TEST(Form1Browsing, CurrentFolderStaysEmptyUntilTheFirstFolderChange) {
    Rig r;
    r.file.selected = "rapport.doc";
    r.Send("File1", Event::Click);
    r.dir.fault = Fail(Fault::Unavailable);
    r.Send("Drive1", Event::Change);
    // Neither a file click nor a failed drive change records a folder. An empty value means that
    // no folder change has succeeded yet, although the lists already show one.
    EXPECT_EQ(r.form.module.state.CurrentFolder, "");
    r.dir.fault = Outcome::Ok();
    r.form.Dir1_Open("C:\\Docs\\Sub");
    EXPECT_EQ(r.form.module.state.CurrentFolder, "C:\\Docs\\Sub");
}

TEST(Form1Browsing, FolderAndFileAreRecordedIndependently) {
    Rig r;
    r.form.Dir1_Open("C:\\Docs");  // same folder: the list raises nothing
    EXPECT_EQ(r.form.module.state.CurrentFolder, "");
    r.file.selected = "rapport.doc";
    r.Send("File1", Event::Click);
    EXPECT_EQ(r.form.module.state.SelectedFileName, "rapport.doc");
    r.form.Dir1_Open("C:\\Docs\\Sub");
    EXPECT_EQ(r.file.selected, "");
    // The new folder clears the list's selection but not the recorded name, which now belongs to
    // the previous folder. This name and CurrentFolder must not be joined into a path until
    // another file is clicked.
    EXPECT_EQ(r.form.module.state.SelectedFileName, "rapport.doc");
    EXPECT_EQ(r.form.module.state.CurrentFolder, "C:\\Docs\\Sub");
    r.file.selected = "b.txt";
    r.Send("File1", Event::Click);
    EXPECT_EQ(r.form.module.state.SelectedFileName, "b.txt");
    EXPECT_EQ(r.form.module.state.CurrentFolder, "C:\\Docs\\Sub");
}

TEST(Form1Drag, OnlyTheLeftButtonRaisesAndMovesTheWindow) {
    struct Case {
        int button;
        // The order counts: the window is raised, then the mouse capture is released, then the
        // move starts. On Windows a move begun while the window still holds the capture does not
        // follow the pointer.
        Log expected;
    };
    const Case cases[] = {
        {kLeftButton, {"topmost", "release capture", "move"}},
        {kRightButton, {}},
        {kMiddleButton, {}},
        {kNoButton, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Rig r;
        // The result is true for every button, because the event is bound in each case. The
        // handler itself looks at the button, so the empty log is what shows that the others do
        // nothing.
        EXPECT_TRUE(r.Send("Form1", Event::MouseDown, MouseArgs{c.button, 0, 100, 200}));
        EXPECT_EQ(r.log, c.expected);
    }
}

}  // namespace
}  // namespace zk
