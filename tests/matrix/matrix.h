#pragma once
// The fault-and-input matrix: each case builds a sandbox of real files, drives the
// main window's real handlers over the system's services (with a fault injected
// where the case says), and is judged on what it left on disk. Every case runs in
// a child process of its own, so that a crash is counted instead of ending the run.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "tests/fakes/fake_lists.h"
#include "tests/fakes/fake_window.h"

namespace zk::matrix {

// ---- what the disk holds ----

enum class Kind : std::uint8_t { Regular, Folder, Link, Fifo, Socket, Device, Other };

struct Entry {
    Kind kind = Kind::Other;
    std::int64_t size = 0;
    std::uint64_t hash = 0;
    std::uint32_t mode = 0;  // permission bits on Linux; read-only, hidden, system on Windows
    std::uint64_t id = 0;    // inode or file index: follows a file through a rename
    std::string bytes;       // a regular file's content (the sandboxes hold small files)
    bool complete = true;    // false when the file was too big or unreadable to keep
    std::string link;        // a link's target, a device's number
};

// Key: the full path, as the system spells it (UTF-8 on Windows).
using Snapshot = std::map<std::string, Entry>;

struct Watch {
    std::string path;
    bool recursive = true;
};

// What changed between two snapshots, the chosen file left aside.
struct Changes {
    std::int64_t bytes = 0;  // content bytes that differ, appeared or vanished
    std::int64_t names = 0;  // names that appeared, vanished or now hold the chosen file
    std::vector<std::string> what;
};

std::uint64_t Hash(const std::string& bytes);
// Letters and digits, never a space, the same for the same seed.
std::string Pattern(const std::string& seed, std::size_t length);
Changes Compare(const Snapshot& before, const Snapshot& after, std::uint64_t chosen);

// ---- faults ----

// The steps of a destruction that the decorators can make fail.
enum class Step : std::uint8_t {
    Inspect, Attributes, Rename, RenameBack, Restore, Open, Length, Write, WriteOut, Flush, Close
};

struct FaultPlan {
    std::set<Step> fail;
    std::int64_t writeLimit = 0;         // Write: bytes from the start that still get written
    bool recycleFails = false;
    bool recycleKeeps = false;           // the shell says yes and leaves the file
    bool renameNotDurable = false;       // the first rename is made, then not pushed to the disk
    std::function<void()> beforeRecycle; // another program acts right before the Recycle Bin
    std::set<std::string> unreadable;    // folders whose listing fails
    std::set<std::string> deadDrives;    // drives whose folder cannot be found
};

// ---- the window over real services ----

class FaultFiles;
class FaultShell;
class FaultFolders;

// Form1 with headless controls, its folder and file lists the windows' own over the
// real folders, its engine over the real files and shell, each behind a decorator that
// follows the fault plan.
class Rig {
public:
    Rig(const std::string& start, FaultPlan& plan);
    ~Rig();

    std::unique_ptr<Files> realFiles;
    std::unique_ptr<Shell> realShell;
    std::unique_ptr<Folders> realFolders;
    std::unique_ptr<FaultFiles> files;
    std::unique_ptr<FaultShell> shell;
    std::unique_ptr<FaultFolders> folders;

    fake::Log log;
    fake::FakeApp app{log};
    fake::FakeDriveList drive{""};
    std::unique_ptr<fake::FakeHost> host;
    std::unique_ptr<fake::HeadlessDirList> dir;
    std::unique_ptr<fake::HeadlessFileList> file;
    fake::FakeProgress progress{log};
    fake::FakeLabel label{log, "Label1"};
    fake::FakeControl frame{log, "Frame1", false};
    fake::FakeControl alire{log, "ImAlire1"};
    fake::FakeControl detruit{log, "ImaDetruit1"};
    fake::FakeControl quit{log, "Imquit1"};
    fake::FakePlacement placement{log};
    fake::FakeAbout about{log};
    std::unique_ptr<Form1> form;

    // What the shell was handed: the file's bytes at the moment of the call.
    std::optional<std::string> Handed() const;
};

// ---- cases ----

// What the chosen file should have become.
enum class Expect : std::uint8_t {
    Nothing,      // no file chosen, or it went away on its own: nothing may change
    Kept,         // under its own name, bytes and mode as they were
    KeptWritable, // under its own name, bytes as they were, mode not given back
    LeftIntact,   // under the temporary name, bytes as they were
    LeftPartly,   // under the temporary name, the first `spaces` bytes spaces
    LeftSpaces,   // under the temporary name, all spaces
    Trashed,      // in the Trash under the temporary name, all spaces
    Gone,         // neither in its folder nor in the Trash; it was all spaces when handed over
    MovedSpaces,  // emptied, then moved by another program to `movedTo` in the browsed folder
};

class Ctx;

struct Case {
    std::string name;
    Expect expect;
    std::function<std::string(const Ctx&)> label;  // the status text it must end with
    std::function<void(Ctx&)> run;                 // builds the sandbox and drives the window
    std::int64_t spaces = 0;                       // LeftPartly
    std::string movedTo = {};                      // MovedSpaces
};

struct Skipped {
    std::string why;
};

// One case being run, in its child process.
class Ctx {
public:
    Ctx(const Case& c, std::string dir);
    ~Ctx();
    Ctx(const Ctx&) = delete;
    Ctx& operator=(const Ctx&) = delete;

    // The folder the user browses, a folder beside it, and one outside both.
    const std::string& Dir() const { return dir_; }
    const std::string& Sandbox() const { return sandbox_; }
    const std::string& Neighbour() const { return neighbour_; }
    const std::string& Outside() const { return outside_; }
    std::string In(const std::string& folder, const std::string& name) const;
    std::string In(const std::string& name) const { return In(sandbox_, name); }

    // Puts a file in the sandbox and makes it the one the user will choose.
    void Chosen(const std::string& name, const std::string& bytes);
    // The file at snapshot key `key` is chosen by clicking `clicked` in `folder`.
    void Choose(const std::string& key, const std::string& folder, const std::string& clicked);
    void WatchAlso(const std::string& path, bool recursive);
    void Guard(const std::string& path);       // must never be opened for writing
    void Undo(std::function<void()> action);   // run after the case, before removal
    [[noreturn]] void Skip(const std::string& why) const { throw Skipped{why}; }
    void Note(const std::string& note) { notes_.push_back(note); }

    FaultPlan plan;
    std::int16_t counter = 0;  // RenameCounter when the window starts

    // Driving the window as a user would.
    void Begin();                                   // the program starts here
    void Open(const std::string& folder);           // a folder opened in Dir1
    bool Click(const std::string& name);            // a name clicked in File1
    void Destroy();                                 // Destroy, then OUI if the panel opened
    void ChangeDrive(const std::string& drive);     // another drive chosen in Drive1
    // Something outside the program acts: what it changes is not the program's doing.
    void World(const std::function<void()>& action, bool changesFiles = true);
    // The usual road: the sandbox opened, the chosen file clicked, Destroy, OUI.
    void Standard();

    Rig& rig() { return *rig_; }
    const Rig& rig() const { return *rig_; }
    std::string Shown() const;  // the clicked name as the label shows it
    std::string Temp() const;   // the temporary name of this run
    std::string Label() const { return rig_ ? rig_->label.Caption() : std::string(); }

    struct Result {
        std::string status;  // pass, FAIL, skip
        std::string outcome;
        std::string expected;
        std::string label;
        std::int64_t bytesOutside = 0;
        std::int64_t namesOutside = 0;
        std::string why;    // what failed
        std::string notes;  // what the case met on its way, shown with its row
    };
    Result Finish();
    void Teardown();

    // The baseline that a crashed child leaves for its parent.
    static void SaveBaseline(const std::string& file, const std::vector<Watch>& watches,
                             const Snapshot& baseline, std::uint64_t chosen);
    static bool LoadBaseline(const std::string& file, std::vector<Watch>& watches,
                             Snapshot& baseline, std::uint64_t& chosen);

private:
    Snapshot Take() const;
    void Rebaseline();
    std::string Observe(const Snapshot& now, std::string& why) const;

    const Case& case_;
    std::string dir_, sandbox_, neighbour_, outside_, trash_;
    std::string chosenPath_;
    std::string browsed_;       // folder the chosen file sits in
    std::string clicked_;
    std::uint64_t chosenId_ = 0;
    bool chosenGone_ = false;   // the world took the chosen file away
    Entry chosenRef_;
    std::vector<Watch> watches_;
    Snapshot baseline_;
    Changes outside_changes_;
    std::vector<std::string> guards_;
    std::vector<std::function<void()>> undo_;
    std::vector<std::string> notes_;
    std::unique_ptr<Rig> rig_;
};

// Runs case `index` in this process and leaves its result in dir.
int RunCaseHere(int index, const std::string& dir, bool probes);

std::vector<Case> SharedCases();
std::vector<Case> SystemCases();
// A twin folder made under the chosen folder's name after the click never gets a
// byte or a name changed; the chosen file is destroyed where the run follows its
// folder (`followed`), or nothing is, with a message that says why.
Case FolderRenamedAfterTheClick(bool followed);
std::vector<Case> HarnessProbes();
std::string Describe(Expect expect, const std::string& temp, std::int64_t spaces,
                     std::int64_t length);

// ---- the system's part ----

namespace sys {

char Separator();
std::string NewRoot();                     // a fresh folder for this run
bool MakeFolder(const std::string& path);
bool Put(const std::string& path, const std::string& bytes);
// Writes bytes at the start of an existing file, as a stray writer would.
bool Overwrite(const std::string& path, const std::string& bytes);
bool Remove(const std::string& path);      // a file, link or empty folder
bool Move(const std::string& from, const std::string& to);  // a rename that never replaces
void RemoveTree(const std::string& path);
bool SetReadOnly(const std::string& path);
std::optional<std::string> Read(const std::string& path);
void Take(const Watch& watch, Snapshot& into);
std::string Key(const std::string& path);  // the snapshot key of a path the program uses
std::string Leaf(const std::string& key);

// The child's environment: its private Trash, whose files/ folder is returned.
std::string PrepareChild(const std::string& caseDir);
// Places on the sandbox's volume that a Trash might fall back to.
std::vector<Watch> FallbackTrashes(const std::string& sandbox);

void GuardStart(const std::string& path);
// Why a guarded path failed its guard; empty when it was never opened for writing.
std::string GuardVerdict(const std::string& path);

// A case takes milliseconds; one still running after this long is stuck, and is
// ended and counted as a crash so that the run goes on.
inline constexpr int kHangSeconds = 60;

struct End {
    bool crashed = false;
    std::string how;
};
End RunChild(int index, const std::string& caseDir, bool probes);
[[noreturn]] void Crash();  // for the harness probes

// Called first in a case's child process.
void EnterChild();
// Whether this system's Recycle Bin can be looked into (Wine's is a freedesktop Trash).
bool TrashVisible();

// Arguments this program was started with, spelt as the system spells paths.
std::vector<std::string> Arguments(int argc, char** argv);
// A helper role of this program (holding a file open); -1 when not one.
int HelperMain(const std::vector<std::string>& args);

}  // namespace sys

}  // namespace zk::matrix
