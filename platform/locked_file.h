// SPDX-License-Identifier: Apache-2.0
// Whole-file reads and writes under a lock that the other readers and writers
// of the same file take too (flock on Linux, LockFileEx on Windows): a reader
// never sees a writer's half-written file. Only regular files are read or
// written; a FIFO, device or pipe name fails at once instead of blocking.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Reads the whole regular file at `path` under a shared lock. False (with
// the reason) when it is missing, unreadable, not a regular file or locked
// by a writer.
bool ReadLockedFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* reason = nullptr);

// Replaces the contents of the file at `path` with `bytes` under an
// exclusive lock, creating it if needed; the file is emptied only once the
// lock is held. False (with the reason) on failure.
bool WriteLockedFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* reason = nullptr);

}  // namespace platform
