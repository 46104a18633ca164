#include "platform/linux/errno_linux.h"

#include <cerrno>

namespace zk::linuxfs {

Outcome ErrnoFault(int e) {
    switch (e) {
    case 0: return Fail(Fault::Other, 0);  // a failure that left no errno is still one
    case ENOENT: return Fail(Fault::NotFound, e);
    case EEXIST: return Fail(Fault::Exists, e);
    case EACCES:
    case EPERM: return Fail(Fault::Denied, e);
    case EROFS: return Fail(Fault::ReadOnly, e);
    case ETXTBSY:
    case EBUSY: return Fail(Fault::Busy, e);
    // What open(2) says of a link refused, a pipe without reader, a socket or a
    // device without its hardware, and of a folder opened for writing.
    case ELOOP:
    case ENXIO:
    case EISDIR: return Fail(Fault::NotRegular, e);
    case ENOSPC:
    case EDQUOT: return Fail(Fault::NoSpace, e);
    case EIO: return Fail(Fault::Io, e);
    case EFBIG: return Fail(Fault::TooLarge, e);
    case ENAMETOOLONG: return Fail(Fault::TooLong, e);
    // A drive pulled out, a medium taken away, a network share whose server went
    // or forgot the file's handle (NFS).
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case EHOSTDOWN:
    case ETIMEDOUT: return Fail(Fault::Unavailable, e);
    default: return Fail(Fault::Other, e);
    }
}

}  // namespace zk::linuxfs
