#include "engine/module1.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/messages.h"

namespace zk {

namespace {

const char* Spaces() {
    static const std::vector<char> block(Module1::kBlock, ' ');
    return block.data();
}

// Plain concatenation, nothing normalised: a root folder that ends with the
// separator gives it twice, which the systems accept.
std::string Join(const std::string& folder, char separator, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).push_back(separator);
    path.append(name);
    return path;
}

}  // namespace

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
    auto& w = window_;
    w.app.SetPointer(Pointer::Hourglass);

    const std::string name = w.File1.FileName();
    if (name.empty()) return Finish(text::kChooseFile, true);
    if (state.RenameCounter == std::numeric_limits<std::int16_t>::max())
        return Finish(text::CounterFull(), true);
    ++state.RenameCounter;

    const std::string folder = w.Dir1.Path();
    const char sep = files_.Separator();
    const std::string source = Join(folder, sep, name);
    const std::string tempName = std::string("a").append(std::to_string(state.RenameCounter));
    const std::string temporary = Join(folder, sep, tempName);
    const std::string shown = files_.DisplayName(name);

    // The file itself, never a link or a device; the same file must be the one opened.
    FileId id;
    if (Outcome o = files_.Inspect(source, id); !o) return Finish(text::NotDestroyed(shown, o), true);
    std::uint32_t attributes = 0;
    if (Outcome o = files_.MakeWritable(source, attributes); !o)
        return Finish(text::NotDestroyed(shown, o), true);
    // The file keeps its name and content: it gets its attributes back too.
    auto kept = [&](Outcome why) {
        files_.RestoreAttributes(source, attributes);
        Finish(text::NotDestroyed(shown, why), true);
    };

    w.ProgressBar1.SetVisible(true);
    w.Label1.SetCaption(text::Running());
    w.Label1.SetVisible(true);

    if (Outcome o = files_.RenameNoReplace(source, temporary); !o) return kept(o);

    std::unique_ptr<OpenFile> file;
    // Nothing overwritten yet: give the file its own name back. Not when what sits
    // under the temporary name is no longer the user's file.
    auto untouched = [&](Outcome why) {
        file.reset();
        const bool swapped = why.fault == Fault::Changed || why.fault == Fault::NotRegular;
        if (!swapped && files_.RenameNoReplace(temporary, source))
            kept(why);
        else
            Finish(text::LeftAs(shown, tempName, why), true);
    };

    // Overwriting has begun: the file stays under its temporary name.
    auto left = [&](Outcome why) {
        file.reset();
        Finish(text::LeftAs(shown, tempName, why), true);
    };

    if (Outcome o = files_.OpenForOverwrite(temporary, id, file); !o) return untouched(o);
    std::int64_t length = 0;
    if (Outcome o = file->Length(length); !o) return untouched(o);

    bool touched = false;
    state.OverwritePosition = 1;
    while (state.OverwritePosition <= length) {
        std::int64_t current = length;
        if (Outcome o = file->Length(current); !o)
            return touched ? left(o) : untouched(o);
        w.ProgressBar1.SetMax(static_cast<double>(current));
        w.ProgressBar1.SetValue(static_cast<double>(state.OverwritePosition));
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>(kBlock, length - state.OverwritePosition + 1));
        std::size_t written = 0;
        const Outcome o = file->WriteAt(state.OverwritePosition - 1, Spaces(), size, written);
        touched = touched || written > 0;
        if (!o) return touched ? left(o) : untouched(o);
        state.OverwritePosition += static_cast<std::int64_t>(size);
    }
    if (length > 0) {
        w.ProgressBar1.SetMax(static_cast<double>(length));
        w.ProgressBar1.SetValue(static_cast<double>(length));
    }

    // Saying "détruit" while the old bytes may be all the disk holds would be a lie.
    Outcome pushed = file->Flush();
    if (pushed) pushed = file->Close();
    file.reset();
    if (!pushed) return Finish(text::FlushFailed(shown, tempName, pushed), true);

    if (!DeleteToRecycleBin(temporary)) return Finish(text::NotRecycled(shown, tempName), true);
    Finish(files_.DisplayName(state.SelectedFileName) + text::kDestroyed, false);
}

}  // namespace zk
