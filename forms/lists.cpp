#include "forms/lists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace zk {

namespace {

unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "d:" alone: the drive list's way of naming a Windows drive.
bool IsBareDrive(const std::string& path) {
    return path.size() == 2 && IsLetter(path[0]) && path[1] == ':';
}

// A drive letter reads lower-case in the lists, as it always has: "c:", "c:\".
std::string LowerDriveLetter(std::string text) {
    if (text.size() >= 2 && IsLetter(text[0]) && text[1] == ':')
        text[0] = static_cast<char>(Fold(text[0]));
    return text;
}

// An absolute path taken apart: its root, which ends with the separator ("C:\",
// "\\server\share\", "/"), and the folder names below it. Empty and "." names are
// dropped, ".." climbs. False for a path that does not start at a root.
bool Split(const std::string& path, char sep, std::string& root, std::vector<std::string>& parts) {
    std::size_t pos = 0;
    if (sep == '\\' && path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        if (path.size() > 2 && path[2] != sep) return false;  // "c:Docs" hangs on a current folder
        root = path.substr(0, 2) + sep;
        pos = 2;
    } else if (sep == '\\' && path.size() > 2 && path[0] == sep && path[1] == sep) {
        // UNC: the server and the share together are the root.
        const std::size_t server = path.find(sep, 2);
        if (server == std::string::npos || server == 2) return false;
        std::size_t share = path.find(sep, server + 1);
        if (share == server + 1) return false;
        if (share == std::string::npos) share = path.size();
        root = path.substr(0, share) + sep;
        pos = share;
    } else if (!path.empty() && path[0] == sep) {
        root = std::string(1, sep);
        pos = 0;
    } else {
        return false;
    }

    parts.clear();
    while (pos < path.size()) {
        std::size_t next = path.find(sep, pos);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    return true;
}

std::string Join(const std::string& folder, char sep, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (path.empty() || path.back() != sep) path.push_back(sep);
    path.append(name);
    return path;
}

// Does folder lie on the volume whose root is root? Windows roots compare without case.
bool OnRoot(const std::string& folder, std::string root, char sep) {
    while (root.size() > 1 && root.back() == sep) root.pop_back();
    if (folder.size() < root.size()) return false;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const bool same = sep == '\\' ? Fold(folder[i]) == Fold(root[i]) : folder[i] == root[i];
        if (!same) return false;
    }
    return folder.size() == root.size() || root.back() == sep || folder[root.size()] == sep;
}

// The first eight bytes of a name folded as NameLess folds them, in an integer that
// compares as they do. A name shorter than eight ends in zeros, below every byte a
// name holds: the shorter name first, as NameLess has it.
std::uint64_t FoldedPrefix(const std::string& s) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) key = key << 8 | (i < s.size() ? Fold(s[i]) : 0u);
    return key;
}

struct Keyed {
    std::uint64_t key;  // FoldedPrefix
    std::size_t index;
};

// By key, a byte at a time from the last (a stable radix sort): a folder of many
// thousand names costs a few passes over them, and a byte that all names share
// costs one count.
void SortByKey(std::vector<Keyed>& v) {
    std::vector<Keyed> moved(v.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t start[257] = {};
        for (const Keyed& k : v) ++start[((k.key >> shift) & 0xFF) + 1];
        if (std::find(std::begin(start), std::end(start), v.size()) != std::end(start)) continue;
        for (std::size_t b = 0; b < 256; ++b) start[b + 1] += start[b];
        for (const Keyed& k : v) moved[start[(k.key >> shift) & 0xFF]++] = k;
        v.swap(moved);
    }
}

// The names of the entries that pass, moved out of them in NameLess order: by their
// folded prefixes first, then NameLess among the names whose prefixes agree.
std::vector<std::string> SortedNames(std::vector<FolderEntry>& entries, bool (*pass)(const FolderEntry&)) {
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (pass(entries[i])) keyed.push_back({FoldedPrefix(entries[i].name), i});
    SortByKey(keyed);
    for (auto run = keyed.begin(); run != keyed.end();) {
        const auto end = std::find_if(run, keyed.end(), [&](const Keyed& k) { return k.key != run->key; });
        if (end - run > 1)
            std::sort(run, end, [&entries](const Keyed& a, const Keyed& b) {
                return NameLess(entries[a.index].name, entries[b.index].name);
            });
        run = end;
    }
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (const Keyed& k : keyed) names.push_back(std::move(entries[k.index].name));
    return names;
}

bool ListedFolder(const FolderEntry& e) { return e.folder && !e.hidden && !e.system; }
bool ListedFile(const FolderEntry& e) { return !e.folder && !e.hidden && !e.system; }

}  // namespace

bool NameLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // same letters: upper case first, so the order is total
}

std::vector<DriveItem> DriveItems(const std::vector<Volume>& volumes, const Folders& folders) {
    std::vector<DriveItem> items;
    items.reserve(volumes.size());
    for (const Volume& v : volumes) {
        std::string text = IsBareDrive(v.drive) ? LowerDriveLetter(v.drive)
                                                : folders.DisplayName(v.drive);
        if (!v.label.empty()) text.append(" [").append(folders.DisplayName(v.label)).append("]");
        items.push_back({std::move(text), v.drive});
    }
    return items;
}

int DriveIndex(const std::vector<Volume>& volumes, const std::string& folder, char separator) {
    int best = -1;
    std::size_t bestSize = 0;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string& root = volumes[i].root;
        if (root.empty() || !OnRoot(folder, root, separator)) continue;
        if (best < 0 || root.size() > bestSize) {
            best = static_cast<int>(i);
            bestSize = root.size();
        }
    }
    return best;
}

Outcome DirModel::Open(const std::string& path) {
    const char sep = folders_.Separator();
    std::string target = path;
    if (IsBareDrive(path))
        if (Outcome o = folders_.DriveFolder(path, target); !o) return o;

    std::string root;
    std::vector<std::string> parts;
    if (!Split(target, sep, root, parts)) return Fail(Fault::BadName);

    std::vector<DirItem> items;
    items.reserve(parts.size() + 1);
    items.push_back({LowerDriveLetter(folders_.DisplayName(root)), root, 0, true});
    std::string folder = root;
    for (const std::string& part : parts) {
        folder = Join(folder, sep, part);
        items.push_back({folders_.DisplayName(part), folder, static_cast<int>(items.size()), true});
    }

    std::vector<FolderEntry> entries;
    if (Outcome o = folders_.List(folder, entries); !o) return o;

    const std::vector<std::string> children = SortedNames(entries, ListedFolder);
    const int depth = static_cast<int>(items.size());
    for (const std::string& child : children)
        items.push_back({folders_.DisplayName(child), Join(folder, sep, child), depth, false});

    const bool changed = folder != path_;
    path_ = std::move(folder);
    items_ = std::move(items);
    current_ = depth - 1;
    if (changed && onChange_) onChange_();
    return Outcome::Ok();
}

Outcome SharedListing::Read(const std::string& folder, std::vector<FolderEntry>& entries,
                            FileId* identity) {
    if (holds_ > 0 && kept_ && folder == folder_) {
        entries = entries_;
        if (identity) *identity = identity_;
        return Outcome::Ok();
    }
    FileId id;
    if (Outcome o = system_.Read(folder, entries, &id); !o) return o;
    if (identity) *identity = id;
    if (holds_ > 0) {
        folder_ = folder;
        entries_ = entries;
        identity_ = id;
        kept_ = true;
    }
    return Outcome::Ok();
}

void SharedListing::Forget() {
    kept_ = false;
    folder_.clear();
    std::vector<FolderEntry>().swap(entries_);  // the memory too, not just the entries
}

Outcome FileModel::Read(const std::string& folder, std::vector<std::string>& names,
                        FileId& identity) {
    std::vector<FolderEntry> entries;
    if (Outcome o = folders_.Read(folder, entries, &identity); !o) return o;
    names = SortedNames(entries, ListedFile);
    return Outcome::Ok();
}

Outcome FileModel::Open(const std::string& folder) {
    std::vector<std::string> names;
    FileId identity;
    if (Outcome o = Read(folder, names, identity); !o) return o;
    path_ = folder;
    identity_ = identity;
    names_ = std::move(names);
    selected_ = -1;
    return Outcome::Ok();
}

void FileModel::Refresh() {
    const std::string keep = FileName();
    std::vector<std::string> names;
    FileId identity;
    if (!Read(path_, names, identity)) {
        names.clear();
        identity = FileId{};
    }
    // Another folder under the same path: a name in it is not the one chosen.
    const bool sameFolder = identity == identity_;
    identity_ = identity;
    names_ = std::move(names);
    selected_ = -1;
    if (keep.empty() || !sameFolder) return;
    const auto it = std::lower_bound(names_.begin(), names_.end(), keep, NameLess);
    if (it != names_.end() && *it == keep) selected_ = static_cast<int>(it - names_.begin());
}

std::string FileModel::Display(int index) const {
    if (index < 0 || index >= static_cast<int>(names_.size())) return {};
    return folders_.DisplayName(names_[static_cast<std::size_t>(index)]);
}

void FileModel::Select(int index) {
    selected_ = (index >= 0 && index < static_cast<int>(names_.size())) ? index : -1;
}

std::string FileModel::FileName() const {
    return selected_ < 0 ? std::string() : names_[static_cast<std::size_t>(selected_)];
}

}  // namespace zk
