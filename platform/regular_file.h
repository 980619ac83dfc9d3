// SPDX-License-Identifier: Apache-2.0
// Reading a file that a setting or a path names: the name may point at a
// FIFO, a device, a folder or a symbolic link that someone put there. The
// file is opened by the rule of checked_file.h (links followed when they and
// the file are trusted; a FIFO refused without waiting on it), and only then
// read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A read-only descriptor of the regular file at `path`, or -1 (errno set:
// ENOENT for a missing file, EACCES for one the rule refuses).
int OpenRegularFile(const std::string& path);

// Reads the whole regular file at `path`, refusing one larger than
// `largest` bytes; false with `bytes` emptied on any failure.
bool ReadRegularFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes);

// Reads the regular file at `path` into `buffer` when it holds exactly
// buffer.size() bytes; false otherwise. The bytes land nowhere else, so a
// buffer in guarded memory keeps a secret (a key) out of the heap.
bool ReadRegularFileExactly(const std::string& path, std::span<unsigned char> buffer);

// Whether something exists at `path` that this user may open for reading
// (access(2) with R_OK; on Windows an open for reading that succeeds, which
// never waits on a pipe or device). Nothing is read, and the rule of
// checked_file.h is not asked: the caller's open asks it.
bool IsReadableFile(const std::string& path);

}  // namespace platform
