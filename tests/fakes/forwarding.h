#pragma once
// Decorators of the system's files that pass everything through: a test derives from
// them and overrides only the step it watches or slows. The system's shell takes
// their folders as they are: the Recycle Bin step is passed through too.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"

namespace zk::fake {

class ForwardingOpenFile : public OpenFile {
public:
    explicit ForwardingOpenFile(std::unique_ptr<OpenFile> real) : real_(std::move(real)) {}
    Outcome Length(std::int64_t& length) override { return real_->Length(length); }
    Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                    std::size_t& written) override {
        return real_->WriteAt(offset, data, size, written);
    }
    Outcome Flush() override { return real_->Flush(); }
    Outcome NextData(std::int64_t from, std::int64_t end, std::int64_t& start,
                     std::int64_t& stop) override {
        return real_->NextData(from, end, start, stop);
    }
    Outcome StartWriteOut(std::int64_t offset, std::int64_t size, bool& started) override {
        return real_->StartWriteOut(offset, size, started);
    }
    Outcome AwaitWriteOut(std::int64_t offset, std::int64_t size) override {
        return real_->AwaitWriteOut(offset, size);
    }
    Outcome Where(Layout& layout) override { return real_->Where(layout); }
    Outcome Close() override { return real_->Close(); }

private:
    std::unique_ptr<OpenFile> real_;
};

// Wraps each file it opens with `wrap` (the file unchanged when it is empty).
class ForwardingFolder : public Folder {
public:
    using Wrap = std::function<std::unique_ptr<OpenFile>(std::unique_ptr<OpenFile>)>;
    ForwardingFolder(std::unique_ptr<Folder> real, Wrap wrap)
        : real_(std::move(real)), wrap_(std::move(wrap)) {}

    const std::string& Path() const override { return real_->Path(); }
    Outcome Identity(FileId& id) const override { return real_->Identity(id); }
    Outcome Inspect(const std::string& name, FileFacts& facts) override {
        return real_->Inspect(name, facts);
    }
    Outcome MakeWritable(const std::string& name, const FileId& id, std::uint32_t& previous) override {
        return real_->MakeWritable(name, id, previous);
    }
    Outcome RestoreAttributes(const std::string& name, const FileId& id,
                              std::uint32_t previous) override {
        return real_->RestoreAttributes(name, id, previous);
    }
    Outcome RenameNoReplace(const std::string& from, const std::string& to,
                            const FileId& id) override {
        return real_->RenameNoReplace(from, to, id);
    }
    Outcome OpenForOverwrite(const std::string& name, const FileId& id,
                             std::unique_ptr<OpenFile>& file) override {
        std::unique_ptr<OpenFile> real;
        const Outcome o = real_->OpenForOverwrite(name, id, real);
        if (o) file = wrap_ ? wrap_(std::move(real)) : std::move(real);
        return o;
    }
    Outcome MoveToRecycleBin(const std::string& name, const FileId& id, Disposal& disposal) override {
        return real_->MoveToRecycleBin(name, id, disposal);
    }

private:
    std::unique_ptr<Folder> real_;
    Wrap wrap_;
};

// Holds folders through ForwardingFolder, each opened file wrapped by `wrap`.
class ForwardingFiles : public Files {
public:
    ForwardingFiles(std::unique_ptr<Files> real, ForwardingFolder::Wrap wrap)
        : real_(std::move(real)), wrap_(std::move(wrap)) {}
    char Separator() const override { return real_->Separator(); }
    std::string DisplayName(const std::string& name) const override { return real_->DisplayName(name); }
    Outcome OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) override {
        std::unique_ptr<Folder> real;
        const Outcome o = real_->OpenFolder(path, real);
        if (o) folder = std::make_unique<ForwardingFolder>(std::move(real), wrap_);
        return o;
    }

private:
    std::unique_ptr<Files> real_;
    ForwardingFolder::Wrap wrap_;
};

}  // namespace zk::fake
