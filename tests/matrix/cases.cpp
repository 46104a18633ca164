// The cases both builds run: a plain destruction for reference, the odd states a
// folder can be in, and each step of the destruction made to fail in turn.

#include <memory>
#include <utility>

#include "engine/messages.h"
#include "tests/matrix/matrix.h"

namespace zk::matrix {

namespace {

// Most cases use this name and body. The body is 40 bytes with no space among them, so a write
// limit lies between 0 and 39 and each space found later was written by the run.
const std::string kDoc = "rapport.doc";
const std::string kBody = Pattern("rapport", 40);

using LabelOf = std::function<std::string(const Ctx&)>;

LabelOf Destroyed() {
    return [](const Ctx& c) { return c.Shown() + text::kDestroyed; };
}
LabelOf DestroyedElsewhere() {
    return [](const Ctx& c) { return text::DestroyedElsewhere(c.Shown()); };
}
LabelOf NotDestroyed(Fault f) {
    return [f](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(f)); };
}
LabelOf LeftAs(Fault f) {
    return [f](const Ctx& c) { return text::LeftAs(c.Shown(), c.Temp(), Fail(f)); };
}
LabelOf LeftIntact(Fault f) {
    return [f](const Ctx& c) { return text::LeftIntact(c.Shown(), c.Temp(), Fail(f)); };
}
LabelOf FlushFailed(Fault f) {
    return [f](const Ctx& c) { return text::FlushFailed(c.Shown(), c.Temp(), Fail(f)); };
}
LabelOf NotRecycled() {
    return [](const Ctx& c) { return text::NotRecycled(c.Shown(), c.Temp(), Fail(Fault::Denied, 5)); };
}
LabelOf Says(std::string text) {
    return [text](const Ctx&) { return text; };
}

// The plain file destroyed the usual way, with these steps failing.
std::function<void(Ctx&)> Failing(std::set<Step> steps, bool readOnly = false) {
    // Captured by value, since the case runs long after this call has returned.
    return [steps, readOnly](Ctx& c) {
        c.Chosen(kDoc, kBody);
        // Done before Begin takes its baseline, so read-only is the mode that a later "mode not
        // restored" is measured against.
        if (readOnly) sys::SetReadOnly(c.In(kDoc));
        // The plan must be set before Standard, whose Begin builds the Rig from it.
        c.plan.fail = steps;
        c.Standard();
    };
}

// The limit is how many bytes get through before the write fails. With 0 the file is expected back
// under its own name, intact; with 20 it stays under the temporary name, 20 of its 40 bytes
// spaces.
std::function<void(Ctx&)> WriteFails(std::int64_t limit) {
    return [limit](Ctx& c) {
        c.Chosen(kDoc, kBody);
        c.plan.fail = {Step::Write};
        c.plan.writeLimit = limit;
        c.Standard();
    };
}

}  // namespace

std::vector<Case> SharedCases() {
    const std::int64_t last = static_cast<std::int64_t>(kBody.size()) - 1;
    return {
        {"plain file (reference)", Expect::Trashed, Destroyed(),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.Standard();
         }},
        {"empty file", Expect::Trashed, Destroyed(),
         [](Ctx& c) {
             c.Chosen(kDoc, "");
             c.Standard();
         }},
        {"read-only file", Expect::Trashed, Destroyed(),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             if (!sys::SetReadOnly(c.In(kDoc))) c.Skip("cannot make it read-only");
             c.Standard();
         }},
        // The list read the folder; before the click a twin folder takes its name.
        // The click holds the folder the path names now, which is not the one listed.
        {"folder swapped for a twin between the listing and the click", Expect::Nothing,
         NotDestroyed(Fault::Changed),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.Begin();
             c.Open(c.Sandbox());
             c.World([&] {
                 if (!sys::Move(c.Sandbox(), c.Sandbox() + ".ailleurs")) c.Skip("cannot rename the folder");
                 sys::MakeFolder(c.Sandbox());
                 sys::Put(c.In(kDoc), Pattern("jumeau", 40));
                 c.Guard(c.In(kDoc));
             });
             c.Click(kDoc);
             c.Destroy();
         }},
        {"chosen file replaced by another under its name after the click", Expect::Nothing,
         NotDestroyed(Fault::Changed),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.Begin();
             c.Open(c.Sandbox());
             c.Click(kDoc);
             c.World([&] {
                 // Made first, so that it cannot reuse the chosen file's inode number.
                 sys::Put(c.In("intrus.tmp"), Pattern("intrus", 40));
                 sys::Remove(c.In(kDoc));
                 sys::Move(c.In("intrus.tmp"), c.In(kDoc));
                 c.Guard(c.In(kDoc));
             });
             c.Destroy();
         }},
        {"an a1 of the user's in the folder", Expect::Kept,
         [](const Ctx& c) { return text::NameTaken(c.Shown(), c.Temp()); },
         [](Ctx& c) {
             sys::Put(c.In("a1"), Pattern("mon a1", 25));
             c.Chosen(kDoc, kBody);
             c.Standard();
         }},
        {"no file selected", Expect::Nothing, Says(text::kChooseFile),
         [](Ctx& c) {
             sys::Put(c.In(kDoc), kBody);
             c.Begin();
             c.Open(c.Sandbox());
             c.Destroy();
         }},
        {"selection gone while the panel is open", Expect::Kept, Says(text::kChooseFile),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.Begin();
             c.Open(c.Sandbox());
             c.Click(kDoc);
             c.rig().form->Dispatch("ImaDetruit2", Event::Click);
             c.Open(c.Neighbour());  // the new folder shows none selected
             c.rig().form->Dispatch("CmdOUI", Event::Click);
         }},
        {"file gone after the click", Expect::Nothing, NotDestroyed(Fault::NotFound),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.Begin();
             c.Open(c.Sandbox());
             c.Click(kDoc);
             c.World([&] { sys::Remove(c.In(kDoc)); });
             c.Destroy();
         }},
        {"folder gone between listing and opening", Expect::Nothing, Says("dossier inaccessible"),
         [](Ctx& c) {
             c.Begin();
             c.Open(c.Sandbox());
             c.World([&] { sys::RemoveTree(c.In("classeur")); });
             c.Open(c.In("classeur"));
         }},
        {"fails: inspect", Expect::Kept, NotDestroyed(Fault::Io), Failing({Step::Inspect})},
        {"fails: attributes", Expect::Kept, NotDestroyed(Fault::Denied), Failing({Step::Attributes})},
        {"fails: rename", Expect::Kept, NotDestroyed(Fault::Busy), Failing({Step::Rename})},
        {"fails: rename, then restoring the mode", Expect::KeptWritable, NotDestroyed(Fault::Busy),
         Failing({Step::Rename, Step::Restore}, true)},
        {"fails: open", Expect::Kept, NotDestroyed(Fault::Denied), Failing({Step::Open})},
        {"fails: open, then the rename back", Expect::LeftIntact, LeftIntact(Fault::Denied),
         Failing({Step::Open, Step::RenameBack})},
        {"fails: length", Expect::Kept, NotDestroyed(Fault::Io), Failing({Step::Length})},
        {"fails: write at the start", Expect::Kept, NotDestroyed(Fault::Io), WriteFails(0)},
        {"fails: write in the middle", Expect::LeftPartly, LeftAs(Fault::Io), WriteFails(20), 20},
        {"fails: write of the last byte", Expect::LeftPartly, LeftAs(Fault::Io), WriteFails(last),
         last},
        {"fails: write-out to the device", Expect::LeftSpaces, LeftAs(Fault::Io), Failing({Step::WriteOut})},
        {"fails: flush", Expect::LeftSpaces, FlushFailed(Fault::Io), Failing({Step::Flush})},
        // Partial states: each worded as what is on the disk.
        {"rename made, the folder not pushed to the disk", Expect::Kept,
         NotDestroyed(Fault::NotDurable),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.plan.renameNotDurable = true;
             c.Standard();
         }},
        {"the Recycle Bin says yes and leaves the file", Expect::LeftSpaces,
         [](const Ctx& c) { return text::NotTaken(c.Shown(), c.Temp()); },
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.plan.recycleKeeps = true;
             c.Standard();
         }},
        // Emptied, then moved away and another program's file put under a1: the
        // stranger is not touched and the label does not send the user to it.
        {"emptied file moved away, a stranger put under its temporary name",
         Expect::MovedSpaces,
         [](const Ctx& c) { return text::NotRecycled(c.Shown(), "", Fail(Fault::Changed)); },
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.plan.beforeRecycle = [&c, once = std::make_shared<bool>(true)] {
                 if (!std::exchange(*once, false)) return;
                 // Inside the run: a failure here is noted, never thrown through it.
                 c.World([&] {
                     if (!sys::Move(c.In(c.Temp()), c.In("ailleurs"))) c.Note("cannot move the file");
                     sys::Put(c.In(c.Temp()), Pattern("etranger", 30));
                 });
             };
             c.Standard();
         },
         0, "ailleurs"},
        {"fails: close", Expect::LeftSpaces, FlushFailed(Fault::Io), Failing({Step::Close})},
        {"fails: Recycle Bin (injected)", Expect::LeftSpaces, NotRecycled(),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.plan.recycleFails = true;
             c.Standard();
         }},
        {"fails: counter already 32767", Expect::Kept, Says(text::CounterFull()),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.counter = 32767;
             c.Standard();
         }},
    };
}

Case FolderRenamedAfterTheClick(bool followed) {
    return {"folder renamed and a twin made under its name after the click",
            followed ? Expect::Trashed : Expect::Nothing,
            followed ? DestroyedElsewhere() : NotDestroyed(Fault::Changed),
            [followed](Ctx& c) {
                c.Chosen(kDoc, kBody);
                // Where the run follows the folder, the chosen file is watched there.
                if (followed) c.WatchAlso(c.Sandbox() + ".ailleurs", true);
                c.Begin();
                c.Open(c.Sandbox());
                c.Click(kDoc);
                c.World([&] {
                    if (!sys::Move(c.Sandbox(), c.Sandbox() + ".ailleurs")) c.Skip("cannot rename the folder");
                    sys::MakeFolder(c.Sandbox());
                    sys::Put(c.In(kDoc), Pattern("jumeau", 40));
                    c.Guard(c.In(kDoc));
                });
                c.Destroy();
            }};
}

// Not part of the table: they check that the parent counts what a child does.
std::vector<Case> HarnessProbes() {
    // Begin comes first because it saves the baseline the parent needs after a crash. Pattern
    // never yields '#', so each stray byte differs from the one it replaces and n is the exact
    // count.
    auto stray = [](std::size_t n) {
        return [n](Ctx& c) {
            c.Begin();
            sys::Overwrite(c.In(c.Neighbour(), "voisin.txt"), std::string(n, '#'));
        };
    };
    // The harness check in main relies on this order and on the counts 3 and 2; change them
    // together.
    return {
        {"probe: stray write, then a crash", Expect::Nothing, Says(""),
         [stray](Ctx& c) {
             stray(3)(c);
             sys::Crash();
         }},
        {"probe: stray write", Expect::Nothing, Says(""), stray(2)},
    };
}

}  // namespace zk::matrix
