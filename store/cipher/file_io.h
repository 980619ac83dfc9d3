// SPDX-License-Identifier: Apache-2.0
// Small file operations of the cipher library. The library links nothing of
// ours; the one rule for files opened on a user's behalf
// (platform/checked_file.h), the reading of a regular file by it
// (platform/regular_file.h) and the user's folders (platform/locations.h)
// are compiled into it from their own sources.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace store::cipher {

// Writes all `size` bytes to `fd`; false on an error.
bool WriteAll(int fd, const unsigned char* data, std::size_t size);

// Writes `bytes` to `path` through a temporary file in the same folder
// (mode 0600) renamed over the target; a link is written through to its
// target, which the rule of platform/checked_file.h must accept. False,
// target untouched, on failure.
bool ReplaceFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace store::cipher
