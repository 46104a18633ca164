// The listing rules of the three location lists, and the list controls that both
// backends derive from, over an in-memory folder tree.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/lists.h"
#include "tests/fakes/fake_lists.h"

namespace zk {
namespace {

using fake::Dir;
using fake::File;

struct Row {
    std::string text, path;
    int indent;
    bool opened;
    // With this, EXPECT_EQ can compare whole vectors, so a missing, extra or misplaced row fails
    // just as a wrong field does.
    friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> Rows(const DirModel& m) {
    std::vector<Row> rows;
    for (const auto& i : m.Items()) rows.push_back({i.text, i.path, i.indent, i.opened});
    return rows;
}

// GoogleTest finds this operator by argument-dependent lookup when it prints a failed comparison,
// so it has to stay in the namespace of Row.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.text << ", " << r.path << ", " << r.indent << ", " << r.opened << "}";
}

// The tree is returned by value, so a test can add, erase or bar folders in its own copy without
// touching another test. Entries built with extra true arguments are the ones the expected lists
// leave out.
fake::FakeFolders WindowsTree() {
    fake::FakeFolders f('\\');
    f.Add("C:\\", {Dir("Docs"), Dir("$Recycle.Bin", true, true), File("pagefile.sys", true, true),
                   Dir("Program Files"), File("autoexec.bat")});
    f.Add("C:\\Docs", {Dir("sub"), File("b.txt"), Dir("Archives"), Dir(".git", true)});
    // The entries are given out of order and in mixed case: plain byte order would put Beta before
    // alpha, so a list that skipped the sort or compared raw bytes would fail.
    f.Add("C:\\Docs\\sub", {Dir("gamma"), Dir("Beta"), Dir("alpha"), Dir("Caf\xe9"),
                            File("rapport.doc"), File("desktop.ini", true, true),
                            File("cach\xe9.txt", true), File("Zeta.txt"), File("a.txt"),
                            File("B.txt"), Dir("Hidden", true)});
    // This is the folder that a bare "d:" stands for when it is opened without a separator.
    f.driveFolders["d:"] = "D:\\Work";
    f.Add("D:\\Work", {File("w.txt")});
    return f;
}

TEST(DirModel, ShowsRootAndAncestorsOpenedThenSortedSubfolders) {
    auto f = WindowsTree();
    DirModel m(f);
    ASSERT_TRUE(m.Open("C:\\Docs\\sub"));
    // Only the way down to the open folder is shown, so its relatives Archives and Program Files
    // have no row. Each step down adds one to the indent, and the subfolders share indent 3, one
    // more than the open folder.
    const std::vector<Row> expected = {
        {"c:\\", "C:\\", 0, true},
        {"Docs", "C:\\Docs", 1, true},
        {"sub", "C:\\Docs\\sub", 2, true},
        {"alpha", "C:\\Docs\\sub\\alpha", 3, false},
        {"Beta", "C:\\Docs\\sub\\Beta", 3, false},
        {"Caf\xc3\xa9", "C:\\Docs\\sub\\Caf\xe9", 3, false},  // shown in UTF-8, path in bytes
        {"gamma", "C:\\Docs\\sub\\gamma", 3, false},
    };
    EXPECT_EQ(Rows(m), expected);
    EXPECT_EQ(m.CurrentIndex(), 2);
    EXPECT_EQ(m.Path(), "C:\\Docs\\sub");
}

TEST(DirModel, RootKeepsItsTrailingSeparatorAndOtherFoldersHaveNone) {
    struct Case {
        const char* asked;
        const char* path;
    };
    // Different spellings must end in one stored path: a trailing or doubled separator and a "."
    // are dropped, and ".." takes the folder before it away, so C:\Docs\sub\.. gives C:\Docs.
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"C:\\Docs\\", "C:\\Docs"},
        {"C:\\\\Docs", "C:\\Docs"},
        {"C:\\Docs\\sub\\..", "C:\\Docs"},
        {"C:\\.\\Docs", "C:\\Docs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // A fresh tree and model for each case keep the path of an earlier Open from passing for
        // the result of this one.
        auto f = WindowsTree();
        DirModel m(f);
        ASSERT_TRUE(m.Open(c.asked));
        EXPECT_EQ(m.Path(), c.path);
    }
    auto f = WindowsTree();
    DirModel m(f);
    ASSERT_TRUE(m.Open("C:\\"));
    // With the root itself open there is one opened row, and its subfolders start at indent 1. The
    // files and the flagged $Recycle.Bin are absent.
    const std::vector<Row> expected = {
        {"c:\\", "C:\\", 0, true},
        {"Docs", "C:\\Docs", 1, false},
        {"Program Files", "C:\\Program Files", 1, false},
    };
    EXPECT_EQ(Rows(m), expected);
    EXPECT_EQ(m.CurrentIndex(), 0);
}

TEST(DirModel, LinuxTreeStartsAtTheSlash) {
    fake::FakeFolders f('/');
    f.Add("/", {Dir("home"), Dir("tmp"), Dir(".snapshots", true)});
    f.Add("/home/u", {Dir("Music"), Dir("docs"), Dir(".cache", true), File("x")});
    DirModel m(f);
    ASSERT_TRUE(m.Open("/home/u"));
    // The slash is a row of its own at indent 0, and docs comes before Music because case is
    // ignored first. The flagged .cache is left out.
    const std::vector<Row> expected = {
        {"/", "/", 0, true},
        {"home", "/home", 1, true},
        {"u", "/home/u", 2, true},
        {"docs", "/home/u/docs", 3, false},
        {"Music", "/home/u/Music", 3, false},
    };
    EXPECT_EQ(Rows(m), expected);
    // A second Open on the same model replaces the rows rather than adding to them: five rows
    // become three.
    ASSERT_TRUE(m.Open("/"));
    EXPECT_EQ(m.Path(), "/");
    EXPECT_EQ(m.Items().size(), 3u);  // "/", home, tmp
}

TEST(DirModel, UncShareIsOneRoot) {
    fake::FakeFolders f('\\');
    f.Add("\\\\srv\\share\\d", {Dir("e")});
    DirModel m(f);
    ASSERT_TRUE(m.Open("\\\\srv\\share\\d"));
    // Server and share together make the single row at indent 0, with a trailing separator like a
    // drive root, so d is at indent 1 and not 3.
    const std::vector<Row> expected = {
        {"\\\\srv\\share\\", "\\\\srv\\share\\", 0, true},
        {"d", "\\\\srv\\share\\d", 1, true},
        {"e", "\\\\srv\\share\\d\\e", 2, false},
    };
    EXPECT_EQ(Rows(m), expected);
}

TEST(DirModel, BareDriveOpensTheFolderTheSystemKeepsForIt) {
    auto f = WindowsTree();
    DirModel m(f);
    ASSERT_TRUE(m.Open("d:"));
    EXPECT_EQ(m.Path(), "D:\\Work");
    // Only the shown text has the drive letter in lower case; the path above keeps the capital D.
    EXPECT_EQ(m.Items().front().text, "d:\\");
}

TEST(DirModel, FailureKeepsThePreviousFolderAndRaisesNothing) {
    struct Case {
        const char* path;
        Fault fault;
    };
    // Each case pairs a path that cannot be opened with the fault it must report, since a caller
    // can tell the reasons apart only by that value.
    const Case cases[] = {
        {"C:\\Missing", Fault::NotFound},
        {"C:\\Docs\\Archives", Fault::Denied},  // listed as a subfolder, but unreadable
        {"e:", Fault::Unavailable},             // a drive without a medium
        {"Docs", Fault::BadName},               // not a full path
        {"c:Docs", Fault::BadName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto f = WindowsTree();
        // Archives stays among the entries of C:\Docs, so its row is still shown; only reading its
        // own contents is refused.
        f.unreadable.insert("C:\\Docs\\Archives");
        DirModel m(f);
        ASSERT_TRUE(m.Open("C:\\Docs"));
        const auto before = Rows(m);
        int changes = 0;
        // The callback is set after the first successful Open, so the counter sees the failing
        // call alone.
        m.SetOnChange([&] { ++changes; });
        const Outcome o = m.Open(c.path);
        EXPECT_FALSE(o);
        EXPECT_EQ(o.fault, c.fault);
        EXPECT_EQ(m.Path(), "C:\\Docs");
        EXPECT_EQ(Rows(m), before);
        // Row 0 is the root and row 1 is Docs, so the current row has not moved either.
        EXPECT_EQ(m.CurrentIndex(), 1);
        EXPECT_EQ(changes, 0);
    }
}

TEST(DirModel, ChangeIsRaisedOnlyWhenThePathChanges) {
    auto f = WindowsTree();
    DirModel m(f);
    std::vector<std::string> seen;
    // The callback reads the path from the model itself, which works only if Open stores the new
    // path before it calls back.
    m.SetOnChange([&] { seen.push_back(m.Path()); });  // the model is up to date by then
    ASSERT_TRUE(m.Open("C:\\Docs"));
    // The trailing separator is dropped before the paths are compared, so this counts as the same
    // folder and adds nothing to seen.
    ASSERT_TRUE(m.Open("C:\\Docs\\"));  // the same folder, read again
    ASSERT_TRUE(m.Open("C:\\Docs\\sub"));
    EXPECT_EQ(seen, (std::vector<std::string>{"C:\\Docs", "C:\\Docs\\sub"}));
}

TEST(FileModel, ListsVisibleFilesSortedWithNoneSelected) {
    auto f = WindowsTree();
    FileModel m(f);
    ASSERT_TRUE(m.Open("C:\\Docs\\sub"));
    // The subfolders, desktop.ini and the flagged cach\xe9.txt are missing here, which leaves four
    // names with indexes 0 to 3.
    EXPECT_EQ(m.Names(), (std::vector<std::string>{"a.txt", "B.txt", "rapport.doc", "Zeta.txt"}));
    EXPECT_EQ(m.Path(), "C:\\Docs\\sub");
    // An index of -1 stands for no selection, and the file name is then the empty string.
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_EQ(m.FileName(), "");
}

TEST(FileModel, OneSelectionAtATimeAndOpenClearsIt) {
    auto f = WindowsTree();
    FileModel m(f);
    ASSERT_TRUE(m.Open("C:\\Docs\\sub"));
    // The index counts in the sorted list, not in the order the folder gave: 2 is rapport.doc
    // after a.txt and B.txt.
    m.Select(2);
    EXPECT_EQ(m.FileName(), "rapport.doc");
    m.Select(0);
    EXPECT_EQ(m.FileName(), "a.txt");
    // An index outside the list clears the selection instead of keeping the old one. With four
    // names, 4 is the first index past the end; the -1 comes first and so clears a real selection.
    for (int outside : {-1, 4, 99}) {
        m.Select(outside);
        EXPECT_EQ(m.Selected(), -1);
        EXPECT_EQ(m.FileName(), "");
    }
    m.Select(1);
    // The selection goes with the old folder, so index 1 is not carried over to a list that holds
    // a single name.
    ASSERT_TRUE(m.Open("C:\\Docs"));
    EXPECT_EQ(m.FileName(), "");
    EXPECT_EQ(m.Names(), std::vector<std::string>{"b.txt"});
}

TEST(FileModel, FailedOpenKeepsFolderNamesAndSelection) {
    auto f = WindowsTree();
    f.unreadable.insert("C:\\Docs\\Archives");
    FileModel m(f);
    ASSERT_TRUE(m.Open("C:\\Docs\\sub"));
    // A selection is made first so that the two failed calls below have something to lose: one
    // folder is refused, the other does not exist.
    m.Select(2);
    EXPECT_FALSE(m.Open("C:\\Docs\\Archives"));
    EXPECT_FALSE(m.Open("C:\\Nowhere"));
    EXPECT_EQ(m.Path(), "C:\\Docs\\sub");
    EXPECT_EQ(m.Names().size(), 4u);
    EXPECT_EQ(m.FileName(), "rapport.doc");
}

TEST(FileModel, RefreshReadsAgainAndKeepsTheSelectionWhileItsNameIsThere) {
    auto f = WindowsTree();
    FileModel m(f);
    ASSERT_TRUE(m.Open("C:\\Docs\\sub"));
    m.Select(3);  // Zeta.txt
    // This reference points into the fake's map, so the test can change the folder behind the
    // model's back. It is valid only until the folder is erased further down and must not be used
    // after that.
    auto& entries = f.folders["C:\\Docs\\sub"];
    entries.push_back(File("0first.txt"));
    // The new name sorts to the front and moves Zeta.txt from index 3 to 4. The selection must
    // therefore be found again by name; a kept index would now point at rapport.doc.
    m.Refresh();
    EXPECT_EQ(m.Names().front(), "0first.txt");
    EXPECT_EQ(m.FileName(), "Zeta.txt");

    // After a destruction the name is gone and so is the selection.
    std::erase_if(entries, [](const FolderEntry& e) { return e.name == "Zeta.txt"; });
    m.Refresh();
    EXPECT_EQ(m.FileName(), "");
    EXPECT_EQ(m.Names().size(), 4u);

    // Another folder under the same path (swapped for a link meanwhile): its names
    // are shown, but the row of the same name is not the one the user chose.
    m.Select(0);
    const std::string kept = m.FileName();
    // The names stay the same and only the folder's identity changes, so a model that compared
    // names or paths alone would wrongly keep the selection.
    f.identities["C:\\Docs\\sub"] = FileId{9, 9};
    m.Refresh();
    EXPECT_EQ(m.Names().front(), kept);
    EXPECT_EQ(m.FileName(), "");

    // A folder removed meanwhile shows nothing, and nothing can be destroyed from it.
    m.Select(0);
    f.folders.erase("C:\\Docs\\sub");
    // Unlike a failed Open, which keeps the old names, a Refresh that finds no folder empties the
    // list; the path stays, as checked below.
    m.Refresh();
    EXPECT_TRUE(m.Names().empty());
    EXPECT_EQ(m.FileName(), "");
    EXPECT_EQ(m.Path(), "C:\\Docs\\sub");
}

TEST(FileModel, DisplayGivesUtf8AndNothingOutsideTheList) {
    fake::FakeFolders f('/');
    f.Add("/d", {File("r\xe9sum\xe9.txt")});
    FileModel m(f);
    ASSERT_TRUE(m.Open("/d"));
    // Names holds the bytes as the folder gave them, while Display converts: the single byte \xe9
    // becomes the pair \xc3\xa9.
    EXPECT_EQ(m.Names().front(), "r\xe9sum\xe9.txt");
    EXPECT_EQ(m.Display(0), "r\xc3\xa9sum\xc3\xa9.txt");
    // With one file, 1 is just past the end; both indexes give an empty string rather than reading
    // outside the list.
    EXPECT_EQ(m.Display(1), "");
    EXPECT_EQ(m.Display(-1), "");
}

// One change reads the folder once: the folder list and the file list that follows
// it share the read. Outside a change, and for another folder, the folder is read.
TEST(SharedListing, AHoldHandsOneReadToBothListsAndEndsWithIt) {
    auto f = WindowsTree();
    // Both models read through this one object in place of the tree, and f.lists counts the reads
    // that get through to the tree.
    SharedListing shared(f);
    DirModel dirs(shared);
    FileModel files(shared);
    {
        // The read is kept while this object lives, so the braces around it set how long the
        // sharing lasts.
        SharedListing::Hold change(shared);
        ASSERT_TRUE(dirs.Open("C:\\Docs\\sub"));
        {
            // Holds can nest. The end of the inner one must not drop the read, because the outer
            // one still serves it to the Open that follows the added file.
            SharedListing::Hold nested(shared);  // a handler that opens the file list
            ASSERT_TRUE(files.Open(dirs.Path()));
        }
        EXPECT_EQ(f.lists, 1);
        EXPECT_EQ(files.Names(), (std::vector<std::string>{"a.txt", "B.txt", "rapport.doc", "Zeta.txt"}));
        // Three opened rows, c:\, Docs and sub, and four visible subfolders make seven.
        EXPECT_EQ(dirs.Items().size(), 7u);
        // The folder changed meanwhile; the held read still serves this change.
        f.folders["C:\\Docs\\sub"].push_back(File("new.txt"));
        ASSERT_TRUE(files.Open("C:\\Docs\\sub"));
        EXPECT_EQ(f.lists, 1);
        // Another folder is read, and is then the one kept.
        ASSERT_TRUE(files.Open("C:\\Docs"));
        // The new read takes the place of the old one, so the folder list that opens C:\Docs next
        // finds it already there and the count stays at 2.
        EXPECT_EQ(f.lists, 2);
        ASSERT_TRUE(dirs.Open("C:\\Docs"));
        EXPECT_EQ(f.lists, 2);
    }
    // The refresh after a run reads the folder anew.
    ASSERT_TRUE(files.Open("C:\\Docs\\sub"));
    EXPECT_EQ(f.lists, 3);
    // The file added during the hold appears only now, as the fifth name beside the four seen
    // before.
    EXPECT_EQ(files.Names().size(), 5u);
    // No hold is alive here, so the same folder is read once more and the count goes from 3 to 4.
    files.Refresh();
    EXPECT_EQ(f.lists, 4);

    // A failed read is not kept: the next list asks again, and its own failure shows.
    f.unreadable.insert("C:\\Docs");
    SharedListing::Hold change(shared);
    EXPECT_FALSE(dirs.Open("C:\\Docs"));
    EXPECT_FALSE(files.Open("C:\\Docs"));
    // Each of the two failing calls reached the tree, which takes the count from 4 to 6, even
    // though a hold was alive.
    EXPECT_EQ(f.lists, 6);
    EXPECT_EQ(files.Path(), "C:\\Docs\\sub");
}

TEST(NameLess, LettersWithoutCaseThenUpperCaseFirst) {
    std::vector<std::string> names = {"b", "a10", "B", "_x", "a", "A", "a2", "Z"};
    std::sort(names.begin(), names.end(), NameLess);
    // Letters are compared as lower case, which is why "_x" comes before "A": the underscore is
    // below "a" but above "A" in ASCII. Digits are compared one by one, so a10 comes before a2,
    // and "A" precedes "a" only as a tie-break.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "A", "a", "a10", "a2", "B", "b", "Z"}));
}

// The lists sort a folder by parts of the names first: their order is NameLess's
// all the same where names agree or end within those parts, or differ past them.
TEST(NameLess, ListsKeepItsOrderForNamesAlikeInTheirFirstBytes) {
    // The names are chosen to be hard to tell apart early: "abcdefgh0" and "abcdefgh1" differ in
    // their ninth byte, "abcdefg" ends after seven, and the two report names with final and Final
    // differ by case alone after twelve equal bytes.
    const std::vector<std::string> names = {
        "abcdefg", "abcdefgh", "ABCDEFGH", "abcdefgH", "abcdefgh1", "abcdefgh0", "abcdefghA",
        "Abcdefghb", "abcdefg_", "abcdefgg", "ab", "aB", "a", "A", "b", "~", "_",
        "f000010", "f000009", "F0000100", "f0000099", "report-2024-final.txt",
        "report-2024-Final.txt", "report-2024.txt", "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89",
        "\xff", "z\xff\xff\xff\xff\xff\xff\xff", "z\xff\xff\xff\xff\xff\xff\xff\x01", "Z"};
    std::vector<FolderEntry> entries;
    for (const std::string& n : names) entries.push_back(File(n));
    fake::FakeFolders f('/');
    f.Add("/d", entries);
    FileModel files(f);
    ASSERT_TRUE(files.Open("/d"));
    std::vector<std::string> expected = names;
    // A plain sort by NameLess is the reference; whatever shortcut the lists take has to give the
    // same sequence.
    std::sort(expected.begin(), expected.end(), NameLess);
    EXPECT_EQ(files.Names(), expected);

    std::vector<FolderEntry> folders;
    for (const std::string& n : names) folders.push_back(Dir(n));
    f.Add("/e", folders);
    DirModel dirs(f);
    ASSERT_TRUE(dirs.Open("/e"));
    std::vector<std::string> shown;
    // The opened rows are the root and /e itself, so they are skipped. Cutting three characters
    // removes "/e/" and leaves the name in bytes, which the converted text would not match.
    for (const DirItem& i : dirs.Items())
        if (!i.opened) shown.push_back(i.path.substr(3));
    EXPECT_EQ(shown, expected);
}

TEST(DriveItems, TextsOfDrivesAndVolumes) {
    fake::FakeFolders f;
    const std::vector<Volume> volumes = {
        {"c:", "C:\\", "SYSTEME"},
        {"D:", "D:\\", ""},
        {"e:", "E:\\", "CL\xc9"},
        {"/", "/", ""},
        {"/media/u/KEY", "/media/u/KEY", "KEY"},
    };
    // The text is built from the volume's name and label: a drive letter is shown in lower case,
    // brackets appear only for a label that is not empty, and the label is converted to UTF-8. The
    // drive field keeps the name as given, so "D:" is shown as "d:" but stays "D:".
    const auto items = DriveItems(volumes, f);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"c: [SYSTEME]", "c:"},
        {"d:", "D:"},
        {"e: [CL\xc3\x89]", "e:"},
        {"/", "/"},
        {"/media/u/KEY [KEY]", "/media/u/KEY"},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].text, expected[i].first);
        EXPECT_EQ(items[i].drive, expected[i].second);
    }
}

TEST(DriveIndex, TheVolumeThatHoldsTheFolder) {
    const std::vector<Volume> windows = {{"a:", "A:\\", ""}, {"c:", "C:\\", ""}, {"d:", "D:\\", ""}};
    // The root comes first on purpose: it holds every full path, so a search that stopped at the
    // first match would give 0 for /home/u instead of 2.
    const std::vector<Volume> posix = {
        {"/", "/", ""}, {"/media/usb", "/media/usb", ""}, {"/home", "/home", ""}};
    struct Case {
        const std::vector<Volume>* volumes;
        char sep;
        const char* folder;
        int index;
    };
    const Case cases[] = {
        {&windows, '\\', "C:\\Docs", 1},
        {&windows, '\\', "c:\\", 1},
        {&windows, '\\', "D:\\", 2},
        {&windows, '\\', "Z:\\x", -1},
        {&posix, '/', "/home/u", 2},
        {&posix, '/', "/media/usb", 1},
        {&posix, '/', "/media/usbstick", 0},  // a longer name is not inside the mount
        {&posix, '/', "/HOME", 0},            // Linux names keep their case
        {&posix, '/', "/", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(DriveIndex(*c.volumes, c.folder, c.sep), c.index);
    }
}

// ---- the list controls ----

constexpr ControlDesign kDrive1{"Drive1", Kind::DriveList, "Form1"};
// The first field is the name the host is given with each event, which the handlers below check.
constexpr ControlDesign kDir1{"Dir1", Kind::DirList, "Form1"};
constexpr ControlDesign kFile1{"File1", Kind::FileList, "Form1"};

// What a file list shows and raises, for a view that draws as told and for one that
// also reports its own highlight back as a selection: the same in both. A Click
// comes from the user's choice or Choose, never from the program's reads.
TEST(FileListControl, ReadsAreShownAndOnlyChoicesClick) {
    using Read = fake::HeadlessFileList::Read;
    using List = fake::HeadlessFileList;
    struct Case {
        const char* what;
        std::function<bool(List&)> act;  // false: the call did not do what it says
        std::vector<Read> reads;         // after the start's
        std::vector<int> chosen;
        std::vector<std::string> clicks;  // the selected name each Click found
        std::string path, selected;
    };
    const std::string sub = "C:\\Docs\\sub";
    // Cases in which a call must fail return its negation, so that one EXPECT_TRUE(c.act(list))
    // serves them all. Most cases select B.txt first to show whether the choice survives.
    const Case cases[] = {
        {"the user's choice", [](List& l) { l.UserSelects(1); return true; },
         {}, {}, {"B.txt"}, sub, "B.txt"},
        {"another folder: from the top, none selected",
         [](List& l) { l.UserSelects(1); return bool(l.SetPath("C:\\Docs")); },
         {Read::NewFolder}, {}, {"B.txt"}, "C:\\Docs", ""},
        {"a folder that cannot be read: all kept",
         [](List& l) { l.UserSelects(1); return !l.SetPath("C:\\Nowhere"); },
         {Read::Failed}, {}, {"B.txt"}, sub, "B.txt"},
        {"read again: in place, the choice kept",
         [](List& l) { l.UserSelects(1); l.Refresh(); return true; },
         {Read::Again}, {}, {"B.txt"}, sub, "B.txt"},
        {"Choose: shown, then one Click", [](List& l) { return l.Choose("rapport.doc"); },
         {}, {2}, {"rapport.doc"}, sub, "rapport.doc"},
        {"Choose a name not shown: nothing",
         [](List& l) { l.UserSelects(1); return !l.Choose("desktop.ini"); },
         {}, {}, {"B.txt"}, sub, "B.txt"},
    };
    // In an echoing view the highlight set by Choose comes back as a selection; it must not lead
    // to a second Click, so both views are held to the same expectations.
    for (const bool echoing : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (echoing ? ", echoing view" : ""));
            auto f = WindowsTree();
            fake::FakeHost host(f);
            List list(host, kFile1, sub, echoing);
            std::vector<std::string> clicks;
            host.raised = [&](std::string_view control, Event e) {
                EXPECT_EQ(control, "File1");
                EXPECT_EQ(e, Event::Click);
                // The name is read inside the handler, so the selection must be stored before the
                // Click is raised.
                clicks.push_back(list.FileName());
            };
            ASSERT_EQ(list.reads, std::vector<Read>{Read::NewFolder});
            EXPECT_EQ(list.FileName(), "");
            // The read of the start folder is checked above and removed here, which leaves only
            // what the action causes.
            list.reads.clear();
            EXPECT_TRUE(c.act(list));
            EXPECT_EQ(list.reads, c.reads);
            EXPECT_EQ(list.chosen, c.chosen);
            EXPECT_EQ(clicks, c.clicks);
            EXPECT_EQ(list.Path(), c.path);
            EXPECT_EQ(list.FileName(), c.selected);
        }
}

TEST(DirListControl, ANewPathIsShownThenRaisesChangeOnce) {
    auto f = WindowsTree();
    f.unreadable.insert("C:\\Docs\\Archives");
    fake::FakeHost host(f);
    fake::HeadlessDirList dirs(host, kDir1, "C:\\Docs");
    EXPECT_EQ(dirs.shown, 1);  // the start folder, no Change
    std::vector<std::string> changes;  // what the list showed at each Change
    host.raised = [&](std::string_view control, Event e) {
        EXPECT_EQ(control, "Dir1");
        EXPECT_EQ(e, Event::Change);
        // Recording the shown path rather than the model's proves that the list was redrawn before
        // Change was raised.
        changes.push_back(dirs.shownPath);
    };
    ASSERT_TRUE(dirs.SetPath("C:\\Docs\\sub"));
    // The same folder again raises nothing, but shows what it holds now.
    const int shown = dirs.shown;
    ASSERT_TRUE(dirs.SetPath("C:\\Docs\\sub\\"));
    EXPECT_EQ(dirs.shown, shown + 1);
    EXPECT_FALSE(dirs.SetPath("C:\\Docs\\Archives"));
    EXPECT_EQ(dirs.Path(), "C:\\Docs\\sub");
    EXPECT_EQ(changes, std::vector<std::string>{"C:\\Docs\\sub"});

    // A handler that moves the list on: it ends showing where the handler left it.
    changes.clear();
    bool moved = false;
    host.raised = [&](std::string_view, Event) {
        changes.push_back(dirs.shownPath);
        if (!moved) {
            // The flag is set before SetPath because that call runs this handler again before it
            // returns.
            moved = true;
            (void)dirs.SetPath("C:\\");
        }
    };
    ASSERT_TRUE(dirs.SetPath("C:\\Docs"));
    EXPECT_EQ(changes, (std::vector<std::string>{"C:\\Docs", "C:\\"}));
    EXPECT_EQ(dirs.shownPath, "C:\\");
}

TEST(DirListControl, TheFileListThatFollowsReadsTheSameRead) {
    auto f = WindowsTree();
    fake::FakeHost host(f);
    fake::HeadlessDirList dirs(host, kDir1, "C:\\Docs");
    fake::HeadlessFileList files(host, kFile1, "C:\\Docs");
    // The file list follows from inside the Change handler, while the folder list's SetPath is
    // still running; that is what lets it share the read.
    host.raised = [&](std::string_view, Event) { (void)files.SetPath(dirs.Path()); };
    // Building the two controls already read the tree, so the test counts from here.
    const int before = f.lists;
    ASSERT_TRUE(dirs.SetPath("C:\\Docs\\sub"));
    EXPECT_EQ(files.Path(), "C:\\Docs\\sub");
    EXPECT_EQ(f.lists - before, 1);
    files.Refresh();  // after the change: read anew
    EXPECT_EQ(f.lists - before, 2);
}

TEST(DirListControl, OpeningARowIsTheHandlersBusiness) {
    auto f = WindowsTree();
    fake::FakeHost host(f);
    fake::HeadlessDirList dirs(host, kDir1, "C:\\Docs");  // c:\, Docs, Archives, sub
    std::vector<std::string> opened;
    host.opened = [&](std::string_view control, const std::string& path) {
        EXPECT_EQ(control, "Dir1");
        opened.push_back(path);
    };
    int changes = 0;
    host.raised = [&](std::string_view, Event) { ++changes; };
    // Rows 3 and 0 are sub and the root. There are four rows, so -1 and 4 lie outside and must not
    // reach the handler.
    for (int row : {3, 0, -1, 4}) dirs.UserOpens(row);
    EXPECT_EQ(opened, (std::vector<std::string>{"C:\\Docs\\sub", "C:\\"}));
    // Opening a row only passes its path to the host; the list stays where it is until someone
    // calls SetPath.
    EXPECT_EQ(dirs.Path(), "C:\\Docs");
    EXPECT_EQ(changes, 0);
}

TEST(DriveListControl, ChangeOnlyForAnotherDrive) {
    struct Case {
        int row;
        bool change;
        const char* drive;
    };
    const Case cases[] = {
        {1, false, "c:"},  // the current one again
        {2, true, "d:"},
        {0, true, "a:"},
        {-1, false, "c:"},
        {3, false, "c:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        fake::FakeFolders f;
        f.volumes = {{"a:", "A:\\", ""}, {"c:", "C:\\", "SYSTEME"}, {"d:", "D:\\", ""}};
        // The start drive follows from the current folder: C:\Docs lies on the volume at index 1.
        f.current = "C:\\Docs";
        fake::FakeHost host(f);
        fake::HeadlessDriveList drives(host, kDrive1);
        EXPECT_EQ(drives.shown, 1);
        EXPECT_EQ(drives.Chosen(), 1);
        int changes = 0;
        std::string seen;
        host.raised = [&](std::string_view control, Event e) {
            EXPECT_EQ(control, "Drive1");
            EXPECT_EQ(e, Event::Change);
            ++changes;
            seen = drives.Drive();  // the handler finds the new drive
        };
        drives.UserChooses(c.row);
        EXPECT_EQ(changes, c.change ? 1 : 0);
        EXPECT_EQ(drives.Drive(), c.drive);
        // Where no Change is due, an empty string shows that the handler never ran.
        EXPECT_EQ(seen, c.change ? c.drive : "");
    }
}

// A windowless control's container paints it again only when what shows changes.
TEST(WindowlessControl, RepaintsOnlyForAChangeThatShows) {
    using Act = std::function<void(Label&)>;
    struct Case {
        const char* what;
        bool visible;
        Act act;
        int repaints;
    };
    // Each label starts with the caption "texte" and the colour Rgb(9, 9, 9), so setting either
    // again changes nothing. Hiding counts as a visible change, but a new caption or colour on a
    // hidden label does not.
    const Case cases[] = {
        {"shown", false, [](Label& l) { l.SetVisible(true); }, 1},
        {"hidden", true, [](Label& l) { l.SetVisible(false); }, 1},
        {"shown again", true, [](Label& l) { l.SetVisible(true); }, 0},
        {"new caption", true, [](Label& l) { l.SetCaption("autre"); }, 1},
        {"same caption", true, [](Label& l) { l.SetCaption("texte"); }, 0},
        {"new caption, hidden", false, [](Label& l) { l.SetCaption("autre"); }, 0},
        {"new colour", true, [](Label& l) { l.SetBackColor(Rgb(1, 2, 3)); }, 1},
        {"same colour", true, [](Label& l) { l.SetBackColor(Rgb(9, 9, 9)); }, 0},
        {"new colour, hidden", false, [](Label& l) { l.SetBackColor(Rgb(1, 2, 3)); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakeFolders f;
        fake::FakeHost host(f);
        // Designated initialisers must follow the order in which the fields are declared; a field
        // left out takes its default.
        const ControlDesign design{.name = "Label1", .kind = Kind::Label, .container = "Frame1",
                                   .text = "texte", .backColor = Rgb(9, 9, 9), .visible = c.visible};
        WindowlessControl label(host, design);
        EXPECT_EQ(label.Caption(), "texte");
        EXPECT_EQ(label.BackColor(), Rgb(9, 9, 9));
        c.act(label);
        // The parentheses matter: they build a vector of that many copies of "Label1", and none
        // for 0. The check also shows that building the control asked for no repaint.
        EXPECT_EQ(host.invalidated, std::vector<std::string>(c.repaints, "Label1"));
    }
    // A hidden label keeps what it was given, and shows it when shown.
    fake::FakeFolders f;
    fake::FakeHost host(f);
    const ControlDesign design{.name = "Label1", .kind = Kind::Label, .container = "Form1",
                               .visible = false};
    WindowlessControl label(host, design);
    label.SetCaption("pendant");
    label.SetBackColor(Rgb(1, 1, 1));
    // The caption and colour set while hidden asked for no repaint, so the single entry expected
    // below comes from this call.
    label.SetVisible(true);
    EXPECT_EQ(label.Caption(), "pendant");
    EXPECT_EQ(label.BackColor(), Rgb(1, 1, 1));
    EXPECT_EQ(host.invalidated, std::vector<std::string>{"Label1"});
}

}  // namespace
}  // namespace zk
