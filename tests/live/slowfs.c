// zk_slowfs BACKING MOUNTPOINT BYTES_PER_SECOND [FUSE OPTIONS...]
//
// A volume whose writes are slow: every file system call goes through to the folder
// BACKING, and each write waits as long as writing its bytes at BYTES_PER_SECOND
// would take. A run of the program over a few tens of MiB there lasts seconds, long
// enough to act on the program while it overwrites, and the same on any machine.
// Runs in the foreground until unmounted (fusermount3 -u MOUNTPOINT).

#define FUSE_USE_VERSION 35
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static int backing = -1;
static double bytes_per_second = 1;

// A path of the volume as a path relative to BACKING ("/" is ".").
static const char* Rel(const char* path) {
    while (*path == '/') ++path;
    return *path ? path : ".";
}

static int Err(int r) { return r < 0 ? -errno : 0; }

static int Getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    if (fi) return Err(fstat((int)fi->fh, st));
    return Err(fstatat(backing, Rel(path), st, AT_SYMLINK_NOFOLLOW));
}

static int Access(const char* path, int mask) { return Err(faccessat(backing, Rel(path), mask, 0)); }

static int Readlink(const char* path, char* buf, size_t size) {
    const ssize_t n = readlinkat(backing, Rel(path), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = 0;
    return 0;
}

static int Readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset, (void)fi, (void)flags;
    const int fd = openat(backing, Rel(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return -ENOMEM;
    }
    struct dirent* e;
    while ((e = readdir(d))) {
        struct stat st = {0};
        st.st_ino = e->d_ino;
        st.st_mode = (mode_t)DTTOIF(e->d_type);
        if (fill(buf, e->d_name, &st, 0, 0)) break;
    }
    closedir(d);
    return 0;
}

static int Mknod(const char* path, mode_t mode, dev_t dev) {
    return Err(mknodat(backing, Rel(path), mode, dev));
}
static int Mkdir(const char* path, mode_t mode) { return Err(mkdirat(backing, Rel(path), mode)); }
static int Unlink(const char* path) { return Err(unlinkat(backing, Rel(path), 0)); }
static int Rmdir(const char* path) { return Err(unlinkat(backing, Rel(path), AT_REMOVEDIR)); }
static int Symlink(const char* to, const char* path) { return Err(symlinkat(to, backing, Rel(path))); }
static int Rename(const char* from, const char* to, unsigned int flags) {
    return Err(renameat2(backing, Rel(from), backing, Rel(to), flags));
}
static int Link(const char* from, const char* to) {
    return Err(linkat(backing, Rel(from), backing, Rel(to), 0));
}
static int Chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
    if (fi) return Err(fchmod((int)fi->fh, mode));
    return Err(fchmodat(backing, Rel(path), mode, 0));
}
static int Chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
    if (fi) return Err(fchown((int)fi->fh, uid, gid));
    return Err(fchownat(backing, Rel(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}
static int Truncate(const char* path, off_t size, struct fuse_file_info* fi) {
    if (fi) return Err(ftruncate((int)fi->fh, size));
    const int fd = openat(backing, Rel(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    const int r = Err(ftruncate(fd, size));
    close(fd);
    return r;
}
static int Utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
    if (fi) return Err(futimens((int)fi->fh, tv));
    return Err(utimensat(backing, Rel(path), tv, AT_SYMLINK_NOFOLLOW));
}
static int Create(const char* path, mode_t mode, struct fuse_file_info* fi) {
    const int fd = openat(backing, Rel(path), (fi->flags & ~O_NOFOLLOW) | O_CLOEXEC, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}
static int Open(const char* path, struct fuse_file_info* fi) {
    const int fd = openat(backing, Rel(path), (fi->flags & ~O_NOFOLLOW) | O_CLOEXEC);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}
static int Read(const char* path, char* buf, size_t size, off_t at, struct fuse_file_info* fi) {
    (void)path;
    const ssize_t n = pread((int)fi->fh, buf, size, at);
    return n < 0 ? -errno : (int)n;
}
static int Write(const char* path, const char* buf, size_t size, off_t at,
                 struct fuse_file_info* fi) {
    (void)path;
    const ssize_t n = pwrite((int)fi->fh, buf, size, at);
    if (n < 0) return -errno;
    const double seconds = (double)n / bytes_per_second;
    struct timespec pause = {(time_t)seconds, (long)((seconds - (double)(time_t)seconds) * 1e9)};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
    return (int)n;
}
static int Statfs(const char* path, struct statvfs* st) {
    (void)path;
    return Err(fstatvfs(backing, st));
}
static int Flush(const char* path, struct fuse_file_info* fi) {
    (void)path;
    // As close would: the descriptor is duplicated, so the file stays open.
    const int fd = dup((int)fi->fh);
    if (fd < 0) return -errno;
    return Err(close(fd));
}
static int Release(const char* path, struct fuse_file_info* fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}
static int Fsync(const char* path, int datasync, struct fuse_file_info* fi) {
    (void)path;
    return Err(datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}
static off_t Lseek(const char* path, off_t off, int whence, struct fuse_file_info* fi) {
    (void)path;
    const off_t r = lseek((int)fi->fh, off, whence);
    return r < 0 ? -errno : r;
}

static void* Init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    (void)conn;
    // Every call reaches the backing folder: nothing kept that could be stale.
    cfg->use_ino = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    return NULL;
}

static const struct fuse_operations kOps = {
    .getattr = Getattr,
    .readlink = Readlink,
    .mknod = Mknod,
    .mkdir = Mkdir,
    .unlink = Unlink,
    .rmdir = Rmdir,
    .symlink = Symlink,
    .rename = Rename,
    .link = Link,
    .chmod = Chmod,
    .chown = Chown,
    .truncate = Truncate,
    .open = Open,
    .read = Read,
    .write = Write,
    .statfs = Statfs,
    .flush = Flush,
    .release = Release,
    .fsync = Fsync,
    .readdir = Readdir,
    .init = Init,
    .access = Access,
    .create = Create,
    .utimens = Utimens,
    .lseek = Lseek,
};

int main(int argc, char** argv) {
    if (argc < 4 || (bytes_per_second = atof(argv[3])) <= 0) {
        fprintf(stderr, "usage: %s BACKING MOUNTPOINT BYTES_PER_SECOND [FUSE OPTIONS...]\n", argv[0]);
        return 2;
    }
    backing = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (backing < 0) {
        perror(argv[1]);
        return 1;
    }
    char* args[64];
    int n = 0;
    args[n++] = argv[0];
    args[n++] = (char*)"-f";
    args[n++] = (char*)"-o";
    args[n++] = (char*)"fsname=zk_slowfs,subtype=zk_slowfs";
    for (int i = 4; i < argc && n < 62; ++i) args[n++] = argv[i];
    args[n++] = argv[2];
    args[n] = NULL;
    return fuse_main(n, args, &kOps, NULL);
}
