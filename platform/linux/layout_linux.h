#pragma once
// Where an open file's data lies on its device, and what file system holds it:
// the extents from FIEMAP, the kind from fstatfs and the mount table, the flags
// that make the file system keep data elsewhere. What the system says, no verdict.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/common/mountinfo.h"
#include "platform/files.h"

namespace zk::linuxfs {

// Fills `layout` for the regular file open as fd (pending writes are pushed to
// their place first). A file system that cannot tell where data lies (tmpfs,
// FUSE, network file systems) gives Ok with layout.known false.
Outcome ReadLayout(int fd, Layout& layout);

// Where the file `name` in the folder open as `dir` lives when the folder is an
// overlay: in its upper layer (Own), below it, or not to be told. Own for any
// other folder.
Layer LayerOf(int dir, const std::string& name);

// The folder open as `dir` is on a file system that a raw search showed to rewrite
// a name's entry in place when the new name has as many UTF-16 units (ntfs-3g): a
// rename to a blank of that length first leaves nothing of the old name there.
// (Not fuse2fs nor exFAT through FUSE: they write the new entry beside the old.)
bool RewritesNamesInPlace(int dir);

// The file system's name from fstatfs's f_type, refined by the mount table's type
// (`mountType`, empty when the device is not found there) where one magic number
// stands for several: ext2/ext3/ext4, fuse.X, cifs/smb3.
std::string KindName(unsigned long magic, std::string_view mountType);

}  // namespace zk::linuxfs
