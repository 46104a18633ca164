#include "platform/linux/shell_linux.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "platform/linux/files_linux.h"

namespace zk::linuxfs {

namespace {

// Attributes of one process start.
class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attr_) == 0; }
    ~SpawnAttributes() {
        if (ok_) posix_spawnattr_destroy(&attr_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return ok_ ? &attr_ : nullptr; }

private:
    posix_spawnattr_t attr_{};
    bool ok_ = false;
};

}  // namespace

Outcome LinuxShell::DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                                       Disposal& disposal) {
    return folder.MoveToRecycleBin(name, id, disposal);
}

Outcome LinuxShell::OpenWebAddress(const std::string& address) {
    if (address.find('\0') != std::string::npos) return Fail(Fault::BadName, EINVAL);

    // The opener gets the signals in their default state and nothing blocked,
    // whatever the toolkit did with ours.
    SpawnAttributes attr;
    if (posix_spawnattr_t* a = attr.get()) {
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(a, &none);
        posix_spawnattr_setsigdefault(a, &all);
        posix_spawnattr_setflags(a, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    // The address is one argument and no shell sees it.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, attr.get(), argv, environ);
    if (rc != 0) return ErrnoFault(rc);

    // Not waited for, but reaped when it ends, so that no zombie stays behind.
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the opener still runs, and stays a zombie until we end.
    }
    return Outcome::Ok();
}

}  // namespace zk::linuxfs
