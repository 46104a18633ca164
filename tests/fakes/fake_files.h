#pragma once
// An in-memory folder tree with faults on demand, for the engine's tests.

#include <cstring>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zk::fake {

enum class NodeKind { Regular, Link, Fifo, Device };

struct Node {
    NodeKind kind = NodeKind::Regular;
    std::string bytes;
    bool writable = true;
    FileId id{};
};

class FakeFiles : public Files {
public:
    std::map<std::string, Node> nodes;
    // Fault injected into the named operation ("inspect", "writable", "rename",
    // "unrename", "open", "length", "write", "flush", "close").
    std::map<std::string, Outcome> faults;
    int failWriteAt = -1;      // index of the write call that fails, counting from 0
    std::size_t partial = 0;   // bytes that the failing write still gets onto the file
    int writes = 0;
    std::vector<std::string> log;
    std::vector<std::string>* shared = nullptr;  // log into the window's list instead
    void Note(std::string line) { (shared ? *shared : log).push_back(std::move(line)); }

    void Add(const std::string& path, std::string bytes, NodeKind kind = NodeKind::Regular) {
        nodes[path] = Node{kind, std::move(bytes), true, FileId{1, ++lastIndex_}};
    }
    bool Has(const std::string& path) const { return nodes.count(path) != 0; }
    const std::string& Bytes(const std::string& path) const { return nodes.at(path).bytes; }

    char Separator() const override { return '\\'; }

    Outcome Inspect(const std::string& path, FileId& id) override {
        Note("inspect " + path);
        if (auto f = Fault("inspect")) return *f;
        auto it = nodes.find(path);
        if (it == nodes.end()) return Fail(zk::Fault::NotFound, 2);
        if (it->second.kind != NodeKind::Regular) return Fail(zk::Fault::NotRegular);
        id = it->second.id;
        return Outcome::Ok();
    }
    Outcome MakeWritable(const std::string& path, std::uint32_t& previous) override {
        Note("writable " + path);
        if (auto f = Fault("writable")) return *f;
        auto it = nodes.find(path);
        if (it == nodes.end()) return Fail(zk::Fault::NotFound, 2);
        previous = it->second.writable ? 1 : 0;
        it->second.writable = true;
        return Outcome::Ok();
    }
    Outcome RestoreAttributes(const std::string& path, std::uint32_t previous) override {
        Note("restore " + path);
        auto it = nodes.find(path);
        if (it == nodes.end()) return Fail(zk::Fault::NotFound, 2);
        it->second.writable = previous & 1;
        return Outcome::Ok();
    }
    Outcome RenameNoReplace(const std::string& from, const std::string& to) override {
        const bool back = renamed_ && from == lastTo_;
        Note("rename " + from + " -> " + to);
        if (auto f = Fault(back ? "unrename" : "rename")) return *f;
        auto it = nodes.find(from);
        if (it == nodes.end()) return Fail(zk::Fault::NotFound, 2);
        if (nodes.count(to)) return Fail(zk::Fault::Exists, 183);
        Node n = std::move(it->second);
        nodes.erase(it);
        nodes[to] = std::move(n);
        renamed_ = true;
        lastTo_ = to;
        return Outcome::Ok();
    }
    Outcome OpenForOverwrite(const std::string& path, const FileId& expected,
                             std::unique_ptr<OpenFile>& file) override;
    std::string DisplayName(const std::string& name) const override { return name; }

    int openFiles = 0;

private:
    std::optional<Outcome> Fault(const std::string& op) {
        auto it = faults.find(op);
        if (it == faults.end()) return std::nullopt;
        return it->second;
    }
    friend class FakeOpenFile;
    std::uint64_t lastIndex_ = 0;
    bool renamed_ = false;
    std::string lastTo_;
};

class FakeOpenFile : public OpenFile {
public:
    FakeOpenFile(FakeFiles& files, std::string path) : files_(files), path_(std::move(path)) {
        ++files_.openFiles;
    }
    ~FakeOpenFile() override { Close(); }

    Outcome Length(std::int64_t& length) override {
        if (auto f = files_.Fault("length")) return *f;
        length = static_cast<std::int64_t>(Node().bytes.size());
        return Outcome::Ok();
    }
    Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                    std::size_t& written) override {
        const int call = files_.writes++;
        files_.Note("write " + std::to_string(offset) + " " + std::to_string(size));
        written = size;
        Outcome result = Outcome::Ok();
        if (call == files_.failWriteAt) {
            written = files_.partial;
            result = files_.Fault("write").value_or(Fail(zk::Fault::Io, 5));
        }
        auto& bytes = Node().bytes;
        if (static_cast<std::size_t>(offset) + written > bytes.size())
            bytes.resize(static_cast<std::size_t>(offset) + written);
        std::memcpy(bytes.data() + offset, data, written);
        return result;
    }
    Outcome Flush() override {
        files_.Note("flush");
        if (auto f = files_.Fault("flush")) return *f;
        return Outcome::Ok();
    }
    Outcome Close() override {
        if (!open_) return Outcome::Ok();
        open_ = false;
        --files_.openFiles;
        files_.Note("close");
        if (auto f = files_.Fault("close")) return *f;
        return Outcome::Ok();
    }

private:
    zk::fake::Node& Node() { return files_.nodes.at(path_); }
    FakeFiles& files_;
    std::string path_;
    bool open_ = true;
};

inline Outcome FakeFiles::OpenForOverwrite(const std::string& path, const FileId& expected,
                                           std::unique_ptr<OpenFile>& file) {
    Note("open " + path);
    if (auto f = Fault("open")) return *f;
    auto it = nodes.find(path);
    if (it == nodes.end()) return Fail(zk::Fault::NotFound, 2);
    if (it->second.kind != NodeKind::Regular) return Fail(zk::Fault::NotRegular);
    if (!(it->second.id == expected)) return Fail(zk::Fault::Changed);
    if (!it->second.writable) return Fail(zk::Fault::Denied, 5);
    file = std::make_unique<FakeOpenFile>(*this, path);
    return Outcome::Ok();
}

}  // namespace zk::fake
