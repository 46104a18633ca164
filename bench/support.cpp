#include "bench/support.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench/quiet_progress.h"
#include "engine/messages.h"
#include "engine/module1.h"
#include "platform/system.h"
#include "tests/fakes/fake_window.h"

namespace zk::bench {

// Reads errno, so it must be called before another call can overwrite the failure's value.
void Die(const std::string& what) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what.c_str(),
                 std::strerror(errno));
    std::exit(1);
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's runs keep their order. v must not be empty; 7 runs give the
// fourth smallest, and an even count gives the upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void MakeFile(const std::string& path, std::int64_t size) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) Die("create " + path);
    std::vector<char> block(static_cast<std::size_t>(kMiB));
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 26);
    // The last block is cut to what remains: 2.5 MiB is written as 1, 1 and 0.5 MiB, and size 0
    // writes nothing.
    for (std::int64_t at = 0; at < size; at += kMiB)
        if (::pwrite(fd.get(), block.data(), static_cast<std::size_t>(std::min(kMiB, size - at)), at) < 0)
            Die("write " + path);
    // Otherwise the kernel could still be writing these pages back during a later timed part.
    if (::fsync(fd.get()) != 0) Die("fsync " + path);
}

int Run(std::vector<std::string> args, std::string* out) {
    std::vector<char*> argv;
    // These pointers lead into args' own strings, so args must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child, except the copy that dup2 puts on its
    // descriptor 1.
    if (out && ::pipe2(pipe, O_CLOEXEC) != 0) Die("pipe");
    Fd readEnd(pipe[0]), writeEnd(pipe[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out)
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns its error number, while Die looks in errno.
        errno = rc;
        Die("start " + args[0]);
    }
    if (out) {
        writeEnd.Close();  // the child's copy is the only writer left
        char buffer[256];
        // Read to the end before waiting: a child that fills the pipe would block, and waiting for
        // it first would never finish.
        for (ssize_t n; (n = ::read(readEnd.get(), buffer, sizeof buffer)) > 0;)
            out->append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) Die("wait");
    // A child killed by a signal gives 128, so callers that test for nonzero see a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string PrivateRoot(const std::string& workdir) {
    // Absolute: the folder lists take no relative path.
    std::string pattern = std::filesystem::absolute(workdir).string() + "/bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so from here on pattern is the real folder's path.
    if (!::mkdtemp(pattern.data())) Die("mkdtemp under " + workdir);
    const std::string home = pattern + "/home", data = home + "/.local/share";
    std::filesystem::create_directories(data);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    return pattern;
}

void PrepareQtEnvironment(const std::string& root) {
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset.
        return !value || !*value;
    };
    if (unset("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!unset("XDG_RUNTIME_DIR")) return;
    const std::string own = root + "/run";
    std::filesystem::create_directory(own);
    // A runtime folder must be open to its owner alone (0700), whatever the umask left.
    std::filesystem::permissions(own, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
}

// PrivateRoot must have run first: XDG_DATA_HOME decides whose Trash is removed.
void EmptyTrash() {
    std::error_code ignored;
    std::filesystem::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/Trash", ignored);
}

namespace {

// A folder of `count` entries made once and kept: `make` makes each one.
template <class Make>
std::string KeptFolder(const std::string& workdir, const char* kind, const char* pattern, int count,
                       Make make) {
    const std::string folder =
        std::filesystem::absolute(workdir).string() + "/" + kind + "-" + std::to_string(count);
    // The mark lies beside the folder, as files-10000.ready beside files-10000, so it never counts
    // as an entry.
    const std::string ready = folder + ".ready";
    if (std::filesystem::exists(ready)) return folder;
    // Without a mark, what an interrupted run left is thrown away and made afresh.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    char name[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, pattern, i);
        if (!make(folder + "/" + name)) Die("make in " + folder);
    }
    // Made last, once each entry exists.
    Fd mark(::open(ready.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    return folder;
}

}  // namespace

std::string FolderOfFiles(const std::string& workdir, int count) {
    return KeptFolder(workdir, "files", "f%06d", count, [](const std::string& path) {
        return Fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)).get() >= 0;
    });
}

std::string FolderOfFolders(const std::string& workdir, int count) {
    return KeptFolder(workdir, "folders", "d%06d", count,
                      [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; });
}

long RssKib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

bool DestroyWithEngine(const std::string& path, ProgressBar* bar) {
    const auto cut = path.rfind('/');
    fake::Log log;
    fake::FakeApp app{log};
    fake::FakeFileList list{log, path.substr(0, cut)};
    QuietProgress progress;
    fake::FakeLabel label{log, "Label1"};
    auto files = MakeSystemFiles();
    auto shell = MakeSystemShell();
    Module1 m{EngineWindow{app, list, bar ? *bar : progress, label}, *files, *shell};
    const std::string name = path.substr(cut + 1);
    list.selected = m.state.SelectedFileName = name;
    m.Choose(path.substr(0, cut), name);  // as File1's click does
    m.DestroySelectedFile();
    return label.Caption() == name + text::kDestroyed;
}

}  // namespace zk::bench
