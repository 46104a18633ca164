#pragma once
// An in-memory folder tree with faults on demand, for the engine's tests.

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace zk::fake {

enum class NodeKind { Regular, Link, Fifo, Device };

struct Node {
    NodeKind kind = NodeKind::Regular;
    std::string bytes;
    bool writable = true;
    FileId id{};
    std::uint32_t links = 1;
    Layer layer = Layer::Own;
    // Runs [first, second) that hold no data (their bytes read as zeros), in order;
    // a write fills what it covers.
    std::vector<std::pair<std::int64_t, std::int64_t>> holes;

    void Fill(std::int64_t from, std::int64_t to) {
        std::vector<std::pair<std::int64_t, std::int64_t>> left;
        for (auto [a, b] : holes) {
            if (a < from) left.push_back({a, std::min(b, from)});
            if (b > to) left.push_back({std::max(a, to), b});
        }
        holes = std::move(left);
    }
};

class FakeFiles : public Files {
public:
    std::map<std::string, Node> nodes;
    // Fault injected into the named operation ("folder", "inspect", "writable",
    // "rename", "unrename", "open", "length", "write", "data", "writeout", "await",
    // "flush", "where", "close").
    std::map<std::string, Outcome> faults;
    // Outcome reported by the named operation after it was done ("rename", "unrename"):
    // a rename made but not pushed to the disk.
    std::map<std::string, Outcome> afterDone;
    // Called with each log line before its operation runs: another program acting
    // at that very moment.
    std::function<void(const std::string& line)> meanwhile;
    int failWriteAt = -1;      // index of the write call that fails, counting from 0
    std::size_t partial = 0;   // bytes that the failing write still gets onto the file
    int writes = 0;
    // The write-out: whether the system starts one for a part of a file, and the
    // bytes known to be on the device (awaited, or written before a flush).
    bool paced = true;
    std::int64_t written = 0;
    std::int64_t reached = 0;
    // Bytes another program appends after each write call, for that many calls.
    std::string appendEachWrite;
    int appendCalls = 0;
    // Another program's doing after each write call (its index given).
    std::function<void(Node&, int)> afterWrite;
    // What Where() reports, before the first write and after it: by default a
    // volume that tells where the data lies, and it stayed there.
    static Layout Told() {
        Layout l;
        l.known = true;
        l.kind = "fakefs";
        return l;
    }
    Layout before = Told(), after = Told();
    // What the folders' Recycle Bin step took, by path.
    std::map<std::string, std::string> bin;
    std::vector<std::string> log;
    std::vector<std::string>* shared = nullptr;  // log into the window's list instead
    void Note(std::string line) {
        if (meanwhile) meanwhile(line);
        (shared ? *shared : log).push_back(std::move(line));
    }

    void Add(const std::string& path, std::string bytes, NodeKind kind = NodeKind::Regular) {
        nodes[path] = Node{kind, std::move(bytes), true, FileId{1, ++lastIndex_}, 1, Layer::Own, {}};
    }
    bool Has(const std::string& path) const { return nodes.count(path) != 0; }
    const std::string& Bytes(const std::string& path) const { return nodes.at(path).bytes; }
    std::string Join(const std::string& folder, const std::string& name) const {
        return folder + Separator() + name;
    }

    char Separator() const override { return '\\'; }
    Outcome OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) override;
    std::string DisplayName(const std::string& name) const override { return name; }

    int openFiles = 0;
    // An entry stays in force until the test removes it. Callers that return it test for the
    // entry, not its outcome, so even a successful one ends the operation with its work undone.
    std::optional<Outcome> Fault(const std::string& op) {
        auto it = faults.find(op);
        if (it == faults.end()) return std::nullopt;
        return it->second;
    }
    // The node `name` of folder, when it is still the file `id`.
    Outcome Find(const std::string& path, const FileId& id, Node*& node) {
        auto it = nodes.find(path);
        if (it == nodes.end()) return Fail(zk::Fault::NotFound, 2);
        if (it->second.kind != NodeKind::Regular) return Fail(zk::Fault::NotRegular);
        if (!(it->second.id == id)) return Fail(zk::Fault::Changed);
        node = &it->second;
        return Outcome::Ok();
    }

private:
    std::uint64_t lastIndex_ = 0;
};

// A folder of the tree, held by its path (the tree has no links to swap).
class FakeFolder : public Folder {
public:
    FakeFolder(FakeFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
    const std::string& Path() const override { return path_; }
    // As FakeFolders reports the folder it lists.
    Outcome Identity(FileId& id) const override {
        id = FileId{7, std::hash<std::string>{}(path_)};
        return Outcome::Ok();
    }

    Outcome Inspect(const std::string& name, FileFacts& facts) override {
        files_.Note("inspect " + At(name));
        if (auto f = files_.Fault("inspect")) return *f;
        auto it = files_.nodes.find(At(name));
        if (it == files_.nodes.end()) return Fail(zk::Fault::NotFound, 2);
        if (it->second.kind != NodeKind::Regular) return Fail(zk::Fault::NotRegular);
        facts.id = it->second.id;
        facts.links = it->second.links;
        facts.layer = it->second.layer;
        return Outcome::Ok();
    }
    Outcome MakeWritable(const std::string& name, const FileId& id, std::uint32_t& previous) override {
        files_.Note("writable " + At(name));
        if (auto f = files_.Fault("writable")) return *f;
        Node* n = nullptr;
        if (Outcome o = files_.Find(At(name), id, n); !o) return o;
        previous = n->writable ? 1 : 0;
        n->writable = true;
        return Outcome::Ok();
    }
    Outcome RestoreAttributes(const std::string& name, const FileId& id, std::uint32_t previous) override {
        files_.Note("restore " + At(name));
        Node* n = nullptr;
        if (Outcome o = files_.Find(At(name), id, n); !o) return o;
        n->writable = previous & 1;
        return Outcome::Ok();
    }
    Outcome RenameNoReplace(const std::string& from, const std::string& to, const FileId& id) override {
        const bool back = renamed_ && from == lastTo_;
        files_.Note("rename " + At(from) + " -> " + At(to));
        if (auto f = files_.Fault(back ? "unrename" : "rename")) return *f;
        Node* n = nullptr;
        if (Outcome o = files_.Find(At(from), id, n); !o) return o;
        if (files_.nodes.count(At(to))) return Fail(zk::Fault::Exists, 183);
        Node moved = std::move(*n);
        files_.nodes.erase(At(from));
        files_.nodes[At(to)] = std::move(moved);
        renamed_ = true;
        lastTo_ = to;
        if (auto it = files_.afterDone.find(back ? "unrename" : "rename"); it != files_.afterDone.end())
            return it->second;
        return Outcome::Ok();
    }
    Outcome OpenForOverwrite(const std::string& name, const FileId& id,
                             std::unique_ptr<OpenFile>& file) override;
    // Takes the file out of the tree into the bin.
    Outcome MoveToRecycleBin(const std::string& name, const FileId& id, Disposal& disposal) override {
        Node* n = nullptr;
        if (Outcome o = files_.Find(At(name), id, n); !o) return o;
        files_.bin[At(name)] = n->bytes;
        files_.nodes.erase(At(name));
        disposal = Disposal::Recycled;
        return Outcome::Ok();
    }

    std::string At(const std::string& name) const { return files_.Join(path_, name); }

private:
    FakeFiles& files_;
    std::string path_;
    bool renamed_ = false;
    std::string lastTo_;
};

class FakeOpenFile : public OpenFile {
public:
    FakeOpenFile(FakeFiles& files, std::string path) : files_(files), path_(std::move(path)) {
        ++files_.openFiles;
    }
    ~FakeOpenFile() override { (void)Close(); }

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
        Node().Fill(offset, offset + static_cast<std::int64_t>(written));
        files_.written += static_cast<std::int64_t>(written);
        if (call < files_.appendCalls) bytes += files_.appendEachWrite;
        if (files_.afterWrite) files_.afterWrite(Node(), call);
        return result;
    }
    Outcome Flush() override {
        files_.Note("flush");
        if (auto f = files_.Fault("flush")) return *f;
        files_.reached = files_.written;
        return Outcome::Ok();
    }
    Outcome NextData(std::int64_t from, std::int64_t end, std::int64_t& start,
                     std::int64_t& stop) override {
        start = stop = end;
        if (auto f = files_.Fault("data")) return *f;
        end = std::min(end, static_cast<std::int64_t>(Node().bytes.size()));
        for (std::int64_t at = from; at < end;) {
            bool inHole = false;
            std::int64_t next = end;  // where the next hole begins
            for (auto [a, b] : Node().holes) {
                if (a <= at && at < b) {
                    at = b;
                    inHole = true;
                    break;
                }
                if (a > at) next = std::min(next, a);
            }
            if (inHole) continue;
            start = at;
            stop = next;
            return Outcome::Ok();
        }
        return Outcome::Ok();
    }
    Outcome StartWriteOut(std::int64_t offset, std::int64_t size, bool& started) override {
        files_.Note("writeout " + std::to_string(offset) + " " + std::to_string(size));
        started = files_.paced;
        if (auto f = files_.Fault("writeout")) return *f;
        return Outcome::Ok();
    }
    Outcome AwaitWriteOut(std::int64_t offset, std::int64_t size) override {
        files_.Note("await " + std::to_string(offset) + " " + std::to_string(size));
        if (auto f = files_.Fault("await")) return *f;
        files_.reached += size;
        return Outcome::Ok();
    }
    Outcome Where(Layout& layout) override {
        if (auto f = files_.Fault("where")) return *f;
        layout = files_.writes == 0 ? files_.before : files_.after;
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
    // Looked up by path on each use; at() throws if the path was renamed or erased while the file
    // is open. The type is qualified because the method's name hides it.
    zk::fake::Node& Node() { return files_.nodes.at(path_); }
    FakeFiles& files_;
    std::string path_;
    bool open_ = true;
};

// Does not check that anything lies under path; a wrong folder shows up later as NotFound.
inline Outcome FakeFiles::OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) {
    if (auto f = Fault("folder")) return *f;
    folder = std::make_unique<FakeFolder>(*this, path);
    return Outcome::Ok();
}

inline Outcome FakeFolder::OpenForOverwrite(const std::string& name, const FileId& id,
                                            std::unique_ptr<OpenFile>& file) {
    files_.Note("open " + At(name));
    if (auto f = files_.Fault("open")) return *f;
    Node* n = nullptr;
    if (Outcome o = files_.Find(At(name), id, n); !o) return o;
    // A read-only node has to go through MakeWritable first.
    if (!n->writable) return Fail(zk::Fault::Denied, 5);
    file = std::make_unique<FakeOpenFile>(files_, At(name));
    return Outcome::Ok();
}

}  // namespace zk::fake
