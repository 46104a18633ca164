#include "tests/linux/platform/support.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>

namespace zk::test {

namespace {

std::string g_root;

class ReadFd {
public:
    explicit ReadFd(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadFd(const ReadFd&) = delete;
    ReadFd& operator=(const ReadFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct PipeClose {
    void operator()(FILE* f) const { ::pclose(f); }
};

std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

int g_folders = 0;

}  // namespace

const std::string& Root() { return g_root; }

void SetRoot(const std::string& root) { g_root = root; }

Folder::Folder(const std::string& leaf) {
    path = Root() + "/" + std::to_string(++g_folders) + "-" + leaf;
    if (::mkdir(path.c_str(), 0755) != 0)
        ADD_FAILURE() << "cannot make the folder " << path << ": " << std::strerror(errno);
}

Folder::~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> Folder::Names() const { return List(path); }

void Put(const std::string& path, const std::string& bytes, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << "cannot create " << path << ": " << std::strerror(errno);
    const ssize_t n = bytes.empty() ? 0 : ::write(fd, bytes.data(), bytes.size());
    ::fchmod(fd, mode);
    ::close(fd);
    ASSERT_EQ(n, static_cast<ssize_t>(bytes.size()));
}

std::optional<std::string> Get(const std::string& path) {
    ReadFd fd(path);
    if (fd.get() < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

unsigned Mode(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

std::string Trash::Dir() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }

void Trash::Clear() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir(), ignored);
}

std::vector<std::string> Trash::Entries() {
    std::vector<std::string> entries;
    const std::string suffix = ".trashinfo";
    for (const std::string& name : List(Dir() + "/info"))
        if (name.size() > suffix.size() && name.ends_with(suffix))
            entries.push_back(name.substr(0, name.size() - suffix.size()));
    return entries;
}

std::optional<std::string> Trash::Info(const std::string& entry) {
    return Get(Dir() + "/info/" + entry + ".trashinfo");
}

std::string Trash::OriginalPath(const std::string& entry) {
    const std::string info = Info(entry).value_or("");
    const auto at = info.find("\nPath=");
    if (at == std::string::npos) return {};
    const auto start = at + 6;
    return PercentDecode(info.substr(start, info.find('\n', start) - start));
}

testing::AssertionResult Trash::Valid(const std::string& info) {
    static const std::regex kShape(
        "\\[Trash Info\\]\nPath=[^\n]+\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n?");
    if (!std::regex_match(info, kShape))
        return testing::AssertionFailure() << "not a .trashinfo: [" << info << "]";
    // Path= is escaped: nothing in it but printable ASCII.
    const auto path = info.substr(info.find("Path="));
    for (char c : path.substr(0, path.find('\n')))
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
            return testing::AssertionFailure() << "unescaped byte in " << path;
    return testing::AssertionSuccess();
}

std::vector<std::string> GioTrash(const std::string& args, int& rc, std::string& all) {
    std::vector<std::string> lines;
    all.clear();
    const std::string command = "dbus-run-session -- gio trash " + args + " 2>&1";
    std::unique_ptr<FILE, PipeClose> pipe(::popen(command.c_str(), "r"));
    if (!pipe) {
        rc = -1;
        return lines;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) all.append(buffer, n);
    const int status = ::pclose(pipe.release());
    rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t start = 0;
    while (start < all.size()) {
        const auto end = std::min(all.find('\n', start), all.size());
        const std::string line = all.substr(start, end - start);
        if (line.starts_with("trash:///")) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

testing::AssertionResult GioListShows(const std::string& entry) {
    int rc = 0;
    std::string all;
    const auto lines = GioTrash("--list", rc, all);
    if (rc != 0) return testing::AssertionFailure() << "gio trash --list failed (" << rc << "): " << all;
    const std::string head = "trash:///" + entry + "\t";
    for (const std::string& line : lines)
        if (line.starts_with(head)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "gio trash --list does not show " << entry << ":\n" << all;
}

testing::AssertionResult AllSpaces(const std::string& path, std::int64_t length) {
    ReadFd fd(path);
    if (fd.get() < 0) return testing::AssertionFailure() << "cannot open " << path;
    struct stat st {};
    ::fstat(fd.get(), &st);
    if (st.st_size != length)
        return testing::AssertionFailure() << path << " has " << st.st_size << " bytes, not " << length;
    constexpr std::size_t kChunk = std::size_t{8} << 20;
    std::vector<char> buffer(kChunk);
    const std::vector<char> spaces(kChunk, ' ');
    std::int64_t at = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), kChunk);
        if (n < 0) return testing::AssertionFailure() << "read error at " << at;
        if (n == 0) break;
        if (std::memcmp(buffer.data(), spaces.data(), static_cast<std::size_t>(n)) != 0) {
            const auto* p = std::find_if(buffer.data(), buffer.data() + n, [](char c) { return c != ' '; });
            return testing::AssertionFailure()
                   << path << ": byte " << (at + (p - buffer.data())) << " is "
                   << static_cast<int>(static_cast<unsigned char>(*p)) << ", not a space";
        }
        at += n;
    }
    if (at != length) return testing::AssertionFailure() << "read " << at << " of " << length;
    return testing::AssertionSuccess();
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

}  // namespace zk::test
