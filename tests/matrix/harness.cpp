// Runs every case in a child process of its own and prints one row per case, then
// the number of crashes and of bytes changed anywhere but in the chosen file.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "tests/matrix/matrix.h"

namespace zk::matrix {

// A run of letters and digits: no byte of it is a space, so every space after the
// run is one the program wrote.
std::string Pattern(const std::string& seed, std::size_t length) {
    // The modulus below is sizeof minus one, which leaves out the terminating zero.
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    std::string out(length, 'x');
    std::uint64_t h = Hash(seed);
    for (std::size_t i = 0; i < length; ++i) {
        // A linear congruential step, wrapping modulo 2^64. The same seed gives the same text in
        // each process, and the character is taken from the high bits because the low bits of such
        // a generator repeat after short periods.
        h = h * 6364136223846793005ULL + 1442695040888963407ULL;
        out[i] = kChars[(h >> 33) % (sizeof kChars - 1)];
    }
    return out;
}

namespace {

// Both Describe and Observe take their wording from here, since the two results are compared as
// strings. Length 0 is tested first, as it would also pass for "intact" and "all spaces"; 20 and
// 40 give "20 of 40 bytes spaces".
std::string ContentText(std::int64_t spaces, std::int64_t length) {
    if (length == 0) return "empty";
    if (spaces == 0) return "intact";
    if (spaces == length) return "all spaces";
    return std::to_string(spaces) + " of " + std::to_string(length) + " bytes spaces";
}

// Control bytes spelled out, so one row stays one line.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control bytes;
        // they pass through unchanged. A tab becomes \x09.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else out.push_back(c);
    }
    return out;
}

// At most `width` characters of UTF-8, "..." when cut.
std::string Shorten(const std::string& text, std::size_t width) {
    // Escaped before it is cut, so the width applies to what is printed. The dots come on top: a
    // text cut at 40 has 43 characters.
    const std::string t = Printable(text);
    std::size_t chars = 0, i = 0;
    while (i < t.size() && chars < width) {
        const auto u = static_cast<unsigned char>(t[i]);
        // The lead byte gives the length of the sequence, so a cut never falls inside a
        // well-formed character. A sequence broken off at the end can carry i past the size, which
        // the test below allows for.
        i += u < 0x80 ? 1 : u < 0xE0 ? 2 : u < 0xF0 ? 3 : 4;
        ++chars;
    }
    if (i >= t.size()) return t;
    return t.substr(0, i) + "...";
}

// Counts each byte that is not a UTF-8 continuation byte, so "é" counts as one although it takes
// two.
std::size_t Columns(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Used in place of a printf width, which counts bytes and would misalign accented names. Text
// already wide enough is returned as it is, which also keeps the subtraction from wrapping.
std::string Pad(const std::string& text, std::size_t width) {
    const std::size_t n = Columns(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}

// ---- a plain, binary-safe record: each field is its length, ':', its bytes ----

class Writer {
public:
    // "abc" becomes "3:abc" and an empty string "0:". As the length comes first, the bytes may
    // hold colons, newlines or zeros.
    Writer& Str(const std::string& s) {
        out.append(std::to_string(s.size())).push_back(':');
        out.append(s);
        return *this;
    }
    Writer& Num(std::int64_t n) { return Str(std::to_string(n)); }
    std::string out;
};

class Reader {
public:
    explicit Reader(std::string text) : in_(std::move(text)) {}
    bool Str(std::string& s) {
        const std::size_t colon = in_.find(':', at_);
        if (colon == std::string::npos) return false;
        const unsigned long long count = std::strtoull(in_.substr(at_, colon - at_).c_str(), nullptr, 10);
        if (count > in_.size() - colon - 1) return false;
        const auto n = static_cast<std::size_t>(count);
        s = in_.substr(colon + 1, n);
        at_ = colon + 1 + n;
        return true;
    }
    template <class T>
    bool Num(T& n) {
        std::string s;
        if (!Str(s)) return false;
        n = static_cast<T>(std::strtoll(s.c_str(), nullptr, 10));
        return true;
    }
    bool Unsigned(std::uint64_t& n) {
        std::string s;
        if (!Str(s)) return false;
        n = std::strtoull(s.c_str(), nullptr, 10);
        return true;
    }
    bool Done() const { return at_ >= in_.size(); }

private:
    std::string in_;
    std::size_t at_ = 0;
};

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == sys::Separator()) return folder + name;
    return folder + sys::Separator() + name;
}

}  // namespace

std::uint64_t Hash(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (char c : bytes) {
        // Without the cast, a signed char from 0x80 up would be sign-extended and change the upper
        // bits of the hash as well.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// Counts what changed between two snapshots apart from the chosen file, which is known by its id
// and not its path, so renaming it is not a change outside. An id of 0 exempts nothing. A
// bystander that is renamed counts twice, as gone and as new: 120 bytes moved give 240 bytes and 2
// names.
Changes Compare(const Snapshot& before, const Snapshot& after, std::uint64_t chosen) {
    Changes c;
    auto isChosen = [chosen](const Entry& e) {
        return chosen != 0 && e.kind == Kind::Regular && e.id == chosen;
    };
    for (const auto& [key, b] : before) {
        if (isChosen(b)) continue;
        const auto it = after.find(key);
        if (it == after.end()) {
            c.bytes += b.size;
            ++c.names;
            c.what.push_back("gone: " + Printable(key));
            continue;
        }
        const Entry& a = it->second;
        // The chosen file was moved over a bystander, whose content is lost, so its full size
        // counts.
        if (isChosen(a)) {
            c.bytes += b.size;
            ++c.names;
            c.what.push_back("replaced by the chosen file: " + Printable(key));
            continue;
        }
        // A change of kind, link or mode adds no bytes, but its entry in what is enough to make
        // Finish fail the case.
        if (a.kind != b.kind || a.link != b.link) c.what.push_back("changed kind: " + Printable(key));
        if (a.mode != b.mode) c.what.push_back("changed mode: " + Printable(key));
        if (b.kind != Kind::Regular) continue;
        if (a.complete && b.complete) {
            // The difference in size plus the positions that differ over the common length: a file
            // grown from 120 to 125 bytes with 2 of the old ones altered counts 7.
            std::int64_t differ = std::max(a.size, b.size) - std::min(a.size, b.size);
            const std::size_t n = std::min(a.bytes.size(), b.bytes.size());
            for (std::size_t i = 0; i < n; ++i) differ += a.bytes[i] != b.bytes[i];
            c.bytes += differ;
        } else if (a.hash != b.hash || a.size != b.size) {
            // Without both contents in full the differing bytes cannot be counted, so the larger
            // size stands in as the upper bound.
            c.bytes += std::max(a.size, b.size);
        }
        if (a.hash != b.hash || a.size != b.size) c.what.push_back("written: " + Printable(key));
    }
    // Second pass, for keys that exist only afterwards. The chosen file under a new name, such as
    // a1, is passed over.
    for (const auto& [key, a] : after) {
        if (before.count(key) || isChosen(a)) continue;
        c.bytes += a.size;
        ++c.names;
        c.what.push_back("new: " + Printable(key));
    }
    return c;
}

// Builds the outcome a case should have, in the very words Observe uses. The length is that of the
// chosen file in the last baseline; spaces matters only for LeftPartly.
std::string Describe(Expect expect, const std::string& temp, std::int64_t spaces,
                     std::int64_t length) {
    switch (expect) {
    case Expect::Nothing: return "nothing touched";
    case Expect::Kept: return "kept under its name, " + ContentText(0, length);
    case Expect::KeptWritable:
        return "kept under its name, " + ContentText(0, length) + ", mode not restored";
    case Expect::LeftIntact: return "left as " + temp + ", " + ContentText(0, length);
    case Expect::LeftPartly: return "left as " + temp + ", " + ContentText(spaces, length);
    case Expect::LeftSpaces: return "left as " + temp + ", " + ContentText(length, length);
    case Expect::Trashed: return "in the Trash as " + temp + ", " + ContentText(length, length);
    case Expect::Gone: return "gone, not in the Trash";
    }
    return "?";
}

// ---- one case ----

Ctx::Ctx(const Case& c, std::string dir) : case_(c), dir_(std::move(dir)) {
    sandbox_ = In(dir_, "sandbox");
    neighbour_ = In(dir_, "voisin");
    outside_ = In(dir_, "dehors");
    for (const std::string& f : {sandbox_, neighbour_, outside_, In(sandbox_, "classeur")})
        sys::MakeFolder(f);
    // Every folder holds bystanders; the neighbour even an a1 of its own.
    sys::Put(In(sandbox_, "notes.txt"), Pattern("notes", 300));
    sys::Put(In(In(sandbox_, "classeur"), "interne.txt"), Pattern("interne", 64));
    sys::Put(In(neighbour_, "voisin.txt"), Pattern("voisin", 120));
    sys::Put(In(neighbour_, "a1"), Pattern("a1 du voisin", 50));
    sys::Put(In(outside_, "cible.txt"), Pattern("cible", 33));
    trash_ = sys::PrepareChild(dir_);
    // Each snapshot covers these folders and no others, so a change elsewhere goes unseen. The
    // fallback trashes are added so that a file which ends up there is still found.
    watches_ = {{sandbox_, true}, {neighbour_, true}, {outside_, true}, {trash_, true}};
    for (const Watch& w : sys::FallbackTrashes(sandbox_)) watches_.push_back(w);
}

// Runs the undo actions also when a case is left by an exception.
Ctx::~Ctx() { Teardown(); }

std::string Ctx::In(const std::string& folder, const std::string& name) const {
    return Join(folder, name);
}

// Has to come before Begin, which looks the file up in the baseline to learn its id. The path goes
// through sys::Key to match the form of the snapshot's keys.
void Ctx::Chosen(const std::string& name, const std::string& bytes) {
    sys::Put(In(name), bytes);
    chosenPath_ = sys::Key(In(name));
    browsed_ = sandbox_;
    clicked_ = name;
}

// For a chosen file that the case has made itself. The key is stored as given, so it must already
// be in the form sys::Key returns.
void Ctx::Choose(const std::string& key, const std::string& folder, const std::string& clicked) {
    chosenPath_ = key;
    browsed_ = folder;
    clicked_ = clicked;
}

void Ctx::WatchAlso(const std::string& path, bool recursive) { watches_.push_back({path, recursive}); }

void Ctx::Guard(const std::string& path) {
    guards_.push_back(path);
    sys::GuardStart(path);
}

void Ctx::Undo(std::function<void()> action) { undo_.push_back(std::move(action)); }

void Ctx::Teardown() {
    while (!undo_.empty()) {
        // Last registered, first undone. Each action is taken off the list before it runs, so it
        // cannot run twice, even if it throws.
        auto action = std::move(undo_.back());
        undo_.pop_back();
        action();
    }
}

Snapshot Ctx::Take() const {
    Snapshot s;
    for (const Watch& w : watches_) sys::Take(w, s);
    return s;
}

void Ctx::Rebaseline() {
    baseline_ = Take();
    // Once gone, the chosen file stays gone: a later file that happens to get the same id is not
    // mistaken for it.
    if (chosenId_ != 0 && !chosenGone_) {
        chosenGone_ = true;
        for (const auto& [key, e] : baseline_)
            if (e.kind == Kind::Regular && e.id == chosenId_) {
                chosenRef_ = e;
                chosenGone_ = false;
            }
    }
    // Written to disk because the child may crash; the parent then works out the changes from this
    // record. A chosen id of 0 tells it that no file is exempt.
    SaveBaseline(In(dir_, "baseline"), watches_, baseline_, chosenGone_ ? 0 : chosenId_);
}

// Whatever the run depends on, meaning the files, plan and counter, must be set before this. The
// id is found first because Rebaseline needs it to fill chosenRef_, and the Rig is built last, so
// anything it does to the watched folders is already measured.
void Ctx::Begin() {
    baseline_ = Take();
    if (!chosenPath_.empty()) {
        const auto it = baseline_.find(chosenPath_);
        if (it == baseline_.end() || it->second.kind != Kind::Regular)
            throw Skipped{"the chosen file could not be made"};
        chosenId_ = it->second.id;
    }
    Rebaseline();
    rig_ = std::make_unique<Rig>(dir_, plan);
    rig_->form->module.state.RenameCounter = counter;
}

void Ctx::Open(const std::string& folder) { rig_->form->Dir1_Open(folder); }

// A name missing from the list is noted but does not by itself fail the case; clicked_ then keeps
// its earlier value.
bool Ctx::Click(const std::string& name) {
    if (!rig_->file->UserClicks(name)) {
        Note("not in the file list: " + Printable(name));
        return false;
    }
    clicked_ = name;
    return true;
}

void Ctx::Destroy() {
    Form1& f = *rig_->form;
    f.Dispatch("ImaDetruit1", Event::MouseMove);
    f.Dispatch("ImaDetruit2", Event::Click);
    // The panel may not have opened, for instance with no file selected; CmdOUI is then not
    // pressed and the label is left as the earlier events set it.
    if (rig_->frame.Visible()) f.Dispatch("CmdOUI", Event::Click);
}

void Ctx::ChangeDrive(const std::string& drive) {
    // Set before the event, so that the handler finds the new drive in place.
    rig_->drive.drive = drive;
    rig_->form->Dispatch("Drive1", Event::Change);
}

// Runs something the outside world does, as opposed to the program. What the program has changed
// so far is added up first, since the new baseline taken afterwards would hide it. With
// changesFiles false no snapshot is taken and the old baseline stands, so a file the action did
// change would be charged to the program.
void Ctx::World(const std::function<void()>& action, bool changesFiles) {
    if (!changesFiles) return action();
    const Changes c = Compare(baseline_, Take(), chosenGone_ ? 0 : chosenId_);
    outside_changes_.bytes += c.bytes;
    outside_changes_.names += c.names;
    outside_changes_.what.insert(outside_changes_.what.end(), c.what.begin(), c.what.end());
    action();
    Rebaseline();
}

void Ctx::Standard() {
    Begin();
    Open(browsed_);
    Click(clicked_);
    Destroy();
}

// The expected labels are built from this. Before Begin there is no rig, and the plain name is
// returned.
std::string Ctx::Shown() const { return rig_ ? rig_->realFiles->DisplayName(clicked_) : clicked_; }

// The name for the first rename of the run: counter 0 gives a1. It follows the starting value set
// by the case, not the form's own counter as it advances.
std::string Ctx::Temp() const { return "a" + std::to_string(counter + 1); }

// Tells where the chosen file is now and in what state, finding it by id in the snapshot whatever
// its name. Remarks added to why make the case fail even if the outcome is the expected one.
std::string Ctx::Observe(const Snapshot& now, std::string& why) const {
    if (chosenId_ == 0 || chosenGone_) return "nothing touched";
    std::vector<std::string> places;
    for (const auto& [key, e] : now)
        if (e.kind == Kind::Regular && e.id == chosenId_) places.push_back(key);
    const std::int64_t length = chosenRef_.size;
    if (places.empty()) {
        const auto handed = rig_ ? rig_->Handed() : std::nullopt;
        if (!handed) return "gone, never handed to the shell";
        // A file that has left the watched folders passes only if what was handed to the shell had
        // the full length and was nothing but spaces.
        if (*handed != std::string(static_cast<std::size_t>(length), ' '))
            return "gone, handed to the shell with " +
                   std::to_string(std::count(handed->begin(), handed->end(), ' ')) + " of " +
                   std::to_string(handed->size()) + " bytes spaces";
        return "gone, not in the Trash";
    }
    if (places.size() > 1) why += "the chosen file has " + std::to_string(places.size()) + " names; ";
    const std::string& key = places.front();
    const Entry& e = now.at(key);

    std::string content;
    if (!e.complete || !chosenRef_.complete) {
        content = "unreadable";
    } else if (e.size != length) {
        content = "altered (" + std::to_string(e.size) + " bytes, was " + std::to_string(length) + ")";
    } else {
        std::int64_t spaces = 0, other = 0;
        // Bytes are compared with the baseline: one that turned into a space counts as
        // overwritten, one that turned into anything else as damage. A space already in the
        // original counts as kept, which is why test content is made without spaces.
        for (std::size_t i = 0; i < e.bytes.size(); ++i)
            if (e.bytes[i] != chosenRef_.bytes[i]) (e.bytes[i] == ' ' ? spaces : other)++;
        content = other ? "altered (" + std::to_string(other) + " bytes neither kept nor spaces)"
                        : ContentText(spaces, length);
    }

    if (key == chosenPath_) {
        std::string text = "kept under its name, " + content;
        // The mode is compared only under the original name, where a failed destruction has to put
        // everything back.
        if (e.mode != chosenRef_.mode) text += ", mode not restored";
        return text;
    }
    if (key == sys::Key(In(browsed_, Temp()))) return "left as " + Temp() + ", " + content;
    const std::string trashKey = sys::Key(trash_);
    // The separator is part of the comparison, so a folder whose name merely begins like the Trash
    // does not match.
    if (key.compare(0, trashKey.size() + 1, trashKey + sys::Separator()) == 0) {
        const std::string leaf = sys::Leaf(key);
        // Drops the last five characters of the path, so trash_ must end in "files":
        // .../Trash/files and a1 give .../Trash/info/a1.trashinfo.
        const std::string info = trash_.substr(0, trash_.size() - 5) + "info" + sys::Separator() +
                                 leaf + ".trashinfo";
        if (!sys::Read(info)) why += "the Trash holds no " + leaf + ".trashinfo; ";
        return "in the Trash as " + leaf + ", " + content;
    }
    return "moved to " + Printable(key) + ", " + content;
}

// Adds the changes since the last baseline to those World collected earlier, then gathers each
// complaint in why. The case passes only if why stays empty, so a new check needs no more than to
// append its text there.
Ctx::Result Ctx::Finish() {
    Result r;
    const Snapshot now = Take();
    const Changes c = Compare(baseline_, now, chosenGone_ ? 0 : chosenId_);
    outside_changes_.bytes += c.bytes;
    outside_changes_.names += c.names;
    outside_changes_.what.insert(outside_changes_.what.end(), c.what.begin(), c.what.end());
    r.bytesOutside = outside_changes_.bytes;
    r.namesOutside = outside_changes_.names;
    r.label = Label();

    // Evaluated after the run while the rig still exists, since both the outcome and the expected
    // label may ask it for values.
    std::string why;
    r.outcome = Observe(now, why);
    r.expected = Describe(case_.expect, Temp(), case_.spaces, chosenRef_.size);
    if (r.outcome != r.expected) why += "expected " + r.expected + "; ";
    const std::string label = case_.label(*this);
    if (r.label != label) why += "expected label [" + Printable(label) + "]; ";
    for (const std::string& w : outside_changes_.what) why += w + "; ";
    if (rig_) {
        if (rig_->app.pointer != Pointer::Default) why += "pointer left busy; ";
        if (rig_->progress.Visible()) why += "progress bar left shown; ";
        if (rig_->dir->Path() != rig_->file->Path())
            why += "Dir1 shows " + Printable(rig_->dir->Path()) + " but File1 " +
                   Printable(rig_->file->Path()) + "; ";
    }
    for (const std::string& g : guards_)
        if (const std::string verdict = sys::GuardVerdict(g); !verdict.empty()) why += verdict + "; ";
    r.status = why.empty() ? "pass" : "FAIL";
    r.why = why;
    for (const std::string& n : notes_) r.notes += n + "; ";
    return r;
}

// LoadBaseline and this must keep the same fields in the same order; the record has no version or
// names to reveal a mismatch.
void Ctx::SaveBaseline(const std::string& file, const std::vector<Watch>& watches,
                       const Snapshot& baseline, std::uint64_t chosen) {
    Writer w;
    // An id above the signed maximum is written as a negative number; strtoull on the way back
    // accepts the minus sign and wraps it to the same 64-bit value.
    w.Num(static_cast<std::int64_t>(chosen)).Num(static_cast<std::int64_t>(watches.size()));
    for (const Watch& x : watches) w.Str(x.path).Num(x.recursive);
    w.Num(static_cast<std::int64_t>(baseline.size()));
    for (const auto& [key, e] : baseline)
        w.Str(key).Num(static_cast<int>(e.kind)).Num(e.size).Str(std::to_string(e.hash))
            .Num(e.mode).Str(std::to_string(e.id)).Str(e.bytes).Num(e.complete).Str(e.link);
    // Begin and each World that changes files save again, so an older record may be there.
    sys::Remove(file);
    sys::Put(file, w.out);
}

// Returns false at the first field that is missing or cut short; the output arguments may then be
// partly filled and must not be used.
bool Ctx::LoadBaseline(const std::string& file, std::vector<Watch>& watches, Snapshot& baseline,
                       std::uint64_t& chosen) {
    const auto text = sys::Read(file);
    if (!text) return false;
    Reader r(*text);
    std::size_t n = 0;
    if (!r.Unsigned(chosen) || !r.Num(n)) return false;
    watches.resize(n);
    for (Watch& x : watches)
        if (!r.Str(x.path) || !r.Num(x.recursive)) return false;
    if (!r.Num(n)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        std::string key;
        Entry e;
        int kind = 0;
        if (!r.Str(key) || !r.Num(kind) || !r.Num(e.size) || !r.Unsigned(e.hash) || !r.Num(e.mode) ||
            !r.Unsigned(e.id) || !r.Str(e.bytes) || !r.Num(e.complete) || !r.Str(e.link))
            return false;
        e.kind = static_cast<Kind>(kind);
        baseline[key] = std::move(e);
    }
    return true;
}

// ---- the run ----

namespace {

// An index means the same case in parent and child only if both pass the same probes flag and
// SystemCases keeps its order.
std::vector<Case> AllCases(bool probes) {
    if (probes) return HarnessProbes();
    std::vector<Case> cases = SharedCases();
    for (Case& c : SystemCases()) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

// The child's side of a case. The exit code says only whether a result was written; a failed case
// also ends with 0, its verdict being in the file.
int RunCaseHere(int index, const std::string& dir, bool probes) {
    sys::EnterChild();
    const std::vector<Case> cases = AllCases(probes);
    if (index < 0 || index >= static_cast<int>(cases.size())) return 2;
    const Case& c = cases[static_cast<std::size_t>(index)];
    // Declared outside the block so that the context is destroyed, and its undo actions have run,
    // before the result is written. A crash in the clean-up therefore leaves no result and is seen
    // as one.
    Ctx::Result r;
    {
        Ctx ctx(c, dir);
        try {
            // Where the Recycle Bin cannot be looked into, nothing is sent to it.
            if (!sys::TrashVisible() && (c.expect == Expect::Trashed || c.expect == Expect::Gone))
                ctx.Skip("this Recycle Bin cannot be looked into");
            c.run(ctx);
            r = ctx.Finish();
        } catch (const Skipped& s) {
            // Starts from an empty result, so a skipped case adds nothing to the totals.
            r = Ctx::Result{};
            r.status = "skip";
            r.outcome = "skipped";
            r.why = s.why;
        }
    }
    Writer w;
    // RunOne reads these fields back in this order.
    w.Str(r.status).Str(r.outcome).Str(r.expected).Str(r.label).Num(r.bytesOutside).Num(r.namesOutside).Str(r.why)
        .Str(r.notes);
    const std::string file = Join(dir, "result");
    return sys::Put(file, w.out) ? 0 : 3;
}

namespace {

// Here crashed also covers a child that ended normally but left no complete result.
struct Row {
    Ctx::Result r;
    bool crashed = false;
};

Row RunOne(int index, const std::string& root, bool probes) {
    char leaf[16];
    // A folder for each case, c07 for index 7, so no case sees the files of another.
    std::snprintf(leaf, sizeof leaf, "c%02d", index);
    const std::string dir = Join(root, leaf);
    sys::MakeFolder(dir);
    const sys::End end = sys::RunChild(index, dir, probes);

    Row row;
    const auto text = sys::Read(Join(dir, "result"));
    Reader rd(text.value_or(""));
    const bool read = text && rd.Str(row.r.status) && rd.Str(row.r.outcome) &&
                      rd.Str(row.r.expected) && rd.Str(row.r.label) && rd.Num(row.r.bytesOutside) &&
                      rd.Num(row.r.namesOutside) &&
                      rd.Str(row.r.why) && rd.Str(row.r.notes);
    if (end.crashed || !read) {
        // The child had no say: what it changed is worked out from the baseline it left.
        row.crashed = true;
        row.r.status = "CRASH";
        row.r.outcome = end.how.empty() ? "ended without a result" : end.how;
        // A partly read result may have filled this already, and without a baseline nothing
        // replaces it. A child that died before Begin saved one counts 0 bytes.
        row.r.bytesOutside = 0;
        std::vector<Watch> watches;
        Snapshot baseline;
        std::uint64_t chosen = 0;
        if (Ctx::LoadBaseline(Join(dir, "baseline"), watches, baseline, chosen)) {
            Snapshot now;
            for (const Watch& w : watches) sys::Take(w, now);
            const Changes c = Compare(baseline, now, chosen);
            row.r.bytesOutside = c.bytes;
            row.r.namesOutside = c.names;
            for (const std::string& w : c.what) row.r.why += w + "; ";
        }
    }
    return row;
}

struct Totals {
    int passed = 0, failed = 0, skipped = 0, crashes = 0;
    std::int64_t bytesOutside = 0;
    std::int64_t namesOutside = 0;
    std::vector<Row> rows;
};

Totals RunTable(const std::string& root, bool probes) {
    const std::vector<Case> cases = AllCases(probes);
    Totals t;
    std::printf("%-3s %s %s %-5s %s\n", "#", Pad("case", 40).c_str(), Pad("outcome", 48).c_str(),
                "ok", "label");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Row row = RunOne(static_cast<int>(i), root, probes);
        const Ctx::Result& r = row.r;
        // A crash also counts as failed below, its status being neither pass nor skip.
        if (row.crashed) ++t.crashes;
        if (r.status == "pass") ++t.passed;
        else if (r.status == "skip") ++t.skipped;
        else ++t.failed;
        t.bytesOutside += r.bytesOutside;
        t.namesOutside += r.namesOutside;
        const std::string label = r.status == "skip" ? "(" + r.why + ")" : "\"" + Shorten(r.label, 46) + "\"";
        std::printf("%-3zu %s %s %-5s %s\n", i + 1, Pad(Shorten(cases[i].name, 40), 40).c_str(),
                    Pad(Shorten(r.outcome, 48), 48).c_str(), r.status.c_str(), label.c_str());
        if (r.status != "pass" && r.status != "skip")
            std::printf("    %s\n", Printable(r.why.empty() ? r.expected : r.why).c_str());
        if (!r.notes.empty()) std::printf("    note: %s\n", Printable(r.notes).c_str());
        if (r.bytesOutside != 0) std::printf("    bytes changed outside the chosen file: %lld\n",
                                             static_cast<long long>(r.bytesOutside));
        // Flushed row by row, so the finished cases remain visible if the run is interrupted.
        std::fflush(stdout);
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace

}  // namespace zk::matrix

int main(int argc, char** argv) {
    using namespace zk::matrix;
    const std::vector<std::string> args = sys::Arguments(argc, argv);
    // The same program also serves as a helper process. A negative value means it was not started
    // as one, so this is asked before the arguments are read in any other way.
    if (const int helper = sys::HelperMain(args); helper >= 0) return helper;
    // The form RunChild has to use: --case, the index, the folder and, for the harness check, the
    // word probes.
    if (args.size() >= 3 && args[0] == "--case")
        return RunCaseHere(std::atoi(args[1].c_str()), args[2], args.size() > 3 && args[3] == "probes");

    const bool harness = !args.empty() && args[0] == "--check-harness";
    const std::string root = sys::NewRoot();
    if (root.empty()) {
        std::fprintf(stderr, "matrix: cannot make a temporary folder\n");
        return 2;
    }
    const Totals t = RunTable(root, harness);
    // The folders can go now, as the rows already hold everything that is used below.
    sys::RemoveTree(root);

    std::printf("matrix: %d passed, %d failed, %d skipped\n", t.passed, t.failed, t.skipped);
    std::printf("crashes %d\n", t.crashes);
    std::printf("bytes_outside %lld\n", static_cast<long long>(t.bytesOutside));
    std::printf("names_outside %lld\n", static_cast<long long>(t.namesOutside));

    if (harness) {
        // The probes crash after a stray write, and write without crashing: both must
        // be counted, or a clean table above would prove nothing.
        const bool ok = t.rows.size() == 2 && t.rows[0].crashed && t.rows[0].r.bytesOutside == 3 &&
                        !t.rows[1].crashed && t.rows[1].r.status == "FAIL" &&
                        t.rows[1].r.bytesOutside == 2;
        std::printf("harness %s\n", ok ? "counts crashes and stray bytes" : "MISCOUNTS");
        return ok ? 0 : 1;
    }
    // Skipped cases do not make the run fail; a single stray byte or name does.
    return t.failed == 0 && t.crashes == 0 && t.bytesOutside == 0 && t.namesOutside == 0 ? 0 : 1;
}
