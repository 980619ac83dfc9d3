// SPDX-License-Identifier: Apache-2.0
// Reading a file that a setting or a path names: the name may point at a
// FIFO, a device, a folder or a symbolic link that someone put there. The
// file is opened by the rule of checked_file.h (links followed when they and
// the file are trusted; a FIFO refused without waiting on it), and only then
// read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A read-only descriptor of the regular file at `path`, or -1 (errno set:
// ENOENT for a missing file, EACCES for one the rule refuses).
int OpenRegularFile(const std::string& path);

// Reads the whole regular file at `path`, refusing one larger than
// `largest` bytes; false with `bytes` emptied on any failure.
bool ReadRegularFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes);

}  // namespace platform
