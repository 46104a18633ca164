#include "engine/module1.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/messages.h"
#include "engine/overwrite.h"
#include "engine/verdict.h"
#include "forms/text_fit.h"

namespace zk {

namespace {

// Signals and input wait while a destruction runs; let go on every way out.
class RunBracket {
public:
    explicit RunBracket(Application& app) : app_(app) { app_.BeginRun(); }
    ~RunBracket() { app_.EndRun(); }
    RunBracket(const RunBracket&) = delete;
    RunBracket& operator=(const RunBracket&) = delete;

private:
    Application& app_;
};

}  // namespace

void Module1::Choose(const std::string& folder, const std::string& name, const FileId& listed) {
    Forget();
    chosen_.name = name;
    if (name.empty()) return;
    chosen_.held = files_.OpenFolder(folder, chosen_.folder);
    if (chosen_.held && !(listed == FileId{})) {
        FileId held;
        chosen_.held = chosen_.folder->Identity(held);
        if (chosen_.held && !(held == listed)) chosen_.held = Fail(Fault::Changed);
    }
    if (chosen_.held) chosen_.held = chosen_.folder->Inspect(name, chosen_.facts);
    if (!chosen_.held) chosen_.folder.reset();
}

void Module1::Forget() { chosen_ = Choice{}; }

void Module1::Finish(const std::string& message, bool failed) {
    auto& w = window_;
    w.File1.Refresh();
    w.ProgressBar1.SetVisible(false);
    if (failed) w.app.Beep();
    // Every text holds the name as shown: a long one gives way, the words never.
    w.Label1.SetCaption(FitName(message, run_.shown, kStatusLabel));
    w.Label1.SetVisible(true);
    w.app.SetPointer(Pointer::Default);
}

void Module1::DestroySelectedFile() {
    window_.app.SetPointer(Pointer::Hourglass);
    const RunBracket bracket(window_.app);
    run_ = RunState{};
    try {
        Run();
    } catch (...) {
        // Out of memory, or a toolkit's throw: the words say where the last step left
        // the file, and the program goes on.
        try {
            Failed(Fail(Fault::Other));
        } catch (...) {
            window_.ProgressBar1.SetVisible(false);
            window_.Label1.SetCaption(text::kUnexpected);
            window_.app.SetPointer(Pointer::Default);
        }
    }
    // The file left its name: nothing more is done in that folder.
    try {
        if (window_.File1.FileName() != chosen_.name) Forget();
    } catch (...) {
        Forget();
    }
}

bool Module1::Moved(const Folder& held) {
    FileId then, now;
    if (!held.Identity(then)) return false;
    std::unique_ptr<Folder> again;
    // Nothing at the old path any more; a path that fails otherwise tells nothing.
    if (Outcome o = files_.OpenFolder(held.Path(), again); !o) return o.fault == Fault::NotFound;
    return again->Identity(now) && !(now == then);
}

std::string Module1::WhereNow() {
    if (!run_.folder) return {};
    FileFacts now;
    const Outcome o = run_.folder->Inspect(run_.temporary, now);
    // Only a look that found another file, or none, says it went; any other failure
    // leaves the last place known.
    if (o ? !(now.id == run_.id) : (o.fault == Fault::NotFound || o.fault == Fault::NotRegular))
        return {};
    return run_.temporary;
}

void Module1::Failed(Outcome why) {
    const std::string& shown = run_.shown;
    switch (run_.stage) {
    case Stage::Untouched: return Finish(text::NotDestroyed(shown, why), true);
    case Stage::Renamed: return Finish(text::LeftIntact(shown, WhereNow(), why), true);
    case Stage::Touched: return Finish(text::LeftAs(shown, WhereNow(), why), true);
    case Stage::Emptied: return Finish(text::NotRecycled(shown, WhereNow(), why), true);
    }
}

void Module1::Run() {
    auto& w = window_;
    const std::string name = w.File1.FileName();
    if (name.empty()) return Finish(text::kChooseFile, true);
    const std::string shown = VisibleName(files_.DisplayName(name));
    run_.shown = shown;
    // Selected some other way than by a click: nothing was held for it.
    if (name != chosen_.name) return Finish(text::NotDestroyed(shown, Fail(Fault::Changed)), true);
    if (!chosen_.held) return Finish(text::NotDestroyed(shown, chosen_.held), true);
    if (state.RenameCounter == std::numeric_limits<std::int16_t>::max())
        return Finish(text::CounterFull(), true);
    ++state.RenameCounter;

    Folder& folder = *chosen_.folder;
    const FileId id = chosen_.facts.id;
    const std::string tempName = std::string("a").append(std::to_string(state.RenameCounter));
    run_.folder = &folder;
    run_.id = id;
    run_.temporary = tempName;

    // Still the file that was clicked, and still nothing but a regular file.
    FileFacts facts;
    if (Outcome o = folder.Inspect(name, facts); !o) return Finish(text::NotDestroyed(shown, o), true);
    if (!(facts.id == id)) return Finish(text::NotDestroyed(shown, Fail(Fault::Changed)), true);
    // Even a change of mode would copy it up: nothing is touched.
    if (facts.layer != Layer::Own)
        return Finish(text::NotDestroyed(shown, Fail(Fault::LowerLayer, facts.layer == Layer::Lower ? 0 : 1)),
                      true);
    std::uint32_t attributes = 0;
    if (Outcome o = folder.MakeWritable(name, id, attributes); !o)
        return Finish(text::NotDestroyed(shown, o), true);
    // The file keeps its name and content: it gets its attributes back too.
    auto kept = [&](Outcome why) {
        (void)folder.RestoreAttributes(name, id, attributes);
        Finish(text::NotDestroyed(shown, why), true);
    };

    w.ProgressBar1.SetVisible(true);
    w.Label1.SetCaption(text::Running());
    w.Label1.SetVisible(true);

    std::unique_ptr<OpenFile> file;
    // Nothing overwritten yet: give the file its own name back. Not when what sits
    // under the temporary name is no longer the user's file.
    auto untouched = [&](Outcome why) {
        file.reset();
        const bool swapped = why.fault == Fault::Changed || why.fault == Fault::NotRegular;
        if (swapped) return Failed(why);
        // Back under its own name, if not yet for sure on the disk: it kept its name.
        const Outcome back = folder.RenameNoReplace(tempName, name, id);
        if (back || back.fault == Fault::NotDurable) {
            run_.stage = Stage::Untouched;
            return kept(why);
        }
        Failed(why);
    };
    // Overwriting has begun: the file stays under its temporary name.
    auto left = [&](Outcome why) {
        file.reset();
        Failed(why);
    };

    if (Outcome o = folder.RenameNoReplace(name, tempName, id); !o) {
        // Taken by another file: the words name the temporary name, not the user's.
        if (o.fault == Fault::Exists) {
            (void)folder.RestoreAttributes(name, id, attributes);
            return Finish(text::NameTaken(shown, tempName), true);
        }
        if (o.fault != Fault::NotDurable) return kept(o);
        // Renamed, but the folder could not be pushed to the disk: the file is under
        // its temporary name already.
        run_.stage = Stage::Renamed;
        return untouched(o);
    }
    run_.stage = Stage::Renamed;

    if (Outcome o = folder.OpenForOverwrite(tempName, id, file); !o) return untouched(o);
    Layout before;
    if (!file->Where(before)) before = Layout{};

    // Every run of data, again while another program adds to it: what it writes
    // meanwhile is overwritten too. Holes hold nothing of the file and stay holes.
    Overwrite overwrite(*file, w.ProgressBar1, state);
    // Bytes may change from here on (a throw in the middle is worded so).
    run_.stage = Stage::Touched;
    const Outcome passes = overwrite.Passes();
    if (!overwrite.Touched()) run_.stage = Stage::Renamed;
    if (!passes) return overwrite.Touched() ? left(passes) : untouched(passes);

    // Saying "détruit" while the old bytes may be all the disk holds would be a lie.
    if (Outcome o = file->Flush(); !o) {
        file.reset();
        return Finish(text::FlushFailed(shown, WhereNow(), o), true);
    }
    overwrite.Flushed();
    // Written past the last pass, or since it: those bytes were never overwritten.
    bool unreached = false;
    if (Outcome o = overwrite.Unreached(unreached); !o) return left(o);
    if (unreached) {
        file.reset();
        return Finish(text::StillGrowing(shown, WhereNow()), true);
    }
    Layout after;
    if (!file->Where(after)) after = Layout{};
    Outcome closed = file->Close();
    file.reset();
    if (!closed) return Finish(text::FlushFailed(shown, WhereNow(), closed), true);
    run_.stage = Stage::Emptied;

    Disposal disposal = Disposal::Recycled;
    if (Outcome o = DeleteToRecycleBin(folder, tempName, id, disposal); !o) return Failed(o);
    // A shell may say yes and leave the file where it was (Wine, with the Recycle
    // Bin's folders unwritable): what counts is that it left its folder.
    if (const std::string still = WhereNow(); !still.empty())
        return Finish(text::NotTaken(shown, still), true);

    const Verdict verdict = Judge(before, after);
    const bool gone = disposal != Disposal::Recycled;
    if (verdict.reach == Reach::Elsewhere) return Finish(text::Judged(shown, verdict, gone), true);
    if (verdict.reach == Reach::Unknown) return Finish(text::Judged(shown, verdict, gone), false);
    if (facts.links > 1) return Finish(text::SharedNames(shown, facts.links - 1), false);
    if (disposal != Disposal::Recycled) return Finish(text::DeletedForGood(shown, disposal), false);
    run_.shown = VisibleName(files_.DisplayName(state.SelectedFileName));
    // The list shows what lies at the old path now: not the file that went.
    if (Moved(folder)) return Finish(text::DestroyedElsewhere(run_.shown), false);
    Finish(run_.shown + text::kDestroyed, false);
}

}  // namespace zk
