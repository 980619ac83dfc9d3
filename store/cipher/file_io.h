// Small file operations of the cipher library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace store::cipher {

// Writes all `size` bytes to `fd`; false on an error.
bool WriteAll(int fd, const unsigned char* data, std::size_t size);

// Writes `bytes` to `path` through a temporary file in the same folder
// (mode 0600) renamed over the target; false, target untouched, on failure.
bool ReplaceFile(const std::string& path, const std::vector<unsigned char>& bytes);

// Reads a regular file of at most `largest` bytes, opened without blocking
// and without following a symbolic link (a FIFO or a device is refused).
bool ReadSmallFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes);

}  // namespace store::cipher
