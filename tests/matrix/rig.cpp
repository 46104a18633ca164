// The window over the system's own services, each behind a decorator that makes
// the step a case names fail and otherwise passes everything through.

#include <algorithm>

#include "platform/system.h"
#include "tests/matrix/matrix.h"

namespace zk::matrix {

namespace {

// The fault each failing step reports: the kinds a real system gives for it.
Outcome FaultOf(Step step) {
    // Of the steps used below, Length, Write, Flush, Close and Inspect have no case of their own
    // and take the default, so a step added later reports Io until it is given one.
    switch (step) {
    case Step::Attributes:
    case Step::Restore:
    case Step::Open: return Fail(Fault::Denied, 5);
    case Step::Rename:
    case Step::RenameBack: return Fail(Fault::Busy, 32);
    default: return Fail(Fault::Io, 5);
    }
}

class FaultOpenFile final : public OpenFile {
public:
    FaultOpenFile(std::unique_ptr<OpenFile> real, const FaultPlan& plan)
        : real_(std::move(real)), plan_(plan) {}

    Outcome Length(std::int64_t& length) override {
        if (Fails(Step::Length)) return FaultOf(Step::Length);
        return real_->Length(length);
    }
    Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                    std::size_t& written) override {
        if (!Fails(Step::Write)) return real_->WriteAt(offset, data, size, written);
        written = 0;
        // The bytes before the limit reach the file, as on a device that dies mid-way.
        const std::int64_t room = std::max<std::int64_t>(0, plan_.writeLimit - offset);
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(size)));
        if (n > 0)
            if (Outcome o = real_->WriteAt(offset, data, n, written); !o) return o;
        if (n == size) return Outcome::Ok();
        return FaultOf(Step::Write);
    }
    Outcome Flush() override {
        if (Fails(Step::Flush)) return FaultOf(Step::Flush);
        return real_->Flush();
    }
    Outcome NextData(std::int64_t from, std::int64_t end, std::int64_t& start,
                     std::int64_t& stop) override {
        return real_->NextData(from, end, start, stop);
    }
    // A device that fails while the written blocks are on their way to it.
    Outcome StartWriteOut(std::int64_t offset, std::int64_t size, bool& started) override {
        if (Fails(Step::WriteOut)) return FaultOf(Step::WriteOut);
        return real_->StartWriteOut(offset, size, started);
    }
    Outcome AwaitWriteOut(std::int64_t offset, std::int64_t size) override {
        if (Fails(Step::WriteOut)) return FaultOf(Step::WriteOut);
        return real_->AwaitWriteOut(offset, size);
    }
    Outcome Where(Layout& layout) override { return real_->Where(layout); }
    Outcome Close() override {
        const Outcome closed = real_->Close();  // the handle goes, whatever is reported
        if (Fails(Step::Close)) return FaultOf(Step::Close);
        return closed;
    }

private:
    bool Fails(Step s) const { return plan_.fail.count(s) != 0; }
    std::unique_ptr<OpenFile> real_;
    const FaultPlan& plan_;
};

}  // namespace

// The held folder, each step of it made to fail where the plan says.
class FaultFolder final : public Folder {
public:
    FaultFolder(std::unique_ptr<Folder> real, const FaultPlan& plan)
        : real_(std::move(real)), plan_(plan) {}

    const std::string& Path() const override { return real_->Path(); }
    Outcome Identity(FileId& id) const override { return real_->Identity(id); }
    Outcome Inspect(const std::string& name, FileFacts& facts) override {
        if (Fails(Step::Inspect)) return FaultOf(Step::Inspect);
        return real_->Inspect(name, facts);
    }
    Outcome MakeWritable(const std::string& name, const FileId& id, std::uint32_t& previous) override {
        if (Fails(Step::Attributes)) return FaultOf(Step::Attributes);
        return real_->MakeWritable(name, id, previous);
    }
    Outcome RestoreAttributes(const std::string& name, const FileId& id,
                              std::uint32_t previous) override {
        if (Fails(Step::Restore)) return FaultOf(Step::Restore);
        return real_->RestoreAttributes(name, id, previous);
    }
    Outcome RenameNoReplace(const std::string& from, const std::string& to, const FileId& id) override {
        // The engine renames at most twice: to the temporary name, and back.
        const Step step = renames_++ == 0 ? Step::Rename : Step::RenameBack;
        if (Fails(step)) return FaultOf(step);
        const Outcome o = real_->RenameNoReplace(from, to, id);
        if (o && step == Step::Rename && plan_.renameNotDurable) return Fail(Fault::NotDurable, 5);
        return o;
    }
    Outcome OpenForOverwrite(const std::string& name, const FileId& id,
                             std::unique_ptr<OpenFile>& file) override {
        if (Fails(Step::Open)) return FaultOf(Step::Open);
        std::unique_ptr<OpenFile> real;
        const Outcome o = real_->OpenForOverwrite(name, id, real);
        if (o) file = std::make_unique<FaultOpenFile>(std::move(real), plan_);
        return o;
    }
    Outcome MoveToRecycleBin(const std::string& name, const FileId& id, Disposal& disposal) override {
        return real_->MoveToRecycleBin(name, id, disposal);
    }

private:
    bool Fails(Step s) const { return plan_.fail.count(s) != 0; }
    std::unique_ptr<Folder> real_;
    const FaultPlan& plan_;
    // Counted per folder object: a folder opened afresh starts again with Rename.
    int renames_ = 0;
};

// Where the wrapping starts: a folder opened here comes back as a FaultFolder, and that folder
// wraps the files it opens, so one plan governs the whole chain.
class FaultFiles final : public Files {
public:
    FaultFiles(Files& real, const FaultPlan& plan) : real_(real), plan_(plan) {}

    char Separator() const override { return real_.Separator(); }
    Outcome OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) override {
        std::unique_ptr<Folder> real;
        const Outcome o = real_.OpenFolder(path, real);
        if (o) folder = std::make_unique<FaultFolder>(std::move(real), plan_);
        return o;
    }
    std::string DisplayName(const std::string& name) const override { return real_.DisplayName(name); }

private:
    Files& real_;
    const FaultPlan& plan_;
};

class FaultShell final : public Shell {
public:
    FaultShell(Shell& real, Files& files, const FaultPlan& plan)
        : real_(real), files_(files), plan_(plan) {}

    Outcome DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                               Disposal& disposal) override {
        if (plan_.beforeRecycle) plan_.beforeRecycle();
        handed = sys::Read(folder.Path() + files_.Separator() + name);
        if (plan_.recycleFails) return Fail(Fault::Denied, 5);
        if (plan_.recycleKeeps) return Outcome::Ok();
        return real_.DeleteToRecycleBin(folder, name, id, disposal);
    }
    // No case follows the About link; nothing may start a browser.
    Outcome OpenWebAddress(const std::string&) override { return Fail(Fault::Other); }

    std::optional<std::string> handed;

private:
    Shell& real_;
    Files& files_;
    const FaultPlan& plan_;
};

class FaultFolders final : public Folders {
public:
    FaultFolders(Folders& real, const FaultPlan& plan) : real_(real), plan_(plan) {}

    char Separator() const override { return real_.Separator(); }
    Outcome Read(const std::string& folder, std::vector<FolderEntry>& entries,
                 FileId* identity) override {
        // The planned failure returns before the real call, leaving entries and identity
        // untouched.
        if (plan_.unreadable.count(folder)) return Fail(Fault::Io, 5);
        return real_.Read(folder, entries, identity);
    }
    std::vector<Volume> Volumes() override { return real_.Volumes(); }
    std::string CurrentFolder() override { return real_.CurrentFolder(); }
    Outcome DriveFolder(const std::string& drive, std::string& folder) override {
        // Volumes is passed through unchanged, so a dead drive is not taken off the list; it fails
        // when its folder is asked for.
        if (plan_.deadDrives.count(drive)) return Fail(Fault::Unavailable, 21);
        return real_.DriveFolder(drive, folder);
    }
    std::string DisplayName(const std::string& name) const override { return real_.DisplayName(name); }

private:
    Folders& real_;
    const FaultPlan& plan_;
};

// The decorators keep references to the real services and to the plan. The plan must therefore
// outlive the rig, and the class must declare each real service ahead of its decorator, and
// folders ahead of host, because members are initialised in declaration order.
Rig::Rig(const std::string& start, FaultPlan& plan)
    : realFiles(MakeSystemFiles()),
      realShell(MakeSystemShell()),
      realFolders(MakeSystemFolders()),
      files(std::make_unique<FaultFiles>(*realFiles, plan)),
      shell(std::make_unique<FaultShell>(*realShell, *realFiles, plan)),
      folders(std::make_unique<FaultFolders>(*realFolders, plan)),
      host(std::make_unique<fake::FakeHost>(*folders)) {
    // The lists start on one folder, read once, as a window's do; only later moves
    // are changes.
    {
        // Lives to the end of this block, so both lists are built under the same hold.
        const SharedListing::Hold once(host->listing);
        dir = std::make_unique<fake::HeadlessDirList>(*host, *Form1Design().Find("Dir1"), start);
        file = std::make_unique<fake::HeadlessFileList>(*host, *Form1Design().Find("File1"), start);
    }
    // The form is given the decorated files and shell, so what it does to a file passes through
    // the plan. Both lists must exist by now, since they are dereferenced here.
    form = std::make_unique<Form1>(Form1Controls{app, drive, *dir, *file, progress, label, frame,
                                                 alire, detruit, quit, placement},
                                   *files, *shell, about);
    // Connected last because both callbacks use the form. They also capture this, so the rig has
    // to stay at the address where it was built.
    host->raised = [this](std::string_view control, Event event) { form->Dispatch(control, event); };
    host->opened = [this](std::string_view, const std::string& path) { form->Dir1_Open(path); };
}

// Defined here because unique_ptr needs a complete type to delete, and the decorators are complete
// in this file.
Rig::~Rig() = default;

// Gives a copy, which is an empty optional as long as no disposal has been asked for.
std::optional<std::string> Rig::Handed() const { return shell->handed; }

}  // namespace zk::matrix
