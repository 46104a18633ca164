#pragma once
// Files laid out for the layout tests, and what their layout must then be.

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

namespace zk::test {

constexpr int kBlock = 4096;
constexpr int kManyBlocks = 10240;  // every other block written: as many extents

// Writes blocks 0, 2, 4, ... (2 * count - 2) of a new sparse file, then fsync.
bool WriteEveryOtherBlock(const std::string& path, int count);
// The layout is exactly those blocks, in file order, each at a non-zero
// place on the device (the holes may hold unwritten blocks).
testing::AssertionResult EveryOtherBlock(const Layout& layout, int count);

// A new file holding `bytes`, pushed to the disk.
bool WriteSynced(const std::string& path, const std::string& bytes);
// Every byte of the file becomes a space, written where it lies, pushed to the disk.
bool OverwriteSynced(const std::string& path);
// ReadLayout on the file at path, opened for reading.
Outcome LayoutOf(const std::string& path, Layout& layout);

// Unique text of `size` bytes: numbered lines that all begin with `marker`.
std::string UniqueText(const std::string& marker, std::size_t size);

std::string Describe(const Layout& layout);  // for failure messages

}  // namespace zk::test
