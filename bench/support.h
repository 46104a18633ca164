#pragma once
// What the benchmarks share: timing and medians, files of a given size, child
// processes, a private Trash, and one destruction through the engine alone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/linux/owners_linux.h"

namespace zk::bench {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

using linuxfs::Fd;

// Ends the benchmark with what failed and errno's text.
[[noreturn]] void Die(const std::string& what);

double Seconds(const std::function<void()>& run);
double Median(std::vector<double> v);

// A file of `size` bytes that are not spaces, on the disk and in the page cache,
// as a file that was just saved would be.
void MakeFile(const std::string& path, std::int64_t size);

// Runs a program to its end, its standard output to `out` when given and to
// /dev/null otherwise; its exit status.
int Run(std::vector<std::string> args, std::string* out = nullptr);

// A fresh folder under workdir, with a home of its own whose Trash lies on the
// same volume as the files (HOME and XDG_DATA_HOME point there from now on).
std::string PrivateRoot(const std::string& workdir);
// Before Qt reads the environment: the offscreen platform and a runtime folder of
// its own under root, unless the caller set them.
void PrepareQtEnvironment(const std::string& root);
void EmptyTrash();

// A folder of `count` empty files f000000, f000001, ... under workdir, made once
// and kept: a mark beside it says it is whole, so a later run finds it ready.
std::string FolderOfFiles(const std::string& workdir, int count);
// The same with `count` empty subfolders d000000, d000001, ... and no file.
std::string FolderOfFolders(const std::string& workdir, int count);

// This process's resident size now, in KiB (-1 when unknown).
long RssKib();

// One destruction of path through the engine, its window controls headless (the
// progress bar `bar` when given); true when it reported the file destroyed.
bool DestroyWithEngine(const std::string& path, ProgressBar* bar = nullptr);

}  // namespace zk::bench
