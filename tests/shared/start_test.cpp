// The path the program is started with: the command line's reading, and the main
// window opening on what the system said the path is, over fakes, through the same
// handlers as a user's folder change and click.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "main_window/start.h"
#include "tests/fakes/form1_rig.h"

namespace zk {
namespace {

using A = CommandLine::Action;

TEST(CommandLine, ReadsOptionsAndOnePathAsTheTableSays) {
    struct Case {
        std::vector<std::string> args;
        A action;
        bool hasPath;
        std::string path;
        std::string error;  // a part of the one-line message
        bool several = false;
    };
    const std::vector<Case> cases = {
        {{}, A::Run, false, "", ""},
        {{"/home/u/notes.txt"}, A::Run, true, "/home/u/notes.txt", ""},
        {{"rapport final.doc"}, A::Run, true, "rapport final.doc", ""},
        {{"caf\xe9.txt"}, A::Run, true, "caf\xe9.txt", ""},  // Latin-1 bytes, not UTF-8
        {{"-"}, A::Run, true, "-", ""},                        // a file named "-"
        {{""}, A::Run, true, "", ""},                          // resolved later: nothing there
        {{"--", "-rapport.doc"}, A::Run, true, "-rapport.doc", ""},
        {{"--", "--help"}, A::Run, true, "--help", ""},
        {{"--", "--"}, A::Run, true, "--", ""},
        {{"--help"}, A::Help, false, "", ""},
        {{"-h"}, A::Help, false, "", ""},
        {{"--version"}, A::Version, false, "", ""},
        {{"notes.txt", "--version"}, A::Version, true, "notes.txt", ""},
        {{"-rapport.doc"}, A::Error, false, "", "option inconnue : -rapport.doc"},
        {{"--verbose", "--help"}, A::Error, false, "", "option inconnue : --verbose"},
        // Several paths: none is taken (several), the window says why.
        {{"a", "b"}, A::Run, true, "a", "", true},
        {{"--", "a", "b", "c"}, A::Run, true, "a", "", true},
        {{"a", "--", "-b"}, A::Run, true, "a", "", true},
        {{"a", "b", "--bad"}, A::Error, true, "a", "option inconnue : --bad", true},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        if (c.action == A::Run || c.action == A::Error) {
            EXPECT_EQ(line.hasPath, c.hasPath);
            EXPECT_EQ(line.path, c.path);
            EXPECT_EQ(line.several, c.several);
        }
        if (c.action == A::Error) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
        } else {
            EXPECT_EQ(line.error, "");
        }
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheProgramsVersion) {
    const std::string help = HelpText("zerkane");
    for (const char* word : {"zerkane [OPTION] [--] [CHEMIN]", "--help", "--version", "OUI",
                             "Plusieurs chemins", "3 quand aucun affichage"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(VersionText(), std::string("zerkane ") + ZK_TEST_VERSION + "\n");
}

TEST(CheckListable, RefusesAFolderTheListsCannotReadAndLeavesTheRest) {
    fake::FakeFolders folders;
    folders.Add("C:\\Docs", {fake::File("a.txt")});
    folders.Add("C:\\Secret", {});
    folders.unreadable.insert("C:\\Secret");
    using K = StartPath::Kind;
    struct Case {
        StartPath in;
        K kind;
        Fault fault;
        std::string current = "C:\\Docs";  // the process's folder
    };
    const std::vector<Case> cases = {
        {{K::Folder, "C:\\Docs", "", {}}, K::Folder, Fault::None},
        {{K::File, "C:\\Docs", "a.txt", {}}, K::File, Fault::None},
        {{K::Folder, "C:\\Secret", "", {}}, K::Refused, Fault::Denied},
        {{K::File, "C:\\Secret", "b.txt", {}}, K::Refused, Fault::Denied},
        {{K::Missing, "", "", {}}, K::Missing, Fault::None},
        {{K::None, "", "", {}}, K::None, Fault::None},
        // No path given: the current folder itself must be readable, and nameable.
        {{K::None, "", "", {}}, K::Unlisted, Fault::Denied, "C:\\Secret"},
        {{K::None, "", "", {}}, K::NoCurrent, Fault::None, ""},
        // Several paths keep their own message, whatever the current folder.
        {{K::Several, "", "", {}}, K::Several, Fault::None, "C:\\Secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.folder + "|" + c.in.name + "|" + c.current);
        folders.current = c.current;
        StartPath s = c.in;
        CheckListable(s, folders);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.why.fault, c.fault);
    }
}

TEST(StartFolders, StartsTheListsOnTheGivenFolderAndForwardsTheRest) {
    fake::FakeFolders system;
    system.current = "C:\\";
    system.volumes = {{"c:", "c:\\", "SYSTEME"}};
    system.driveFolders["c:"] = "C:\\";
    system.Add("D:\\Docs", {fake::File("caf\xe9.txt")});
    StartFolders start(system, "D:\\Docs");
    EXPECT_EQ(start.CurrentFolder(), "D:\\Docs");
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(start.List("D:\\Docs", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(start.DisplayName(entries[0].name), "caf\xc3\xa9.txt");
    EXPECT_EQ(start.Volumes().size(), 1u);
    std::string folder;
    EXPECT_TRUE(start.DriveFolder("c:", folder));
    EXPECT_EQ(folder, "C:\\");
    EXPECT_EQ(start.Separator(), '\\');
}

// The window built on the path's folder, as StartFolders makes the lists start there.
struct Rig : fake::Form1Rig {
    int clicks = 0;

    Rig() : Form1Rig("d:", "D:\\Docs") {
        // A choice in the fake file list is passed to the form as a File1 Click, the same way a
        // user's click arrives, and counted. This shows that opening on a file goes through the
        // ordinary handler.
        file.clicked = [this] {
            ++clicks;
            form.Dispatch("File1", Event::Click);
        };
        // What the list shows. The ".cache" row below relies on that name not being here: the
        // folder is opened, but the file can't be chosen.
        file.names = {"rapport final.doc", "-tiret.txt", "caf\xe9.txt"};
    }
};

TEST(Form1Open, OpensOnTheFolderChoosesTheFileOrSaysWhyAsTheTableSays) {
    using K = StartPath::Kind;
    struct Case {
        const char* what;
        StartPath start;
        bool fileFails;  // the file list cannot read the folder after all
        std::string current, selected;
        int clicks, beeps;
        std::string label;  // empty: hidden
    };
    const std::string kDocs = "D:\\Docs";
    const std::vector<Case> cases = {
        {"no path", {K::None, "", "", {}}, false, "", "", 0, 0, ""},
        {"a folder", {K::Folder, kDocs, "", {}}, false, kDocs, "", 0, 0, ""},
        {"a file with blanks", {K::File, kDocs, "rapport final.doc", {}}, false, kDocs,
         "rapport final.doc", 1, 0, ""},
        {"a file with a leading dash", {K::File, kDocs, "-tiret.txt", {}}, false, kDocs,
         "-tiret.txt", 1, 0, ""},
        {"a file named in Latin-1", {K::File, kDocs, "caf\xe9.txt", {}}, false, kDocs,
         "caf\xe9.txt", 1, 0, ""},
        {"a hidden file", {K::File, kDocs, ".cache", {}}, false, kDocs, "", 0, 1,
         "Ce fichier est caché : il n'est pas dans la liste"},
        {"a folder the file list cannot read", {K::File, kDocs, "rapport final.doc", {}}, true, "",
         "", 0, 1, "dossier inaccessible"},
        {"nothing there", {K::Missing, "", "", {}}, false, "", "", 0, 1,
         "Le chemin donné au démarrage est introuvable"},
        {"a denied path", {K::Refused, "", "", Fail(Fault::Denied, 13)}, false, "", "", 0, 1,
         "Le chemin donné au démarrage est inaccessible : accès refusé"},
        {"a pipe or a device", {K::Special, "", "", {}}, false, "", "", 0, 1,
         "Le chemin donné au démarrage n'est ni un dossier ni un fichier ordinaire"},
        {"a link to a file", {K::Link, "", "", {}}, false, "", "", 0, 1,
         "Le chemin donné au démarrage est un lien : choisissez le fichier lui-même"},
        {"a name in another case that several names match", {K::Ambiguous, kDocs, "", {}}, false, kDocs,
         "", 0, 1, "Plusieurs fichiers portent ce nom, aux majuscules près : choisissez-le dans la liste"},
        {"no path, the current folder unreadable", {K::Unlisted, "", "", Fail(Fault::Denied, 13)}, false,
         "", "", 0, 1, "Le dossier courant ne peut pas être lu : accès refusé"},
        {"no path, the current folder unnamed (removed, too deep)", {K::NoCurrent, "", "", {}}, false,
         "", "", 0, 1, "Le dossier courant est introuvable ou trop profond"},
        {"several paths", {K::Several, "", "", {}}, false, "", "", 0, 1,
         "Zerkane détruit un seul fichier à la fois : choisissez-en un"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        if (c.fileFails) r.file.fault = Fail(Fault::Denied, 13);
        r.form.Open(c.start);
        EXPECT_EQ(r.form.module.state.CurrentFolder, c.current);
        EXPECT_EQ(r.form.module.state.SelectedFileName, c.selected);
        EXPECT_EQ(r.file.FileName(), c.selected);
        EXPECT_EQ(r.clicks, c.clicks);
        EXPECT_EQ(r.app.beeps, c.beeps);
        EXPECT_EQ(r.label.Visible(), !c.label.empty());
        EXPECT_EQ(r.label.Caption(), c.label);
        // Opening chooses at most, as a click does (which looks at the file to hold
        // it); only Détruire and OUI change anything.
        EXPECT_FALSE(std::any_of(r.log.begin(), r.log.end(), [](const std::string& l) {
            return l.rfind("rename", 0) == 0 || l.rfind("writable", 0) == 0 ||
                   l.rfind("open", 0) == 0 || l.rfind("write", 0) == 0;
        }));
        EXPECT_FALSE(r.frame.Visible());
    }
}

// Follows one file through both steps. The click on ImaDetruit2 only opens the panel and recycles
// nothing; CmdOUI does the work. By then the file is called a1 and its three bytes "abc" have
// become three blanks, so what reaches the recycle bin has neither the old name nor the old
// content, only the same length.
TEST(Form1Open, AChosenFileIsDestroyedOnlyAfterDestroyAndYes) {
    Rig r;
    r.files.Add("D:\\Docs\\rapport final.doc", "abc");
    r.form.Open({StartPath::Kind::File, "D:\\Docs", "rapport final.doc", {}});
    ASSERT_EQ(r.file.FileName(), "rapport final.doc");
    r.form.Dispatch("ImaDetruit2", Event::Click);
    EXPECT_TRUE(r.frame.Visible());
    EXPECT_TRUE(r.shell.recycled.empty());
    r.form.Dispatch("CmdOUI", Event::Click);
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(r.shell.recycled.size(), 1u);
    EXPECT_EQ(r.shell.recycled[0], "D:\\Docs\\a1");
    EXPECT_EQ(r.files.Bytes("D:\\Docs\\a1"), "   ");
}

}  // namespace
}  // namespace zk
