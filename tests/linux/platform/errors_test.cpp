// The one errno table of the Linux services, and the owners of their handles.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "platform/linux/errno_linux.h"
#include "platform/linux/folders_linux.h"
#include "platform/linux/owners_linux.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

TEST(ErrnoFault, EachErrnoHasOneMeaningAndKeepsItsCode) {
    const struct {
        int error;
        Fault fault;
    } cases[] = {
        {ENOENT, Fault::NotFound},     {EEXIST, Fault::Exists},       {EACCES, Fault::Denied},
        {EPERM, Fault::Denied},        {EROFS, Fault::ReadOnly},        {EBUSY, Fault::Busy},
        {ETXTBSY, Fault::Busy},        {ELOOP, Fault::NotRegular},    {ENXIO, Fault::NotRegular},
        {EISDIR, Fault::NotRegular},   {ENOSPC, Fault::NoSpace},      {EDQUOT, Fault::NoSpace},
        {EIO, Fault::Io},              {EFBIG, Fault::TooLarge},      {ENAMETOOLONG, Fault::TooLong},
        {ENODEV, Fault::Unavailable},  {ENOMEDIUM, Fault::Unavailable},
        // A network share's server gone or its file handle forgotten: the drive, not a number.
        {ESTALE, Fault::Unavailable},  {EHOSTDOWN, Fault::Unavailable}, {ETIMEDOUT, Fault::Unavailable},
        // The Trash's folder below a plain file: no meaning of its own, the number is shown.
        {ENOTDIR, Fault::Other},       {EINVAL, Fault::Other},
    };
    for (const auto& c : cases) {
        const Outcome o = linuxfs::ErrnoFault(c.error);
        EXPECT_EQ(o.fault, c.fault) << "errno " << c.error;
        EXPECT_EQ(o.code, c.error) << "errno " << c.error;
    }
    EXPECT_EQ(text::Cause(linuxfs::ErrnoFault(ESTALE)), "périphérique non disponible");
    // A failure that left no errno is still a failure.
    EXPECT_FALSE(linuxfs::ErrnoFault(0));
}

TEST(ErrnoFault, FolderListingsSayWhatTheServicesSay) {
    test::TempFolder t;
    test::Put(t.path + "/plain", "x");
    linuxfs::LinuxFolders folders;
    std::vector<FolderEntry> entries;
    // Through a file: the path names no folder.
    const Outcome through = folders.List(t.path + "/plain/below", entries);
    EXPECT_EQ(through.fault, Fault::NotFound);
    EXPECT_EQ(through.code, ENOTDIR);
    const Outcome missing = folders.List(t.path + "/none", entries);
    EXPECT_EQ(missing.fault, Fault::NotFound);
    EXPECT_EQ(missing.code, ENOENT);
}

bool Open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(Owners, ResetClosesTheOldHandleButNeverTheOneItTakes) {
    test::TempFolder t;
    const int raw = ::open(t.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        linuxfs::Fd fd(raw);
        fd.Reset(raw);  // the same descriptor again: still open, still held
        EXPECT_TRUE(Open(raw));
        EXPECT_EQ(fd.get(), raw);

        const int other = ::dup(raw);
        ASSERT_GE(other, 0);
        fd.Reset(other);
        EXPECT_FALSE(Open(raw));
        linuxfs::Fd moved(std::move(fd));
        EXPECT_EQ(fd.get(), -1);
        EXPECT_EQ(moved.get(), other);
        fd = std::move(moved);
        EXPECT_TRUE(Open(other));
        EXPECT_EQ(fd.Close(), 0);
        EXPECT_FALSE(Open(other));
    }

    DIR* d = ::opendir(t.path.c_str());
    ASSERT_NE(d, nullptr);
    linuxfs::DirStream stream(d);
    stream.Reset(d);
    EXPECT_TRUE(Open(dirfd(stream.get())));
}

}  // namespace
}  // namespace zk
