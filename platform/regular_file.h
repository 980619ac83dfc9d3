// SPDX-License-Identifier: Apache-2.0
// Reading a file that a setting or a path names: the name may point at a
// FIFO, a device, a folder or a symbolic link that someone put there. The
// file is opened without blocking (a FIFO with no writer would otherwise
// wait for ever), checked to be a regular file, and only then read.
// The cipher library, which links nothing of ours, keeps its own copy
// (store/cipher/file_io.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

enum class LinkRule { kFollow, kRefuse };

// A read-only descriptor of the regular file at `path`, or -1 (errno set:
// ELOOP for a refused symbolic link, EINVAL for anything not a regular file).
int OpenRegularFile(const std::string& path, LinkRule links);

// Reads the whole regular file at `path`, refusing one larger than
// `largest` bytes; false with `bytes` emptied on any failure.
bool ReadRegularFile(const std::string& path, LinkRule links, std::size_t largest, std::vector<unsigned char>& bytes);

}  // namespace platform
