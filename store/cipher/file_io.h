// SPDX-License-Identifier: Apache-2.0
// Small file operations of the cipher library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace store::cipher {

// Writes all `size` bytes to `fd`; false on an error.
bool WriteAll(int fd, const unsigned char* data, std::size_t size);

// The folder that holds `path`: "/" for a file at the root, "." for a bare
// name. The cipher library links nothing of ours, so it keeps this copy of
// platform::FolderOf.
std::string FolderOf(const std::string& path);

// Writes `bytes` to `path` through a temporary file in the same folder
// (mode 0600) renamed over the target; false, target untouched, on failure.
bool ReplaceFile(const std::string& path, const std::vector<unsigned char>& bytes);

// A read-only descriptor of the regular file at `path`, or -1: opened
// without blocking and without following a symbolic link, so that a FIFO, a
// device, a folder or a link named by a setting is refused at once (a FIFO
// without a writer would block open() for ever). The cipher library links
// nothing of ours, so it keeps this copy of platform::OpenRegularFile.
int OpenRegularFile(const std::string& path);

// Reads a regular file (opened as above) of at most `largest` bytes.
bool ReadSmallFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes);

}  // namespace store::cipher
