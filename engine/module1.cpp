#include "engine/module1.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/messages.h"
#include "engine/overwrite.h"
#include "engine/verdict.h"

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
    w.Label1.SetCaption(message);
    w.Label1.SetVisible(true);
    w.app.SetPointer(Pointer::Default);
}

void Module1::DestroySelectedFile() {
    window_.app.SetPointer(Pointer::Hourglass);
    const RunBracket bracket(window_.app);
    Run();
    // The file left its name: nothing more is done in that folder.
    if (window_.File1.FileName() != chosen_.name) Forget();
}

void Module1::Run() {
    auto& w = window_;
    const std::string name = w.File1.FileName();
    if (name.empty()) return Finish(text::kChooseFile, true);
    const std::string shown = files_.DisplayName(name);
    // Selected some other way than by a click: nothing was held for it.
    if (name != chosen_.name) return Finish(text::NotDestroyed(shown, Fail(Fault::Changed)), true);
    if (!chosen_.held) return Finish(text::NotDestroyed(shown, chosen_.held), true);
    if (state.RenameCounter == std::numeric_limits<std::int16_t>::max())
        return Finish(text::CounterFull(), true);
    ++state.RenameCounter;

    Folder& folder = *chosen_.folder;
    const FileId id = chosen_.facts.id;
    const std::string tempName = std::string("a").append(std::to_string(state.RenameCounter));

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

    if (Outcome o = folder.RenameNoReplace(name, tempName, id); !o) return kept(o);

    std::unique_ptr<OpenFile> file;
    // Nothing overwritten yet: give the file its own name back. Not when what sits
    // under the temporary name is no longer the user's file.
    auto untouched = [&](Outcome why) {
        file.reset();
        const bool swapped = why.fault == Fault::Changed || why.fault == Fault::NotRegular;
        if (!swapped && folder.RenameNoReplace(tempName, name, id))
            kept(why);
        else
            Finish(text::LeftAs(shown, tempName, why), true);
    };
    // Overwriting has begun: the file stays under its temporary name.
    auto left = [&](Outcome why) {
        file.reset();
        Finish(text::LeftAs(shown, tempName, why), true);
    };

    if (Outcome o = folder.OpenForOverwrite(tempName, id, file); !o) return untouched(o);
    Layout before;
    if (!file->Where(before)) before = Layout{};

    // Every run of data, again while another program adds to it: what it writes
    // meanwhile is overwritten too. Holes hold nothing of the file and stay holes.
    Overwrite overwrite(*file, w.ProgressBar1, state);
    if (Outcome o = overwrite.Passes(); !o) return overwrite.Touched() ? left(o) : untouched(o);

    // Saying "détruit" while the old bytes may be all the disk holds would be a lie.
    if (Outcome o = file->Flush(); !o) {
        file.reset();
        return Finish(text::FlushFailed(shown, tempName, o), true);
    }
    overwrite.Flushed();
    // Written past the last pass, or since it: those bytes were never overwritten.
    bool unreached = false;
    if (Outcome o = overwrite.Unreached(unreached); !o) return left(o);
    if (unreached) {
        file.reset();
        return Finish(text::StillGrowing(shown, tempName), true);
    }
    Layout after;
    if (!file->Where(after)) after = Layout{};
    Outcome closed = file->Close();
    file.reset();
    if (!closed) return Finish(text::FlushFailed(shown, tempName, closed), true);

    Disposal disposal = Disposal::Recycled;
    if (Outcome o = DeleteToRecycleBin(folder, tempName, id, disposal); !o)
        return Finish(text::NotRecycled(shown, tempName, o), true);

    const Verdict verdict = Judge(before, after);
    const bool gone = disposal == Disposal::DeletedForGood;
    if (verdict.reach == Reach::Elsewhere) return Finish(text::Judged(shown, verdict, gone), true);
    if (verdict.reach == Reach::Unknown) return Finish(text::Judged(shown, verdict, gone), false);
    if (facts.links > 1) return Finish(text::SharedNames(shown, facts.links - 1), false);
    if (disposal == Disposal::DeletedForGood) return Finish(text::DeletedForGood(shown), false);
    Finish(files_.DisplayName(state.SelectedFileName) + text::kDestroyed, false);
}

}  // namespace zk
