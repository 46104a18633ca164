// The destruction over an in-memory folder: every step failing in turn, and the
// window operations in the order the user sees them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/module1.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_window.h"

namespace zk {
namespace {

using fake::Log;

// Sends the file out of the folder into the bin, as the system's shells do: through
// the folder's own step.
class RecyclingShell : public fake::FakeShell {
public:
    Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                               Disposal& how) override {
        if (Outcome o = FakeShell::DeleteToRecycleBin(folder, name, id, how); !o) return o;
        if (throws) throw std::length_error("basic_string::_M_replace_aux");
        if (keeps) return Outcome::Ok();  // says yes, takes nothing
        Disposal taken{};  // what the shell was set to say stands
        return folder.MoveToRecycleBin(name, id, taken);
    }
    bool keeps = false;
    bool throws = false;
};

struct Rig {
    Log log;
    fake::FakeApp app{log};
    fake::FakeFileList file{log, "C:\\Docs"};
    fake::FakeProgress progress{log};
    fake::FakeLabel label{log, "Label1"};
    fake::FakeFiles files;
    RecyclingShell shell;
    Module1 m{EngineWindow{app, file, progress, label}, files, shell};

    // The file fake writes to the same log as the window fakes. Disk steps and window steps
    // therefore form one sequence, and a test can check their order against each other.
    Rig() { files.shared = &log; }
    // A click on name in File1, as the handler makes it; the log starts after it.
    void Select(const std::string& name) {
        file.selected = name;
        m.state.SelectedFileName = name;
        // Choose ties the name to the file that bears it now. A test that swaps or removes the
        // file after this call gets a refusal, because the engine compares against what was held
        // here and not just the name.
        m.Choose(file.path, name);
        log.clear();
    }
    // The last n log lines, oldest first. The log must hold at least n lines, or the first
    // iterator would lie before the beginning.
    std::vector<std::string> Tail(std::size_t n) const {
        return {log.end() - static_cast<long>(n), log.end()};
    }
};

const std::string kDoc = "C:\\Docs\\rapport.doc";
// The counter starts at 0 and is raised before use, so the first destruction in a fresh Rig
// renames to a1, in the same folder as the chosen file.
const std::string kA1 = "C:\\Docs\\a1";

TEST(Destroy, OneByteFileGoesThroughEveryStepInOrder) {
    Rig r;
    r.files.Add(kDoc, "x");
    r.Select("rapport.doc");
    r.m.DestroySelectedFile();

    const std::vector<std::string> expected = {
        "pointer 11",
        "inspect " + kDoc,
        "writable " + kDoc,
        "ProgressBar1 show",
        "Label1 caption " + text::Running(),
        "Label1 show",
        "rename " + kDoc + " -> " + kA1,
        "open " + kA1,
        "max 1", "value 0", "write 0 1", "writeout 0 1",
        // The blocks on their way waited for, the bar following, before the flush.
        "await 0 1", "value 1",
        "flush", "max 1", "value 1",
        "close",
        // After the Recycle Bin: the file must have left its folder.
        "inspect " + kA1,
        "File1 refresh",
        "ProgressBar1 hide",
        "Label1 caption rapport.doc a été détruit",
        "Label1 show",
        "pointer 0",
        "endrun",
    };
    EXPECT_EQ(r.log, expected);
    EXPECT_EQ(r.files.bin.at(kA1), " ");
    EXPECT_FALSE(r.files.Has(kDoc));
    EXPECT_EQ(r.m.state.OverwritePosition, 2);
    EXPECT_EQ(r.app.beeps, 0);
    EXPECT_EQ(text::Running().size(), 105u);
}

TEST(Destroy, EmptyFileIsRenamedAndRecycledWithoutTouchingTheBar) {
    Rig r;
    r.files.Add(kDoc, "");
    r.Select("rapport.doc");
    r.m.DestroySelectedFile();
    for (const auto& line : r.log) {
        EXPECT_NE(line.rfind("max", 0), 0u) << line;
        EXPECT_NE(line.rfind("value", 0), 0u) << line;
        EXPECT_NE(line.rfind("write", 0), 0u) << line;
    }
    EXPECT_EQ(r.files.bin.at(kA1), "");
    EXPECT_FALSE(r.progress.Visible());
    EXPECT_EQ(r.label.Caption(), "rapport.doc a été détruit");
    EXPECT_EQ(r.m.state.OverwritePosition, 1);
}

// The bar shows what is on the device: nothing while a file this small is written,
// then each block as the device has it, before the flush.
TEST(Destroy, LargeFileIsWrittenInBlocksWithTheBarSetBeforeEach) {
    Rig r;
    const std::size_t size = Module1::kBlock * 2 + 12345;
    r.files.Add(kDoc, std::string(size, 'z'));
    r.Select("rapport.doc");
    r.m.DestroySelectedFile();

    const auto b = static_cast<long long>(Module1::kBlock);
    std::vector<std::string> bar;
    for (const auto& line : r.log)
        if (line.rfind("max", 0) == 0 || line.rfind("value", 0) == 0 || line.rfind("write ", 0) == 0 ||
            line == "flush")
            bar.push_back(line);
    const std::string L = std::to_string(size);
    const std::vector<std::string> expected = {
        "max " + L, "value 0", "write 0 " + std::to_string(b),
        "max " + L, "value 0", "write " + std::to_string(b) + " " + std::to_string(b),
        "max " + L, "value 0", "write " + std::to_string(2 * b) + " 12345",
        "value " + std::to_string(b), "value " + std::to_string(2 * b), "value " + L,
        "flush", "max " + L, "value " + L,
    };
    EXPECT_EQ(bar, expected);
    EXPECT_EQ(r.files.bin.at(kA1), std::string(size, ' '));
    EXPECT_EQ(r.m.state.OverwritePosition, static_cast<long long>(size) + 1);
}

TEST(Destroy, CounterGivesA1ThenA2AcrossFoldersAndRootFoldersKeepTheDoubledSeparator) {
    Rig r;
    r.files.Add(kDoc, "abc");
    r.files.Add("C:\\\\autre.txt", "def");
    r.Select("rapport.doc");
    r.m.DestroySelectedFile();
    r.file.path = "C:\\";
    r.Select("autre.txt");
    r.m.DestroySelectedFile();
    EXPECT_EQ(r.shell.recycled, (std::vector<std::string>{kA1, "C:\\\\a2"}));
    EXPECT_EQ(r.files.bin.at("C:\\\\a2"), "   ");
    EXPECT_EQ(r.m.state.RenameCounter, 2);
}

TEST(Destroy, ASelectionThatNoClickHeldIsRefusedUntouched) {
    Rig r;
    r.files.Add(kDoc, "abc");
    r.files.Add("C:\\Docs\\autre.txt", "def");
    r.Select("autre.txt");
    // Moves the highlight in the list without a click. The engine still holds autre.txt while the
    // list shows rapport.doc, and it must destroy neither of them.
    r.file.selected = "rapport.doc";
    r.m.DestroySelectedFile();
    EXPECT_EQ(r.files.Bytes(kDoc), "abc");
    EXPECT_EQ(r.files.Bytes("C:\\Docs\\autre.txt"), "def");
    EXPECT_TRUE(r.shell.recycled.empty());
    EXPECT_EQ(r.label.Caption(), text::NotDestroyed("rapport.doc", Fail(Fault::Changed)));
    EXPECT_EQ(r.app.beeps, 1);
}

// One fault, and the state it must leave behind. The fields after the defaulted ones have no
// default of their own, so a case has to spell out all of them, in this order.
struct FailureCase {
    // Becomes part of the test's name, so it has to be unique within the suite and free of spaces.
    const char* what;
    const char* op;            // fault injected into this operation ("" for none)
    Outcome fault;
    // Index of the write that fails, counting from 0. With -1 no write fails.
    int failWriteAt = -1;
    // How many bytes the failing write still puts down before it reports its failure.
    std::size_t partial = 0;
    bool recycles = true;
    // Expected afterwards.
    const char* nameLeft;      // "source", "temporary" or "bin"
    std::size_t spacesAtStart; // bytes of 0x20 at the head of the file
};

// Three whole blocks give writes 0, 1 and 2, so the first, a middle and the last write can each be
// made to fail.
const std::size_t kSize = Module1::kBlock * 3;

class DestroyFailure : public ::testing::TestWithParam<FailureCase> {};

// Whatever the step that fails, the run must end in the same way: the same closing log lines, one
// beep, no file left open, and the bytes intact under exactly one of the two names.
TEST_P(DestroyFailure, StopsCleanlyAndSaysWhereTheFileIs) {
    const FailureCase& c = GetParam();
    Rig r;
    std::string content(kSize, 'q');
    r.files.Add(kDoc, content);
    r.Select("rapport.doc");
    // An empty op means the fault comes from the write or recycling settings below. Faults are set
    // after Select, so the click itself succeeds and the failure falls within the destruction.
    if (*c.op) r.files.faults[c.op] = c.fault;
    r.files.failWriteAt = c.failWriteAt;
    r.files.partial = c.partial;
    r.shell.recycles = c.recycles;

    r.m.DestroySelectedFile();

    // The program goes on: bar hidden, list refreshed, beep, message, normal pointer.
    const std::vector<std::string> tail = {"File1 refresh", "ProgressBar1 hide", "beep",
                                           "Label1 caption " + r.label.Caption(), "Label1 show",
                                           "pointer 0", "endrun"};
    EXPECT_EQ(r.Tail(tail.size()), tail);
    EXPECT_EQ(r.app.beeps, 1);
    EXPECT_EQ(r.files.openFiles, 0);
    // The success message has "détruit" without "pas". A caption of that shape would claim
    // success, so it is refused here whatever else it says.
    EXPECT_EQ(r.label.Caption().find("détruit") != std::string::npos &&
                  r.label.Caption().find("pas") == std::string::npos,
              false)
        << r.label.Caption();

    const std::string where = c.nameLeft;
    const std::string path = where == "source" ? kDoc : kA1;
    // ASSERT stops the test here, since comparing bytes makes no sense when the name is missing.
    ASSERT_EQ(r.files.Has(path), true) << r.label.Caption();
    EXPECT_EQ(r.files.Has(where == "source" ? kA1 : kDoc), false);
    const std::string& now = r.files.Bytes(path);
    ASSERT_EQ(now.size(), kSize);
    // The head is blank and the rest untouched. For middle_write, write 0 succeeds and write 1
    // puts down nothing, which leaves one block of blanks followed by two blocks of 'q'.
    EXPECT_EQ(now, std::string(c.spacesAtStart, ' ') + content.substr(c.spacesAtStart));
    // A file left under its temporary name is named in the message.
    EXPECT_EQ(r.label.Caption().find("a1") != std::string::npos, where == "temporary")
        << r.label.Caption();
    EXPECT_NE(r.label.Caption().find("rapport.doc"), std::string::npos);
}

// The cases follow one rule. While no byte has been overwritten, the file goes back to its own
// name; once even 10 bytes are blank, it keeps the temporary name, so damaged content does not
// reappear under the user's name.
INSTANTIATE_TEST_SUITE_P(
    EachStep, DestroyFailure,
    ::testing::Values(
        FailureCase{"inspect", "inspect", Fail(Fault::NotRegular), -1, 0, true, "source", 0},
        FailureCase{"attribute", "writable", Fail(Fault::Denied, 5), -1, 0, true, "source", 0},
        FailureCase{"rename", "rename", Fail(Fault::Busy, 32), -1, 0, true, "source", 0},
        FailureCase{"open", "open", Fail(Fault::Denied, 5), -1, 0, true, "source", 0},
        // Whatever now sits under a1 is not the user's file: it is not renamed back.
        FailureCase{"open_changed", "open", Fail(Fault::Changed), -1, 0, true, "temporary", 0},
        FailureCase{"open_then_unrename", "open", Fail(Fault::Busy, 32), -1, 0, true, "source", 0},
        FailureCase{"length", "length", Fail(Fault::Io, 5), -1, 0, true, "source", 0},
        FailureCase{"first_write_nothing_written", "", {}, 0, 0, true, "source", 0},
        FailureCase{"first_write_partly", "", {}, 0, 10, true, "temporary", 10},
        FailureCase{"middle_write", "", {}, 1, 0, true, "temporary", Module1::kBlock},
        FailureCase{"last_write", "", {}, 2, 7, true, "temporary", 2 * Module1::kBlock + 7},
        FailureCase{"flush", "flush", Fail(Fault::Io, 5), -1, 0, true, "temporary", kSize},
        FailureCase{"close", "close", Fail(Fault::NoSpace, 28), -1, 0, true, "temporary", kSize},
        FailureCase{"recycle_bin", "", {}, -1, 0, false, "temporary", kSize}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

TEST(Destroy, FailingToRenameBackLeavesTheTemporaryNameAndSaysSo) {
    Rig r;
    r.files.Add(kDoc, "abc");
    r.Select("rapport.doc");
    r.files.faults["open"] = Fail(Fault::Denied, 5);
    // The rename back has its own key, so the rename to a1 still succeeds and only the way back
    // fails. The content is intact, but the message has to name a1 for the user to find it.
    r.files.faults["unrename"] = Fail(Fault::Busy, 32);
    r.m.DestroySelectedFile();
    EXPECT_EQ(r.files.Bytes(kA1), "abc");
    EXPECT_NE(r.label.Caption().find("a1"), std::string::npos) << r.label.Caption();
}

TEST(Destroy, ExistingTemporaryNameStopsAtTheRenameWithBothFilesIntact) {
    Rig r;
    r.files.Add(kDoc, "abc");
    r.files.Add(kA1, "mine");
    r.Select("rapport.doc");
    r.m.DestroySelectedFile();
    EXPECT_EQ(r.files.Bytes(kDoc), "abc");
    EXPECT_EQ(r.files.Bytes(kA1), "mine");
    EXPECT_TRUE(r.shell.recycled.empty());
    EXPECT_EQ(r.label.Caption(), text::NameTaken("rapport.doc", "a1"));
}

// The read-only state is lifted before the rename, so a run that stops later and leaves the file
// under its own name has to put it back.
TEST(Destroy, AFileThatKeepsItsNameGetsItsAttributesBack) {
    struct Case {
        const char* what;
        const char* op;
        bool takenName;
    };
    const Case cases[] = {
        {"temporary name taken", "", true},
        {"open refused", "open", false},
        {"length unreadable", "length", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.files.Add(kDoc, "abc");
        // Starts read-only. Without this the last check could not tell a restored attribute from
        // one that was never changed.
        r.files.nodes[kDoc].writable = false;
        if (c.takenName) r.files.Add(kA1, "mine");
        if (*c.op) r.files.faults[c.op] = Fail(Fault::Io, 5);
        r.Select("rapport.doc");
        r.m.DestroySelectedFile();
        ASSERT_TRUE(r.files.Has(kDoc));
        EXPECT_EQ(r.files.Bytes(kDoc), "abc");
        EXPECT_FALSE(r.files.nodes[kDoc].writable);
    }
}

TEST(Destroy, RefusesBeforeTouchingAnything) {
    struct Case {
        const char* what;
        std::int16_t counter;
        const char* selected;
        std::string message;
        std::int16_t counterAfter;
    };
    // 32767 is the largest value a 16-bit signed counter can hold, so one more step would
    // overflow. Both refusals leave the counter as it was.
    const Case cases[] = {
        {"counter full", 32767, "rapport.doc", text::CounterFull(), 32767},
        {"no selection", 4, "", text::kChooseFile, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.files.Add(kDoc, "abc");
        r.Select(c.selected);
        r.m.state.RenameCounter = c.counter;
        r.m.DestroySelectedFile();
        EXPECT_EQ(r.m.state.RenameCounter, c.counterAfter);
        EXPECT_EQ(r.label.Caption(), c.message);
        EXPECT_TRUE(r.label.Visible());
        EXPECT_EQ(r.app.beeps, 1);
        EXPECT_EQ(r.files.Bytes(kDoc), "abc");
        // Log lines for file operations carry the full path, so a line with the drive prefix would
        // mean that the disk had been reached before the refusal.
        for (const auto& line : r.log)
            EXPECT_EQ(line.find("C:\\"), std::string::npos) << "touched: " << line;
        EXPECT_EQ(r.app.pointer, Pointer::Default);
    }
}

TEST(Destroy, CounterReachesItsLimitThenRefuses) {
    Rig r;
    r.m.state.RenameCounter = 32766;
    r.files.Add(kDoc, "abc");
    r.files.Add("C:\\Docs\\b.txt", "def");
    r.Select("rapport.doc");
    r.m.DestroySelectedFile();
    EXPECT_TRUE(r.files.bin.count("C:\\Docs\\a32767"));
    r.Select("b.txt");
    r.m.DestroySelectedFile();
    EXPECT_EQ(r.label.Caption(), text::CounterFull());
    EXPECT_EQ(r.files.Bytes("C:\\Docs\\b.txt"), "def");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// What the user chose is the file that goes, whatever happens around it; what the
// label says is true of that file.
TEST(DestroyChosen, OutcomeAndMessageFollowWhatHappenedToTheChosenFile) {
    Layout inPlace;
    inPlace.known = true;
    inPlace.kind = "ext4";
    inPlace.extents = {{0, 1 << 20, 4096, 0}};
    Layout cow = inPlace;
    cow.kind = "btrfs";
    Layout shared = inPlace;
    shared.extents[0].flags = Extent::Shared;

    struct Case {
        const char* what;
        std::function<void(Rig&)> meanwhile;  // between the click and OUI
        std::string message;
        bool recycled;
        bool beep;
        const char* left;  // the name the file has afterwards, "" when in the bin
    };
    const std::string grown = "abc" + std::string(6, '+');
    const Case cases[] = {
        {"plain", [](Rig&) {}, "rapport.doc a été détruit", true, false, ""},
        {"another file moved in under the chosen name",
         [](Rig& r) {
             r.files.nodes.erase(kDoc);
             r.files.Add(kDoc, "other");
         },
         text::NotDestroyed("rapport.doc", Fail(Fault::Changed)), false, true, "source"},
        {"the chosen file vanished",
         [](Rig& r) { r.files.nodes.erase(kDoc); },
         text::NotDestroyed("rapport.doc", Fail(Fault::NotFound)), false, true, ""},
        {"grows for two writes, then stops",
         [](Rig& r) {
             r.files.appendEachWrite = "+++";
             r.files.appendCalls = 2;
         },
         "rapport.doc a été détruit", true, false, ""},
        {"never stops growing",
         [](Rig& r) {
             // Filled, not copied: GCC 12 warns wrongly of an overlapping copy here.
             r.files.appendEachWrite.assign(1, '+');
             r.files.appendCalls = 1000;
         },
         text::StillGrowing("rapport.doc", "a1"), false, true, "temporary"},
        {"two more names",
         [](Rig& r) { r.files.nodes[kDoc].links = 3; },
         text::SharedNames("rapport.doc", 2), true, false, ""},
        {"no Recycle Bin on the volume",
         [](Rig& r) { r.shell.disposal = Disposal::DeletedForGood; },
         text::DeletedForGood("rapport.doc"), true, false, ""},
        {"blocks in place",
         [&](Rig& r) { r.files.before = r.files.after = inPlace; },
         "rapport.doc a été détruit", true, false, ""},
        {"copy on write",
         [&](Rig& r) { r.files.before = r.files.after = cow; },
         text::Elsewhere("rapport.doc", Verdict{Reach::Elsewhere, Why::CopyOnWrite, "btrfs"}), true,
         true, ""},
        {"blocks shared with a snapshot",
         [&](Rig& r) {
             r.files.before = shared;
             r.files.after = inPlace;
         },
         text::Elsewhere("rapport.doc", Verdict{Reach::Elsewhere, Why::Shared, "ext4"}), true, true,
         ""},
        {"no layout to be had",
         [](Rig& r) { r.files.faults["where"] = Fail(Fault::Other, 95); },
         text::Unknown("rapport.doc"), true, false, ""},
        {"a volume that tells nothing, and no Recycle Bin",
         [](Rig& r) {
             r.files.before = r.files.after = Layout{};
             r.shell.disposal = Disposal::DeletedForGood;
         },
         text::Judged("rapport.doc", Verdict{}, true), true, false, ""},
        {"copy on write, and no Recycle Bin",
         [&](Rig& r) {
             r.files.before = r.files.after = cow;
             r.shell.disposal = Disposal::DeletedForGood;
         },
         text::Judged("rapport.doc", Verdict{Reach::Elsewhere, Why::CopyOnWrite, "btrfs"}, true), true,
         true, ""},
        {"a volume that overwrites in place by design, silent on the place",
         [](Rig& r) {
             r.files.before = r.files.after = Layout{};
             r.files.before.kind = r.files.after.kind = "vfat";
         },
         "rapport.doc a été détruit", true, false, ""},
        {"in a lower layer of an overlay",
         [](Rig& r) { r.files.nodes[kDoc].layer = Layer::Lower; },
         text::NotDestroyed("rapport.doc", Fail(Fault::LowerLayer)), false, true, "untouched"},
        {"an overlay whose upper layer cannot be seen",
         [](Rig& r) { r.files.nodes[kDoc].layer = Layer::Uncertain; },
         text::NotDestroyed("rapport.doc", Fail(Fault::LowerLayer, 1)), false, true, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.files.Add(kDoc, "abc");
        r.Select("rapport.doc");
        c.meanwhile(r);
        r.m.DestroySelectedFile();
        EXPECT_EQ(r.label.Caption(), c.message);
        EXPECT_EQ(r.app.beeps, c.beep ? 1 : 0);
        EXPECT_EQ(r.files.bin.count(kA1), c.recycled ? 1u : 0u);
        if (c.recycled) {
            EXPECT_EQ(r.files.bin.at(kA1).find_first_not_of(' '), std::string::npos);
        }
        const std::string left = c.left;
        EXPECT_EQ(r.files.Has(kA1), left == "temporary");
        if (left == "source") {
            EXPECT_EQ(r.files.Bytes(kDoc), "other");
        }
        if (left == "untouched") {
            // Not even its mode: on an overlay that alone would copy the file up.
            EXPECT_EQ(r.files.Bytes(kDoc), "abc");
            for (const auto* lines : {&r.files.log, &r.log})
                for (const std::string& line : *lines)
                    EXPECT_TRUE(line.rfind("writable", 0) != 0 && line.rfind("rename", 0) != 0) << line;
        }
        EXPECT_EQ(r.files.openFiles, 0);
        // Input that came in meanwhile goes only after the last word of the run.
        ASSERT_FALSE(r.log.empty());
        EXPECT_EQ(r.log.back(), "endrun");
        EXPECT_EQ(r.app.runs, 1);
        EXPECT_FALSE(r.app.inRun);
    }
}

TEST(DestroyChosen, AFolderThatIsNotTheOneListedIsNotHeld) {
    Rig r;
    r.files.Add(kDoc, "abc");
    r.file.selected = "rapport.doc";
    r.m.state.SelectedFileName = "rapport.doc";
    r.m.Choose(r.file.path, "rapport.doc", FileId{7, 1});  // the list read another folder
    r.m.DestroySelectedFile();
    EXPECT_EQ(r.label.Caption(), text::NotDestroyed("rapport.doc", Fail(Fault::Changed)));
    EXPECT_EQ(r.files.Bytes(kDoc), "abc");
    EXPECT_TRUE(r.shell.recycled.empty());

    // The same folder as listed is held.
    Rig same;
    same.files.Add(kDoc, "abc");
    same.file.selected = "rapport.doc";
    same.m.state.SelectedFileName = "rapport.doc";
    // This pair is the identity the fake gives the folder: 7 with the hash of its path. The
    // refused id above has the same 7 and differs in the second number, so that difference alone
    // decides.
    same.m.Choose(same.file.path, "rapport.doc", FileId{7, std::hash<std::string>{}(same.file.path)});
    same.m.DestroySelectedFile();
    EXPECT_EQ(same.label.Caption(), "rapport.doc a été détruit");
}

TEST(DestroyChosen, AFileThatCouldNotBeHeldAtItsClickIsNotTouched) {
    Rig r;
    r.files.Add(kDoc, "abc");
    r.files.faults["folder"] = Fail(Fault::Denied, 13);
    r.Select("rapport.doc");
    // With the fault gone the folder could be opened again, yet the run must still refuse with the
    // error from the click. It may not take hold of whatever bears the name by now.
    r.files.faults.clear();
    r.m.DestroySelectedFile();
    EXPECT_EQ(r.label.Caption(), text::NotDestroyed("rapport.doc", Fail(Fault::Denied, 13)));
    EXPECT_EQ(r.files.Bytes(kDoc), "abc");
    // The counter has not moved, so the refusal came before a temporary name was drawn.
    EXPECT_EQ(r.m.state.RenameCounter, 0);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Each state a run can stop in, with words true of where the file is then.
TEST(DestroyPartly, EachStateIsWordedAsItIsOnDisk) {
    const std::string kAway = "C:\\Docs\\ailleurs";
    struct Case {
        const char* what;
        std::function<void(Rig&)> arrange;
        std::string message;
        const char* left;  // where the user's file is: "source", "temporary", "bin", "away"
        bool spaces;       // its content is all spaces
    };
    const Case cases[] = {
        {"renamed, the folder not pushed to the disk, then back under its name",
         [](Rig& r) { r.files.afterDone["rename"] = Fail(Fault::NotDurable, 5); },
         text::NotDestroyed("rapport.doc", Fail(Fault::NotDurable, 5)), "source", false},
        {"renamed, not pushed to the disk, and the name back refused",
         [](Rig& r) {
             r.files.afterDone["rename"] = Fail(Fault::NotDurable, 5);
             r.files.faults["unrename"] = Fail(Fault::Busy, 32);
         },
         text::LeftIntact("rapport.doc", "a1", Fail(Fault::NotDurable, 5)), "temporary", false},
        {"back under its own name but not yet for sure on the disk",
         [](Rig& r) {
             r.files.faults["open"] = Fail(Fault::Denied, 5);
             r.files.afterDone["unrename"] = Fail(Fault::NotDurable, 5);
         },
         text::NotDestroyed("rapport.doc", Fail(Fault::Denied, 5)), "source", false},
        {"the Recycle Bin says yes and leaves the file",
         [](Rig& r) { r.shell.keeps = true; },
         text::NotTaken("rapport.doc", "a1"), "temporary", true},
        {"the emptied file moved away and a stranger put under a1",
         [&](Rig& r) {
             r.files.meanwhile = [&r, kAway](const std::string& line) {
                 if (line != "close") return;
                 r.files.nodes[kAway] = r.files.nodes.at(kA1);
                 r.files.Add(kA1, "stranger");
             };
         },
         text::NotRecycled("rapport.doc", "", Fail(Fault::Changed)), "away", true},
        {"the shell throws",
         [](Rig& r) { r.shell.throws = true; },
         text::NotRecycled("rapport.doc", "a1", Fail(Fault::Other)), "temporary", true},
        {"the volume's Trash refused",
         [](Rig& r) { r.shell.disposal = Disposal::TrashRefused; },
         text::DeletedForGood("rapport.doc", Disposal::TrashRefused), "bin", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.files.Add(kDoc, "abc");
        r.Select("rapport.doc");
        c.arrange(r);
        r.m.DestroySelectedFile();
        EXPECT_EQ(r.label.Caption(), c.message);
        const std::string left = c.left;
        const std::string path = left == "source" ? kDoc : left == "temporary" ? kA1 : kAway;
        const std::string bytes = left == "bin" ? r.files.bin.at(kA1) : r.files.Bytes(path);
        EXPECT_EQ(bytes, c.spaces ? "   " : "abc");
        if (left != "source") {
            EXPECT_FALSE(r.files.Has(kDoc));
        }
        if (left == "away") {
            EXPECT_EQ(r.files.Bytes(kA1), "stranger");
            // The stranger's name is not given as the user's file.
            EXPECT_EQ(r.label.Caption().find("a1"), std::string::npos);
        }
        EXPECT_EQ(r.files.openFiles, 0);
        EXPECT_EQ(r.app.pointer, Pointer::Default);
        EXPECT_FALSE(r.app.inRun);
    }
}

}  // namespace
}  // namespace zk
